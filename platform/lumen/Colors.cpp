// LUMColorUtils and LUMColor: hex colour text, and colours taken from
// images. Nothing is kept with an image: every call works its colours out
// afresh from the pixels (a 180x180 icon costs a few microseconds), so an
// image whose pixels change is never answered with an old colour.
//
//   colorFromHex:   "#" and six hex digits, either case, to an opaque colour;
//                   nil for anything else (nil, a non-string, "", "3f4c6b",
//                   "#3f4c6", "#3f4c6b0", "#3g4c6b", " #3f4c6b").
//   dominantColor:  the icon's colour; for no image, an empty image, a
//                   non-image or an icon with nothing visible, the neutral
//                   grey #8E8E93 (never black).
//   textColor:      black or white, whichever has the higher WCAG contrast
//                   ratio on the colour; nil or a non-colour counts as white.
//   primaryColor:, secondaryColor:  the wallpaper's two colours; nil for no
//                   image, and secondaryColor: nil when no second colour
//                   stands clearly apart from the first.
#include <optional>

#include "ClassDef.h"
#include "ColorExtraction.h"
#include "LumenParts.h"
#include "UIColor.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

struct LUMColorUtils : Object {};
struct LUMColor : Object {};

id makeColor(Rgb c) {
    return send<id>(lookUpClass("UIColor"), "colorWithRed:green:blue:alpha:"_sel, c.red, c.green, c.blue, 1.0);
}

// Nothing for no image, an empty image or an object that is not an image.
std::optional<Pixels> pixelsOf(id image) {
    auto pixels = ui::imagePixels(image);
    if (!pixels) return std::nullopt;
    return Pixels{pixels->width, pixels->height, pixels->rgba};
}

id colorFromHex(id text) {
    auto parsed = parseHexColor(ns::stringValue(text));
    return parsed ? makeColor(*parsed) : nullptr;
}

id dominantColorOf(id image) {
    auto pixels = pixelsOf(image);
    return makeColor(pixels ? dominantColor(*pixels) : kNoIconColor);
}

// No background at all reads as white.
id textColorOn(id background) {
    const ui::UIColor* c = ui::asColor(background);
    Rgb text = readableTextColor(c ? Rgb{c->red, c->green, c->blue} : Rgb{1, 1, 1});
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, text.red, 1.0);
}

// Nothing for no image or one with nothing visible.
std::optional<WallpaperColors> wallpaperColorsOf(id image) {
    auto pixels = pixelsOf(image);
    return pixels ? wallpaperColors(*pixels) : std::nullopt;
}

id primaryColor(id image) {
    auto colors = wallpaperColorsOf(image);
    return colors ? makeColor(colors->primary) : nullptr;
}

id secondaryColor(id image) {
    auto colors = wallpaperColorsOf(image);
    return colors && colors->secondary ? makeColor(*colors->secondary) : nullptr;
}

}  // namespace

void registerColorClasses() {
    ClassDef<LUMColorUtils>("LUMColorUtils", "NSObject").classMethod<colorFromHex>("colorFromHex:");
    ClassDef<LUMColor>("LUMColor", "NSObject")
        .classMethod<dominantColorOf>("dominantColor:")
        .classMethod<textColorOn>("textColor:")
        .classMethod<primaryColor>("primaryColor:")
        .classMethod<secondaryColor>("secondaryColor:");
}

}  // namespace lum
