// UIImage: PNG files and data decoded with libpng, system symbols, rendering
// modes and tints, symbol configurations, and application icons found in
// the installed applications' bundles (the Calendar's is drawn for the day).
#include "UIImage.h"

#include <cairo.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "Device.h"
#include "Foundation.h"
#include "PlainPNG.h"
#include "PropertyList.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace ui {

using namespace rt;

// ---- bitmaps -------------------------------------------------------------------

Bitmap::Bitmap(int width, int height, MakePixels make) : width(width), height(height), make_(std::move(make)) {}

// Both surfaces are made lazily, so either may still be null here. Each has one owner, because
// Bitmap cannot be copied.
Bitmap::~Bitmap() {
    if (surface_) cairo_surface_destroy(surface_);
    if (scaled_) cairo_surface_destroy(scaled_);
}

// Keeps one scaled copy, for the size asked for last. The caller borrows the pointer: asking for
// another size destroys the old surface, so take a cairo reference to hold it longer.
cairo_surface_t* Bitmap::scaledSurface(int pixelWidth, int pixelHeight) const {
    if (scaled_ && cairo_image_surface_get_width(scaled_) == pixelWidth && cairo_image_surface_get_height(scaled_) == pixelHeight)
        return scaled_;
    if (scaled_) cairo_surface_destroy(scaled_);
    scaled_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(scaled_);
    // Cairo fixes a source to the coordinates in force when it is set, so the scale must come
    // first. A 120 pixel wide bitmap asked for at 60 gets a factor of 0.5; the cast to double
    // keeps the division from truncating to 0.
    cairo_scale(cr, double(pixelWidth) / width, double(pixelHeight) / height);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface());
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, and this drops ours.
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_flush(scaled_);
    return scaled_;
}

const uint8_t* Bitmap::pixels() const {
    if (make_) {
        // Emptying make_ before the call makes the maker run once at most, and whatever it
        // captured, such as the encoded PNG, is freed when the statement ends.
        rgba = std::exchange(make_, nullptr)();
        // Readers index rgba by width and height without checking, so a result of the wrong
        // length, including an empty one from a failed decode, is replaced by zeros. A 60 by 60
        // bitmap must have 14400 bytes.
        if (rgba.size() != size_t(width) * size_t(height) * 4) rgba.assign(size_t(width) * size_t(height) * 4, 0);
    }
    return rgba.data();
}

cairo_surface_t* Bitmap::surface() const {
    if (surface_) return surface_;
    // Called for its effect: it fills rgba, which the loop below reads directly.
    pixels();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height; ++y) {
        // Cairo may pad its rows, so the destination steps by stride while the source steps by
        // width * 4.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        const uint8_t* src = rgba.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, src += 4) {
            uint32_t a = src[3];
            if (a == 255) {  // most of an icon or a wallpaper: nothing to multiply
                row[x] = 0xFF000000u | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
                continue;
            }
            // ARGB32 wants colour already multiplied by alpha, in one native-endian word with
            // alpha on top. A red of 200 at alpha 128 becomes 200 * 128 / 255 = 100, rounded down.
            uint32_t r = src[0] * a / 255, g = src[1] * a / 255, b = src[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written behind cairo's back, and this tells it to drop anything it cached
    // about them.
    cairo_surface_mark_dirty(surface_);
    return surface_;
}

std::shared_ptr<Bitmap> decodePNG(const std::vector<uint8_t>& bytes) {
    // The plain reader is tried first, and a file it does not take goes on to libpng, so only a
    // failure there makes the result null.
    if (std::optional<PlainPNG> plain = readPlainPNG(bytes)) {
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->width = plain->width;
        bitmap->height = plain->height;
        bitmap->rgba = std::move(plain->rgba);
        return bitmap;
    }
    return decodePNGWithLibrary(bytes);
}

std::shared_ptr<Bitmap> decodePNGWithLibrary(const std::vector<uint8_t>& bytes) {
    png_image image{};
    // libpng's simplified API checks this field and refuses the image if it is not set.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    // The output format must be set between the two read calls, and before PNG_IMAGE_SIZE, which
    // works out the buffer length from it. RGBA gives four bytes a pixel with straight alpha, as
    // Bitmap keeps them.
    image.format = PNG_FORMAT_RGBA;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = int(image.width);
    bitmap->height = int(image.height);
    bitmap->rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, which is the layout Bitmap promises.
    if (!png_image_finish_read(&image, nullptr, bitmap->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return bitmap;
}

std::shared_ptr<Bitmap> pendingPNG(std::vector<uint8_t> bytes) {
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&header, bytes.data(), bytes.size())) return nullptr;
    // Only the header was wanted. Freeing releases libpng's reading state, while width and height
    // stay in the struct and are used below.
    png_image_free(&header);
    // The key has to be taken now, since the next statement moves the bytes into the closure.
    std::string key = fileKeyOf(bytes);
    // The closure owns the encoded bytes until the pixels are first needed. Damage past the header
    // therefore does not show here: the decode then yields an empty vector, which pixels() turns
    // into a transparent picture.
    auto bitmap = std::make_shared<Bitmap>(int(header.width), int(header.height), [bytes = std::move(bytes)] {
        auto decoded = decodePNG(bytes);
        return decoded ? std::move(decoded->rgba) : std::vector<uint8_t>();
    });
    bitmap->fileKey = std::move(key);
    return bitmap;
}

std::string fileKeyOf(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // With a 64-bit size_t the longest key is 16 hex digits, a hyphen, 20 decimal digits and the
    // terminator, 38 characters in all.
    char key[40];
    std::snprintf(key, sizeof key, "%016zx-%zu", std::hash<std::string_view>()(text), bytes.size());
    return key;
}

namespace {

// "icon@2x.png" is drawn at two pixels a point.
double scaleFromName(const std::string& path) {
    // The stem drops the folders and the last extension, so a folder named "art@3x" has no effect
    // on the scale of a file inside it.
    std::string name = std::filesystem::path(path).stem().string();
    if (name.ends_with("@3x")) return 3;
    if (name.ends_with("@2x")) return 2;
    return 1;
}

// The image is autoreleased, so a caller that keeps it past the current pool must hold a
// reference. The class is found by name, so registerImages() has to run first.
UIImage* fresh() { return static_cast<UIImage*>(autorelease(allocInstance(lookUpClass("UIImage")))); }

UIImage* bitmapImage(std::shared_ptr<const Bitmap> bitmap, double scale) {
    UIImage* image = fresh();
    image->bitmap = std::move(bitmap);
    image->scale = scale;
    return image;
}

UIImage* loadDeviceFile(const std::string& devicePath) {
    auto bytes = ns::readDeviceFile(devicePath, device::FileKind::image);
    if (!bytes) return nullptr;
    // Only the header is read at this point. Bytes that are no PNG give null, just as a missing
    // file does, which lets loadResource go on to its next candidate.
    auto bitmap = pendingPNG(std::move(*bytes));
    return bitmap ? bitmapImage(std::move(bitmap), scaleFromName(devicePath)) : nullptr;
}

// The best file for a resource name in a folder: the screen's own scale first.
UIImage* loadResource(const std::string& folder, const std::string& name) {
    // An empty name would otherwise search for files called just "@2x.png" or ".png".
    if (name.empty()) return nullptr;
    std::string base = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
    // A name with an extension is taken as it stands, and no scaled variants are looked for.
    if (std::filesystem::path(name).has_extension()) return loadDeviceFile(base);
    int screenScale = int(device::screen().scale);
    // On a 2x screen this tries @2x, @3x and @2x again, then the plain name below. The repeat
    // happens only after the first try has failed, so it does not change the result.
    for (int s : {screenScale, 3, 2})
        if (UIImage* image = loadDeviceFile(base + "@" + std::to_string(s) + "x.png")) return image;
    return loadDeviceFile(base + ".png");
}

std::string bundlePath(id bundle) { return ns::text(send<id>(bundle, "bundlePath"_sel)); }

UIImage* symbolImage(const std::string& name, double pointSize) {
    const Symbol* symbol = findSymbol(name);
    if (!symbol) return nullptr;
    UIImage* image = fresh();
    image->symbol = symbol;
    image->pointSize = pointSize;
    // A symbol has no pixels of its own, so it takes the screen's scale, which imagePixels later
    // uses to choose how finely to draw it.
    image->scale = device::screen().scale;
    return image;
}

id imageWithContentsOfFile(id path) { return loadDeviceFile(ns::stringValue(path)); }
id imageWithData(id data) {
    if (!ns::isData(data)) return nullptr;
    const std::vector<uint8_t>& bytes = static_cast<ns::NSData*>(data)->bytes;
    // Decoded at once, unlike a file loaded by path, so data with a damaged body gives nil here
    // and not a transparent image.
    auto bitmap = decodePNG(bytes);
    if (!bitmap) return nullptr;
    bitmap->fileKey = fileKeyOf(bytes);
    return bitmapImage(std::move(bitmap), 1);
}
id imageWithDataScale(id data, double scale) {
    UIImage* image = asImage(imageWithData(data));
    if (image) image->scale = scale;
    return image;
}

id imageNamed(id name) {
    Class bundles = lookUpClass("NSBundle");
    if (!bundles) return nullptr;
    return loadResource(bundlePath(send<id>(bundles, "mainBundle"_sel)), ns::stringValue(name));
}

// No bundle means the main one. The trait collection is accepted but has no effect on which file
// is chosen.
id imageNamedInBundle(id name, id bundle, id) {
    if (!bundle) return imageNamed(name);
    return loadResource(bundlePath(bundle), ns::stringValue(name));
}

id systemImageNamed(id name) { return symbolImage(ns::stringValue(name), 17); }

// A configuration of another class, or one without a symbol size, leaves the default of 17 points.
id systemImageNamedWithConfiguration(id name, id configuration) {
    double size = 17;
    if (isKindOf(configuration, lookUpClass("UIImageSymbolConfiguration")))
        size = static_cast<UIImageSymbolConfiguration*>(configuration)->pointSize;
    return symbolImage(ns::stringValue(name), size);
}

// ---- application icons ------------------------------------------------------------

id plistAt(const std::string& devicePath) {
    // The plist is read by sending to NSDictionary through the runtime, so both the class and the
    // method are checked before the send.
    Class dictionaries = lookUpClass("NSDictionary");
    SEL read = selector("dictionaryWithContentsOfFile:");
    if (!dictionaries || !respondsTo(dictionaries, read)) return nullptr;
    return send<id>(dictionaries, read, ns::str(devicePath));
}

std::vector<std::string> iconNames(id info) {
    std::vector<std::string> names;
    auto addFrom = [&](id list) {
        // Walks each list backwards, so of "AppIcon29x29" and "AppIcon60x60" the later is tried
        // first. Testing i before lowering it lets the unsigned counter stop at 0 and copes with
        // an empty list.
        for (unsigned long i = ns::count(list); i-- > 0;) names.push_back(ns::text(ns::objectAt(list, i)));
    };
    if (id icons = ns::objectForKey(info, "CFBundleIcons"))
        if (id primary = ns::objectForKey(icons, "CFBundlePrimaryIcon")) addFrom(ns::objectForKey(primary, "CFBundleIconFiles"));
    if (ns::isArray(ns::objectForKey(info, "CFBundleIconFiles"))) addFrom(ns::objectForKey(info, "CFBundleIconFiles"));
    // Fallbacks for an Info.plist that lists no icons or names files that do not load. They come
    // last, so any listed name wins.
    names.push_back("AppIcon60x60");
    names.push_back("Icon");
    return names;
}

// The installed applications by the identifier each Info.plist names. A
// folder is read once; a lookup that misses reads only the folders not read
// yet, so a boot that asks for every app's icon reads each Info.plist once,
// not once for every app asked for. A new device root starts afresh.
struct ApplicationIndex {
    std::filesystem::path root;
    std::map<std::string, InstalledApplication> byIdentifier;
    std::set<std::string> foldersRead;
};

ApplicationIndex& applicationIndex() {
    static auto* index = new ApplicationIndex;
    // The whole index is replaced when the device root changes, which ends the life of every
    // InstalledApplication pointer handed out before.
    if (index->root != device::root()) *index = {device::root(), {}, {}};
    return *index;
}

void readNewApplicationFolders(ApplicationIndex& index) {
    auto folder = device::hostPath("/Applications");
    // The error_code forms report a missing or unreadable folder through ec where the plain ones
    // would throw.
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        std::string app = "/Applications/" + entry.path().filename().string();
        if (!app.ends_with(".app") || index.foldersRead.count(app)) continue;
        // One pool for each folder, so the temporary objects of one plist are released before the
        // next is read.
        AutoreleasePool pool;
        id info = plistAt(app + "/Info.plist");
        id identifier = ns::objectForKey(info, "CFBundleIdentifier");
        if (!ns::isString(identifier)) continue;  // read again once it names one
        index.foldersRead.insert(app);
        // emplace keeps the entry already there, so if two folders name the same identifier the
        // first one read stays.
        index.byIdentifier.emplace(ns::stringValue(identifier), InstalledApplication{app, info, iconNames(info)});
    }
}

// The pointer leads into a std::map, whose entries do not move as others are added, so it stays
// good until the device root changes.
const InstalledApplication* installedApplication(const std::string& bundleIdentifier) {
    ApplicationIndex& index = applicationIndex();
    auto it = index.byIdentifier.find(bundleIdentifier);
    if (it == index.byIdentifier.end()) {
        readNewApplicationFolders(index);
        it = index.byIdentifier.find(bundleIdentifier);
    }
    return it == index.byIdentifier.end() ? nullptr : &it->second;
}

// The icon of the installed application with that identifier, remembered
// once found, as the device keeps its icon cache.
UIImage* applicationIcon(const std::string& bundleIdentifier) {
    // Kept out of the cache, because its picture follows the device's day. It still needs the
    // application to be installed.
    if (bundleIdentifier == kCalendarBundleIdentifier) return installedApplication(bundleIdentifier) ? calendarIcon() : nullptr;
    // The Ref keeps each icon alive after the autorelease pool it was made in has drained. Misses
    // are not stored, so an application installed later is found on a later call.
    static auto* cache = new std::map<std::string, Ref<UIImage>>;
    if (auto it = cache->find(bundleIdentifier); it != cache->end()) return it->second;
    const InstalledApplication* app = installedApplication(bundleIdentifier);
    if (!app) return nullptr;
    for (const std::string& name : app->iconNames)
        if (UIImage* icon = loadResource(app->folder, name)) {
            (*cache)[bundleIdentifier] = icon;
            return icon;
        }
    return nullptr;
}

// Format and scale are ignored: the icon comes back at the scale its file name gave it.
id applicationIconImage(id bundleIdentifier, int, double) {
    return applicationIcon(ns::stringValue(bundleIdentifier));
}

// ---- instances ---------------------------------------------------------------------

id initWithContentsOfFile(UIImage* self, SEL, id path) {
    UIImage* loaded = loadDeviceFile(ns::stringValue(path));
    if (!loaded) return nullptr;
    // The bitmap is shared, not copied, so its pixels are decoded once for both images.
    self->bitmap = loaded->bitmap;
    self->scale = loaded->scale;
    return self;
}

id initWithData(UIImage* self, SEL, id data) {
    UIImage* loaded = asImage(imageWithData(data));
    if (!loaded) return nullptr;
    self->bitmap = loaded->bitmap;
    return self;
}

CGSize imageSize(UIImage* self, SEL) { return self->size(); }
double imageScale(UIImage* self, SEL) { return self->scale; }
long renderingMode(UIImage* self, SEL) { return self->renderingMode; }
bool isSymbolImage(UIImage* self, SEL) { return self->symbol != nullptr; }

// The receiver is left as it was. The drawn-out raster can stay with the copy, since the mode does
// not enter into its pixels.
id withRenderingMode(UIImage* self, SEL, long mode) {
    UIImage* copy = copyImage(*self);
    copy->renderingMode = mode;
    return copy;
}

id withTintColor(UIImage* self, SEL, id color) {
    UIImage* copy = copyImage(*self);
    copy->tint = const_cast<UIColor*>(asColor(color));
    copy->raster.reset();  // a symbol's pixels are drawn in its own colour
    return copy;
}

id withTintColorAndMode(UIImage* self, SEL, id color, long mode) {
    UIImage* copy = asImage(withTintColor(self, nullptr, color));
    copy->renderingMode = mode;
    return copy;
}

id withConfiguration(UIImage* self, SEL, id configuration) {
    UIImage* copy = copyImage(*self);
    if (isKindOf(configuration, lookUpClass("UIImageSymbolConfiguration")))
        copy->pointSize = static_cast<UIImageSymbolConfiguration*>(configuration)->pointSize;
    // The raster was drawn at the old point size, so it must be made again.
    copy->raster.reset();
    return copy;
}

id imageDescription(UIImage* self, SEL) {
    char text[256];
    CGSize s = self->size();
    if (self->symbol)
        std::snprintf(text, sizeof text, "<UIImage:%p named(system: %s) {%g, %g}>", static_cast<void*>(self),
                      self->symbol->name.c_str(), s.width, s.height);
    else
        std::snprintf(text, sizeof text, "<UIImage:%p anonymous {%g, %g}>", static_cast<void*>(self), s.width, s.height);
    return ns::makeString(text);
}

// ---- symbol configurations ---------------------------------------------------------

id configurationWithPointSize(double size) {
    auto* c = static_cast<UIImageSymbolConfiguration*>(
        autorelease(allocInstance(lookUpClass("UIImageSymbolConfiguration"))));
    c->pointSize = size;
    return c;
}
// The weight is ignored, so symbols are drawn the same at every weight.
id configurationWithPointSizeWeight(double size, long) { return configurationWithPointSize(size); }
double configurationPointSize(UIImageSymbolConfiguration* self, SEL) { return self->pointSize; }

}  // namespace

// In points: a bitmap 120 pixels wide at scale 2 is 60 wide, and a symbol of width 1.2 at 17
// points is 20.4. If both are set the bitmap decides.
CGSize UIImage::size() const {
    if (bitmap) return {bitmap->width / scale, bitmap->height / scale};
    if (symbol) return {symbol->width * pointSize, symbol->height * pointSize};
    return {0, 0};
}

// Picks up folders added since the last call. The reference is to the live index, so later lookups
// can add to it.
const std::map<std::string, InstalledApplication>& installedApplications() {
    ApplicationIndex& index = applicationIndex();
    readNewApplicationFolders(index);
    return index.byIdentifier;
}

UIImage* asImage(id object) {
    static Class cls = nullptr;
    // Looked up again until it is found, so a call before registration does not fix a null class
    // for good.
    if (!cls) cls = lookUpClass("UIImage");
    return isKindOf(object, cls) ? static_cast<UIImage*>(object) : nullptr;
}

// Bitmap and raster are shared with the original. A caller that changes the tint or point size of
// the copy must reset its raster, or imagePixels would return the old drawing.
UIImage* copyImage(const UIImage& from) {
    UIImage* image = fresh();
    image->bitmap = from.bitmap;
    image->symbol = from.symbol;
    image->pointSize = from.pointSize;
    image->scale = from.scale;
    image->renderingMode = from.renderingMode;
    image->tint = from.tint;
    image->raster = from.raster;
    return image;
}

// The key stands for the encoded bytes alone, so tint, rendering mode and scale do not alter it.
// Symbols and images built from raw pixels have none.
std::optional<std::string> imageFileKey(id object) {
    UIImage* image = asImage(object);
    if (!image || !image->bitmap || image->symbol || image->bitmap->fileKey.empty()) return std::nullopt;
    return image->bitmap->fileKey;
}

std::optional<ImagePixels> imagePixels(id object) {
    UIImage* image = asImage(object);
    if (!image || image->empty()) return std::nullopt;
    const Bitmap* pixels = image->bitmap.get();
    if (image->symbol) {
        // Drawn once and kept in the image, which is why raster is mutable.
        if (!image->raster) {
            CGSize size = image->size();
            // Rounded up so that no edge is cut off: 20.4 points at scale 2 is 40.8, so 41 pixels.
            // The floor of 1 keeps a zero size from giving an empty surface.
            int w = std::max(1, int(std::ceil(size.width * image->scale)));
            int h = std::max(1, int(std::ceil(size.height * image->scale)));
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(surface);
            // From here on the symbol draws in points and cairo turns them into pixels.
            cairo_scale(cr, image->scale, image->scale);
            const UIColor* c = image->tint.get();
            // Without a tint the symbol is drawn in opaque black.
            cairo_set_source_rgba(cr, c ? c->red : 0, c ? c->green : 0, c ? c->blue : 0, c ? c->alpha : 1);
            image->symbol->draw(cr, size.width, size.height);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            auto raster = std::make_shared<Bitmap>();
            raster->width = w;
            raster->height = h;
            raster->rgba = straightPixels(surface);
            cairo_surface_destroy(surface);
            image->raster = std::move(raster);
        }
        pixels = image->raster.get();
    }
    return ImagePixels{pixels->width, pixels->height, image->scale, pixels->pixels()};
}

std::vector<uint8_t> straightPixels(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
            uint32_t a = p >> 24;
            uint8_t* out = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Reverses the multiplication by alpha. The earlier rounding is not recovered: 100 at
            // alpha 128 gives 100 * 255 / 128 = 199, where 200 went in. Zero alpha gives 0 and
            // avoids dividing by it, and the cap stops a colour larger than its alpha from
            // wrapping in a byte.
            auto unpremultiply = [a](uint32_t v) { return uint8_t(a ? std::min(255u, v * 255 / a) : 0); };
            out[0] = unpremultiply((p >> 16) & 0xFF);
            out[1] = unpremultiply((p >> 8) & 0xFF);
            out[2] = unpremultiply(p & 0xFF);
            out[3] = uint8_t(a);
        }
    return rgba;
}

id makeImage(int width, int height, std::vector<uint8_t> rgba, double scale) {
    // The sides are tested first, so a negative one is never cast to size_t. The length must then
    // match exactly, since pixels() does not check a bitmap that has no maker.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->rgba = std::move(rgba);
    return bitmapImage(std::move(bitmap), scale);
}

// The length cannot be checked until the maker runs, so that is left to pixels(). The maker may be
// called much later, so whatever it captures must live as long as the bitmap.
id makeImage(int width, int height, std::function<std::vector<uint8_t>()> makePixels, double scale) {
    if (width <= 0 || height <= 0) return nullptr;
    return bitmapImage(std::make_shared<Bitmap>(width, height, std::move(makePixels)), scale);
}

// Must run before any image is made, since images are allocated by looking up the class name
// registered here.
void registerImages() {
    ClassDef<UIImage>("UIImage", "NSObject")
        .classMethod<imageWithContentsOfFile>("imageWithContentsOfFile:")
        .classMethod<imageWithData>("imageWithData:")
        .classMethod<imageWithDataScale>("imageWithData:scale:")
        .classMethod<imageNamed>("imageNamed:")
        .classMethod<imageNamedInBundle>("imageNamed:inBundle:compatibleWithTraitCollection:")
        .classMethod<systemImageNamed>("systemImageNamed:")
        .classMethod<systemImageNamedWithConfiguration>("systemImageNamed:withConfiguration:")
        .classMethod<applicationIconImage>("_applicationIconImageForBundleIdentifier:format:scale:")
        .method<initWithContentsOfFile>("initWithContentsOfFile:")
        .method<initWithData>("initWithData:")
        .method<imageSize>("size")
        .method<imageScale>("scale")
        .method<renderingMode>("renderingMode")
        .method<isSymbolImage>("isSymbolImage")
        .method<withRenderingMode>("imageWithRenderingMode:")
        .method<withTintColor>("imageWithTintColor:")
        .method<withTintColorAndMode>("imageWithTintColor:renderingMode:")
        .method<withConfiguration>("imageWithConfiguration:")
        .method<withConfiguration>("imageByApplyingSymbolConfiguration:")
        .method<imageDescription>("description");

    // Registered before the symbol configuration, which names it as its superclass.
    ClassDef<Object>("UIImageConfiguration", "NSObject");
    ClassDef<UIImageSymbolConfiguration>("UIImageSymbolConfiguration", "UIImageConfiguration")
        .classMethod<configurationWithPointSize>("configurationWithPointSize:")
        .classMethod<configurationWithPointSizeWeight>("configurationWithPointSize:weight:")
        .method<configurationPointSize>("pointSize");
}

}  // namespace ui
