// Rendered frames written as PNG files, fast enough for a running device to
// send one per change. cairo's own writer compresses at zlib's default level
// with per-row filters chosen by trial; a frame is drawn in a few
// milliseconds and that writer took many times longer. Here a frame's rows
// are unfiltered, an opaque frame drops its alpha, and bands of rows are
// converted, compressed and summed at once, each by ISA-L's fastest deflate
// level, which keeps flat screen content small at a fraction of the time.
#include <cairo.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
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

// A band of a frame's rows, converted and compressed on a thread of its own
// into byte-aligned deflate blocks, so that one zlib stream holds them all in
// order, with the Adler-32 of its rows. Its buffers are kept from one frame
// to the next and grown as frames ask: a frame's rows are megabytes, and
// fresh pages for them every frame cost as much as the compression itself.
struct Band {
    std::vector<uint8_t> rows;
    size_t rowsSize = 0;
    std::vector<uint8_t> compressed;
    size_t compressedSize = 0;
    uint32_t adler = 1;
    std::vector<uint8_t> level = std::vector<uint8_t>(ISAL_DEF_LVL1_DEFAULT);
};

// Enough bands to keep a machine's cores busy, few enough that each still
// compresses well.
constexpr size_t kMostBands = 8;

std::vector<Band>& keptBands() {
    static std::vector<Band> bands(kMostBands);
    return bands;
}

uint8_t* atLeast(std::vector<uint8_t>& buffer, size_t size) {
    if (buffer.size() < size) buffer.resize(size);
    return buffer.data();
}

// Runs work(0) … work(n - 1) at once, the first on this thread.
template <class Work>
void inParallel(size_t n, Work work) {
    std::vector<std::thread> others;
    for (size_t i = 1; i < n; ++i) others.emplace_back(work, i);
    work(0);
    for (std::thread& t : others) t.join();
}

// Rows as the image data wants them before compression: each led by its
// filter type (none), in straight RGB or RGBA. RGB of pixels that have
// alpha stops at the first that is not opaque and answers false.
template <bool withAlpha>
bool unfilteredRows(const uint8_t* data, int width, int height, int stride, bool pixelsHaveAlpha, Band& band) {
    constexpr size_t channels = withAlpha ? 4 : 3;
    size_t rowBytes = 1 + size_t(width) * channels;
    band.rowsSize = rowBytes * size_t(height);
    uint8_t* rows = atLeast(band.rows, band.rowsSize);
    for (int y = 0; y < height; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* out = rows + size_t(y) * rowBytes;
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
            } else if (a != 0xFF && pixelsHaveAlpha) {
                return false;
            }
            out[0] = uint8_t(r), out[1] = uint8_t(g), out[2] = uint8_t(b);
        }
    }
    return true;
}

// The band's rows as deflate blocks, the last band's ending the stream; false when the compressor refuses.
bool compress(Band& band, bool last) {
    // Stored blocks bound what incompressible input can grow to.
    size_t room = band.rowsSize + band.rowsSize / 1024 * 8 + 1024;
    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.level_buf = band.level.data();
    stream.level_buf_size = uint32_t(band.level.size());
    stream.gzip_flag = IGZIP_DEFLATE;
    stream.end_of_stream = last;
    stream.flush = last ? NO_FLUSH : FULL_FLUSH;
    stream.next_in = band.rows.data();
    stream.avail_in = uint32_t(band.rowsSize);
    stream.next_out = atLeast(band.compressed, room);
    stream.avail_out = uint32_t(room);
    if (isal_deflate_stateless(&stream) != COMP_OK) return false;
    band.compressedSize = stream.total_out;
    return true;
}

// The Adler-32 of two runs of bytes one after the other, from each one's own
// and the second's length: each band sums its own rows on its own thread.
uint32_t joinedAdler(uint32_t first, uint32_t second, size_t secondLength) {
    constexpr uint64_t kModulus = 65521;
    uint64_t a1 = first & 0xFFFF, b1 = first >> 16, a2 = second & 0xFFFF, b2 = second >> 16;
    uint64_t a = (a1 + a2 + kModulus - 1) % kModulus;
    uint64_t b = (b1 + b2 + (secondLength % kModulus) * ((a1 + kModulus - 1) % kModulus)) % kModulus;
    return uint32_t(b << 16 | a);
}

enum class Encoded : char { done, notOpaque, refused };

// The image data of a frame, a zlib stream: its header, every band's blocks
// in order, then the Adler-32 of every row. RGB when every pixel is opaque,
// else RGBA.
class ImageData {
public:
    bool encode(const uint8_t* data, int width, int height, int stride, bool pixelsHaveAlpha) {
        size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostBands);
        int perBand = int((size_t(height) + count - 1) / count);
        count_ = (size_t(height) + size_t(perBand) - 1) / size_t(perBand);  // a short frame fills fewer bands
        std::vector<Encoded> outcomes(count_);
        auto encodeAll = [&] {
            inParallel(count_, [&](size_t i) {
                Band& band = keptBands()[i];
                int rows = std::min(height, int(i + 1) * perBand) - int(i) * perBand;
                const uint8_t* start = data + i * size_t(perBand) * size_t(stride);
                bool converted = withAlpha_ ? unfilteredRows<true>(start, width, rows, stride, true, band)
                                            : unfilteredRows<false>(start, width, rows, stride, pixelsHaveAlpha, band);
                if (!converted) return void(outcomes[i] = Encoded::notOpaque);
                if (!compress(band, i + 1 == count_)) return void(outcomes[i] = Encoded::refused);
                band.adler = isal_adler32(1, band.rows.data(), band.rowsSize);
                outcomes[i] = Encoded::done;
            });
        };
        // Opaque frames, the usual kind, take one pass; a frame found to have alpha is done again as RGBA.
        withAlpha_ = false;
        encodeAll();
        if (std::count(outcomes.begin(), outcomes.end(), Encoded::notOpaque)) {
            withAlpha_ = true;
            encodeAll();
        }
        if (std::count(outcomes.begin(), outcomes.end(), Encoded::refused)) return false;
        uint32_t adler = keptBands()[0].adler;
        for (size_t i = 1; i < count_; ++i) adler = joinedAdler(adler, keptBands()[i].adler, keptBands()[i].rowsSize);
        trailer_.clear();
        putBigEndian(trailer_, adler);
        return true;
    }

    bool withAlpha() const { return withAlpha_; }

    // Calls put(bytes, size) for each piece of the stream, in order.
    template <class Put>
    void eachPiece(Put put) const {
        static const uint8_t header[] = {0x78, 0x01};  // deflate, 32K window, the fastest level
        put(header, sizeof header);
        for (size_t i = 0; i < count_; ++i) put(keptBands()[i].compressed.data(), keptBands()[i].compressedSize);
        put(trailer_.data(), trailer_.size());
    }

    size_t size() const {
        size_t total = 0;
        eachPiece([&](const uint8_t*, size_t size) { total += size; });
        return total;
    }

    std::vector<uint8_t> joined() const {
        std::vector<uint8_t> stream;
        stream.reserve(size());
        eachPiece([&](const uint8_t* bytes, size_t size) { stream.insert(stream.end(), bytes, bytes + size); });
        return stream;
    }

private:
    size_t count_ = 0;
    bool withAlpha_ = false;
    std::vector<uint8_t> trailer_;
};

const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putHeader(std::vector<uint8_t>& file, int width, int height, bool withAlpha) {
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(withAlpha ? 6 : 2), 0, 0, 0});  // 8 bits, RGBA or RGB, no interlace
    putChunk(file, "IHDR", header.data(), header.size());
}

// The whole file, written as it is made: the image data goes out band by
// band, never joined into one buffer.
bool writePNG(FILE* out, const uint8_t* data, int width, int height, int stride, bool pixelsHaveAlpha) {
    ImageData image;
    if (!image.encode(data, width, height, stride, pixelsHaveAlpha)) return false;
    std::vector<uint8_t> head(std::begin(kSignature), std::end(kSignature));
    putHeader(head, width, height, image.withAlpha());
    putBigEndian(head, uint32_t(image.size()));
    static const uint8_t kImageType[] = {'I', 'D', 'A', 'T'};
    head.insert(head.end(), std::begin(kImageType), std::end(kImageType));
    bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    uint32_t crc = crc32_gzip_refl(0, kImageType, sizeof kImageType);
    image.eachPiece([&](const uint8_t* bytes, size_t size) {
        crc = crc32_gzip_refl(crc, bytes, size);
        written = written && std::fwrite(bytes, 1, size, out) == size;
    });
    std::vector<uint8_t> tail;
    putBigEndian(tail, crc);
    putChunk(tail, "IEND", nullptr, 0);
    return written && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
}

}  // namespace

AnimatedPNG::AnimatedPNG(int width, int height) : width_(width), height_(height) {}

// Each frame is the whole picture over the last, shown for its delay: its
// control chunk, then its image data (the first frame's is the still image's).
bool AnimatedPNG::addFrame(cairo_surface_t* frame, double seconds) {
    cairo_surface_flush(frame);
    const uint8_t* data = cairo_image_surface_get_data(frame);
    if (!data || cairo_image_surface_get_width(frame) != width_ || cairo_image_surface_get_height(frame) != height_) return false;
    ImageData encoded;
    if (!encoded.encode(data, width_, height_, cairo_image_surface_get_stride(frame), false)) return false;
    std::vector<uint8_t> image = encoded.joined();
    // A delay as a fraction: thousandths of a second while they fit in its 16 bits, whole seconds beyond.
    double ms = std::max(0.0, seconds) * 1000;
    uint16_t num = uint16_t(ms <= 65535 ? std::lround(ms) : std::min(65535.0, std::round(seconds)));
    uint16_t den = ms <= 65535 ? 1000 : 1;
    std::vector<uint8_t> control;
    putBigEndian(control, sequence_++);
    putBigEndian(control, uint32_t(width_));
    putBigEndian(control, uint32_t(height_));
    putBigEndian(control, 0);  // x offset
    putBigEndian(control, 0);  // y offset
    control.insert(control.end(), {uint8_t(num >> 8), uint8_t(num), uint8_t(den >> 8), uint8_t(den), 0, 0});  // no disposal, source
    putChunk(frames_, "fcTL", control.data(), control.size());
    if (count_ == 0) {
        putChunk(frames_, "IDAT", image.data(), image.size());
    } else {
        std::vector<uint8_t> chunk;
        putBigEndian(chunk, sequence_++);
        chunk.insert(chunk.end(), image.begin(), image.end());
        putChunk(frames_, "fdAT", chunk.data(), chunk.size());
    }
    ++count_;
    return true;
}

std::vector<uint8_t> AnimatedPNG::finish() const {
    if (count_ == 0) return {};
    std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
    file.reserve(file.size() + frames_.size() + 64);
    putHeader(file, width_, height_, false);
    std::vector<uint8_t> animation;
    putBigEndian(animation, count_);
    putBigEndian(animation, 1);  // played once
    putChunk(file, "acTL", animation.data(), animation.size());
    file.insert(file.end(), frames_.begin(), frames_.end());
    putChunk(file, "IEND", nullptr, 0);
    return file;
}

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
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(hostPath.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    bool written = writePNG(out.get(), data, width, height, stride, format == CAIRO_FORMAT_ARGB32);
    return std::fclose(out.release()) == 0 && written;
}

}  // namespace ui
