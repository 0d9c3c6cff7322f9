// The animated PNG a recording of the screen is written as: every frame
// decodes to the picture given, with its delay, in a file whose chunks are
// sound.
#include "UIKitTest.h"
#include "support/AnimatedPNGFile.h"

using namespace uikit_tests;

namespace {

// Feeds solid pictures to ui::AnimatedPNG and reads the finished bytes back with AnimatedPNGFile,
// so size, delays and colours are checked from the file itself. The caller owns the surface
// filled() returns and must destroy it.
cairo_surface_t* filled(int width, int height, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

TEST_F(UIKitTest, AnAnimatedPNGHoldsEachFrameWithItsDelay) {
    ui::AnimatedPNG movie(40, 30);
    // Finishing with no frames gives no bytes and does not stop frames being added afterwards.
    EXPECT_TRUE(movie.finish().empty()) << "no frame, no file";
    // Delays are fractions with 16-bit parts. A sixtieth of a second is 16.67 thousandths, rounded
    // to 17; 70 seconds would need 70000, above 65535, so the denominator becomes 1.
    const struct {
        double r, g, b, seconds;
        unsigned numerator, denominator;
    } frames[] = {
        {1, 0, 0, 0.5, 500, 1000},
        {0, 1, 0, 1.0 / 60, 17, 1000},
        {0, 0, 1, 70, 70, 1},  // past what thousandths hold: whole seconds
    };
    for (const auto& f : frames) {
        cairo_surface_t* s = filled(40, 30, f.r, f.g, f.b);
        EXPECT_TRUE(movie.addFrame(s, f.seconds));
        cairo_surface_destroy(s);
    }
    cairo_surface_t* other = filled(20, 30, 1, 1, 1);
    EXPECT_FALSE(movie.addFrame(other, 1)) << "every frame is the movie's size";
    cairo_surface_destroy(other);
    // The refused picture must not be counted.
    EXPECT_EQ(movie.frames(), 3);

    std::vector<uint8_t> bytes = movie.finish();
    testing_device::AnimatedPNGFile file(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(file.fault, "");
    EXPECT_EQ(file.width, 40u);
    EXPECT_EQ(file.height, 30u);
    EXPECT_EQ(file.plays, 1u);
    ASSERT_EQ(file.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(file.frames[i].delayNumerator, frames[i].numerator) << i;
        EXPECT_EQ(file.frames[i].delayDenominator, frames[i].denominator) << i;
        ASSERT_TRUE(file.frames[i].picture) << i;
        // The middle pixel of a 40 by 30 frame; components of 0 or 1 scale exactly to 0 or 255.
        EXPECT_EQ(testing_device::colourAt(file.frames[i].picture, 20, 15),
                  (std::vector<int>{int(frames[i].r * 255), int(frames[i].g * 255), int(frames[i].b * 255)}))
            << i;
    }
}

}  // namespace
