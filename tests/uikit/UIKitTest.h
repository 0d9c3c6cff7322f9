// The fixture every UI framework test starts from: a fresh device root in a
// temporary folder, a fixed device clock, the framework registered, and
// helpers that make views by message and read rendered pixels.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Device.h"
#include "Foundation.h"
#include "Render.h"
#include "UIKit.h"
#include "UIKitPlatform.h"

namespace uikit_tests {

namespace fs = std::filesystem;
using namespace rt;

inline fs::path makeTemporaryRoot() {
    std::string pattern = (fs::temp_directory_path() / "arduikit-XXXXXX").string();
    // mkdtemp writes the folder's final name over the X's in place, so it needs the string's own
    // buffer, and the same string is then the path to return.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

class UIKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root and the clock are set before the framework registers, so anything read during
        // registration already comes from this test's device.
        root = makeTemporaryRoot();
        device::setRoot(root);
        device::setNow(1'700'000'000);
        ui::registerUIKit();
    }
    void TearDown() override {
        // The pool is drained while the folder still exists, so objects that die here can still
        // reach their files.
        pool.drain();
        std::error_code ec;
        // With an error code given, a failed removal does not throw, and leftovers in the
        // temporary folder do not fail the test.
        fs::remove_all(root, ec);
    }

    // "new" hands over a reference and the innermost pool takes it, so callers never release the
    // result. An object that must outlive that pool needs a Ref.
    static id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }
    static id view(const char* cls, CGRect frame) {
        return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
    }
    static id color(double r, double g, double b, double a = 1) {
        return send<id>(lookUpClass("UIColor"), "colorWithRed:green:blue:alpha:"_sel, r, g, b, a);
    }
    static void add(id parent, id child) { send(parent, "addSubview:"_sel, child); }
    static CGRect frameOf(id v) { return send<CGRect>(v, "frame"_sel); }

    fs::path root;
    AutoreleasePool pool;
};

// Rendered pixels, read back un-premultiplied.
class Pixels {
public:
    Pixels(id view, double scale) : surface_(ui::renderToSurface(ui::asView(view), scale)), scale_(scale) {}
    ~Pixels() { cairo_surface_destroy(surface_); }
    // The destructor destroys the surface, so a copy would destroy it a second time.
    Pixels(const Pixels&) = delete;

    struct RGBA {
        int r, g, b, a;
    };
    // The pixel under a point, in the rendered view's coordinates.
    RGBA at(double x, double y) const {
        // Points become pixels by scaling and dropping the fraction: x = 10.4 at scale 3 is column
        // 31. The point has to lie inside the rendered view, as nothing here checks it.
        int px = int(x * scale_), py = int(y * scale_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        // The stride counts bytes and may include padding, so the row is found on the byte pointer
        // before the cast to 32-bit pixels.
        uint32_t p = reinterpret_cast<const uint32_t*>(data + py * cairo_image_surface_get_stride(surface_))[px];
        int a = int(p >> 24);
        // Colours are stored multiplied by alpha: 64 at alpha 128 reads back as 64 * 255 / 128 =
        // 127. A clear pixel gives 0, which also avoids dividing by zero.
        auto un = [a](uint32_t v) { return a ? int(std::min(255u, v * 255 / unsigned(a))) : 0; };
        return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), a};
    }
    // Sizes are in pixels, not in the points that at() takes.
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }

private:
    cairo_surface_t* surface_;
    double scale_;
};

// The tolerance holds for each channel on its own and absorbs the rounding of blending and of
// undoing the alpha.
inline bool near(Pixels::RGBA p, int r, int g, int b, int a = 255, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance &&
           std::abs(p.a - a) <= tolerance;
}

inline std::string str(Pixels::RGBA p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

}  // namespace uikit_tests
