// LUMColorUtils and LUMColor: hex colour text, and colours taken from
// images. Nothing is kept with an image: every call works its colours out
// afresh from the pixels (a 180x180 icon costs a few microseconds), so an
// image whose pixels change is never answered with an old colour. Only a
// wallpaper's colours are kept, in the device, by the bytes of the file it
// was read from: the same file gives the same pixels, and a wallpaper's
// decode is most of what its colours cost a start.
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
#include "Foundation.h"
#include "PropertyList.h"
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

// ---- wallpaper colours kept by file --------------------------------------------------
//
// A dictionary from an image file's key to its colours as numbers from 0 to
// 1: the primary's three, then the secondary's when there is one. A file
// that is not one, or an entry that is not three or six such numbers, is
// worked out again; past kMostKept wallpapers the file starts afresh.

constexpr const char* kKeptColorsPath = "/var/mobile/Library/Caches/com.quillworks.lumen/WallpaperColors.plist";
constexpr size_t kMostKept = 32;

std::optional<Rgb> channelsAt(const std::vector<Ref<>>& items, size_t at) {
    double c[3];
    for (size_t i = 0; i < 3; ++i) {
        id item = items[at + i];
        if (!ns::isNumber(item)) return std::nullopt;
        c[i] = static_cast<ns::NSNumber*>(item)->real;
        if (!(c[i] >= 0 && c[i] <= 1)) return std::nullopt;
    }
    return Rgb{c[0], c[1], c[2]};
}

std::optional<WallpaperColors> keptColors(const std::string& key) {
    id kept = ns::readPropertyListFile(kKeptColorsPath);
    id entry = ns::isDictionary(kept) ? ns::objectForKey(kept, key) : nullptr;
    if (!ns::isArray(entry)) return std::nullopt;
    const std::vector<Ref<>>& items = static_cast<ns::NSArray*>(entry)->items;
    if (items.size() != 3 && items.size() != 6) return std::nullopt;
    std::optional<Rgb> primary = channelsAt(items, 0), secondary = items.size() == 6 ? channelsAt(items, 3) : std::nullopt;
    if (!primary || (items.size() == 6 && !secondary)) return std::nullopt;
    return WallpaperColors{*primary, secondary};
}

void keepColors(const std::string& key, const WallpaperColors& colors) {
    id read = ns::readPropertyListFile(kKeptColorsPath);
    ns::NSDictionary* kept = ns::makeMutableDictionary();
    if (ns::isDictionary(read) && static_cast<ns::NSDictionary*>(read)->entries.size() < kMostKept)
        for (const auto& [k, v] : static_cast<ns::NSDictionary*>(read)->entries) kept->set(k, v);
    std::vector<Ref<>> channels;
    for (const std::optional<Rgb>& c : {std::optional<Rgb>(colors.primary), colors.secondary})
        if (c)
            for (double v : {c->red, c->green, c->blue}) channels.emplace_back(ns::makeDouble(v));
    kept->set(ns::str(key), ns::makeArray(std::move(channels)));
    ns::writeFileAtomically(kKeptColorsPath, ns::writePropertyList(kept, ns::PlistFormat::binary));
}

// Nothing for no image or one with nothing visible.
std::optional<WallpaperColors> wallpaperColorsOf(id image) {
    std::optional<std::string> key = ui::imageFileKey(image);
    if (key)
        if (std::optional<WallpaperColors> kept = keptColors(*key)) return kept;
    auto pixels = pixelsOf(image);
    std::optional<WallpaperColors> colors = pixels ? wallpaperColors(*pixels) : std::nullopt;
    if (key && colors) keepColors(*key, *colors);
    return colors;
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
