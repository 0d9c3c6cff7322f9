// Motion on the running device, seen in its frames: the icons' jiggle in
// edit mode and the wake fade move with the device clock, and a tilt moves
// the parallax, each as the motion module lets them; a stock device runs
// beside the tweaked one (--compare) so both show in the same run.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Frames of one device or the other, each a file of its own in the test's folder.
class Frames {
public:
    Frames(RunningDevice& d, const TestDevice& device) : d_(d), folder_(device.root()) {}

    std::string take(const std::string& which) {
        std::string file = (folder_ / ("frame-" + which + "-" + std::to_string(count_++) + ".png")).string();
        d_.take({{"request", "screenshot"}, {"device", which}, {"file", file}});
        return file;
    }

private:
    RunningDevice& d_;
    std::filesystem::path folder_;
    int count_ = 0;
};

bool samePicture(const std::string& a, const std::string& b) { return readFile(a) == readFile(b); }

// The mean brightness of a frame, 0 black to 1 white.
double brightness(const std::string& file) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    double sum = 0;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* p = data + y * stride + x * 4;
            sum += (p[0] + p[1] + p[2]) / (3 * 255.0);
        }
    double mean = w && h ? sum / (((h + 3) / 4) * ((w + 3) / 4)) : -1;
    cairo_surface_destroy(s);
    return mean;
}

void advance(RunningDevice& d, double seconds) { d.take({{"request", "advance"}, {"seconds", seconds}}); }

// In edit mode the stock device's icons jiggle from frame to frame; with the
// jitter switched off the tweaked device's stand still.
TEST(LiveMotion, EditModeJigglesOnTheStockDeviceAndStandsStillWithoutJitter) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDDisableJitter", boolean(true)}});
    RunningDevice d(device.root().string(), {"--compare"});
    Frames frames(d, device);
    d.unlock();
    std::string before = frames.take("stock");
    advance(d, 0.1);
    EXPECT_TRUE(samePicture(before, frames.take("stock")));  // nothing moves outside edit mode
    d.tap("Mail", 0.8);
    d.tap("Edit Home Screen");
    for (const char* which : {"stock", "tweaked"}) {
        std::string first = frames.take(which);
        advance(d, 0.1);
        std::string second = frames.take(which);
        EXPECT_EQ(samePicture(first, second), std::string(which) == "tweaked") << which;
    }
    // The home button ends edit mode: the icons stand still again.
    d.take({{"request", "button"}, {"button", "home"}});
    std::string still = frames.take("stock");
    advance(d, 0.1);
    EXPECT_TRUE(samePicture(still, frames.take("stock")));
}

// The backlight fades in on the device clock: with the fastest duration step
// the tweaked screen is fully lit while the stock one is still dim.
TEST(LiveMotion, TheWakeFadeTakesAsLongAsTheAnimationSpeedSays) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDAnimationAP", real(4)}});
    RunningDevice d(device.root().string(), {"--compare"});
    Frames frames(d, device);
    double stockLit = brightness(frames.take("stock")), tweakedLit = brightness(frames.take("tweaked"));
    d.take({{"request", "button"}, {"button", "side"}});  // wakes the locked device
    advance(d, 0.2);
    double stockFading = brightness(frames.take("stock")), tweakedFading = brightness(frames.take("tweaked"));
    advance(d, 1);
    EXPECT_LT(stockFading, stockLit * 0.6);
    EXPECT_NEAR(tweakedFading, tweakedLit, 0.01);
    EXPECT_NEAR(brightness(frames.take("stock")), stockLit, 0.01);
}

// A tilt slides the stock device's wallpaper; with parallax switched off the
// tweaked device's stays put. A tilt past upright is refused.
TEST(LiveMotion, ATiltMovesTheParallaxUnlessTheTweakSwitchesItOff) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDDisableParallax", boolean(true)}});
    RunningDevice d(device.root().string(), {"--compare"});
    Frames frames(d, device);
    d.unlock();
    std::string stock = frames.take("stock"), tweaked = frames.take("tweaked");
    d.take({{"request", "tilt"}, {"pitch", 20}, {"roll", -35}});
    EXPECT_FALSE(samePicture(stock, frames.take("stock")));
    EXPECT_TRUE(samePicture(tweaked, frames.take("tweaked")));
    for (json bad : {json{{"pitch", 91}}, json{{"roll", -120}}, json{{"pitch", "up"}}}) {
        bad["request"] = "tilt";
        EXPECT_EQ(d.request(bad)["ok"], false) << bad.dump();
    }
}

}  // namespace
