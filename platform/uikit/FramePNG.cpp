// Rendered frames written as PNG files, fast enough for a running device to
// send one per change. cairo's own writer compresses at zlib's default level
// with per-row filters chosen by trial; a frame is drawn in a few
// milliseconds and that writer took many times longer. Here a frame's rows
// are unfiltered, an opaque frame drops its alpha, and the rows are
// compressed in one pass by ISA-L's fastest deflate level, which keeps flat
// screen content small at a fraction of the time.
#include <cairo.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "UIKitPlatform.h"

namespace ui {

namespace {

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A chunk as the format lays it out: length, type, data, CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    putBigEndian(out, uint32_t(size));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian(out, crc32_gzip_refl(0, out.data() + typeAt, 4 + size));
}

// A buffer left unzeroed, for one that is written whole before it is read.
struct Bytes {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

Bytes uninitialised(size_t size) { return {std::unique_ptr<uint8_t[]>(new uint8_t[size]), size}; }

bool isOpaque(const uint8_t* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

// Rows as the image data wants them before compression: each led by its
// filter type (none), in straight RGB or RGBA.

template <bool withAlpha>
Bytes unfilteredRows(const uint8_t* data, int width, int height, int stride) {
    constexpr size_t channels = withAlpha ? 4 : 3;
    size_t rowBytes = 1 + size_t(width) * channels;
    Bytes rows = uninitialised(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* out = rows.bytes.get() + size_t(y) * rowBytes;
        *out++ = 0;
        for (int x = 0; x < width; ++x, out += channels) {
            uint32_t p = in[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if constexpr (withAlpha) {
                if (a != 0xFF) {  // cairo's pixels are premultiplied
                    auto straight = [a](uint32_t c) { return a ? (c * 255 + a / 2) / a : 0; };
                    r = straight(r), g = straight(g), b = straight(b);
                }
                out[3] = uint8_t(a);
            }
            out[0] = uint8_t(r), out[1] = uint8_t(g), out[2] = uint8_t(b);
        }
    }
    return rows;
}

// A zlib stream of the rows, or nothing when the compressor refuses.
Bytes compressed(const Bytes& rows) {
    // Stored blocks bound what incompressible input can grow to.
    Bytes out = uninitialised(rows.size + rows.size / 1024 * 8 + 1024);
    std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.level_buf = levelBuffer.data();
    stream.level_buf_size = uint32_t(levelBuffer.size());
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.flush = NO_FLUSH;
    stream.next_in = rows.bytes.get();
    stream.avail_in = uint32_t(rows.size);
    stream.next_out = out.bytes.get();
    stream.avail_out = uint32_t(out.size);
    if (isal_deflate_stateless(&stream) != COMP_OK) return {};
    out.size = stream.total_out;
    return out;
}

std::vector<uint8_t> encodePNG(const uint8_t* data, int width, int height, int stride, bool withAlpha) {
    Bytes image = compressed(withAlpha ? unfilteredRows<true>(data, width, height, stride)
                                                      : unfilteredRows<false>(data, width, height, stride));
    if (!image.bytes) return {};
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.reserve(file.size() + image.size + 64);
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(withAlpha ? 6 : 2), 0, 0, 0});  // 8 bits, RGBA or RGB, no interlace
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", image.bytes.get(), image.size);
    putChunk(file, "IEND", nullptr, 0);
    return file;
}

}  // namespace

bool writeFramePNG(cairo_surface_t* surface, const std::string& hostPath) {
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24))
        return cairo_surface_write_to_png(surface, hostPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0) return false;
    bool withAlpha = format == CAIRO_FORMAT_ARGB32 && !isOpaque(data, width, height, stride);
    std::vector<uint8_t> file = encodePNG(data, width, height, stride, withAlpha);
    if (file.empty()) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(hostPath.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    bool written = std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
    return std::fclose(out.release()) == 0 && written;
}

}  // namespace ui
