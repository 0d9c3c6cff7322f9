// LUMColorUtils and LUMColor: hex colour text, and colours taken from
// images. An image's colours are worked out once and kept with the image,
// since the same icon is asked about on every layout pass.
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

const char kDominantKey = 0;
const char kWallpaperKey = 0;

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
    if (!pixels) return makeColor(dominantColor(Pixels{}));
    if (id kept = associatedObject(image, &kDominantKey)) return kept;
    id color = makeColor(dominantColor(*pixels));
    setAssociatedObject(image, &kDominantKey, color, Association::retainNonatomic);
    return color;
}

// No background at all reads as white.
id textColorOn(id background) {
    const ui::UIColor* c = ui::asColor(background);
    Rgb text = readableTextColor(c ? Rgb{c->red, c->green, c->blue} : Rgb{1, 1, 1});
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, text.red, 1.0);
}

// The wallpaper's colours, kept with it as a list: the primary, then the
// secondary when there is one. Nothing for an image with nothing opaque.
ns::NSArray* wallpaperColorsOf(id image) {
    auto pixels = pixelsOf(image);
    if (!pixels) return nullptr;
    if (id kept = associatedObject(image, &kWallpaperKey)) return static_cast<ns::NSArray*>(kept);
    auto colors = wallpaperColors(*pixels);
    if (!colors) return nullptr;
    std::vector<Ref<>> items{makeColor(colors->primary)};
    if (colors->secondary) items.emplace_back(makeColor(*colors->secondary));
    ns::NSArray* list = ns::makeArray(std::move(items));
    setAssociatedObject(image, &kWallpaperKey, list, Association::retainNonatomic);
    return list;
}

id primaryColor(id image) {
    ns::NSArray* colors = wallpaperColorsOf(image);
    return colors ? colors->items[0].get() : nullptr;
}

id secondaryColor(id image) {
    ns::NSArray* colors = wallpaperColorsOf(image);
    return colors && colors->items.size() > 1 ? colors->items[1].get() : nullptr;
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
