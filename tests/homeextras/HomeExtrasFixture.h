// What the tests of folders, the App Library, home-screen behaviour and the
// icon context menu share: the home screen booted with the tweak and chosen
// settings (HomeModules), the surfaces driven as the user would
// (HomeSurfaces.h), small readers of views, and rendered screens read back
// pixel by pixel, in points.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Device.h"
#include "HomeSurfaces.h"
#include "SpringBoard.h"
#include "UIKitPlatform.h"
#include "modules/HomeModuleFixture.h"

namespace home_extras {

using namespace home_modules;
using testing_device::boolean;
using testing_device::integer;
using testing_device::strings;

// As HomeModules::withTweak, on another of the device's profiles.
class HomeExtras : public HomeModules {
protected:
    json onProfile(const std::string& profile, Settings settings, const std::function<json()>& look) const {
        bool switchGiven = false;
        for (auto& [key, value] : settings) switchGiven |= key == "kARDEnabled";
        if (!switchGiven) settings.emplace_back("kARDEnabled", testing_device::boolean(true));
        device.writeSettings(settings);
        return json::parse(device.inChild([&] {
            device::state().profile = profile;
            sim::bootProcess(testing_device::springBoard());
            AutoreleasePool pool;
            return look().dump();
        }));
    }

    std::string pathFor(const std::string& name) const { return (device.root() / name).string(); }
};

inline const Settings kStock{{"kARDEnabled", testing_device::boolean(false)}};

inline id iconManager() { return send<id>(iconController(), "iconManager"_sel); }
inline id librarySearch() { return send<id>(libraryController(), "searchController"_sel); }

inline bool hidden(id view) { return send<bool>(view, "isHidden"_sel); }

inline json frameOf(id view) {
    CGRect f = send<CGRect>(view, "convertRect:toView:"_sel, send<CGRect>(view, "bounds"_sel), static_cast<id>(nullptr));
    return {f.origin.x, f.origin.y, f.size.width, f.size.height};
}

// The home screen's window drawn as it stands, whatever page it shows.
inline bool drawScreen(const std::string& hostPath) {
    return ui::renderToPNG(send<id>(iconController(), "window"_sel), hostPath, 3);
}

// A rendered screen of the phone (3 pixels a point), read in points.
class Screen {
public:
    explicit Screen(const std::filesystem::path& file) : surface_(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Screen() { cairo_surface_destroy(surface_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

    struct RGB {
        int r, g, b;
        int distance(RGB o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }
        int brightness() const { return (r + g + b) / 3; }
    };

    RGB at(double x, double y) const {
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        int px = std::clamp(int(x * kScale), 0, cairo_image_surface_get_width(surface_) - 1);
        int py = std::clamp(int(y * kScale), 0, cairo_image_surface_get_height(surface_) - 1);
        uint32_t p = reinterpret_cast<const uint32_t*>(data + py * cairo_image_surface_get_stride(surface_))[px];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }

    // The brightest pixel of a band of points, to find text drawn in it.
    int brightestIn(double x0, double y0, double x1, double y1) const {
        int best = 0;
        for (double y = y0; y < y1; y += 1.0 / kScale)
            for (double x = x0; x < x1; x += 1.0 / kScale) best = std::max(best, at(x, y).brightness());
        return best;
    }

private:
    static constexpr double kScale = 3;
    cairo_surface_t* surface_;
};

}  // namespace home_extras
