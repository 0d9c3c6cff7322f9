// An animated PNG read back for a test: every chunk's CRC and the order of
// its sequence numbers checked, each frame's delay, and each frame decoded
// as a still picture (its image data put under the file's own header).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_device {

struct AnimatedFrame {
    unsigned delayNumerator = 0, delayDenominator = 0;
    cairo_surface_t* picture = nullptr;  // owned by the AnimatedPNGFile
    // The cast comes before the division, so 1 over 20 gives 0.05 and not 0.
    double seconds() const { return delayDenominator ? double(delayNumerator) / delayDenominator : 0; }
};

// The constructor reads the whole file and leaves its findings in the public fields. Only a bad
// signature or an overlong chunk stops the reading; after other problems it goes on, and a later
// one replaces the text in fault.
class AnimatedPNGFile {
public:
    explicit AnimatedPNGFile(const std::string& bytes) { read(bytes); }
    ~AnimatedPNGFile() {
        // A frame whose fcTL had no image data after it still has a null picture, which
        // cairo_surface_destroy ignores.
        for (AnimatedFrame& f : frames) cairo_surface_destroy(f.picture);
    }
    AnimatedPNGFile(const AnimatedPNGFile&) = delete;

    std::string fault;  // what is wrong with the file; "" when it is sound
    unsigned declaredFrames = 0, plays = 0, width = 0, height = 0;
    std::vector<AnimatedFrame> frames;

private:
    static uint32_t bigEndian(const unsigned char* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

    // The CRC-32 that PNG uses, worked out bit by bit without a table, low bit first.
    static uint32_t crc(const unsigned char* data, size_t size) {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < size; ++i) {
            c ^= data[i];
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    }

    // The length counts the data alone while the CRC covers type and data, so an empty IEND still
    // takes 12 bytes.
    static std::string chunk(const char* type, const std::string& data) {
        std::string out(4, '\0');
        uint32_t n = uint32_t(data.size());
        for (int i = 0; i < 4; ++i) out[i] = char(n >> (24 - 8 * i));
        std::string body = std::string(type, 4) + data;
        uint32_t c = crc(reinterpret_cast<const unsigned char*>(body.data()), body.size());
        out += body;
        for (int i = 0; i < 4; ++i) out += char(c >> (24 - 8 * i));
        return out;
    }

    struct Stream {
        const std::string* bytes;
        size_t at = 0;
    };
    // Cairo asks for an exact number of bytes, so a request past the end fails whole and copies
    // nothing.
    static cairo_status_t readStream(void* closure, unsigned char* data, unsigned int length) {
        auto* s = static_cast<Stream*>(closure);
        if (s->at + length > s->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, s->bytes->data() + s->at, length);
        s->at += length;
        return CAIRO_STATUS_SUCCESS;
    }

    // The size and offsets in fcTL are not read, so the data must fill the whole canvas the header
    // gives. On failure cairo returns an error surface, not null.
    void decode(AnimatedFrame& frame, const std::string& header, const std::string& data) {
        std::string still = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", "");
        Stream s{&still};
        frame.picture = cairo_image_surface_create_from_png_stream(readStream, &s);
        if (cairo_surface_status(frame.picture) != CAIRO_STATUS_SUCCESS) fault = "a frame does not decode";
    }

    void read(const std::string& bytes) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        if (bytes.size() < 8 || bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
            fault = "no PNG signature";
            return;
        }
        std::string header;
        uint32_t expected = 0;
        for (size_t at = 8; at + 12 <= bytes.size();) {
            uint32_t n = bigEndian(p + at);
            if (at + 12 + n > bytes.size()) {
                fault = "a chunk runs past the end";
                return;
            }
            std::string type(bytes, at + 4, 4), data(bytes, at + 8, n);
            if (crc(p + at + 4, 4 + n) != bigEndian(p + at + 8 + n)) fault = "the CRC of " + type + " is wrong";
            const auto* d = reinterpret_cast<const unsigned char*>(data.data());
            if (type == "IHDR") {
                header = data;
                width = bigEndian(d), height = bigEndian(d + 4);
            } else if (type == "acTL") {
                declaredFrames = bigEndian(d), plays = bigEndian(d + 4);
            } else if (type == "fcTL" || type == "fdAT") {
                // fcTL and fdAT share one count from 0, and IDAT has no number: fcTL 0, IDAT, fcTL
                // 1, fdAT 2.
                if (bigEndian(d) != expected++) fault = "sequence numbers out of order";
                // The delay follows five four-byte fields, hence bytes 20 to 23. An fdAT is image
                // data behind a four-byte sequence number, which is cut off before decoding.
                if (type == "fcTL") frames.push_back({unsigned(d[20] << 8 | d[21]), unsigned(d[22] << 8 | d[23])});
                else if (!frames.empty()) decode(frames.back(), header, data.substr(4));
            } else if (type == "IDAT" && !frames.empty() && !frames.back().picture) {
                // An IDAT before the first fcTL is a still picture outside the animation and makes
                // no frame.
                decode(frames.back(), header, data);
            }
            at += 12 + n;
        }
        // Without an acTL the declared number stays 0, so a plain PNG passes.
        if (frames.size() != declaredFrames) fault = "acTL declares another number of frames";
    }
};

// The straight colour of a pixel of a decoded frame: red, green, blue.
inline std::vector<int> colourAt(cairo_surface_t* picture, int x, int y) {
    cairo_surface_flush(picture);
    const unsigned char* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
    // Each pixel is one native-endian word with alpha on top: 0xFFCC8040 gives 204, 128, 64.
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)};
}

}  // namespace testing_device
