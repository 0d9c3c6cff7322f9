// Colour extraction on plain pixels, apart from any image class, so that it
// can be tested and measured on its own.
//
// A picture is sampled on an even grid (so a wallpaper costs about what an
// icon does), its opaque samples are counted in a coarse colour histogram,
// and the histogram's cells are gathered, most common first, into clusters
// of nearby colours. A cluster's colour is the mean of the samples it holds,
// so a flat colour comes back exactly, not rounded to its cell.
//
//   lum::Pixels icon{180, 180, rgba};
//   lum::Rgb fill = lum::dominantColor(icon);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lum {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom, no padding.
struct Pixels {
    int width = 0;
    int height = 0;
    const uint8_t* rgba = nullptr;
};

// Components from 0 to 1.
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
};

struct Cluster {
    Rgb color;
    double share = 0;  // of the opaque samples
};

// The colour clusters of a picture, most common first; none when it has no
// opaque pixel. At most maxSamples pixels (and never more than 65536) are looked at.
std::vector<Cluster> colorClusters(const Pixels& pixels, int maxSamples);

// The colour covering most of an icon; grey for an icon with nothing opaque.
Rgb dominantColor(const Pixels& icon);

struct WallpaperColors {
    Rgb primary;
    std::optional<Rgb> secondary;  // none when no other colour stands out
};

// The most common colour of a wallpaper, and the most common one clearly
// apart from it; nothing when the picture has no opaque pixel.
std::optional<WallpaperColors> wallpaperColors(const Pixels& wallpaper);

// Black or white, whichever reads better on the background.
Rgb readableTextColor(Rgb background);

// "#" and six hexadecimal digits, either case; nothing for any other text.
std::optional<Rgb> parseHexColor(std::string_view text);

// How far apart two colours look, on a 0 to 255 scale: a weighted RGB
// distance that follows the eye better than the plain one.
double colorDistance(Rgb a, Rgb b);

}  // namespace lum
