// Colour extraction on plain pixels: icons and wallpapers painted with known
// colours must give those colours back, and the edge cases of real images
// (transparency, tiny and huge pictures) must not throw it off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ColorExtraction.h"
#include "Fixtures.h"

using namespace lum;

namespace {

std::string show(Rgb c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.red * 255, c.green * 255, c.blue * 255);
    return text;
}

// A picture made of vertical bands: each band a colour and a width in pixels.
struct Band {
    uint8_t r, g, b, a;
    int width;
};

std::vector<uint8_t> bands(const std::vector<Band>& parts, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (const Band& band : parts)
            for (int x = 0; x < band.width; ++x) rgba.insert(rgba.end(), {band.r, band.g, band.b, band.a});
    return rgba;
}

int widthOf(const std::vector<Band>& parts) {
    int w = 0;
    for (const Band& b : parts) w += b.width;
    return w;
}

Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

TEST(LumenIconColor, EachFixtureGivesTheColourItWasPaintedWith) {
    for (const auto& icon : lumen_fixtures::load("icons")) {
        Rgb want = *icon.color("dominant");
        Rgb got = dominantColor(icon.pixels());
        EXPECT_LE(colorDistance(got, want), icon.within()) << icon.file << " gave " << show(got) << ", painted " << show(want);
    }
}

TEST(LumenWallpaperColor, EachFixtureGivesItsPrimaryAndSecondary) {
    for (const auto& wallpaper : lumen_fixtures::load("wallpapers")) {
        auto got = wallpaperColors(wallpaper.pixels());
        ASSERT_TRUE(got) << wallpaper.file;
        Rgb primary = *wallpaper.color("primary");
        EXPECT_LE(colorDistance(got->primary, primary), wallpaper.within())
            << wallpaper.file << " primary " << show(got->primary) << ", painted " << show(primary);
        auto secondary = wallpaper.color("secondary");
        ASSERT_EQ(got->secondary.has_value(), secondary.has_value()) << wallpaper.file;
        if (secondary) {
            EXPECT_LE(colorDistance(*got->secondary, *secondary), 4)
                << wallpaper.file << " secondary " << show(*got->secondary) << ", painted " << show(*secondary);
        }
    }
}

// Transparent pixels are not part of the picture, however many there are.
TEST(LumenIconColor, TransparencyIsIgnored) {
    auto rgba = bands({{255, 255, 255, 0, 70}, {200, 30, 40, 255, 30}}, 10);
    Rgb got = dominantColor({100, 10, rgba.data()});
    EXPECT_LE(colorDistance(got, rgb(200, 30, 40)), 1) << show(got);
}

TEST(LumenIconColor, NothingOpaqueGivesANeutralGrey) {
    auto clear = bands({{255, 0, 0, 10, 16}}, 16);
    for (Pixels none : {Pixels{16, 16, clear.data()}, Pixels{0, 0, nullptr}}) {
        Rgb got = dominantColor(none);
        EXPECT_NEAR(got.red, got.green, 0.05);
        EXPECT_NEAR(got.green, got.blue, 0.05);
        EXPECT_GT(got.red, 0.3);
        EXPECT_LT(got.red, 0.7);
        EXPECT_FALSE(wallpaperColors(none));
    }
}

// A cluster's colour is the mean of its pixels, not the middle of a histogram cell.
TEST(LumenIconColor, AFlatColourComesBackExactly) {
    for (Rgb c : {rgb(1, 2, 3), rgb(17, 200, 99), rgb(255, 255, 255), rgb(128, 127, 129)}) {
        std::vector<uint8_t> one = {uint8_t(c.red * 255), uint8_t(c.green * 255), uint8_t(c.blue * 255), 255};
        Rgb got = dominantColor({1, 1, one.data()});
        EXPECT_LE(colorDistance(got, c), 0.01) << show(c) << " gave " << show(got);
    }
}

// Past the sample budget the picture is sampled evenly, so shares hold.
TEST(LumenClusters, SharesOfALargePictureFollowItsAreas) {
    std::vector<Band> parts = {{250, 0, 0, 255, 1200}, {0, 0, 250, 255, 600}, {0, 250, 0, 255, 200}};
    auto rgba = bands(parts, 1000);
    auto clusters = colorClusters({widthOf(parts), 1000, rgba.data()}, 4096);
    ASSERT_EQ(clusters.size(), 3u);
    EXPECT_NEAR(clusters[0].share, 0.6, 0.02);
    EXPECT_NEAR(clusters[1].share, 0.3, 0.02);
    EXPECT_NEAR(clusters[2].share, 0.1, 0.02);
    EXPECT_LE(colorDistance(clusters[1].color, rgb(0, 0, 250)), 1);
}

// Colours a few steps apart, as in a soft gradient or noise, are one colour;
// colours clearly apart are not.
TEST(LumenClusters, NearColoursJoinAndDistantOnesStayApart) {
    auto soft = bands({{100, 150, 200, 255, 10}, {108, 158, 208, 255, 10}, {116, 150, 196, 255, 10}}, 10);
    EXPECT_EQ(colorClusters({30, 10, soft.data()}, 65536).size(), 1u);
    auto apart = bands({{100, 150, 200, 255, 10}, {200, 150, 100, 255, 10}}, 10);
    EXPECT_EQ(colorClusters({20, 10, apart.data()}, 65536).size(), 2u);
}

// A secondary colour has to differ clearly from the primary and cover some of the picture.
TEST(LumenWallpaperColor, SecondaryNeedsDistanceAndArea) {
    struct Case {
        std::vector<Band> parts;
        bool hasSecondary;
        const char* why;
    };
    const Case cases[] = {
        {{{20, 40, 90, 255, 700}, {240, 120, 90, 255, 300}}, true, "a clearly different colour on 30%"},
        {{{20, 40, 90, 255, 700}, {40, 62, 112, 255, 300}}, false, "only a lighter shade of the primary"},
        {{{20, 40, 90, 255, 995}, {240, 120, 90, 255, 5}}, false, "a different colour on half a percent"},
        {{{20, 40, 90, 255, 1000}}, false, "one colour"},
    };
    for (const Case& c : cases) {
        auto rgba = bands(c.parts, 4);
        auto got = wallpaperColors({widthOf(c.parts), 4, rgba.data()});
        ASSERT_TRUE(got) << c.why;
        EXPECT_EQ(got->secondary.has_value(), c.hasSecondary) << c.why;
    }
}

TEST(LumenTextColor, BlackOrWhiteByContrast) {
    struct Case {
        Rgb background;
        double want;
    };
    const Case cases[] = {
        {rgb(255, 255, 255), 0}, {rgb(0, 0, 0), 1},       {rgb(255, 204, 0), 0},  // yellow takes black
        {rgb(30, 58, 138), 1},   {rgb(128, 128, 128), 0}, {rgb(180, 30, 30), 1},  // deep red takes white
        {rgb(229, 57, 53), 0},  // a bright red contrasts more with black
        {rgb(20, 184, 166), 0},
    };
    for (const Case& c : cases) {
        Rgb got = readableTextColor(c.background);
        EXPECT_EQ(got.red, c.want) << show(c.background);
        EXPECT_TRUE(got.red == got.green && got.green == got.blue);
    }
}

TEST(LumenHexColor, SixDigitsAfterAHashInEitherCase) {
    auto parsed = parseHexColor("#3f4C6b");
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(parsed->red, 0x3f / 255.0);
    EXPECT_DOUBLE_EQ(parsed->green, 0x4c / 255.0);
    EXPECT_DOUBLE_EQ(parsed->blue, 0x6b / 255.0);
    EXPECT_DOUBLE_EQ(parseHexColor("#FFFFFF")->green, 1.0);
    for (const char* bad : {"FFFFFF", "#FFF", "#GGGGGG", "#1234567", "", "#", " #FFFFFF", "#FFFFF ", "#-12345"})
        EXPECT_FALSE(parseHexColor(bad)) << '"' << bad << '"';
}

}  // namespace
