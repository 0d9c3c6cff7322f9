// Booting a stock app or the Settings app with the tweak injected and chosen
// settings, in a child process of its own, and looking at what the app then
// shows: controllers, cells, labels and colours, all reached by message, and
// rendered screens read pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Apps.h"
#include "Device.h"
#include "Foundation.h"
#include "TestDevice.h"
#include "UIKit.h"
#include "UIKitPlatform.h"

typedef struct _cairo_surface cairo_surface_t;

namespace settingsapp_tests {

using json = nlohmann::json;
using namespace rt;
using testing_device::boolean;
using testing_device::integer;
using testing_device::TestDevice;

using Settings = std::vector<std::pair<std::string, TestDevice::Value>>;

// The device clock of the tests: Friday 2026-12-18 15:45:00 UTC, and moments around it.
constexpr double kNow = 1797608700;
constexpr double kTodayAt1405 = 1797602700;
constexpr double kYesterdayAt0930 = 1797499800;
constexpr double kTuesdayAt1110 = 1797333000;  // 2026-12-15
constexpr double kDecember8At2015 = 1796760900;

class AppTest : public ::testing::Test {
protected:
    // Boots the process with the tweak injected; the master switch is on
    // unless the settings say otherwise. `before` runs in the child first
    // (device facts, content files); `look` once the app has launched.
    json inApp(const std::string& process, Settings settings, const std::function<json()>& look,
               const std::function<void()>& before = {}) const {
        bool switchGiven = false;
        for (auto& [key, value] : settings) switchGiven |= key == "kARDEnabled";
        if (!switchGiven) settings.emplace_back("kARDEnabled", testing_device::boolean(true));
        device.writeSettings(settings);
        return json::parse(device.inChild([&] {
            device::setNow(kNow);
            if (before) before();
            sim::bootProcess(*sim::presetProcess(process));
            AutoreleasePool pool;
            return look().dump();
        }));
    }

    // With the tweak off: the app as the platform alone shows it.
    json stockApp(const std::string& process, const std::function<json()>& look,
                  const std::function<void()>& before = {}) const {
        return inApp(process, {{"kARDEnabled", boolean(false)}}, look, before);
    }

    std::string pngPath(const std::string& name) const { return (device.root() / (name + ".png")).string(); }

    TestDevice device;
};

// ---- in the child -----------------------------------------------------------------------

// The device's language and region for this process.
inline void setLocale(const std::string& locale) { device::state().locale = locale; }

// Writes a property list to a device path (Foundation comes up first).
void writePlist(const std::string& devicePath, const std::function<id()>& make);

inline std::string describe(id object) { return object ? ns::text(ns::description(object)) : "nil"; }

// The colour the support library makes of a hex text, described.
inline std::string hexColour(const char* hex) {
    return describe(send<id>(lookUpClass("LUMColorUtils"), "colorFromHex:"_sel, ns::str(hex)));
}

inline id rootController() { return send<id>(ui::keyWindow(), "rootViewController"_sel); }

inline std::string className(id object) { return object ? rt::className(classOf(object)) : ""; }

// The views of a tree, depth first, that are of the named class.
std::vector<id> viewsOfClass(id root, const char* name);

// ---- the Settings app ----------------------------------------------------------------------

// The rows a list controller holds: identifier, name and cell type, and for
// each the index of its object among the distinct objects of the list, so
// that one object put at several places shows the same index.
json settingsRows(id listController);
std::vector<std::string> settingsIdentifiers(id listController);

// Writes a text file into the device root at a device path (in the parent).
void writeDeviceFile(const TestDevice& device, const std::string& devicePath, const std::string& text);

// ---- pictures -------------------------------------------------------------------------------

struct Colour {
    int red, green, blue;
    bool near(const Colour& other, int tolerance = 12) const;
};
std::ostream& operator<<(std::ostream& out, const Colour& c);

// A rendered screen, read in points at the screen's scale.
class Picture {
public:
    Picture(const std::string& path, double scale);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const;
    Colour at(double x, double y) const;
    // Rows (in points) between top and bottom where some pixel between left and
    // right differs clearly from the background colour, grouped into bands
    // of consecutive rows: the lines of text drawn there.
    std::vector<std::pair<double, double>> inkBands(double left, double right, double top, double bottom,
                                                    Colour background) const;

private:
    cairo_surface_t* surface_;
    double scale_;
};

}  // namespace settingsapp_tests
