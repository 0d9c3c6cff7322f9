// Plain PNG files read with ISA-L's inflate (see PlainPNG.h).
//
// What is taken: the signature; IHDR first, 8 bits a channel, colour type
// RGB or RGBA, no interlacing, at most 2^26 pixels; one unbroken run of IDAT
// chunks holding a zlib stream with no dictionary (its window zlib's largest
// or holding the whole image), whose deflate data ends, checksum and all,
// exactly at the image's last byte; the ancillary chunks bKGD, pHYs, tIME
// and tEXt anywhere after IHDR (none of them changes RGBA pixels); IEND. Every chunk's CRC must match.
#include "PlainPNG.h"

#include <sys/mman.h>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint64_t kMostPixels = uint64_t(1) << 26;

uint32_t bigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool isType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool harmlessAncillary(const uint8_t* type) {
    for (const char* name : {"bKGD", "pHYs", "tIME", "tEXt"})
        if (isType(type, name)) return true;
    return false;
}

struct Layout {
    uint32_t width = 0, height = 0;
    int channels = 0;                           // 3 or 4
    std::vector<std::span<const uint8_t>> idat;  // the zlib stream, in order
};

bool readHeader(const uint8_t* data, uint32_t length, Layout& layout) {
    if (length != 13) return false;
    layout.width = bigEndian(data);
    layout.height = bigEndian(data + 4);
    uint8_t depth = data[8], colour = data[9];
    if (depth != 8 || (colour != 2 && colour != 6) || data[10] || data[11] || data[12]) return false;
    if (!layout.width || !layout.height || layout.width > 1000000 || layout.height > 1000000 ||
        uint64_t(layout.width) * layout.height > kMostPixels)
        return false;
    layout.channels = colour == 6 ? 4 : 3;
    return true;
}

// The chunks, each checked; nothing for a file that is not plain.
std::optional<Layout> readChunks(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    Layout layout;
    enum { beforeData, inData, afterData } phase = beforeData;
    for (size_t at = 8;;) {
        const bool first = at == 8;
        if (bytes.size() - at < 12) return std::nullopt;
        uint32_t length = bigEndian(&bytes[at]);
        if (length > 0x7fffffffu || length > bytes.size() - at - 12) return std::nullopt;
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* data = type + 4;
        if (crc32_gzip_refl(0, type, 4 + size_t(length)) != bigEndian(data + length)) return std::nullopt;
        at += 12 + size_t(length);
        if (first != isType(type, "IHDR")) return std::nullopt;
        if (first) {
            if (!readHeader(data, length, layout)) return std::nullopt;
        } else if (isType(type, "IDAT")) {
            if (phase == afterData) return std::nullopt;
            phase = inData;
            layout.idat.emplace_back(data, length);
        } else if (isType(type, "IEND")) {
            if (phase == beforeData || length) return std::nullopt;
            return layout;
        } else if (harmlessAncillary(type)) {
            if (phase == inData) phase = afterData;
        } else {
            return std::nullopt;
        }
    }
}

// The zlib stream, inflated a piece at a time into whatever buffer is given.
class Inflater {
public:
    explicit Inflater(const std::vector<std::span<const uint8_t>>& idat) : idat_(idat) {}

    // Deflate, no preset dictionary, a header that checks, and a window that
    // holds the whole image unless it is zlib's largest: within it no distance
    // reaches further back than zlib allows, so ISA-L's larger one reads alike.
    bool begin(size_t imageBytes) {
        uint8_t header[2];
        size_t got = 0;
        for (auto chunk : idat_)
            for (size_t i = 0; i < chunk.size() && got < 2; ++i) header[got++] = chunk[i];
        if (got < 2 || (header[0] & 0x0f) != 8 || (header[0] >> 4) > 7 || (header[1] & 0x20) || (header[0] * 256 + header[1]) % 31)
            return false;
        if ((header[0] >> 4) < 7 && imageBytes > size_t(1) << ((header[0] >> 4) + 8)) return false;
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_ZLIB_NO_HDR_VER;
        skip_ = 2;
        return true;
    }

    // Exactly `size` bytes more; false when the stream ends first or is damaged.
    bool fill(uint8_t* out, size_t size) {
        state_->next_out = out;
        state_->avail_out = uint32_t(size);
        while (state_->avail_out) {
            if (state_->block_state == ISAL_BLOCK_FINISH || !feed() || !step()) return false;
        }
        return true;
    }

    // The stream ends here, checksum and all, with no byte after it.
    bool finish() {
        uint8_t spare;
        while (state_->block_state != ISAL_BLOCK_FINISH) {
            state_->next_out = &spare;
            state_->avail_out = 1;
            if (!feed() || !step() || !state_->avail_out) return false;  // more image than the header says
        }
        if (state_->avail_in) return false;
        for (; next_ < idat_.size(); ++next_)
            if (idat_[next_].size() > skip_) return false;
        return true;
    }

private:
    // Input for the next step: what is left, else the next chunk past the header.
    bool feed() {
        while (!state_->avail_in) {
            if (next_ == idat_.size()) return false;
            std::span<const uint8_t> chunk = idat_[next_++];
            size_t from = std::min(skip_, chunk.size());
            skip_ -= from;
            state_->next_in = const_cast<uint8_t*>(chunk.data() + from);
            state_->avail_in = uint32_t(chunk.size() - from);
        }
        return true;
    }

    // One call of the inflater; a call that neither reads nor writes would loop.
    bool step() {
        uint32_t in = state_->avail_in, room = state_->avail_out;
        if (isal_inflate(state_.get()) != ISAL_DECOMP_OK) return false;
        return state_->avail_in != in || state_->avail_out != room || state_->block_state == ISAL_BLOCK_FINISH;
    }

    const std::vector<std::span<const uint8_t>>& idat_;
    std::unique_ptr<inflate_state> state_ = std::make_unique<inflate_state>();
    size_t next_ = 0, skip_ = 0;
};

// ---- unfiltering: a pixel of N bytes at a time ----------------------------------------
//
// A pixel's bytes are handled at once in a 32-bit word (byte-wise sums that
// carry nothing between bytes), and the Paeth predictor, which most rows of a
// photograph or a gradient use, in 16-bit vector lanes where the machine has
// them. Reading a pixel of three bytes reads a fourth beyond it: every buffer
// read this way has a byte to spare at its end.

uint32_t word(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

template <int N>
void put(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, N);
}

// Byte by byte, modulo 256.
uint32_t addBytes(uint32_t x, uint32_t y) { return ((x & 0x7f7f7f7fu) + (y & 0x7f7f7f7fu)) ^ ((x ^ y) & 0x80808080u); }
uint32_t averageBytes(uint32_t x, uint32_t y) { return (x & y) + (((x ^ y) & 0xfefefefeu) >> 1); }

#if defined(__SSE2__)
__m128i lanes(uint32_t v) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128()); }
__m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
__m128i choose(__m128i mask, __m128i yes, __m128i no) { return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no)); }

template <int N>
void paethRow(const uint8_t* raw, const uint8_t* up, uint8_t* row, size_t bytes) {
    __m128i left = _mm_setzero_si128(), upLeft = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xff);
    for (size_t i = 0; i < bytes; i += N) {
        __m128i above = lanes(word(up + i));
        __m128i pa = _mm_sub_epi16(above, upLeft), pb = _mm_sub_epi16(left, upLeft);
        __m128i pc = absolute(_mm_add_epi16(pa, pb));
        pa = absolute(pa);
        pb = absolute(pb);
        __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        __m128i predicted = choose(_mm_cmpeq_epi16(pb, least), above, upLeft);
        predicted = choose(_mm_cmpeq_epi16(pa, least), left, predicted);
        left = _mm_and_si128(_mm_add_epi16(lanes(word(raw + i)), predicted), low);
        put<N>(row + i, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(left, left))));
        upLeft = above;
    }
}
#else
template <int N>
void paethRow(const uint8_t* raw, const uint8_t* up, uint8_t* row, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        int a = i >= N ? row[i - N] : 0, b = up[i], c = i >= N ? up[i - N] : 0;
        int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        row[i] = uint8_t(raw[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
    }
}
#endif

using Block = uint8_t __attribute__((vector_size(16)));

void upRow(const uint8_t* raw, const uint8_t* up, uint8_t* row, size_t bytes) {
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Block r, u;
        std::memcpy(&r, raw + i, 16);
        std::memcpy(&u, up + i, 16);
        r += u;
        std::memcpy(row + i, &r, 16);
    }
    for (; i < bytes; ++i) row[i] = uint8_t(raw[i] + up[i]);
}

// One row: `raw` filtered, `up` the row above unfiltered (zeros for the
// first), into `row`, which may be `raw` itself.
template <int N>
bool unfilterRow(uint8_t filter, const uint8_t* raw, const uint8_t* up, uint8_t* row, size_t bytes) {
    uint32_t left = 0;
    switch (filter) {
        case 0:
            if (row != raw) std::memmove(row, raw, bytes);
            return true;
        case 1:
            for (size_t i = 0; i < bytes; i += N) put<N>(row + i, left = addBytes(word(raw + i), left));
            return true;
        case 2: upRow(raw, up, row, bytes); return true;
        case 3:
            for (size_t i = 0; i < bytes; i += N) put<N>(row + i, left = addBytes(word(raw + i), averageBytes(left, word(up + i))));
            return true;
        case 4: paethRow<N>(raw, up, row, bytes); return true;
        default: return false;
    }
}

// Three bytes a pixel to four, the fourth opaque.
void addOpaqueAlpha(const uint8_t* from, uint8_t* to, uint32_t width) {
    static const uint32_t opaque = [] {
        const uint8_t bytes[4] = {0, 0, 0, 255};
        return word(bytes);
    }();
    for (uint32_t x = 0; x < width; ++x, from += 3, to += 4) {
        uint32_t pixel = word(from) | opaque;
        std::memcpy(to, &pixel, 4);
    }
}

// The rows inflated some at a time into a buffer that stays in the cache,
// each unfiltered there and written out as RGBA: nothing the image's size is
// made but the image itself.
template <int N>
bool decodeRows(Inflater& stream, uint32_t width, uint32_t height, uint8_t* rgba) {
    const size_t bytes = size_t(width) * N, stride = bytes + 1;
    const uint32_t batch = uint32_t(std::max<size_t>(1, (64 << 10) / stride));
    // The row above the batch (after a filter byte's room), the batch, a byte to spare.
    std::vector<uint8_t> rows(stride * (size_t(std::min(batch, height)) + 1) + 1, 0);
    uint8_t* const first = rows.data() + stride;
    for (uint32_t y = 0; y < height;) {
        const uint32_t count = std::min(batch, height - y);
        if (!stream.fill(first, stride * count)) return false;
        const uint8_t* up = rows.data() + 1;
        for (uint32_t i = 0; i < count; ++i, ++y) {
            uint8_t* row = first + size_t(i) * stride;
            if (!unfilterRow<N>(row[0], row + 1, up, row + 1, bytes)) return false;
            uint8_t* out = rgba + size_t(y) * width * 4;
            if constexpr (N == 4) std::memcpy(out, row + 1, bytes);
            else addOpaqueAlpha(row + 1, out, width);
            up = row + 1;
        }
        std::memcpy(rows.data() + 1, up, bytes);
    }
    return stream.finish();
}

// Pixels of an image: a buffer that large is asked to be backed by huge
// pages, so that first touching it costs a few faults rather than thousands.
std::vector<uint8_t> imageBuffer(size_t size) {
    std::vector<uint8_t> buffer;
    buffer.reserve(size);
    constexpr uintptr_t kPage = 4096;
    uintptr_t start = (reinterpret_cast<uintptr_t>(buffer.data()) + kPage - 1) & ~(kPage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(buffer.data()) + size) & ~(kPage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    buffer.resize(size);
    return buffer;
}

}  // namespace

std::optional<PlainPNG> readPlainPNG(std::span<const uint8_t> bytes) {
    std::optional<Layout> layout = readChunks(bytes);
    if (!layout) return std::nullopt;
    const uint32_t w = layout->width, h = layout->height;
    Inflater stream(layout->idat);
    if (!stream.begin((size_t(w) * layout->channels + 1) * h)) return std::nullopt;
    PlainPNG image{int(w), int(h), imageBuffer(size_t(w) * h * 4)};
    bool read = layout->channels == 4 ? decodeRows<4>(stream, w, h, image.rgba.data()) : decodeRows<3>(stream, w, h, image.rgba.data());
    if (!read) return std::nullopt;
    return image;
}

}  // namespace ui
