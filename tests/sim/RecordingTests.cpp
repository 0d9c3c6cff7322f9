// Recordings of the screen: frames kept at their device times, at most 60 a
// device second, a frame that shows nothing new only lengthening the last;
// and the running device's `recording` request writing them as an animated
// PNG, both devices side by side under --compare.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Recording.h"
#include "RunningDevice.h"
#include "TestDevice.h"
#include "support/AnimatedPNGFile.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

cairo_surface_t* filled(double grey) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Black at 0, then white within a sixtieth of a second (it takes black's
// place), white again (it lengthens), grey at 0.2: two frames, white for
// 0.2 s and grey until the end.
TEST(Recording, FramesKeepTheirDeviceTimesAtMostSixtyASecond) {
    sim::ScreenRecording recording("unused.png", 100);
    recording.add(filled(0), 100);
    recording.add(filled(1), 100.005);
    recording.add(filled(1), 100.1);
    recording.add(filled(0.5), 100.2);
    std::vector<uint8_t> bytes = recording.finish(101);
    AnimatedPNGFile file(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(file.fault, "");
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_NEAR(file.frames[0].seconds(), 0.2, 0.001);
    EXPECT_NEAR(file.frames[1].seconds(), 0.8, 0.001);
    EXPECT_EQ(colourAt(file.frames[0].picture, 4, 4), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(colourAt(file.frames[1].picture, 4, 4), (std::vector<int>{128, 128, 128}));
}

// The lock screen, the swipe that unlocks, an app opened and closed: each
// step drawn at its time, the frames' delays adding up to the device time
// the recording took; the first frame the lock screen, the last the home screen.
TEST(Recording, TheRunningDeviceRecordsItsScreenAtDeviceTime) {
    TestDevice device;
    RunningDevice d(device.root().string());
    fs::path movie = device.root() / "movie.png";
    EXPECT_EQ(d.request({{"request", "recording"}, {"action", "stop"}})["ok"], false) << "none runs";
    d.take({{"request", "recording"}, {"action", "start"}, {"file", movie.string()}});
    EXPECT_EQ(d.request({{"request", "recording"}, {"action", "start"}, {"file", movie.string()}})["ok"], false) << "one runs";
    EXPECT_EQ(d.request({{"request", "recording"}, {"action", "pause"}})["ok"], false);
    d.unlock();
    d.tap("Safari");
    d.take({{"request", "advance"}, {"seconds", 2}});
    d.take({{"request", "button"}, {"button", "home"}});
    json stopped = d.take({{"request", "recording"}, {"action", "stop"}});
    EXPECT_EQ(stopped["file"], movie.string());

    AnimatedPNGFile file(readFile(movie));
    EXPECT_EQ(file.fault, "");
    EXPECT_EQ(file.width, 390u) << "a point a pixel";
    EXPECT_EQ(file.height, 844u);
    ASSERT_GE(file.frames.size(), 4u);
    EXPECT_EQ(int(file.frames.size()), stopped["frames"].get<int>());
    double total = 0;
    for (const AnimatedFrame& f : file.frames) {
        EXPECT_GE(f.seconds(), 1.0 / 60 - 0.001);
        total += f.seconds();
    }
    // The last frame, drawn as the recording stopped, shows for a sixtieth of a second at least.
    EXPECT_GE(total, stopped["seconds"].get<double>() - 0.001 * double(file.frames.size()));
    EXPECT_LE(total, stopped["seconds"].get<double>() + 1.0 / 60 + 0.001 * double(file.frames.size()));
    EXPECT_GE(stopped["seconds"].get<double>(), 2);
    EXPECT_NE(colourAt(file.frames.front().picture, 195, 300), colourAt(file.frames.back().picture, 195, 300))
        << "the lock screen first, the home screen last";
}

// Five columns on the tweaked side only: the home screen's halves differ
// along the first row of icons, each its own device's.
TEST(Recording, UnderCompareBothDevicesAreRecordedSideBySide) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}});
    RunningDevice d(device.root().string(), {"--compare"});
    fs::path movie = device.root() / "both.png";
    d.take({{"request", "recording"}, {"action", "start"}, {"file", movie.string()}});
    d.unlock();
    json stopped = d.take({{"request", "recording"}, {"action", "stop"}});
    AnimatedPNGFile file(readFile(movie));
    EXPECT_EQ(file.fault, "");
    ASSERT_EQ(file.width, 2 * 390u + 24) << "stock and tweaked with the gap between";
    EXPECT_EQ(int(file.frames.size()), stopped["frames"].get<int>());
    ASSERT_FALSE(file.frames.empty());
    cairo_surface_t* home = file.frames.back().picture;
    int differing = 0;
    for (int x = 0; x < 390; x += 3) differing += colourAt(home, x, 100) != colourAt(home, x + 390 + 24, 100);
    EXPECT_GT(differing, 10);
}

}  // namespace
