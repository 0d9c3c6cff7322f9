// Images: bitmaps decoded from PNG files, vector symbols drawn from the
// symbol catalogue, and the rendering mode and tint that decide how an image
// view draws them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassDef.h"
#include "Geometry.h"
#include "UIColor.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Decoded pixels: straight RGBA8, rows top to bottom, no padding. A bitmap
// whose size is known before its pixels (a PNG file whose header is read, a
// drawing measured) makes them on first need, as a device decodes an icon
// only when it is drawn; pixels that cannot be made come out transparent.
struct Bitmap {
    using MakePixels = std::function<std::vector<uint8_t>()>;

    int width = 0;
    int height = 0;
    mutable std::vector<uint8_t> rgba;  // empty until made, for a bitmap made on first need
    std::string fileKey;                // of the encoded file it comes from (see imageFileKey), else ""

    Bitmap() = default;
    Bitmap(int width, int height, MakePixels make);
    Bitmap(const Bitmap&) = delete;
    ~Bitmap();
    const uint8_t* pixels() const;     // made now if not yet
    cairo_surface_t* surface() const;  // premultiplied, made on first use
    // Smoothed to that many pixels, kept for the next frame that asks the
    // same: a wallpaper filling the screen is scaled once, not per frame.
    cairo_surface_t* scaledSurface(int pixelWidth, int pixelHeight) const;

private:
    mutable MakePixels make_;
    mutable cairo_surface_t* surface_ = nullptr;
    mutable cairo_surface_t* scaled_ = nullptr;
};

// The plain files a device is made of without libpng (PlainPNG.h), any other with it.
std::shared_ptr<Bitmap> decodePNG(const std::vector<uint8_t>& bytes);
std::shared_ptr<Bitmap> decodePNGWithLibrary(const std::vector<uint8_t>& bytes);
// The PNG's size from its header, its body decoded on first need; nothing for bytes that are not a PNG.
std::shared_ptr<Bitmap> pendingPNG(std::vector<uint8_t> bytes);
// A name for an encoded file's bytes: their hash and their length.
std::string fileKeyOf(const std::vector<uint8_t>& bytes);

// A symbol of the catalogue: its size in units of the point size, and how
// to fill its shape in a box of that size with the current source.
struct Symbol {
    std::string name;
    double width;   // × point size
    double height;  // × point size
    std::function<void(cairo_t*, double w, double h)> draw;
};

const Symbol* findSymbol(const std::string& name);
std::vector<std::string> symbolNames();

struct UIImage : rt::Object {
    std::shared_ptr<const Bitmap> bitmap;  // a bitmap image
    const Symbol* symbol = nullptr;        // or a symbol image
    double pointSize = 17;                 // a symbol's configured size
    double scale = 1;
    long renderingMode = 0;
    rt::Ref<UIColor> tint;                   // a colour of its own (imageWithTintColor:)
    mutable std::shared_ptr<Bitmap> raster;  // a symbol drawn out, for its pixels

    CGSize size() const;
    bool empty() const { return !bitmap && !symbol; }
    bool drawsAsTemplate() const { return renderingMode == 2 || (renderingMode == 0 && symbol); }
};

UIImage* asImage(rt::id object);

// Draws an image into a rectangle: a template in its own tint or else the
// view's tint, an original in its own colours.
void drawImage(cairo_t* cr, const UIImage& image, CGRect rect, const UIColor* viewTint);
CGRect imageRect(CGRect bounds, CGSize image, long contentMode);
UIImage* copyImage(const UIImage& from);

struct UIImageSymbolConfiguration : rt::Object {
    double pointSize = 17;
};

// A cairo image surface's pixels as bitmaps keep them: straight RGBA8, rows
// top to bottom, no padding.
std::vector<uint8_t> straightPixels(cairo_surface_t* surface);

// The Calendar's icon, which shows the day of the device's clock rather than
// the picture in its bundle.
inline constexpr const char* kCalendarBundleIdentifier = "com.apple.mobilecal";
UIImage* calendarIcon();

void registerImages();

}  // namespace ui
