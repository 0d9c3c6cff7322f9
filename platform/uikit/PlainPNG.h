// The PNG files a device is made of (icons and wallpapers: 8-bit RGB or
// RGBA, not interlaced, no colour management) read without libpng: the
// stream inflated by ISA-L and the rows unfiltered here, a pixel at a time.
// libpng's inflate, its checksum and its row transforms were most of a boot.
//
// The reader takes only files it can read exactly as libpng reads them: a
// file with anything else (another colour type or depth, interlacing, a
// palette, transparency, gamma or colour-space chunks, a chunk it does not
// know, a checksum that does not match, too little or too much image data)
// gives nothing, and libpng has the last word on it. Whatever it takes, it
// gives the very pixels libpng's simplified reader gives as RGBA.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui {

struct PlainPNG {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight RGBA8, rows top to bottom, no padding
};

std::optional<PlainPNG> readPlainPNG(std::span<const uint8_t> bytes);

}  // namespace ui
