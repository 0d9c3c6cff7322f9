// The demonstration scene: one phone screen that shows each thing the
// renderer draws, built by message as a product would build it.
#include <cmath>

#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"

namespace ui {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

// Components run from 0 to 1, and alpha is opaque unless given.
id colour(double r, double g, double b, double a = 1) {
    return send<id>(cls("UIColor"), "colorWithRed:green:blue:alpha:"_sel, r, g, b, a);
}
id white(double w, double a = 1) { return send<id>(cls("UIColor"), "colorWithWhite:alpha:"_sel, w, a); }

// The view is autoreleased, so callers own nothing. A pool must be open, and the view has to be
// added to a parent to outlive it. Without a background no message is sent, and the class keeps
// its own default.
id viewOf(const char* className, CGRect frame, id background = nullptr) {
    id v = autorelease(send<id>(send<id>(cls(className), "alloc"_sel), "initWithFrame:"_sel, frame));
    if (background) send(v, "setBackgroundColor:"_sel, background);
    return v;
}

// Alignment is the raw text alignment value: 0 is left, 1 centred and 2 right, as text() shows for
// each. It is a long because the message takes an integer of that width.
id label(const std::string& text, double size, bool bold, id color, CGRect frame, long alignment = 0) {
    id l = viewOf("UILabel", frame);
    send(l, "setText:"_sel, ns::str(text));
    send(l, "setFont:"_sel, send<id>(cls("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size));
    send(l, "setTextColor:"_sel, color);
    send(l, "setTextAlignment:"_sel, alignment);
    return l;
}

void add(id parent, id child) { send(parent, "addSubview:"_sel, child); }

// Here y is the top of a section. Headings are 16 points high, and the sections start their
// content at y + 24 or lower to clear them.
void heading(id screen, const std::string& text, double y) {
    add(screen, label(text, 13, true, white(1, 0.75), CGRectMake(20, y, 350, 16)));
}

// A wallpaper: a diagonal blend from deep blue to violet with a soft glow.
id wallpaper(int w, int h) {
    // Each factor is widened before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The blend runs from 0 at the top left towards 1 at the bottom right, each axis
            // giving half.
            double t = (double(x) / w + double(y) / h) / 2;
            // A Gaussian centred three quarters across and a fifth down: 1 at its centre, about
            // 0.61 at a distance of 0.35 of the width. Both axes use the width, so the glow stays
            // round in a tall picture.
            double glow = std::exp(-(std::pow(x - w * 0.75, 2) + std::pow(y - h * 0.2, 2)) / (2 * std::pow(w * 0.35, 2)));
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // At the glow's centre t is (0.75 + 0.2) / 2 = 0.475, so red is 20 + 42.75 + 120 =
            // 182.75, stored as 182. The cap matters if the weights are raised, since converting a
            // double beyond 255 to a byte is undefined.
            p[0] = uint8_t(std::min(255.0, 20 + 90 * t + 120 * glow));
            p[1] = uint8_t(std::min(255.0, 30 + 20 * t + 60 * glow));
            p[2] = uint8_t(std::min(255.0, 90 + 100 * t + 60 * glow));
            p[3] = 255;
        }
    return makeImage(w, h, std::move(rgba));
}

// A bitmap icon: a filled disc with a ring, opaque where drawn, to show
// how a bitmap draws in its own colours and as a template.
id discIcon(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the middle as a fraction of the radius, measured at pixel centres (the
            // 0.5) so the disc is symmetrical. At size 80 the disc reaches 22 pixels out and the
            // ring lies between 30 and 38.
            double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            bool on = d < 0.55 || (d > 0.75 && d < 0.95);
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // No cap is needed: d stays below the square root of 2 even in the corners, so red
            // never falls under 38 and green never passes 254.
            p[0] = uint8_t(255 * (1 - d * 0.6));
            p[1] = uint8_t(180 * d);
            p[2] = 60;
            p[3] = on ? 255 : 0;
        }
    return makeImage(size, size, std::move(rgba), 2);
}

id symbol(const char* name, double size) {
    id config = send<id>(cls("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, size);
    return send<id>(cls("UIImage"), "systemImageNamed:withConfiguration:"_sel, ns::str(name), config);
}

id imageView(id image, CGPoint origin) {
    id v = autorelease(send<id>(send<id>(cls("UIImageView"), "alloc"_sel), "initWithImage:"_sel, image));
    // The image view takes its size from the image, so the frame is read back and only its origin
    // replaced.
    CGRect f = send<CGRect>(v, "frame"_sel);
    send(v, "setFrame:"_sel, CGRect{origin, f.size});
    return v;
}

void statusRow(id screen) {
    add(screen, label("9:41", 17, true, white(1), CGRectMake(24, 14, 80, 22)));
    id percent = label("80%", 14, false, white(1), CGRectMake(0, 0, 0, 0));
    // The label starts with an empty frame and is measured here, so that its right edge can be
    // fixed whatever the text's width: 30 points wide, it would start at 294 and end at 324, 8
    // short of the battery.
    send(percent, "sizeToFit"_sel);
    CGRect f = send<CGRect>(percent, "frame"_sel);
    send(percent, "setFrame:"_sel, CGRectMake(330 - f.size.width - 6, 17, f.size.width, f.size.height));
    add(screen, percent);
    // The white is made part of the image, and the always-original mode keeps the image view's own
    // tint from replacing it.
    id battery = send<id>(symbol("battery.75", 17), "imageWithTintColor:renderingMode:"_sel, white(1),
                          long(UIImageRenderingModeAlwaysOriginal));
    add(screen, imageView(battery, CGPointMake(332, 20)));
}

void alphaAndHidden(id screen, double y) {
    heading(screen, "ALPHA AND HIDDEN", y);
    const double alphas[] = {1, 0.6, 0.3};
    for (int i = 0; i < 3; ++i) {
        id square = viewOf("UIView", CGRectMake(20 + i * 70, y + 24, 56, 56), colour(1, 0.58, 0));
        send(square, "setAlpha:"_sel, alphas[i]);
        send(send<id>(square, "layer"_sel), "setCornerRadius:"_sel, 12.0);
        add(screen, square);
    }
    // This takes the fourth slot of the row (20 + 3 * 70 = 230), in red so that it stands out if
    // hiding ever fails.
    id hidden = viewOf("UIView", CGRectMake(230, y + 24, 56, 56), colour(1, 0, 0));
    send(hidden, "setHidden:"_sel, true);
    add(screen, hidden);
    add(screen, label("← hidden", 13, false, white(1, 0.6), CGRectMake(290, y + 44, 90, 16)));
}

void clipping(id screen, double y) {
    heading(screen, "CLIPPING, CORNER RADIUS AND MASKS", y);
    for (int i = 0; i < 2; ++i) {
        id box = viewOf("UIView", CGRectMake(20 + i * 90, y + 34, 70, 70), white(1, 0.25));
        // Only the second box clips. The disc spans 30 to 90 in a box of 70, so 20 points hang
        // over the right and bottom edges in the first box and are cut off in the second.
        send(box, "setClipsToBounds:"_sel, i == 1);
        id disc = viewOf("UIView", CGRectMake(30, 30, 60, 60), colour(0.2, 0.8, 0.5));
        send(send<id>(disc, "layer"_sel), "setCornerRadius:"_sel, 30.0);
        add(box, disc);
        add(screen, box);
    }
    id rounded = viewOf("UIImageView", CGRectMake(200, y + 24, 80, 80));
    send(rounded, "setImage:"_sel, wallpaper(80, 80));
    send(send<id>(rounded, "layer"_sel), "setCornerRadius:"_sel, 20.0);
    // A corner radius alone rounds the background, not the image; clipping is what cuts the
    // picture to the corners.
    send(rounded, "setClipsToBounds:"_sel, true);
    add(screen, rounded);

    id masked = viewOf("UIView", CGRectMake(295, y + 24, 80, 80), colour(0.35, 0.55, 1));
    // The path is in the masked view's own coordinates and covers all its 80 by 80 points. Only
    // two opposite corners are rounded, so a flipped or mirrored mask shows at once.
    id path = send<id>(cls("UIBezierPath"), "bezierPathWithRoundedRect:byRoundingCorners:cornerRadii:"_sel,
                       CGRectMake(0, 0, 80, 80), static_cast<unsigned long>(UIRectCornerTopLeft | UIRectCornerBottomRight),
                       CGSizeMake(30, 30));
    id shape = send<id>(cls("CAShapeLayer"), "layer"_sel);
    send(shape, "setPath:"_sel, send<CGPathRef>(path, "CGPath"_sel));
    send(send<id>(masked, "layer"_sel), "setMask:"_sel, shape);
    add(screen, masked);
}

void sublayerTransforms(id screen, double y) {
    heading(screen, "SUBLAYER TRANSFORMS", y);
    const double scales[] = {0.8, 1.0, 1.2};
    const char* names[] = {"power", "gearshape.fill", "lock.fill"};
    for (int i = 0; i < 3; ++i) {
        // A bare container, because a sublayer transform acts on a layer's children and not on the
        // layer itself. The tile scales about the container's middle: at 1.2 it is 76.8 points
        // wide, 6.4 over each edge, which still clears the caption below.
        id icon = viewOf("UIView", CGRectMake(40 + i * 110, y + 30, 64, 64));
        id tile = viewOf("UIView", CGRectMake(0, 0, 64, 64), white(1, 0.9));
        send(send<id>(tile, "layer"_sel), "setCornerRadius:"_sel, 15.0);
        id glyph = imageView(symbol(names[i], 34), CGPointMake(0, 0));
        CGRect g = send<CGRect>(glyph, "frame"_sel);
        // Centring keeps the glyph's own size, so the origin it was made with does not matter.
        send(glyph, "setCenter:"_sel, CGPointMake(32, 32));
        (void)g;
        send(glyph, "setTintColor:"_sel, send<id>(cls("UIColor"), "systemBlueColor"_sel));
        add(tile, glyph);
        add(icon, tile);
        send(send<id>(icon, "layer"_sel), "setSublayerTransform:"_sel, CATransform3DMakeScale(scales[i], scales[i], 1));
        add(screen, icon);
        char text[16];
        // The multiplication sign takes two bytes in UTF-8, so "×0.8" needs six with its
        // terminator.
        std::snprintf(text, sizeof text, "×%.1f", scales[i]);
        add(screen, label(text, 12, false, white(1, 0.7), CGRectMake(40 + i * 110, y + 104, 64, 14), 1));
    }
}

void imagesAndTint(id screen, double y) {
    heading(screen, "IMAGES IN THEIR RENDERING MODES", y);
    id orange = send<id>(cls("UIColor"), "systemOrangeColor"_sel);
    id bolt = symbol("battery.100.bolt", 24);
    id disc = discIcon(80);
    struct Item {
        id image;
        const char* caption;
    } items[] = {
        {send<id>(bolt, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysOriginal)), "original"},
        {send<id>(bolt, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate)), "template"},
        {send<id>(bolt, "imageWithTintColor:renderingMode:"_sel, send<id>(cls("UIColor"), "systemPurpleColor"_sel),
                  long(UIImageRenderingModeAlwaysOriginal)), "own tint"},
        {disc, "bitmap"},
        {send<id>(disc, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate)), "as template"},
    };
    for (int i = 0; i < 5; ++i) {
        id well = viewOf("UIView", CGRectMake(20 + i * 72, y + 24, 62, 50), white(1, 0.85));
        send(send<id>(well, "layer"_sel), "setCornerRadius:"_sel, 10.0);
        id v = imageView(items[i].image, CGPointMake(0, 0));
        send(v, "setCenter:"_sel, CGPointMake(31, 25));
        // Every view gets the same orange tint, so any difference between the wells comes from the
        // image's rendering mode: the two templates turn orange and the others keep their colours.
        send(v, "setTintColor:"_sel, orange);
        add(well, v);
        add(screen, well);
        // The caption is 12 points wider than its well and starts 6 to the left, so both share a
        // centre line.
        add(screen, label(items[i].caption, 11, false, white(1, 0.7), CGRectMake(14 + i * 72, y + 78, 74, 14), 1));
    }
}

void text(id screen, double y) {
    heading(screen, "TEXT: FONT, COLOUR, ALIGNMENT", y);
    id card = viewOf("UIView", CGRectMake(20, y + 24, 350, 150), white(1, 0.92));
    send(send<id>(card, "layer"_sel), "setCornerRadius:"_sel, 14.0);
    add(card, label("Left aligned", 17, false, white(0.1), CGRectMake(14, 10, 322, 22), 0));
    add(card, label("Centred in bold", 17, true, colour(0.35, 0.2, 0.8), CGRectMake(14, 36, 322, 22), 1));
    add(card, label("Right, in red", 17, false, send<id>(cls("UIColor"), "systemRedColor"_sel), CGRectMake(14, 62, 322, 22), 2));
    id wrapped = label("A longer line that wraps onto a second line, and when even two lines are not "
                       "enough for all of it, is cut short at the end",
                       13, false, white(0.35), CGRectMake(14, 92, 322, 34), 0);
    // A label keeps to one line by default; with two allowed, the rest of the text is truncated.
    send(wrapped, "setNumberOfLines:"_sel, 2L);
    add(card, wrapped);
    add(card, label("Inter at 11 points", 11, false, white(0.5), CGRectMake(14, 128, 322, 14), 2));
    add(screen, card);
}

void destinationOut(id screen, double y) {
    heading(screen, "DESTINATION-OUT TEXT AND A SWITCH", y);
    id pill = viewOf("UIView", CGRectMake(20, y + 26, 220, 56), white(1, 0.95));
    send(send<id>(pill, "layer"_sel), "setCornerRadius:"_sel, 28.0);
    id cut = label("50%", 34, true, white(1), CGRectMake(0, 0, 220, 56), 1);
    id layer = send<id>(cut, "layer"_sel);
    send(layer, "setAllowsGroupBlending:"_sel, false);
    send(layer, "setAllowsGroupOpacity:"_sel, true);
    // Destination-out erases what lies beneath in proportion to the text's alpha instead of
    // painting over it. The label's white is therefore never seen; only its opacity counts.
    send(layer, "setCompositingFilter:"_sel, ns::str(kCAFilterDestOut));
    add(pill, cut);
    add(screen, pill);

    id toggle = viewOf("UISwitch", CGRectMake(270, y + 38, 51, 31));
    send(toggle, "setOn:"_sel, true);
    send(toggle, "setOnTintColor:"_sel, send<id>(cls("UIColor"), "systemPurpleColor"_sel));
    add(screen, toggle);
    id off = viewOf("UISwitch", CGRectMake(326, y + 38, 51, 31));
    add(screen, off);
}

}  // namespace

bool renderDemo(const std::string& hostPath) {
    // The pool must come first and last until the picture is written, as the views built below are
    // autoreleased into it.
    AutoreleasePool pool;
    // Classes are looked up by name, so they must be registered before the first view is made.
    registerUIKit();
    id window = viewOf("UIWindow", CGRectMake(0, 0, 390, 844), white(0));
    id background = viewOf("UIImageView", CGRectMake(0, 0, 390, 844));
    // Made at half the window's size and stretched by the image view: a quarter of the pixels to
    // compute, and a smooth blend loses little by it.
    send(background, "setImage:"_sel, wallpaper(195, 422));
    // Added before the sections, since later subviews draw over earlier ones.
    add(window, background);
    statusRow(window);
    // The numbers are the sections' tops, set by hand. A section that grows needs those after it
    // moved down: the text card, for one, ends at 520 + 24 + 150 = 694, just above the next at
    // 710.
    alphaAndHidden(window, 60);
    clipping(window, 160);
    sublayerTransforms(window, 280);
    imagesAndTint(window, 410);
    text(window, 520);
    destinationOut(window, 710);
    // A window starts out hidden, so it is shown before it is rendered.
    send(window, "makeKeyAndVisible"_sel);
    return renderToPNG(window, hostPath, 2);
}

}  // namespace ui
