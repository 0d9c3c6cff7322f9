// The fixture's helpers (see AppsFixture.h).
#include "AppsFixture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <cstdlib>
#include <ostream>

#include "PropertyList.h"
#include "Registration.h"

namespace settingsapp_tests {

// Foundation is registered before make runs, so make may build Foundation objects. The ASSERT
// lines return from this function only; the caller carries on after a failed write.
void writePlist(const std::string& devicePath, const std::function<id()>& make) {
    ns::registerFoundation();
    AutoreleasePool pool;
    // The object is built here, inside the pool, which is why callers pass a function and not a
    // finished object.
    auto bytes = ns::writePropertyList(make(), ns::PlistFormat::binary);
    ASSERT_FALSE(bytes.empty()) << devicePath;
    ASSERT_TRUE(ns::writeFileAtomically(devicePath, bytes)) << devicePath;
}

namespace {
// Appends the view before its descendants and descends into a match too, so a match nested in
// another is also listed.
void collect(id view, Class cls, std::vector<id>& out) {
    if (isKindOf(view, cls)) out.push_back(view);
    id subviews = send<id>(view, "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(subviews); ++i) collect(ns::objectAt(subviews, i), cls, out);
}
}  // namespace

// A class name unknown to this process gives an empty list, just as a tree without such views
// does.
std::vector<id> viewsOfClass(id root, const char* name) {
    std::vector<id> out;
    if (Class cls = lookUpClass(name)) collect(root, cls, out);
    return out;
}

json settingsRows(id list) {
    json rows = json::array();
    std::vector<id> seen;
    id specifiers = ivarObject(list, "_specifiers");
    for (unsigned long i = 0; i < ns::count(specifiers); ++i) {
        id s = ns::objectAt(specifiers, i);
        auto at = std::find(seen.begin(), seen.end(), s);
        // Taking the iterator that insert returns keeps the index below valid even when the vector
        // reallocates. Specifiers A, B, A get the object numbers 0, 1, 0.
        if (at == seen.end()) at = seen.insert(seen.end(), s);
        rows.push_back({{"id", ns::text(send<id>(s, "identifier"_sel))},
                        {"name", ns::text(send<id>(s, "name"_sel))},
                        {"cell", send<long>(s, "cellType"_sel)},
                        {"object", at - seen.begin()}});
    }
    return rows;
}

std::vector<std::string> settingsIdentifiers(id list) {
    std::vector<std::string> ids;
    for (const json& row : settingsRows(list)) ids.push_back(row["id"]);
    return ids;
}

void writeDeviceFile(const TestDevice& device, const std::string& devicePath, const std::string& text) {
    // The leading slash is dropped because joining an absolute path would discard the root. The
    // device path must therefore be absolute and not empty.
    std::filesystem::path to = device.root() / devicePath.substr(1);
    std::filesystem::create_directories(to.parent_path());
    std::ofstream(to) << text;
}

// Each channel is compared by itself, and a difference equal to the tolerance still counts as
// near.
bool Colour::near(const Colour& o, int tolerance) const {
    return std::abs(red - o.red) <= tolerance && std::abs(green - o.green) <= tolerance && std::abs(blue - o.blue) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "rgb(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// Cairo returns an error surface, not null, when the file can't be read, so ok() and the
// destructor can use surface_ either way.
Picture::Picture(const std::string& path, double scale)
    : surface_(cairo_image_surface_create_from_png(path.c_str())), scale_(scale) {}

Picture::~Picture() { cairo_surface_destroy(surface_); }

bool Picture::ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

// Points are floored to pixels: at scale 3, x = 10.5 reads column 31. A point outside the picture
// gives -1 in all channels.
Colour Picture::at(double x, double y) const {
    int px = int(std::floor(x * scale_)), py = int(std::floor(y * scale_));
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    if (!ok() || px < 0 || py < 0 || px >= w || py >= h) return {-1, -1, -1};
    const unsigned char* row = cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_);
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[px];
    int a = int(pixel >> 24);
    // Undoes cairo's premultiplied alpha: a stored 64 at alpha 128 becomes 127.5, rounded to 128.
    // Alpha 0 gives 0 instead of a division by zero.
    auto channel = [a](uint32_t v) { return a ? int(std::lround(double(v & 0xff) * 255.0 / a)) : 0; };
    return {channel(pixel >> 16), channel(pixel >> 8), channel(pixel)};
}

std::vector<std::pair<double, double>> Picture::inkBands(double left, double right, double top, double bottom,
                                                        Colour background) const {
    std::vector<std::pair<double, double>> bands;
    bool inBand = false;
    for (int py = int(top * scale_); py < int(bottom * scale_); ++py) {
        bool ink = false;
        // One pixel with a channel more than 60 away from the background makes the whole row ink,
        // and the scan of that row stops there.
        for (int px = int(left * scale_); px < int(right * scale_) && !ink; ++px)
            ink = !at(px / scale_, py / scale_).near(background, 60);
        // A band opens with no height and the next line extends it past the current row, so its
        // end is exclusive: at scale 2, ink in rows 20 to 29 gives 10 to 15.
        if (ink && !inBand) bands.emplace_back(py / scale_, py / scale_);
        if (ink) bands.back().second = (py + 1) / scale_;
        inBand = ink;
    }
    return bands;
}

}  // namespace settingsapp_tests
