// The Calendar's icon as the device draws it: the short name of the day of
// the week over the day of the month, both of the device's clock in its
// locale and time zone, on a white face. One face is kept, and drawn anew
// once the day it shows is over.
#include <cairo.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Device.h"
#include "Foundation.h"
#include "Locales.h"
#include "Render.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

constexpr double kIconPoints = 60;
constexpr double kIconScale = 3;  // as the icon files in the bundles are drawn
constexpr double kCornerFraction = 0.2237;

struct Face {
    std::string weekday;
    std::string day;
    bool operator==(const Face&) const = default;
};

std::string upperCased(const std::string& text, const std::string& locale) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale(locale.c_str())).toUTF8String(out);
    return out;
}

Face faceNow() {
    const std::string& locale = device::state().locale;
    double now = device::now();
    return {upperCased(ns::formatPattern(now, "EEE", locale), locale), ns::formatPattern(now, "d", locale)};
}

// A centred line of the face, its middle at `middle` (a fraction of the face's height).
void addLine(UIView* face, const std::string& text, double size, bool bold, UIColor* colour, double middle) {
    id label = autorelease(send<id>(send<id>(lookUpClass("UILabel"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    send(label, "setText:"_sel, ns::str(text));
    send(label, "setFont:"_sel, static_cast<id>(systemFont(size, bold)));
    send(label, "setTextColor:"_sel, static_cast<id>(colour));
    send(label, "setTextAlignment:"_sel, 1L);  // centred
    double height = send<CGSize>(label, "sizeThatFits:"_sel, CGSizeMake(kIconPoints, kIconPoints)).height;
    send(label, "setFrame:"_sel, CGRectMake(0, middle * kIconPoints - height / 2, kIconPoints, height));
    send(face, "addSubview:"_sel, label);
}

Ref<UIImage> drawFace(const Face& shown) {
    AutoreleasePool pool;
    id face = autorelease(send<id>(send<id>(lookUpClass("UIView"), "alloc"_sel), "initWithFrame:"_sel,
                                   CGRectMake(0, 0, kIconPoints, kIconPoints)));
    send(face, "setBackgroundColor:"_sel, static_cast<id>(makeWhite(1)));
    send(send<id>(face, "layer"_sel), "setCornerRadius:"_sel, kIconPoints * kCornerFraction);
    addLine(asView(face), shown.weekday, 8.4, true, makeColor(1, 0.23, 0.19), 0.24);
    addLine(asView(face), shown.day, 25, false, makeColor(0.11, 0.11, 0.12), 0.6);
    cairo_surface_t* drawn = renderToSurface(asView(face), kIconScale);
    int width = cairo_image_surface_get_width(drawn), height = cairo_image_surface_get_height(drawn);
    Ref<UIImage> image = asImage(makeImage(width, height, straightPixels(drawn), kIconScale));
    cairo_surface_destroy(drawn);
    return image;
}

}  // namespace

UIImage* calendarIcon() {
    static auto* kept = new std::pair<Face, Ref<UIImage>>;
    Face now = faceNow();
    if (!kept->second || kept->first != now) *kept = {now, drawFace(now)};
    return kept->second;
}

}  // namespace ui
