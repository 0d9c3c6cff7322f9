// The rendered home screen: with five columns the first row shows five icons
// at equal spacing; with the tweak off, the platform's four.
#include <cairo.h>

#include <cmath>

#include "HomeModuleFixture.h"
#include "SpringBoard.h"

namespace home_modules {
namespace {

using testing_device::boolean;
using testing_device::integer;

// A wallpaper of one colour no icon uses, so icons stand out on every line.
constexpr double kWall[3] = {1.0, 0.0, 1.0};

void paintWallpaper(const std::string& hostPath) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1170, 2532);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, kWall[0], kWall[1], kWall[2]);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, hostPath.c_str());
    cairo_surface_destroy(s);
}

struct Stretch {
    int start;
    int end;
    double centre() const { return (start + end) / 2.0; }
};

class Picture {
public:
    explicit Picture(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }

    bool isWallpaper(int x, int y) const {
        const uint8_t* p = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_) + x * 4;
        double d = std::abs(p[2] - 255 * kWall[0]) + std::abs(p[1] - 255 * kWall[1]) + std::abs(p[0] - 255 * kWall[2]);
        return d < 60;
    }

    // Stretches of icon along a line, at least minWidth pixels wide.
    std::vector<Stretch> runs(int y, int minWidth) const {
        std::vector<Stretch> found;
        int start = -1;
        for (int x = 0; x <= width(); ++x) {
            bool icon = x < width() && !isWallpaper(x, y);
            if (icon && start < 0) start = x;
            if (!icon && start >= 0) {
                if (x - start >= minWidth) found.push_back({start, x});
                start = -1;
            }
        }
        return found;
    }

private:
    cairo_surface_t* surface_;
};

// The first row of icons: the middle of the first band of lines that cross
// at least four icon-wide stretches.
std::vector<Stretch> firstRow(const Picture& picture) {
    const int iconWide = picture.width() / 12;
    int bandStart = -1;
    for (int y = 0; y < picture.height() / 2; ++y) {
        bool crossesRow = picture.runs(y, iconWide).size() >= 4;
        if (crossesRow && bandStart < 0) bandStart = y;
        if (!crossesRow && bandStart >= 0) return picture.runs((bandStart + y) / 2, iconWide);
    }
    return {};
}

class HomeRender : public HomeModules {
protected:
    std::vector<Stretch> renderedFirstRow(Settings settings) {
        paintWallpaper(device.hostPath(springboard::kHomeWallpaperPath).string());
        std::string out = (device.root() / "home.png").string();
        withTweak(std::move(settings), [&] { return json(springboard::renderHomeScreen(out)); });
        Picture picture(out);
        EXPECT_TRUE(picture.ok());
        return picture.ok() ? firstRow(picture) : std::vector<Stretch>{};
    }
};

void expectEvenlySpaced(const std::vector<Stretch>& row) {
    for (size_t i = 2; i < row.size(); ++i)
        EXPECT_NEAR(row[i].centre() - row[i - 1].centre(), row[1].centre() - row[0].centre(), 3.0) << "icon " << i;
    for (const Stretch& r : row) EXPECT_NEAR(r.end - r.start, row[0].end - row[0].start, 3.0);
}

TEST_F(HomeRender, FiveColumnsShowFiveIconsAtEqualSpacing) {
    std::vector<Stretch> row = renderedFirstRow(
        {{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}, {"kARDIconRows", integer(5)}});
    ASSERT_EQ(row.size(), 5u);
    expectEvenlySpaced(row);
}

TEST_F(HomeRender, WithTheTweakOffThePlatformGridShows) {
    std::vector<Stretch> row = renderedFirstRow(
        {{"kARDEnabled", boolean(false)}, {"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}});
    ASSERT_EQ(row.size(), 4u);
    expectEvenlySpaced(row);
}

}  // namespace
}  // namespace home_modules
