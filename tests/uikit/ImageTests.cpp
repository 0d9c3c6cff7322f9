// Images: PNG files by device path, empty images, rendering modes and tint,
// the symbol catalogue, and the icons of installed applications.
#include <algorithm>
#include <fstream>

#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

// Checks where images come from and what their pixels hold. The fixture writes real PNG files
// below the device root with cairo, the tests load them through UIImage by device path, bundle
// name or bundle identifier, and the results are read as size, scale or raw pixels. Sizes are in
// points, so a file's pixel count is divided by the scale in its name. Several tests change the
// files between two steps, and there the order of writing, loading and reading is the thing under
// test.
class ImageTest : public UIKitTest {
protected:
    // Writes a PNG below the device root: opaque red on the left half,
    // half-transparent blue on the right.
    void writePNG(const std::string& devicePath, int w, int h) {
        // The leading slash must go: joining an absolute path with the / operator would discard
        // the root and write outside it. Device paths given here therefore have to start with a
        // slash.
        fs::path host = root / devicePath.substr(1);
        fs::create_directories(host.parent_path());
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        // With w = 8 the red covers columns 0 to 3 and the blue 4 to 7. Widths should be even, as
        // an odd one would blend the two colours in the middle column.
        cairo_rectangle(cr, 0, 0, w / 2.0, h);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
        cairo_rectangle(cr, w / 2.0, 0, w / 2.0, h);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, host.c_str());
        cairo_surface_destroy(s);
    }
    // Takes the path as the device sees it, with no root in front, unlike the host paths used to
    // write or damage files.
    static id imageAt(const std::string& devicePath) {
        return send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(devicePath));
    }
    static id symbolNamed(const std::string& name) {
        return send<id>(lookUpClass("UIImage"), "systemImageNamed:"_sel, ns::str(name));
    }
};

// A file's pixels come out straight (not premultiplied), its scale from its name.
TEST_F(ImageTest, PNGFilesLoadByDevicePathWithTheirScale) {
    writePNG("/var/mobile/Media/icon@2x.png", 8, 4);
    id image = imageAt("/var/mobile/Media/icon@2x.png");
    ASSERT_NE(image, nullptr);
    // 8 by 4 pixels at the scale 2 from "@2x" make 4 by 2 points.
    EXPECT_EQ(send<CGSize>(image, "size"_sel), CGSizeMake(4, 2));
    EXPECT_EQ(send<double>(image, "scale"_sel), 2);
    auto pixels = ui::imagePixels(image);
    ASSERT_TRUE(pixels);
    // These stop the test on a wrong size, because the raw pointer below is read by offset with no
    // bounds of its own.
    ASSERT_EQ(pixels->width, 8);
    ASSERT_EQ(pixels->height, 4);
    const uint8_t* left = pixels->rgba;
    // The last pixel of the first row, four bytes to a pixel, which lies in the half-transparent
    // blue half.
    const uint8_t* right = pixels->rgba + 7 * 4;
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2], left[3]}), (std::vector<int>{255, 0, 0, 255}));
    // Premultiplied blue would read about 128 here. The alpha of 0.5 * 255 = 127.5 may round
    // either way, hence the margin of 1 below.
    EXPECT_EQ(right[2], 255) << "straight colour, not premultiplied";
    EXPECT_NEAR(right[3], 128, 1);
}

// A named image is the main bundle's resource at the screen's scale.
TEST_F(ImageTest, NamedImagesComeFromTheMainBundle) {
    // The main bundle follows from the executable's path, so the process is set before the image
    // is asked for by name.
    device::setProcess({true, "Preferences", {"/Applications/Preferences.app/Preferences"}});
    writePNG("/Applications/Preferences.app/Banner@3x.png", 30, 15);
    writePNG("/Applications/Preferences.app/Banner@2x.png", 20, 10);
    id banner = send<id>(lookUpClass("UIImage"), "imageNamed:"_sel, ns::str("Banner"));
    ASSERT_NE(banner, nullptr);
    // The scale is what tells the two files apart: 30 / 3 and 20 / 2 both give a width of 10
    // points.
    EXPECT_EQ(send<double>(banner, "scale"_sel), 3);
    EXPECT_EQ(send<CGSize>(banner, "size"_sel), CGSizeMake(10, 5));
    EXPECT_EQ(send<id>(lookUpClass("UIImage"), "imageNamed:"_sel, ns::str("Missing")), nullptr);
}

TEST_F(ImageTest, MissingOrUnreadableFilesGiveNoImage) {
    EXPECT_EQ(imageAt("/var/mobile/none.png"), nullptr);
    fs::path bogus = root / "var/mobile/bogus.png";
    fs::create_directories(bogus.parent_path());
    // This file exists but is not a PNG, which is a different case from the missing path above it.
    std::ofstream(bogus) << "not a png";
    EXPECT_EQ(imageAt("/var/mobile/bogus.png"), nullptr);
    // Climbing with ".." must not reach the host's own file of that name.
    EXPECT_EQ(imageAt("/../../etc/passwd"), nullptr) << "paths stay below the device root";
}

// A file's pixels are decoded when first read, yet they are what the file
// held when the image was made, whatever happens to the file in between.
TEST_F(ImageTest, PixelsAreTheFilesAsLoadedThoughDecodedLater) {
    writePNG("/var/mobile/Media/kept.png", 8, 4);
    writePNG("/var/mobile/Media/gone.png", 8, 4);
    // Both images are made here, before their files change, and their pixels are first read in the
    // loop below.
    id rewritten = imageAt("/var/mobile/Media/kept.png");
    id removed = imageAt("/var/mobile/Media/gone.png");
    ASSERT_NE(rewritten, nullptr);
    ASSERT_NE(removed, nullptr);
    writePNG("/var/mobile/Media/kept.png", 2, 2);
    // Garbage on the end as well as new contents, so going back to the file for the pixels would
    // not give the old picture.
    std::ofstream(root / "var/mobile/Media/kept.png", std::ios::app) << "garbage";
    fs::remove(root / "var/mobile/Media/gone.png");
    for (id image : {rewritten, removed}) {
        auto pixels = ui::imagePixels(image);
        ASSERT_TRUE(pixels);
        // The width tells old from new: the rewritten file is 2 wide, while its first pixel is red
        // in both versions.
        ASSERT_EQ(pixels->width, 8);
        EXPECT_EQ((std::vector<int>{pixels->rgba[0], pixels->rgba[1], pixels->rgba[2], pixels->rgba[3]}),
                  (std::vector<int>{255, 0, 0, 255}));
    }
}

// A PNG whose header reads but whose body does not is an image of its size that draws nothing.
TEST_F(ImageTest, APNGWithACorruptBodyIsClear) {
    writePNG("/var/mobile/Media/broken.png", 8, 4);
    fs::path host = root / "var/mobile/Media/broken.png";
    // The inner block closes the input stream before the same file is opened again for writing.
    std::string bytes;
    {
        std::ifstream in(host, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t body = bytes.find("IDAT");
    ASSERT_NE(body, std::string::npos);
    // Overwrites the compressed data and its checksum but keeps the chunk's frame: + 4 skips the
    // letters IDAT, and - 4 stops before the length field that precedes IEND. The header comes
    // earlier in the file and stays readable, so the size is still known.
    std::fill(bytes.begin() + long(body) + 4, bytes.begin() + long(bytes.find("IEND")) - 4, '\xff');
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;

    id image = imageAt("/var/mobile/Media/broken.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(send<CGSize>(image, "size"_sel), CGSizeMake(8, 4));
    auto pixels = ui::imagePixels(image);
    ASSERT_TRUE(pixels);
    // The name carries no scale, so 8 * 4 = 32 pixels match the size in points, and the next check
    // covers their 32 * 4 = 128 bytes.
    ASSERT_EQ(pixels->width * pixels->height, 32);
    EXPECT_TRUE(std::all_of(pixels->rgba, pixels->rgba + 32 * 4, [](uint8_t v) { return v == 0; }));
    // A green view behind the image shows that drawing it changes nothing: the sampled pixel must
    // still be pure green.
    id backdrop = view("UIView", CGRectMake(0, 0, 8, 4));
    send(backdrop, "setBackgroundColor:"_sel, color(0, 1, 0));
    id shown = view("UIImageView", CGRectMake(0, 0, 8, 4));
    send(shown, "setImage:"_sel, image);
    add(backdrop, shown);
    EXPECT_TRUE(near(Pixels(backdrop, 1).at(1, 1), 0, 255, 0)) << "drawn, it leaves what is behind it";
}

TEST_F(ImageTest, ANewImageIsEmpty) {
    id empty = make("UIImage");
    EXPECT_EQ(send<CGSize>(empty, "size"_sel), CGSizeZero);
    // An image with no contents gives an empty result here, unlike the corrupt PNG, which gives
    // zeroed pixels.
    EXPECT_FALSE(ui::imagePixels(empty));
}

// Converting makes a new image in the mode asked; the original keeps its own.
TEST_F(ImageTest, RenderingModeAndTintMakeNewImages) {
    id original = symbolNamed("battery.50");
    id templ = send<id>(original, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate));
    EXPECT_NE(templ, original);
    EXPECT_EQ(send<long>(templ, "renderingMode"_sel), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(send<long>(original, "renderingMode"_sel), UIImageRenderingModeAutomatic);

    id white = send<id>(lookUpClass("UIColor"), "whiteColor"_sel);
    id tinted = send<id>(original, "imageWithTintColor:renderingMode:"_sel, white, long(UIImageRenderingModeAlwaysOriginal));
    EXPECT_EQ(send<long>(tinted, "renderingMode"_sel), UIImageRenderingModeAlwaysOriginal);
    auto pixels = ui::imagePixels(tinted);
    ASSERT_TRUE(pixels);
    bool sawWhite = false;
    for (int i = 0; i < pixels->width * pixels->height; ++i) {
        const uint8_t* p = pixels->rgba + i * 4;
        // Pixels that are not fully opaque are passed over, such as the clear ground around the
        // symbol; one opaque white pixel is enough.
        if (p[3] == 255) sawWhite |= p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    EXPECT_TRUE(sawWhite) << "a tinted symbol is drawn in its tint";
}

// Every symbol the products ask for is in the catalogue, sized by its configuration.
TEST_F(ImageTest, TheCatalogueHoldsTheProductsSymbols) {
    for (const char* name : {"battery.0", "battery.25", "battery.50", "battery.75", "battery.100", "battery.100.bolt",
                             "power", "arrow.clockwise", "arrow.counterclockwise", "arrow.triangle.2.circlepath",
                             "exclamationmark.shield", "square.grid.2x2"})
        EXPECT_NE(symbolNamed(name), nullptr) << name;
    EXPECT_EQ(symbolNamed("no.such.symbol"), nullptr);

    id config = send<id>(lookUpClass("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, 20.0);
    id at20 = send<id>(lookUpClass("UIImage"), "systemImageNamed:withConfiguration:"_sel, ns::str("battery.100"), config);
    CGSize small = send<CGSize>(symbolNamed("battery.100"), "size"_sel);
    CGSize large = send<CGSize>(at20, "size"_sel);
    // The default point size is 17, so the width grows by 20 / 17, about 1.18. The ratio is
    // compared, so the test does not depend on the symbol's own measurements.
    EXPECT_NEAR(large.width / small.width, 20.0 / 17.0, 1e-9);
    EXPECT_GT(large.width, large.height) << "a battery lies on its side";
}

// An installed application's icon, found through its Info.plist.
TEST_F(ImageTest, ApplicationIconsComeFromInstalledBundles) {
    fs::path app = root / "Applications/Notes.app";
    fs::create_directories(app);
    // The plist gives the icon's base name without scale or extension, so the lookup has to find
    // the "@2x" file from it.
    std::ofstream(app / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.notes</string>
<key>CFBundleIcons</key><dict><key>CFBundlePrimaryIcon</key><dict>
<key>CFBundleIconFiles</key><array><string>NotesIcon60x60</string></array></dict></dict>
</dict></plist>)";
    writePNG("/Applications/Notes.app/NotesIcon60x60@2x.png", 120, 120);
    auto icon = [](const char* bundleID) {
        // Scale 3 is asked for but a 2x file is all there is. Its own scale counts: 120 / 2 = 60
        // points, where taking it as 3x would give 40.
        return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                        ns::str(bundleID), 2, 3.0);
    };
    id found = icon("com.example.notes");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(send<CGSize>(found, "size"_sel), CGSizeMake(60, 60));
    EXPECT_EQ(icon("com.example.missing"), nullptr);
}

// Each app's icon is its own, whatever order they are asked for in, and an
// app that appears after a lookup missed it (its folder first, its
// Info.plist later) is found on the next lookup.
TEST_F(ImageTest, ApplicationIconsAreFoundForEveryAppAndForAppsInstalledLater) {
    // The icon's pixel width marks the app: at 3x, 30, 60, 90, 120 and 150 pixels come back as 10,
    // 20, 30, 40 and 50 points. An empty bundle identifier leaves the Info.plist out, and the
    // plist written otherwise names no icon file.
    auto install = [&](const std::string& folder, const std::string& bundleID, int pixels) {
        fs::create_directories(root / "Applications" / folder);
        if (!bundleID.empty())
            std::ofstream(root / "Applications" / folder / "Info.plist") << "{ CFBundleIdentifier = " << bundleID << "; }";
        writePNG("/Applications/" + folder + "/AppIcon60x60@3x.png", pixels, pixels);
    };
    auto iconWidth = [](const char* bundleID) {
        id icon = send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                           ns::str(bundleID), 2, 3.0);
        // -1 stands for no icon, a width that no image has.
        return icon ? send<CGSize>(icon, "size"_sel).width : -1.0;
    };
    install("One.app", "com.example.one", 30);
    install("Two.app", "com.example.two", 60);
    install("Three.app", "com.example.three", 90);
    install("Pending.app", "", 120);  // no Info.plist yet
    // Asked for in another order than installed, so an icon handed out by position would show the
    // wrong width.
    EXPECT_EQ(iconWidth("com.example.three"), 30);
    EXPECT_EQ(iconWidth("com.example.one"), 10);
    EXPECT_EQ(iconWidth("com.example.two"), 20);
    // This miss has to come before the app is installed; a lookup that remembered it would fail
    // below.
    EXPECT_EQ(iconWidth("com.example.late"), -1);

    install("Late.app", "com.example.late", 150);
    // The folder and its icon were there during the earlier lookups, so the new Info.plist alone
    // must make the app known.
    std::ofstream(root / "Applications/Pending.app/Info.plist") << "{ CFBundleIdentifier = com.example.pending; }";
    EXPECT_EQ(iconWidth("com.example.late"), 50);
    EXPECT_EQ(iconWidth("com.example.pending"), 40);
}

}  // namespace
