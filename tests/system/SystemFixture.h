// The home screen booted with the tweak and chosen settings, as the module
// tests have it, and ways to look at the system surfaces it then shows: the
// power-down screen's slider, the switcher's cards, the device's requests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "Device.h"
#include "RunLoop.h"
#include "UIKitPlatform.h"
#include "modules/HomeModuleFixture.h"
#include "system/SystemSurfaces.h"

namespace system_tests {

using home_modules::HomeModules;
using home_modules::json;
using home_modules::Settings;
using testing_device::boolean;
using testing_device::integer;
using testing_device::real;
using testing_device::text;
using namespace rt;

inline constexpr const char* kModeTablePath = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/ZuzedOde.plist";

inline std::string describe(id object) { return object ? ns::text(ns::description(object)) : "nil"; }

// The system symbol an image draws, or "" for an image that is not one (or none).
inline std::string symbolOf(id image) {
    std::smatch found;
    std::string description = describe(image);
    return std::regex_search(description, found, std::regex(R"(system: ([^)]+)\))")) ? found[1].str() : "";
}

inline std::string colourNamed(const char* factory) { return describe(send<id>(lookUpClass("UIColor"), selector(factory))); }

// What an action slider shows: its track text, the symbol on its knob, the
// knob image's tint (its own, or the one it inherits) and rendering mode,
// and the slider's alpha.
inline json sliderLook(id slider) {
    id knobImage = ns::ivar(slider, "_knobImageView");
    id image = send<id>(knobImage, "image"_sel);
    return {{"text", ns::text(send<id>(slider, "trackText"_sel))},
            {"symbol", symbolOf(image)},
            {"mode", image ? send<long>(image, "renderingMode"_sel) : -1},
            {"tint", describe(send<id>(knobImage, "tintColor"_sel))},
            {"alpha", send<double>(slider, "alpha"_sel)}};
}

// The power requests the device has heard, in order.
inline json powerRequests() {
    json actions = json::array();
    for (const device::PowerRequest& r : device::state().powerRequests) actions.push_back(r.action);
    return actions;
}

class SystemModules : public HomeModules {
protected:
    // As withTweak, with a reaper in the child: a loop that never comes to
    // rest fails the case instead of hanging it.
    json run(Settings settings, const std::function<json()>& look) const {
        return withTweak(std::move(settings), [&] {
            alarm(60);
            return look();
        });
    }
    void writeModeTable(const std::string& plistXML) const {
        std::ofstream(device.hostPath(kModeTablePath), std::ios::trunc) << plistXML;
    }
    void removeModeTable() const { std::filesystem::remove(device.hostPath(kModeTablePath)); }
};

// A mode table of the given entries: name, index, symbol, colour, text.
struct ModeEntry {
    const char* name;
    int index;
    const char* symbol;
    const char* colour;
    const char* text;
};

inline std::string modeTableXML(std::initializer_list<ModeEntry> entries) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
)";
    for (const ModeEntry& e : entries)
        xml += std::string("<key>") + e.name + "</key><dict><key>index</key><integer>" + std::to_string(e.index) +
               "</integer><key>symbol</key><string>" + e.symbol + "</string><key>color</key><string>" + e.colour +
               "</string><key>string</key><string>" + e.text + "</string><key>enabled</key><true/></dict>\n";
    return xml + "</dict></plist>\n";
}

}  // namespace system_tests
