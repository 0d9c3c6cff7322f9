// The rendered lock screen: with the redesign, the time is drawn in the
// chosen colour where its constraints put it, and nowhere else.
#include <cairo.h>

#include <array>
#include <cmath>

#include "LockScreenFixture.h"

namespace lockscreen_tests {
namespace {

using testing_device::boolean;
using testing_device::integer;
using testing_device::text;

// Renders the redesigned lock screen to a PNG in a child process, then reads the pixels back in
// the parent to see where the chosen colour landed. The child also returns the frames of the time
// and the date view in window points, together with the screen's scale, which turns them into
// pixel boxes. Pixels of the colour are then counted inside and outside the time's box.
struct Rgb {
    int r, g, b;
};

// Owns the cairo surface and frees it once, which is why copying is deleted. Cairo reports a
// failed load through the surface's status, so ok() has to be checked before any pixel is read.
class Picture {
public:
    explicit Picture(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    Rgb at(int x, int y) const {
        // Rows are stepped by the stride, since cairo may pad them beyond four bytes a pixel.
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        // Cairo keeps a pixel as a native 32-bit number with red above green above blue, so
        // 0xFFFF2D55 gives 255, 45, 85.
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }

private:
    cairo_surface_t* surface_;
};

// The chosen #FF2D55 is 255, 45, 85 and passes with some room; glyph edges blended far into the
// background do not count.
bool isChosenRed(Rgb c) { return c.r > 200 && c.g < 80 && c.b < 110; }

TEST(LockScreenRender, TimeIsDrawnInItsColourWhereTheConstraintsPutIt) {
    testing_device::TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)},
                          {"kARDRedesignedLS", boolean(true)},
                          {"kARDTimeColorMode", integer(2)},
                          {"kARDTimeColor", text("#FF2D55")},
                          {"kARDTimeSize", integer(40)},
                          {"kARDTimePadding", integer(50)}});
    std::string out = (device.root() / "lock.png").string();
    json facts = json::parse(device.inChild([&] {
        sim::bootProcess(testing_device::springBoard());
        AutoreleasePool pool;
        settle();
        bool drawn = lockscreen::renderLockScreen(out);
        return json{{"drawn", drawn},
                    {"time", frameIn(exported("timeLabel"), lockWindow())},
                    {"dateView", frameIn(dateView(), lockWindow())},
                    {"scale", device::screen().scale}}
            .dump();
    }));
    ASSERT_TRUE(facts["drawn"].get<bool>());
    Picture picture(out);
    ASSERT_TRUE(picture.ok());
    double scale = facts["scale"];
    const json& time = facts["time"];
    const json& dateArea = facts["dateView"];
    // The time's centre line lies 50 points below the date view's top.
    EXPECT_DOUBLE_EQ(time[1].get<double>() + time[3].get<double>() / 2, dateArea[1].get<double>() + 50);

    auto box = [&](const json& f) {
        // Rounds outwards so that partly covered edge pixels belong to the box: at scale 3, a span
        // from 10.2 to 30.3 points becomes pixels 30 to 91, the end not included.
        return std::array<int, 4>{int(std::floor(f[0].get<double>() * scale)), int(std::floor(f[1].get<double>() * scale)),
                                  int(std::ceil((f[0].get<double>() + f[2].get<double>()) * scale)),
                                  int(std::ceil((f[1].get<double>() + f[3].get<double>()) * scale))};
    };
    auto [x0, y0, x1, y1] = box(time);
    auto [dx0, dy0, dx1, dy1] = box(dateArea);
    int inside = 0, outside = 0;
    // Scans the full width but only the date view's rows and 20 pixels either side, clamped to the
    // picture.
    for (int y = std::max(0, dy0 - 20); y < std::min(picture.height(), dy1 + 20); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!isChosenRed(picture.at(x, y))) continue;
            bool inTime = x >= x0 && x < x1 && y >= y0 && y < y1;
            (inTime ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);  // the glyphs of the time, at 40 points and the screen's scale
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace lockscreen_tests
