// The renderer, read back pixel by pixel: tint and rendering modes, masks
// and rounded corners, hidden and transparent views, clipping, sublayer
// transforms, text placement and the destination-out filter.
#include <fstream>

#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

class RenderTest : public UIKitTest {
protected:
    // A white stage to draw on, 100 by 100 points.
    id stage() {
        id s = view("UIView", CGRectMake(0, 0, 100, 100));
        send(s, "setBackgroundColor:"_sel, color(1, 1, 1));
        return s;
    }
    static id box(CGRect frame, id fill) {
        id v = view("UIView", frame);
        send(v, "setBackgroundColor:"_sel, fill);
        return v;
    }
    static id solidImage(int size, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < size * size; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
        return ui::makeImage(size, size, std::move(rgba));
    }
    static id imageView(CGRect frame, id image) {
        id v = view("UIImageView", frame);
        send(v, "setImage:"_sel, image);
        return v;
    }
    // Whether any pixel in a region is not the stage's white.
    static bool inkIn(const Pixels& px, double x0, double y0, double x1, double y1) {
        for (double y = y0; y < y1; y += 0.5)
            for (double x = x0; x < x1; x += 0.5)
                if (!near(px.at(x, y), 255, 255, 255, 255, 40)) return true;
        return false;
    }
};

Orig<bool()> isHiddenOrig;
bool alwaysHidden(id, SEL) { return true; }

// A template image takes the view's tint; an original keeps its colours;
// an image with a tint of its own keeps that one.
TEST_F(RenderTest, TemplateImagesDrawInTheTintColour) {
    id s = stage();
    id green = solidImage(8, 0, 200, 0);
    id templ = imageView(CGRectMake(0, 0, 40, 40),
                         send<id>(green, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate)));
    id original = imageView(CGRectMake(50, 0, 40, 40), green);
    id ownTint = imageView(CGRectMake(0, 50, 40, 40),
                           send<id>(green, "imageWithTintColor:renderingMode:"_sel, color(0, 0, 1),
                                    long(UIImageRenderingModeAlwaysTemplate)));
    for (id v : {templ, original, ownTint}) {
        send(v, "setTintColor:"_sel, color(1, 0, 0));
        add(s, v);
    }
    Pixels px(s, 2);
    EXPECT_TRUE(near(px.at(20, 20), 255, 0, 0)) << str(px.at(20, 20));
    EXPECT_TRUE(near(px.at(70, 20), 0, 200, 0)) << str(px.at(70, 20));
    EXPECT_TRUE(near(px.at(20, 70), 0, 0, 255)) << str(px.at(20, 70));
}

// A symbol in automatic mode is a template: it takes the tint inherited from above.
TEST_F(RenderTest, SymbolsTakeTheInheritedTint) {
    id s = stage();
    send(s, "setTintColor:"_sel, color(1, 0.5, 0));
    id config = send<id>(lookUpClass("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, 40.0);
    id bolt = send<id>(lookUpClass("UIImage"), "systemImageNamed:withConfiguration:"_sel, ns::str("battery.100"), config);
    id v = send<id>(make("UIImageView"), "initWithImage:"_sel, bolt);
    add(s, v);
    Pixels px(s, 2);
    CGRect f = frameOf(v);
    EXPECT_TRUE(near(px.at(f.size.width * 0.3, f.size.height / 2), 255, 128, 0, 255, 4))
        << str(px.at(f.size.width * 0.3, f.size.height / 2));
}

// A rounded shape layer as a mask keeps the inside and clears the corners.
TEST_F(RenderTest, ARoundedMaskClearsTheCorners) {
    id s = stage();
    id v = box(CGRectMake(10, 10, 80, 80), color(1, 0, 0));
    id path = send<id>(lookUpClass("UIBezierPath"), "bezierPathWithRoundedRect:byRoundingCorners:cornerRadii:"_sel,
                       CGRectMake(0, 0, 80, 80), static_cast<unsigned long>(UIRectCornerAllCorners), CGSizeMake(25, 25));
    id mask = send<id>(lookUpClass("CAShapeLayer"), "layer"_sel);
    send(mask, "setPath:"_sel, send<CGPathRef>(path, "CGPath"_sel));
    send(send<id>(v, "layer"_sel), "setMask:"_sel, mask);
    add(s, v);
    Pixels px(s, 2);
    EXPECT_TRUE(near(px.at(50, 50), 255, 0, 0));
    EXPECT_TRUE(near(px.at(50, 11), 255, 0, 0)) << "edges between the corners stay";
    for (auto [x, y] : {std::pair{11.0, 11.0}, {88.5, 11.0}, {11.0, 88.5}, {88.5, 88.5}})
        EXPECT_TRUE(near(px.at(x, y), 255, 255, 255)) << x << "," << y << " " << str(px.at(x, y));
}

// A corner radius rounds the background; masking to bounds also clips what is inside.
TEST_F(RenderTest, CornerRadiusAndClippingToBounds) {
    id s = stage();
    id rounded = box(CGRectMake(0, 0, 40, 40), color(0, 0, 1));
    send(send<id>(rounded, "layer"_sel), "setCornerRadius:"_sel, 15.0);
    id clipper = box(CGRectMake(50, 50, 40, 40), color(0, 0, 1));
    send(clipper, "setClipsToBounds:"_sel, true);
    add(clipper, box(CGRectMake(20, 20, 40, 40), color(0, 1, 0)));
    add(s, rounded);
    add(s, clipper);
    Pixels px(s, 2);
    EXPECT_TRUE(near(px.at(1, 1), 255, 255, 255));
    EXPECT_TRUE(near(px.at(20, 20), 0, 0, 255));
    EXPECT_TRUE(near(px.at(85, 85), 0, 255, 0));
    EXPECT_TRUE(near(px.at(95, 95), 255, 255, 255)) << "the child is clipped at its parent's edge";
}

// A hidden view draws nothing, nor anything under it; the renderer asks by
// message, so a hook's answer counts.
TEST_F(RenderTest, AHiddenViewDrawsNothing) {
    id s = stage();
    id hidden = box(CGRectMake(0, 0, 50, 50), color(1, 0, 0));
    add(hidden, box(CGRectMake(10, 10, 20, 20), color(0, 1, 0)));
    send(hidden, "setHidden:"_sel, true);
    add(s, hidden);
    id shown = imageView(CGRectMake(50, 50, 50, 50), solidImage(4, 0, 0, 255));
    add(s, shown);
    {
        Pixels px(s, 1);
        EXPECT_FALSE(inkIn(px, 0, 0, 50, 50));
        EXPECT_TRUE(near(px.at(75, 75), 0, 0, 255));
    }
    ASSERT_TRUE(hook(lookUpClass("UIImageView"), "isHidden"_sel, alwaysHidden, isHiddenOrig));
    Pixels px(s, 1);
    EXPECT_FALSE(inkIn(px, 50, 50, 100, 100));
}

// Alpha blends with what lies beneath; with group opacity the subtree
// blends as one, so overlapping children do not show through each other.
TEST_F(RenderTest, AlphaBlendsAsAGroup) {
    id s = stage();
    id faded = box(CGRectMake(0, 0, 100, 50), color(0, 0, 0));
    add(faded, box(CGRectMake(0, 0, 50, 50), color(1, 0, 0)));
    send(faded, "setAlpha:"_sel, 0.5);
    add(s, faded);
    Pixels px(s, 1);
    EXPECT_TRUE(near(px.at(75, 25), 128, 128, 128, 255, 2)) << str(px.at(75, 25));
    EXPECT_TRUE(near(px.at(25, 25), 255, 128, 128, 255, 2)) << str(px.at(25, 25));
}

// A sublayer transform scales the children about the layer's centre.
TEST_F(RenderTest, SublayerTransformScalesAboutTheCentre) {
    id s = stage();
    id icon = view("UIView", CGRectMake(0, 0, 100, 100));
    add(icon, box(CGRectMake(0, 0, 100, 100), color(1, 0, 0)));
    send(send<id>(icon, "layer"_sel), "setSublayerTransform:"_sel, CATransform3DMakeScale(0.5, 0.5, 1));
    add(s, icon);
    Pixels px(s, 2);
    EXPECT_TRUE(near(px.at(50, 50), 255, 0, 0));
    EXPECT_TRUE(near(px.at(26, 26), 255, 0, 0));
    EXPECT_TRUE(near(px.at(24, 24), 255, 255, 255));
    EXPECT_TRUE(near(px.at(76, 76), 255, 255, 255));
}

// Text is drawn in its colour, placed by its alignment, centred vertically.
TEST_F(RenderTest, TextDrawsInItsColourWhereItsAlignmentSays) {
    id s = stage();
    id label = view("UILabel", CGRectMake(0, 0, 100, 40));
    send(label, "setText:"_sel, ns::str("III"));
    send(label, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 30.0));
    send(label, "setTextColor:"_sel, color(0, 0, 1));
    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    add(s, label);
    Pixels right(s, 2);
    EXPECT_FALSE(inkIn(right, 0, 0, 60, 40));
    EXPECT_TRUE(inkIn(right, 60, 0, 100, 40));
    bool blue = false;
    for (double x = 60; x < 100; x += 0.5) blue |= near(right.at(x, 20), 0, 0, 255, 255, 10);
    EXPECT_TRUE(blue);
    EXPECT_FALSE(inkIn(right, 0, 0, 100, 5)) << "a single line sits in the middle of its height";

    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentLeft));
    Pixels left(s, 2);
    EXPECT_TRUE(inkIn(left, 0, 0, 40, 40));
    EXPECT_FALSE(inkIn(left, 50, 0, 100, 40));
}

// A destination-out label removes what lies beneath it within its parent,
// so the text shows what is behind the parent.
TEST_F(RenderTest, ADestinationOutLabelCutsThroughWhatLiesBeneath) {
    id s = stage();
    id pill = box(CGRectMake(0, 0, 100, 60), color(1, 0, 0));
    id label = view("UILabel", CGRectMake(0, 0, 100, 60));
    send(label, "setText:"_sel, ns::str("■■"));
    send(label, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 40.0));
    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    send(label, "setTextColor:"_sel, color(0, 1, 0));
    id layer = send<id>(label, "layer"_sel);
    send(layer, "setAllowsGroupBlending:"_sel, false);
    send(layer, "setAllowsGroupOpacity:"_sel, true);
    send(layer, "setCompositingFilter:"_sel, ns::str(kCAFilterDestOut));
    add(pill, label);
    add(s, pill);
    Pixels px(s, 2);
    EXPECT_TRUE(near(px.at(3, 3), 255, 0, 0)) << "the parent away from the text";
    int cut = 0, green = 0;
    for (double x = 0; x < 100; x += 0.5) {
        Pixels::RGBA p = px.at(x, 30);
        cut += near(p, 255, 255, 255);
        green += near(p, 0, 255, 0, 255, 60);
    }
    EXPECT_GT(cut, 20) << "the stage's white shows through the glyphs";
    EXPECT_EQ(green, 0) << "the text's own colour is never drawn";
}

// The file form: a PNG of the view's size times the scale.
TEST_F(RenderTest, RenderToPNGWritesTheFile) {
    id s = stage();
    fs::path out = root / "out.png";
    ASSERT_TRUE(ui::renderToPNG(s, out.string(), 3));
    cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(png), 300);
    EXPECT_EQ(cairo_image_surface_get_height(png), 300);
    cairo_surface_destroy(png);
    EXPECT_FALSE(ui::renderToPNG(s, (root / "no/such/folder/out.png").string(), 1));
    EXPECT_TRUE(ui::renderDemo((root / "demo.png").string()));
}

// A frame written as PNG reads back as the same pixels: an opaque frame as
// RGB, one with translucent pixels as RGBA (within a step of rounding where
// alpha is partial), and noise, which does not compress, whole.
TEST_F(RenderTest, FramePNGReadsBackAsTheSamePixels) {
    struct Case {
        const char* name;
        bool opaque;
        uint32_t (*pixel)(int x, int y);
    };
    const Case cases[] = {
        {"opaque gradient", true, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40u; }},
        {"translucent", false,
         [](int x, int y) {
             uint32_t a = uint32_t((x + y) % 256), c = a / 2;  // premultiplied: no channel above alpha
             return a << 24 | c << 16 | (a - c) << 8 | uint32_t(x % (a + 1));
         }},
        {"noise", true, [](int x, int y) { return 0xFF000000u | ((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xFFFFFFu); }},
    };
    for (const Case& c : cases) {
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 200);
        cairo_surface_flush(frame);
        auto* data = cairo_image_surface_get_data(frame);
        int stride = cairo_image_surface_get_stride(frame);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 256; ++x) reinterpret_cast<uint32_t*>(data + y * stride)[x] = c.pixel(x, y);
        cairo_surface_mark_dirty(frame);
        fs::path out = root / "frame.png";
        ASSERT_TRUE(ui::writeFramePNG(frame, out.string())) << c.name;

        cairo_surface_t* back = cairo_image_surface_create_from_png(out.c_str());
        ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS) << c.name;
        EXPECT_EQ(cairo_image_surface_get_format(back), c.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32) << c.name;
        ASSERT_EQ(cairo_image_surface_get_width(back), 256);
        ASSERT_EQ(cairo_image_surface_get_height(back), 200);
        auto* read = cairo_image_surface_get_data(back);
        int readStride = cairo_image_surface_get_stride(back);
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 256; ++x) {
                uint32_t want = c.pixel(x, y), got = reinterpret_cast<uint32_t*>(read + y * readStride)[x];
                if (c.opaque) got |= 0xFF000000u;  // RGB24 leaves the top byte unset
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) > (c.opaque ? 0 : 1)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        cairo_surface_destroy(back);
        cairo_surface_destroy(frame);
    }
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    EXPECT_FALSE(ui::writeFramePNG(frame, (root / "no/such/folder/frame.png").string()));
    cairo_surface_destroy(frame);
}

// A frame handed on as drawn, with a window drawn over it, is the very frame
// the screen draws with both windows; a handed file cut short or missing is refused.
TEST_F(RenderTest, AHandedFrameWithWindowsOverItIsTheWholeScreensFrame) {
    device::Screen screen = device::screen();
    id back = view("UIWindow", CGRectMake(0, 0, screen.width, screen.height));
    send(back, "setBackgroundColor:"_sel, color(0.9, 0.2, 0.1));
    add(back, box(CGRectMake(20, 300, 200, 80), color(0.1, 0.8, 0.3)));
    id front = view("UIWindow", CGRectMake(10, 40, 300, 100));
    send(front, "setBackgroundColor:"_sel, color(0.1, 0.2, 0.9, 0.6));
    send(front, "setWindowLevel:"_sel, 1000.0);
    send(back, "setHidden:"_sel, false);
    send(front, "setHidden:"_sel, false);
    fs::path whole = root / "whole.png", under = root / "under.frame", over = root / "over.png";
    ASSERT_TRUE(ui::renderScreenToPNG(whole.string()));

    send(front, "setHidden:"_sel, true);
    ASSERT_TRUE(ui::renderScreenToHandedFrame(under.string()));
    send(front, "setHidden:"_sel, false);
    ui::WindowFilter onlyFront = [front](id w) { return w == front; };
    ASSERT_TRUE(ui::renderWindowsOverHandedFrame(under.string(), over.string(), onlyFront));
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(over), bytes(whole));

    fs::resize_file(under, fs::file_size(under) / 2);
    EXPECT_FALSE(ui::renderWindowsOverHandedFrame(under.string(), over.string(), onlyFront));
    EXPECT_FALSE(ui::renderWindowsOverHandedFrame((root / "none.frame").string(), over.string(), onlyFront));
}

}  // namespace
