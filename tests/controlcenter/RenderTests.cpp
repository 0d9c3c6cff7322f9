// Control Center and the status bar on pixels: rounder module corners, the
// percentage cut out of a slider's fill, Control Center's status bar gone,
// and indicators, signal views and the carrier name missing from the top of
// the screen.
#include <cairo.h>

#include "ControlCenterFixture.h"

namespace controlcenter_tests {
namespace {

// A rendered PNG's pixels, read in points of the screen it was drawn from.
class Picture {
public:
    Picture(const std::string& path, double scale)
        : surface_(cairo_image_surface_create_from_png(path.c_str())), scale_(scale) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

    // Brightness 0 to 255 of the pixel at a point (premultiplied over black).
    double brightness(double x, double y) const {
        int px = int(x * scale_), py = int(y * scale_);
        if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface_) ||
            py >= cairo_image_surface_get_height(surface_))
            return -1;
        const unsigned char* row = cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_);
        uint32_t argb = reinterpret_cast<const uint32_t*>(row)[px];
        return (((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF)) / 3.0;
    }

    // Pixels in a rectangle of points brighter (or darker) than a level.
    long count(CGRect r, const std::function<bool(double)>& keep) const {
        long n = 0;
        for (double y = r.origin.y; y < CGRectGetMaxY(r); y += 1 / scale_)
            for (double x = r.origin.x; x < CGRectGetMaxX(r); x += 1 / scale_) n += keep(brightness(x, y));
        return n;
    }

private:
    cairo_surface_t* surface_;
    double scale_;
};

constexpr double kScale = 3;  // the default phone

CGRect onScreen(id view) { return send<CGRect>(view, "convertRect:toView:"_sel, boundsOf(view), static_cast<id>(nullptr)); }

class ControlCenterRender : public ControlCenterTest {
protected:
    std::string out() const { return (device.root() / "picture.png").string(); }

    // Control Center drawn over the home screen; the look reads where things stand.
    json controlCenter(Settings settings, const std::function<json()>& look) const {
        return withControlCenter(std::move(settings), [&] {
            json seen = look();
            seen["drawn"] = controlcenter::renderControlCenter(out());
            return seen;
        });
    }
};

// Eight points in from a two-cell module's corner lies inside a corner of
// the platform's radius and outside one of 35: there the platter shows
// stock, and only the backdrop with the tweak, as just outside the module.
TEST_F(ControlCenterRender, RoundedModulesCutTheCornersOfThePlatters) {
    auto corners = [&](bool rounded) {
        json where = controlCenter({{"kARDRoundedModulesCC", boolean(rounded)}},
                                   [] { return json{{"media", frameJSON(onScreen(moduleContainer("media")))}}; });
        EXPECT_TRUE(where["drawn"]);
        Picture picture(out(), kScale);
        EXPECT_TRUE(picture.ok());
        double x = where["media"][0], y = where["media"][1];
        return std::pair{picture.brightness(x + 8, y + 8), picture.brightness(x - 4, y + 8)};
    };
    auto [stockCorner, stockOutside] = corners(false);
    auto [roundCorner, roundOutside] = corners(true);
    EXPECT_GT(stockCorner - stockOutside, 20);
    EXPECT_NEAR(roundCorner, roundOutside, 6);
}

// The percentage cuts its text out of the white fill, so dark pixels show
// where it stands and nowhere else in the filled foot of the slider.
TEST_F(ControlCenterRender, PercentageIsCutOutOfTheFill) {
    json where = controlCenter({{"kARDShowPercentageCC", boolean(true)}}, [] {
        id slider = controlcenter::brightnessSlider();
        controlcenter::slideTo(slider, 0.75f);
        id label = send<id>(slider, "percentLabel"_sel);
        return json{{"label", frameJSON(onScreen(label))}, {"slider", frameJSON(onScreen(slider))},
                    {"text", ns::text(send<id>(label, "text"_sel))}};
    });
    ASSERT_TRUE(where["drawn"]);
    EXPECT_EQ(where["text"], "75%");
    Picture picture(out(), kScale);
    ASSERT_TRUE(picture.ok());
    auto rect = [](const json& f) { return CGRectMake(f[0], f[1], f[2], f[3]); };
    CGRect label = rect(where["label"]), slider = rect(where["slider"]);
    auto dark = [](double b) { return b >= 0 && b < 128; };
    EXPECT_GT(picture.count(label, dark), 20);
    // Beside the label, at the same height, the fill is whole.
    CGRect beside = CGRectMake(slider.origin.x + 4, label.origin.y, label.origin.x - slider.origin.x - 6, label.size.height);
    EXPECT_GT(beside.size.width, 4);
    EXPECT_EQ(picture.count(beside, dark), 0);
}

// Control Center's status bar draws the time and battery in white; hidden,
// the band behind it shows nothing so bright.
TEST_F(ControlCenterRender, HiddenControlCenterStatusBarLeavesItsBandEmpty) {
    auto brightInBand = [&](bool hide) {
        json where = controlCenter({{"kARDHideStatusBarCC", boolean(hide)}}, [] {
            return json{{"bar", frameJSON(onScreen(send<id>(controlcenter::overlayViewController(), "statusBar"_sel)))}};
        });
        EXPECT_TRUE(where["drawn"]);
        Picture picture(out(), kScale);
        const json& bar = where["bar"];
        return picture.count(CGRectMake(bar[0], bar[1], bar[2], bar[3]), [](double b) { return b > 230; });
    };
    long shown = brightInBand(false), hiddenBar = brightInBand(true);
    EXPECT_GT(shown, 100);
    EXPECT_LT(hiddenBar, shown / 10);
}

// The top of the screen with three indicators' facts on: hiding them, the
// signal views and the carrier name leaves far fewer white pixels beside
// the time, and the time as it was.
TEST_F(ControlCenterRender, StatusBarLosesWhatItHides) {
    writeFacts(device, {"alarm", "bluetooth", "location"});
    fixClock(device, 1797608700);  // 2026-12-18 15:45, the same time in both pictures
    auto brightPixels = [&](Settings settings) {
        json where = withTweak(std::move(settings), [&] {
            id bar = innerBar(controlcenter::homeStatusBar());
            return json{{"drawn", controlcenter::renderStatusBar(out())}, {"time", frameJSON(onScreen(timeView(bar)))}};
        });
        EXPECT_TRUE(where["drawn"]);
        Picture picture(out(), kScale);
        const json& t = where["time"];
        CGRect time = CGRectMake(t[0], t[1], t[2], t[3]);
        CGRect right = CGRectMake(CGRectGetMaxX(time) + 1, 0, 390 - CGRectGetMaxX(time) - 1, 47);
        auto white = [](double b) { return b > 230; };
        return std::pair{picture.count(time, white), picture.count(right, white)};
    };
    auto [stockTime, stockRight] = brightPixels({{"kARDEnabled", boolean(false)}});
    auto [trimmedTime, trimmedRight] = brightPixels({{"kARDHideAlarm", boolean(true)},
                                                     {"kARDHideBluetooth", boolean(true)},
                                                     {"kARDHideLocation", boolean(true)},
                                                     {"kARDHideSignal", boolean(true)},
                                                     {"kARDHideWifi", boolean(true)},
                                                     {"kARDCustomCarrier", boolean(true)}});
    EXPECT_GT(stockTime, 20);
    EXPECT_EQ(trimmedTime, stockTime);
    EXPECT_LT(trimmedRight * 3, stockRight);
    EXPECT_GT(trimmedRight, 0);  // the battery stays
}

}  // namespace
}  // namespace controlcenter_tests
