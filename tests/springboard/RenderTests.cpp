// The home screen as drawn and scrolled: the render shows each icon where
// its list placed it, the wallpaper between icons, labels and red badges;
// scrolling moves the pages and tells the root folder view by message.
#include <cairo.h>

#include <filesystem>

#include "HomeScreenTest.h"

using namespace springboard_tests;

namespace {

// Pixels to a point. Views report their frames in points, so each position is multiplied by this
// before a pixel of the render is read; 390 points become 1170 pixels.
constexpr double kScale = 3;  // the phone's screen

// Owns one cairo surface read from a file. Cairo returns a surface in an error state, not null,
// when loading fails, so ok() has to be asked before any pixel is read.
class Png {
public:
    explicit Png(const std::filesystem::path& file) : surface_(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Png() { cairo_surface_destroy(surface_); }
    // A copy would destroy the same surface a second time.
    Png(const Png&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }

    struct RGB {
        int r, g, b;
    };
    // Gives the colour with the alpha divided back out, since cairo stores colours multiplied by
    // it: a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127. The position is not checked, so
    // callers must stay inside the image.
    RGB at(int x, int y) const {
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        // The stride is in bytes and may be larger than four times the width, so the row is found
        // on the byte pointer and only then is x counted in whole pixels.
        uint32_t p = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x];
        unsigned a = p >> 24;
        // A fully transparent pixel gives 0, which also avoids dividing by zero.
        auto un = [a](uint32_t v) { return a ? int(std::min(255u, v * 255 / a)) : 0; };
        return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF)};
    }

private:
    cairo_surface_t* surface_;
};

// Each channel has to be within the tolerance by itself; a close match in two does not make up for
// the third.
bool similar(Png::RGB a, Png::RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string text(Png::RGB c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Where each shown icon's image, label and badge ended up, in screen points.
json placement(id list) {
    json icons = json::array();
    id views = iconViews(list);
    for (unsigned long i = 0; i < ns::count(views); ++i) {
        id view = ns::objectAt(views, i);
        id app = send<id>(send<id>(view, "icon"_sel), "application"_sel);
        // A view whose icon has no application has no bundle path to report, so it is left out.
        if (!app) continue;
        // Converting to a null view gives window coordinates, which is what makes the frames
        // comparable with positions in the render.
        CGRect image = send<CGRect>(view, "convertRect:toView:"_sel, send<CGRect>(view, "iconImageFrame"_sel),
                                    static_cast<id>(nullptr));
        id label = send<id>(view, "labelView"_sel);
        CGRect labelFrame = send<CGRect>(label, "convertRect:toView:"_sel, send<CGRect>(label, "bounds"_sel),
                                         static_cast<id>(nullptr));
        json icon{{"bundle", ns::text(send<id>(app, "bundlePath"_sel))},
                  {"image", frameJSON(image)},
                  {"label", frameJSON(labelFrame)},
                  {"labelShown", !send<bool>(label, "isHidden"_sel)}};
        // The accessory may be absent or of another kind. The badge key is set only for a real
        // badge view, and the tests look for the key to tell.
        id badge = ns::valueForKey(view, "_accessoryView");
        if (isKindOf(badge, lookUpClass("SBIconBadgeView")))
            icon["badge"] = frameJSON(send<CGRect>(badge, "convertRect:toView:"_sel, send<CGRect>(badge, "bounds"_sel),
                                                   static_cast<id>(nullptr)));
        icons.push_back(icon);
    }
    return icons;
}

class HomeScreenRenderTest : public HomeScreenTest {
protected:
    std::filesystem::path shot() const { return device.root() / "home.png"; }

    // Draws the home screen to the file and returns the frames measured in the same run, so pixels
    // and positions describe the same layout.
    json renderAndPlace() const {
        std::string file = shot().string();
        return onHomeScreen([file] {
            springboard::scrollHomeScreen(1);  // the render shows the first page wherever the pages stand
            bool drawn = springboard::renderHomeScreen(file);
            // The frames are in window coordinates, so the first page must be back in view before
            // placement measures it.
            springboard::scrollHomeScreen(0);
            return json{{"drawn", drawn}, {"page", placement(page(0))}, {"dock", placement(dockListView())}};
        });
    }
};

// Each icon's own pixels appear where its list placed its image, low in the
// icon where its colour shows rather than its glyph.
TEST_F(HomeScreenRenderTest, IconsAppearWhereTheLayoutPutThem) {
    json r = renderAndPlace();
    ASSERT_TRUE(r["drawn"]);
    Png screen(shot());
    ASSERT_TRUE(screen.ok());
    EXPECT_EQ(screen.width(), 390 * kScale);
    for (const json& list : {r["page"], r["dock"]}) {
        ASSERT_FALSE(list.empty());
        for (const json& icon : list) {
            // The leading slash of the bundle path is cut off, because joining an absolute path
            // with / would throw the device root away.
            Png file(device.root() / std::string(icon["bundle"]).substr(1) / "AppIcon60x60@3x.png");
            ASSERT_TRUE(file.ok()) << icon["bundle"];
            double x = icon["image"][0].get<double>() + icon["image"][2].get<double>() * 0.5;
            double y = icon["image"][1].get<double>() + icon["image"][3].get<double>() * 0.92;
            Png::RGB drawn = screen.at(int(x * kScale), int(y * kScale));
            // The same relative spot in the icon's own file, which is square, so the width serves
            // for both directions. In a file 180 pixels wide this is x 90, y 165.
            Png::RGB own = file.at(file.width() / 2, int(file.width() * 0.92));
            EXPECT_TRUE(similar(drawn, own, 12)) << icon["bundle"] << " drawn " << text(drawn) << ", its icon " << text(own);
        }
    }
}

// Between two icons of the first row the wallpaper shows, scaled to fill.
TEST_F(HomeScreenRenderTest, TheWallpaperShowsBetweenIcons) {
    json r = renderAndPlace();
    Png screen(shot());
    Png wallpaper(device.hostPath(springboard::kHomeWallpaperPath));
    ASSERT_TRUE(wallpaper.ok());
    // Wallpaper pixels to a screen point, taken from the width and used for both directions; a
    // width of 1170 gives 3.
    double wallpaperScale = wallpaper.width() / 390.0;
    const json& a = r["page"][0]["image"];
    const json& b = r["page"][1]["image"];
    // Halfway between the right edge of the first image and the left edge of the second. With
    // images at 27 and 114, each 60 wide, that is (87 + 114) / 2 = 100.5.
    double x = (a[0].get<double>() + a[2].get<double>() + b[0].get<double>()) / 2;
    double y = a[1].get<double>() + a[3].get<double>() / 2;
    Png::RGB drawn = screen.at(int(x * kScale), int(y * kScale));
    Png::RGB behind = wallpaper.at(int(x * wallpaperScale), int(y * wallpaperScale));
    EXPECT_TRUE(similar(drawn, behind, 6)) << text(drawn) << " over wallpaper " << text(behind);
}

// Page labels are drawn in white under their icons; badges are red with a white number.
TEST_F(HomeScreenRenderTest, LabelsAreWhiteAndBadgesRed) {
    json r = renderAndPlace();
    Png screen(shot());
    int badges = 0;
    for (const json& icon : r["page"]) {
        const json& label = icon["label"];
        int brightest = 0;
        // Steps of a third of a point move about one render pixel at a time, so thin strokes of
        // the text are not stepped over.
        for (double y = label[1]; y < label[1].get<double>() + label[3].get<double>(); y += 1 / kScale)
            for (double x = label[0]; x < label[0].get<double>() + label[2].get<double>(); x += 1 / kScale) {
                Png::RGB c = screen.at(int(x * kScale), int(y * kScale));
                // The lowest channel decides, so only a pixel bright in all three counts as white;
                // the badge red of 255, 59, 48 scores just 48.
                brightest = std::max(brightest, std::min({c.r, c.g, c.b}));
            }
        EXPECT_GT(brightest, 235) << icon["bundle"] << " has no white label text";
        // This comes after the label check, so that icons without a badge still have their label
        // tested.
        if (!icon.contains("badge")) continue;
        ++badges;
        const json& badge = icon["badge"];
        double midY = badge[1].get<double>() + badge[3].get<double>() / 2;
        // Four points in from the left edge at mid height is on the badge's fill, outside the span
        // searched for the number below.
        Png::RGB edge = screen.at(int((badge[0].get<double>() + 4) * kScale), int(midY * kScale));
        EXPECT_TRUE(similar(edge, {255, 59, 48}, 8)) << icon["bundle"] << " badge " << text(edge);
        int whitest = 0;
        // Scans one line through the middle of the badge, leaving out six points at either end.
        for (double x = badge[0].get<double>() + 6; x < badge[0].get<double>() + badge[2].get<double>() - 6; x += 1 / kScale) {
            Png::RGB c = screen.at(int(x * kScale), int(midY * kScale));
            whitest = std::max(whitest, std::min({c.r, c.g, c.b}));
        }
        EXPECT_GT(whitest, 235) << icon["bundle"] << " badge has no white number";
    }
    // Without this the badge checks would pass unnoticed if no icon had a badge.
    EXPECT_GE(badges, 3);
    for (const json& icon : r["dock"]) EXPECT_FALSE(icon["labelShown"]);
}

// ---- scrolling ----------------------------------------------------------------------------------

class ScrollTest : public HomeScreenTest {};

// A global, because the replacement method is a plain function and has no other place to keep its
// count.
int scrollSteps = 0;
Orig<void(id)> didScrollOrig;
// Counts the message and passes it on, so the root folder view still does its own work.
void countScroll(id self, SEL cmd, id scrollView) {
    ++scrollSteps;
    didScrollOrig(self, cmd, scrollView);
}

Orig<unsigned long()> ignoresOrig;
unsigned long ignoreOverscroll(id, SEL) { return 1; }

TEST_F(ScrollTest, ScrollingMovesThePagesAndTellsTheRootFolderView) {
    json r = onHomeScreen(
        [] {
            // Messages sent before this point must not count, only those caused by the scroll
            // below.
            scrollSteps = 0;
            springboard::scrollHomeScreen(1);
            id scrollView = ns::valueForKey(rootFolderView(), "_scrollView");
            id pages = send<id>(scrollView, "subviews"_sel);
            json kinds = json::array();
            for (unsigned long i = 0; i < ns::count(pages); ++i) {
                id list = ns::objectAt(pages, i);
                // The scroll view may hold other views besides the pages, and these would upset
                // the list of counts.
                if (!isKindOf(list, lookUpClass("SBIconListView"))) continue;
                unsigned long iconViewCount = 0;
                id subviews = send<id>(list, "subviews"_sel);
                for (unsigned long s = 0; s < ns::count(subviews); ++s)
                    iconViewCount += isKindOf(ns::objectAt(subviews, s), lookUpClass("SBIconView"));
                kinds.push_back(iconViewCount);
            }
            return json{{"steps", scrollSteps},
                        {"offset", send<CGPoint>(scrollView, "contentOffset"_sel).x},
                        {"width", send<CGRect>(scrollView, "bounds"_sel).size.width},
                        {"currentPage", send<long>(send<id>(rootFolderView(), "pageControl"_sel), "currentPage"_sel)},
                        {"pages", kinds}};
        },
        [] { hook("SBRootFolderView", "scrollViewDidScroll:", countScroll, didScrollOrig); });
    EXPECT_EQ(r["steps"], 1);
    // The second page begins one view width in, so the offset equals the width.
    EXPECT_EQ(r["offset"], r["width"]);
    EXPECT_EQ(r["currentPage"], 1);
    EXPECT_EQ(r["pages"], json({24, 14})) << "the scroll view's pages hold the icon views";
}

// Pulls half a page before the first one and reports whether the overlay is up. Both runs in the
// test below share it, so the hook is the only difference between them.
json pullFirstPage() {
    springboard::scrollHomeScreen(-0.5);
    return json(send<bool>(send<id>(iconController(), "iconManager"_sel), "isTodayOverlayPresented"_sel));
}

// Pulling the first page to the right presents the Today overlay unless the
// root folder view ignores overscroll there.
TEST_F(ScrollTest, OverscrollOnTheFirstPagePresentsToday) {
    EXPECT_TRUE(onHomeScreen(pullFirstPage));
    EXPECT_FALSE(onHomeScreen(pullFirstPage, [] {
        hook("SBRootFolderView", "ignoresOverscrollOnFirstPageOrientations", ignoreOverscroll, ignoresOrig);
    }));
}

}  // namespace
