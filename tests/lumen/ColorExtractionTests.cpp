// Colour extraction on plain pixels: icons and wallpapers painted with known
// colours must give those colours back (within a CIEDE2000 difference of 3),
// and the edge cases of real images (transparency, tiny and huge pictures)
// must not throw it off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ColorExtraction.h"
#include "Fixtures.h"

using namespace lum;

namespace {

constexpr double kSameColour = 3;  // CIEDE2000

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

// Pairs from the CIEDE2000 test data published with the formula's
// implementation notes (Sharma, Wu and Dalal), chosen to pass through the
// hue wrap-around, the neutral axis and the blue rotation term.
TEST(LumenColorDifference, MatchesPublishedReferencePairs) {
    struct Pair {
        Lab first, second;
        double difference;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs)
        EXPECT_NEAR(ciede2000(p.first, p.second), p.difference, 1e-4)
            << p.first.l << " " << p.first.a << " " << p.first.b << " / " << p.second.l << " " << p.second.a << " "
            << p.second.b;
    EXPECT_EQ(colorDifference(rgb(12, 200, 99), rgb(12, 200, 99)), 0);
    EXPECT_NEAR(toLab(rgb(255, 255, 255)).l, 100, 0.01);
    EXPECT_NEAR(colorDifference(rgb(0, 0, 0), rgb(255, 255, 255)), 100, 0.01);
}

TEST(LumenIconColor, EachFixtureGivesTheColourItWasPaintedWith) {
    for (const auto& icon : lumen_fixtures::load("icons")) {
        Rgb want = *icon.color("dominant");
        Rgb got = dominantColor(icon.pixels());
        EXPECT_LE(colorDifference(got, want), kSameColour)
            << icon.file << " (" << icon.kind() << ") gave " << show(got) << ", painted " << show(want);
        if (icon.colors.value("fallback", false)) {
            EXPECT_EQ(got.red, kNoIconColor.red) << icon.file;
            EXPECT_EQ(got.blue, kNoIconColor.blue) << icon.file;
        }
        // Black or white can always reach 4.5:1 on an opaque colour; the text colour must.
        Rgb text = readableTextColor(got);
        EXPECT_GE(contrastRatio(text, got), 4.5) << icon.file << " on " << show(got);
    }
}

// The working buffers are kept between calls: nothing of one picture may
// leak into the next.
TEST(LumenIconColor, ACallDependsOnlyOnItsOwnPicture) {
    auto icons = lumen_fixtures::load("icons");
    std::vector<Rgb> first;
    for (const auto& icon : icons) first.push_back(dominantColor(icon.pixels()));
    for (size_t i = icons.size(); i-- > 0;) {
        (void)wallpaperColors(icons[(i + 1) % icons.size()].pixels());
        Rgb again = dominantColor(icons[i].pixels());
        EXPECT_EQ(again.red, first[i].red) << icons[i].file;
        EXPECT_EQ(again.green, first[i].green) << icons[i].file;
        EXPECT_EQ(again.blue, first[i].blue) << icons[i].file;
    }
}

TEST(LumenWallpaperColor, EachFixtureGivesItsPrimaryAndSecondary) {
    for (const auto& wallpaper : lumen_fixtures::load("wallpapers")) {
        auto got = wallpaperColors(wallpaper.pixels());
        ASSERT_TRUE(got) << wallpaper.file;
        Rgb primary = *wallpaper.color("primary");
        EXPECT_LE(colorDifference(got->primary, primary), kSameColour)
            << wallpaper.file << " primary " << show(got->primary) << ", painted " << show(primary);
        auto secondary = wallpaper.color("secondary");
        ASSERT_EQ(got->secondary.has_value(), secondary.has_value()) << wallpaper.file;
        if (!secondary) continue;
        EXPECT_LE(colorDifference(*got->secondary, *secondary), kSameColour)
            << wallpaper.file << " secondary " << show(*got->secondary) << ", painted " << show(*secondary);
        EXPECT_GE(colorDifference(*got->secondary, got->primary), 10) << wallpaper.file;
    }
}

// Transparent pixels are not part of the picture, whatever colour they hold
// and however many there are; faint ones weigh little.
TEST(LumenIconColor, OpacityWeighsEachPixel) {
    struct Case {
        std::vector<Band> parts;
        Rgb want;
        const char* why;
    };
    const Case cases[] = {
        {{{255, 255, 255, 0, 70}, {200, 30, 40, 255, 30}}, rgb(200, 30, 40), "transparent white around a red"},
        {{{10, 250, 10, 0, 60}, {40, 60, 200, 255, 40}}, rgb(40, 60, 200), "transparent green around a blue"},
        {{{230, 120, 20, 40, 60}, {40, 60, 200, 255, 40}}, rgb(40, 60, 200), "a faint orange on more of it"},
        {{{230, 120, 20, 128, 80}, {40, 60, 200, 255, 20}}, rgb(230, 120, 20), "a half-opaque orange on most"},
    };
    for (const Case& c : cases) {
        auto rgba = bands(c.parts, 10);
        Rgb got = dominantColor({widthOf(c.parts), 10, rgba.data()});
        EXPECT_LE(colorDifference(got, c.want), 1) << c.why << ": " << show(got);
    }
}

TEST(LumenIconColor, NothingVisibleGivesTheDocumentedGrey) {
    auto clear = bands({{255, 0, 0, 5, 16}}, 16);  // below the least alpha that counts
    auto zero = bands({{0, 0, 0, 0, 16}}, 16);
    for (Pixels none : {Pixels{16, 16, clear.data()}, Pixels{16, 16, zero.data()}, Pixels{0, 0, nullptr},
                        Pixels{16, 0, clear.data()}, Pixels{-3, 16, clear.data()}}) {
        Rgb got = dominantColor(none);
        EXPECT_EQ(got.red, kNoIconColor.red);
        EXPECT_EQ(got.green, kNoIconColor.green);
        EXPECT_EQ(got.blue, kNoIconColor.blue);
        EXPECT_FALSE(wallpaperColors(none));
        EXPECT_TRUE(colorClusters(none, 4096).empty());
    }
    EXPECT_GT(relativeLuminance(kNoIconColor), 0.2);  // a grey, far from black
}

// A group's colour is the mean of its pixels, not the middle of a histogram cell.
TEST(LumenIconColor, AFlatColourComesBackExactly) {
    for (Rgb c : {rgb(1, 2, 3), rgb(17, 200, 99), rgb(255, 255, 255), rgb(128, 127, 129), rgb(242, 242, 247)}) {
        std::vector<uint8_t> one = {uint8_t(c.red * 255), uint8_t(c.green * 255), uint8_t(c.blue * 255), 255};
        Rgb got = dominantColor({1, 1, one.data()});
        EXPECT_LE(colorDifference(got, c), 0.01) << show(c) << " gave " << show(got);
    }
}

// White gives way to a logo only when the logo is a fair part of the icon;
// the darker colour of a dark icon never does.
TEST(LumenIconColor, WhiteBackgroundsGiveWayToTheirLogo) {
    struct Case {
        std::vector<Band> parts;
        Rgb want;
        const char* why;
    };
    const Case cases[] = {
        {{{255, 255, 255, 255, 80}, {255, 138, 0, 255, 20}}, rgb(255, 138, 0), "a logo on a fifth of white"},
        {{{245, 245, 247, 255, 85}, {0, 122, 255, 255, 15}}, rgb(0, 122, 255), "a logo on off-white"},
        {{{255, 255, 255, 255, 97}, {255, 138, 0, 255, 3}}, rgb(255, 255, 255), "a speck on white"},
        {{{17, 17, 17, 255, 80}, {255, 138, 0, 255, 20}}, rgb(17, 17, 17), "a logo on black"},
    };
    for (const Case& c : cases) {
        auto rgba = bands(c.parts, 10);
        Rgb got = dominantColor({widthOf(c.parts), 10, rgba.data()});
        EXPECT_LE(colorDifference(got, c.want), 1) << c.why << ": " << show(got);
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
    EXPECT_LE(colorDifference(clusters[1].color, rgb(0, 0, 250)), 1);
}

// Sampling by rows must still find pictures thinner than a step, and a very
// long one must not overflow what a colour's sums hold.
TEST(LumenClusters, ThinPicturesAreSampledToo) {
    const std::pair<int, int> sizes[] = {{20000, 1}, {1, 20000}, {7000, 3}, {3, 7000}, {300000, 2}, {2, 300000}};
    for (auto [width, height] : sizes) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 250, rgba[i + 1] = 250, rgba[i + 2] = 30, rgba[i + 3] = 255;
        Rgb got = dominantColor({width, height, rgba.data()});
        EXPECT_LE(colorDifference(got, rgb(250, 250, 30)), 0.01) << width << "x" << height << ": " << show(got);
        auto wall = wallpaperColors({width, height, rgba.data()});
        ASSERT_TRUE(wall) << width << "x" << height;
        EXPECT_LE(colorDifference(wall->primary, rgb(250, 250, 30)), 0.01) << width << "x" << height;
    }
}

// The pixels looked at: every one of a picture within the budget, else
// between half the budget and twice it (very thin pictures), never more than there are.
TEST(LumenClusters, SampleCountsKeepToTheirBudgets) {
    struct Case { int width, height; bool wallpaper; int least, most; };
    const Case cases[] = {
        {10, 10, false, 100, 100},          {32, 32, false, 1024, 1024},        {180, 180, false, 512, 1024},
        {1290, 2796, true, 8192, 16384},    {20000, 1, false, 512, 2048},       {2, 300000, true, 8192, 32768},
        {0, 180, false, 0, 0},
    };
    std::vector<uint8_t> rgba;
    for (const Case& c : cases) {
        rgba.assign(size_t(c.width) * size_t(c.height) * 4, 255);
        Pixels picture{c.width, c.height, rgba.data()};
        int taken = c.wallpaper ? wallpaperSamplesTaken(picture) : iconSamplesTaken(picture);
        EXPECT_GE(taken, c.least) << c.width << "x" << c.height;
        EXPECT_LE(taken, c.most) << c.width << "x" << c.height;
    }
}

// Colours a few steps apart, as in a soft gradient or noise, are one colour;
// colours clearly apart are not, and their mean (mud) is never the answer.
TEST(LumenClusters, NearColoursJoinAndDistantOnesStayApart) {
    auto soft = bands({{100, 150, 200, 255, 10}, {108, 158, 208, 255, 10}, {116, 150, 196, 255, 10}}, 10);
    EXPECT_EQ(colorClusters({30, 10, soft.data()}, 65536).size(), 1u);
    auto apart = bands({{100, 150, 200, 255, 10}, {200, 150, 100, 255, 10}}, 10);
    EXPECT_EQ(colorClusters({20, 10, apart.data()}, 65536).size(), 2u);
    auto three = bands({{220, 38, 38, 255, 34}, {37, 99, 235, 255, 33}, {22, 163, 74, 255, 33}}, 10);
    Rgb got = dominantColor({100, 10, three.data()});
    EXPECT_LE(colorDifference(got, rgb(220, 38, 38)), 1) << show(got);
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
        {{{20, 40, 90, 255, 700}, {30, 50, 100, 255, 300}}, false, "only a lighter shade of the primary"},
        {{{20, 40, 90, 255, 995}, {240, 120, 90, 255, 5}}, false, "a different colour on half a percent"},
        {{{20, 40, 90, 255, 1000}}, false, "one colour"},
    };
    for (const Case& c : cases) {
        auto rgba = bands(c.parts, 4);
        auto got = wallpaperColors({widthOf(c.parts), 4, rgba.data()});
        ASSERT_TRUE(got) << c.why;
        EXPECT_EQ(got->secondary.has_value(), c.hasSecondary) << c.why;
        if (got->secondary) {
            EXPECT_GE(colorDifference(*got->secondary, got->primary), kSecondaryApart) << c.why;
        }
    }
}

// Of black and white, the one with the higher WCAG contrast ratio.
TEST(LumenTextColor, BlackOrWhiteByContrast) {
    struct Case {
        Rgb background;
        double want;
        const char* why;
    };
    const Case cases[] = {
        {rgb(255, 255, 255), 0, "white"},
        {rgb(0, 0, 0), 1, "black"},
        {rgb(30, 58, 138), 1, "dark blue"},
        {rgb(17, 17, 17), 1, "near-black"},
        {rgb(255, 204, 0), 0, "yellow"},
        {rgb(242, 242, 247), 0, "near-white"},
        {rgb(128, 128, 128), 0, "mid-grey: 5.3:1 with black, 3.9:1 with white"},
        {rgb(118, 118, 118), 0, "the grey where black starts to win: 4.62:1 with black, 4.54:1 with white"},
        {rgb(117, 117, 117), 1, "one step darker: 4.58:1 with white, 4.56:1 with black"},
        {rgb(180, 30, 30), 1, "deep red"},
        {rgb(229, 57, 53), 0, "bright red: more contrast with black"},
        {rgb(20, 184, 166), 0, "teal"},
    };
    for (const Case& c : cases) {
        Rgb got = readableTextColor(c.background);
        Rgb other = got.red == 0 ? rgb(255, 255, 255) : rgb(0, 0, 0);
        EXPECT_GE(contrastRatio(got, c.background), contrastRatio(other, c.background)) << c.why;
        EXPECT_TRUE(got.red == got.green && got.green == got.blue) << c.why;
        EXPECT_EQ(got.red, c.want) << c.why;
    }
    EXPECT_NEAR(contrastRatio(rgb(0, 0, 0), rgb(255, 255, 255)), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(rgb(118, 118, 118), rgb(255, 255, 255)), 4.54, 0.01);
}

TEST(LumenHexColor, SixDigitsAfterAHashInEitherCase) {
    struct Good {
        const char* text;
        int r, g, b;
    };
    const Good good[] = {{"#3f4c6b", 0x3f, 0x4c, 0x6b}, {"#3F4C6B", 0x3f, 0x4c, 0x6b}, {"#3f4C6b", 0x3f, 0x4c, 0x6b},
                         {"#FFFFFF", 255, 255, 255},    {"#000000", 0, 0, 0},           {"#a1B2c3", 0xa1, 0xb2, 0xc3}};
    for (const Good& g : good) {
        auto parsed = parseHexColor(g.text);
        ASSERT_TRUE(parsed) << g.text;
        EXPECT_DOUBLE_EQ(parsed->red, g.r / 255.0) << g.text;
        EXPECT_DOUBLE_EQ(parsed->green, g.g / 255.0) << g.text;
        EXPECT_DOUBLE_EQ(parsed->blue, g.b / 255.0) << g.text;
    }
    const std::string_view bad[] = {"",        "#",        "FFFFFF",    "3f4c6b",   "#FFF",     "#3f4c6",
                                    "#3f4c6b0", "#GGGGGG", "#3f4g6b",   " #FFFFFF", "#FFFFF ",  "#-12345",
                                    "##FFFFF", "#0x1234",  "#12345\n",  {"#12\0456", 7}};
    for (std::string_view text : bad) EXPECT_FALSE(parseHexColor(text)) << '"' << text << '"';
}

}  // namespace
