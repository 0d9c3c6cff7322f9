// The plain PNG reader: every file it takes gives libpng's very pixels, and
// every file it does not take is left to libpng, whose answer stands.
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "PlainPNG.h"
#include "UIImage.h"
#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

// Grows in the order libpng hands its output over, so once png_write_end returns it holds the
// complete file.
struct Written {
    std::vector<uint8_t> bytes;
};

// libpng calls this whenever it has output ready. The Written to append to is the pointer given to
// png_set_write_fn, which png_get_io_ptr hands back.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Written*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + size);
}

// Noise over a gradient, so that every filter has something to predict.
std::vector<uint8_t> picture(int width, int height, int channels) {
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    // The seed is fixed, so a given size gives the same pixels on every run and a failure can be
    // repeated.
    uint32_t seed = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        // With 3 channels the gradient runs 0, 2, 4, 7 for the first four bytes. The seed's top
        // four bits add 0 to 15, and a sum past 255 wraps: 250 + 10 is stored as 4.
        pixels[i] = uint8_t((i * 7 / channels) % 256 + (seed >> 28));
    }
    return pixels;
}

// Left as it is, this describes a 17 by 5 RGB file that the reader is expected to take. Each test
// changes just the fields it is about.
struct Shape {
    int width = 17, height = 5;
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    int filters = PNG_ALL_FILTERS;
    int interlace = PNG_INTERLACE_NONE;
    size_t idatSize = 8192;                       // libpng's buffer: the most bytes in one IDAT
    std::function<void(png_structp, png_infop)> more;  // further chunks before the image
};

// Samples per pixel in a row as handed to libpng. Palette images fall under the default with grey,
// as each pixel is a single index.
int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGBA: return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        default: return 1;
    }
}

// A PNG as libpng writes it.
std::vector<uint8_t> writePNG(const Shape& shape) {
    Written out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The test
    // is marked failed and the caller gets an empty file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_buffer_size(png, shape.idatSize);
    png_set_IHDR(png, info, png_uint_32(shape.width), png_uint_32(shape.height), shape.depth, shape.colourType, shape.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, shape.filters);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {png_byte(i), png_byte(255 - i), png_byte(i / 2)};
    // The pixels are arbitrary bytes, so the palette needs all 256 entries for each one to be a
    // valid index.
    if (shape.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 256);
    // The hook has to run before png_write_info, which writes out what has been set on info by
    // then.
    if (shape.more) shape.more(png, info);
    png_write_info(png, info);
    int channels = channelsOf(shape.colourType);
    size_t rowBytes = size_t(shape.width) * channels * (shape.depth / 8);
    // At 16 bits a sample takes two bytes, so the width is doubled to get enough of them: 17 RGB
    // pixels need 17 * 3 * 2 = 102 bytes a row, the same as 34 pixels at 8 bits. A depth below 8
    // would make depth / 8 zero and leave the rows empty.
    std::vector<uint8_t> pixels = picture(shape.width * (shape.depth / 8), shape.height, channels);
    std::vector<png_bytep> rows(size_t(shape.height));
    // The rows point into pixels, which must stay alive and keep its size until the image is
    // written.
    for (int y = 0; y < shape.height; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// The reader took the file and gave what libpng gives.
void expectTakenAlike(const std::vector<uint8_t>& bytes, const std::string& what) {
    std::optional<ui::PlainPNG> plain = ui::readPlainPNG(bytes);
    std::shared_ptr<ui::Bitmap> library = ui::decodePNGWithLibrary(bytes);
    // libpng's result is checked first, so a broken fixture is not mistaken for a refusal by the
    // reader. A failed ASSERT leaves only this helper, and the caller's loop goes on to its next
    // file.
    ASSERT_TRUE(library) << what << ": libpng reads the fixture";
    ASSERT_TRUE(plain) << what << ": a plain file";
    EXPECT_EQ(plain->width, library->width) << what;
    EXPECT_EQ(plain->height, library->height) << what;
    EXPECT_TRUE(plain->rgba == library->rgba) << what << ": other pixels than libpng's";
}

// A file that cannot be opened gives an empty vector, and no error is raised here.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Where each chunk of that type starts.
std::vector<size_t> chunksOf(const std::vector<uint8_t>& bytes, const char* type) {
    std::vector<size_t> found;
    // The walk starts after the 8-byte signature. A chunk is a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, hence 12 + length: IHDR at 8 with 13 bytes of data puts the
    // next chunk at 33. The loop condition keeps the length and type within the file.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        if (std::memcmp(&bytes[at + 4], type, 4) == 0) found.push_back(at);
        uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        at += 12 + length;
    }
    return found;
}

// The first such chunk; at() throws if there is none.
size_t chunkAt(const std::vector<uint8_t>& bytes, const char* type) { return chunksOf(bytes, type).at(0); }

TEST(PlainPNG, EveryFilterAndShapeReadsAsLibpngReadsIt) {
    const std::pair<int, const char*> filters[] = {{PNG_FILTER_NONE, "none"}, {PNG_FILTER_SUB, "sub"},
                                                   {PNG_FILTER_UP, "up"},     {PNG_FILTER_AVG, "average"},
                                                   {PNG_FILTER_PAETH, "paeth"}, {PNG_ALL_FILTERS, "adaptive"}};
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {17, 5}, {64, 33}, {301, 7}};
    for (int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA})
        for (auto [filter, name] : filters)
            for (auto [w, h] : sizes) {
                Shape shape;
                shape.width = w;
                shape.height = h;
                shape.colourType = colourType;
                shape.filters = filter;
                expectTakenAlike(writePNG(shape), std::string(colourType == PNG_COLOR_TYPE_RGB ? "RGB " : "RGBA ") + name +
                                                      " " + std::to_string(w) + "x" + std::to_string(h));
            }
}

// The stream over many IDAT chunks, and chunks that change no pixel around it.
TEST(PlainPNG, SplitStreamsAndHarmlessChunksAreTaken) {
    Shape shape;
    shape.width = 64;
    shape.height = 40;
    shape.idatSize = 7;
    shape.more = [](png_structp png, png_infop info) {
        png_color_16 background{0, 10, 20, 30, 0};
        png_set_bKGD(png, info, &background);
        png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
        png_time when{2026, 12, 18, 15, 45, 0};
        png_set_tIME(png, info, &when);
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Software");
        text.text = const_cast<char*>("ardsim");
        // The lambda's locals are gone before png_write_info runs, which works because the
        // png_set_ calls copy what they are given into info.
        png_set_text(png, info, &text, 1);
    };
    std::vector<uint8_t> bytes = writePNG(shape);
    // Makes sure the small buffer really split the stream, as the comparison alone would also pass
    // with one IDAT.
    EXPECT_GT(chunksOf(bytes, "IDAT").size(), 10u);
    expectTakenAlike(bytes, "split stream");
}

// What it does not take goes to libpng, and decodePNG answers as libpng does.
TEST(PlainPNG, WhatItDoesNotTakeIsLeftToLibpng) {
    auto withChunk = [](auto set) {
        Shape shape;
        shape.more = set;
        return writePNG(shape);
    };
    Shape palette, grey, sixteen, interlaced;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    sixteen.depth = 16;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    std::vector<uint8_t> plain = writePNG(Shape{});
    std::vector<uint8_t> damaged = plain, truncated = plain, trailing = plain, unknown = plain;
    // Offset 10 is past the length and type, two bytes into the data. One bit flips while the
    // stored CRC stays as it was.
    damaged[chunkAt(damaged, "IDAT") + 10] ^= 0x40;
    // Cuts just before IEND, so all the image data is still there.
    truncated.resize(chunkAt(truncated, "IEND"));
    std::vector<uint8_t> unknownChunk = {0, 0, 0, 1, 'x', 'y', 'Z', 'w', 7};
    // The CRC covers the type and data, five bytes from offset 4, but not the length. It is
    // correct here, so the unknown type is the only thing odd about the chunk. The lowercase first
    // letter marks it as ancillary, which lets a decoder skip it.
    uint32_t crc = crc32(0, unknownChunk.data() + 4, 5);
    for (int shift = 24; shift >= 0; shift -= 8) unknownChunk.push_back(uint8_t(crc >> shift));
    // It goes before the first IDAT because IDAT chunks must follow one another without a break.
    unknown.insert(unknown.begin() + long(chunkAt(unknown, "IDAT")), unknownChunk.begin(), unknownChunk.end());
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {writePNG(palette), "a palette"},
        {writePNG(grey), "grey"},
        {writePNG(sixteen), "16 bits a channel"},
        {writePNG(interlaced), "interlaced"},
        {withChunk([](png_structp png, png_infop info) {
             png_color_16 transparent{0, 1, 2, 3, 0};
             png_set_tRNS(png, info, nullptr, 0, &transparent);
         }),
         "transparency"},
        {withChunk([](png_structp png, png_infop info) { png_set_gAMA(png, info, 1.0); }), "a gamma other than sRGB's"},
        {withChunk([](png_structp png, png_infop info) { png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL); }), "sRGB"},
        {damaged, "a CRC that does not match"},
        {truncated, "no IEND"},
        {unknown, "a chunk it does not know"},
        {std::vector<uint8_t>{137, 80, 78, 71}, "a signature alone"},
        {std::vector<uint8_t>{}, "nothing"},
    };
    for (const auto& [bytes, what] : cases) {
        EXPECT_FALSE(ui::readPlainPNG(bytes)) << what;
        std::shared_ptr<ui::Bitmap> decoded = ui::decodePNG(bytes), library = ui::decodePNGWithLibrary(bytes);
        // Both failing counts as agreement. The check also guards the dereferences below, and if
        // it fails the remaining cases do not run.
        ASSERT_EQ(bool(decoded), bool(library)) << what;
        if (decoded) {
            EXPECT_TRUE(decoded->rgba == library->rgba) << what;
        }
    }
    // The loop would also pass if libpng refused every case, so one that must decode is checked by
    // itself.
    EXPECT_TRUE(ui::decodePNG(writePNG(palette))) << "libpng still reads what this reader leaves";
}

// The device's own wallpapers and icons are plain files: the fast way is the one a boot takes.
TEST(PlainPNG, TheDevicesOwnPicturesAreTaken) {
    // ARD_SOURCE_DIR has to be set, since a path cannot be built from the null that getenv gives
    // otherwise.
    const fs::path folder = fs::path(std::getenv("ARD_SOURCE_DIR")) / "sim/template";
    for (const char* file : {"var/mobile/Library/SpringBoard/LockBackground.png", "var/mobile/Library/SpringBoard/HomeBackground.png",
                             "Applications/Maps.app/AppIcon60x60@3x.png", "Applications/MobileSMS.app/AppIcon60x60@3x.png"})
        expectTakenAlike(fileBytes(folder / file), file);
}

}  // namespace
