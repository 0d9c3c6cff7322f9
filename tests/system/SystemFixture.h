// The home screen booted with the tweak and chosen settings, as the module
// tests have it, and ways to look at the system surfaces it then shows: the
// power-down screen's slider, the switcher's cards, the device's requests.
#pragma once

#include <unistd.h>

#include <cmath>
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

inline json frameJSON(CGRect f) { return {f.origin.x, f.origin.y, f.size.width, f.size.height}; }

// What the open switcher shows: per card its app, the header's name, the
// alpha the name is drawn at and the frame its icon was given; the banner.
inline json switcherLook() {
    json cards = json::array();
    for (id card : systemsurfaces::switcherCards()) {
        id header = send<id>(card, "headerView"_sel);
        id title = send<id>(header, "titleLabel"_sel);
        id icon = ns::ivar(send<id>(header, "iconImageContainerView"_sel), "_imageView");
        cards.push_back({{"app", ns::text(send<id>(card, "bundleIdentifier"_sel))},
                         {"name", ns::text(send<id>(title, "text"_sel))},
                         {"nameAlpha", send<double>(title, "alpha"_sel)},
                         {"iconFrame", frameJSON(send<CGRect>(icon, "frame"_sel))},
                         {"hasIcon", send<id>(icon, "image"_sel) != nullptr}});
    }
    id banner = systemsurfaces::switcherSuggestionBanner();
    return {{"cards", cards},
            {"banner", banner ? json{{"hidden", send<bool>(banner, "isHidden"_sel)},
                                     {"app", ns::text(send<id>(banner, "bundleIdentifier"_sel))}}
                              : json(nullptr)}};
}

// ---- motion and animation ----------------------------------------------------------------------

inline double getDouble(id object, const char* getter) { return send<double>(object, selector(getter)); }

inline id homeWallpaper() { return liveInstances(lookUpClass("SBFStaticWallpaperView")).front(); }

// What the animation and motion settings answer, and every parallax query.
inline json motionReadings() {
    id switcher = systemsurfaces::switcherAnimationSettings();
    id coverSheet = systemsurfaces::coverSheetTransitionSettings();
    id wake = systemsurfaces::wakeAnimationSettings();
    id parallax = systemsurfaces::parallaxSettings();
    id plain = autorelease(send<id>(send<id>(lookUpClass("SBFAnimationSettings"), "alloc"_sel), "init"_sel));
    id preview = autorelease(send<id>(send<id>(lookUpClass("SBSUIWallpaperPreviewViewController"), "alloc"_sel), "init"_sel));
    id options = send<id>(homeWallpaper(), "wallpaperOptions"_sel);
    Class engine = lookUpClass("_UIMotionEffectEngine");
    id anEngine = autorelease(send<id>(send<id>(engine, "alloc"_sel), "init"_sel));
    auto yes = [](id receiver, const char* query) { return send<bool>(receiver, selector(query)); };
    return {{"wallpaperScale", getDouble(switcher, "wallpaperScaleInSwitcher")},
            {"homeScreenScale", getDouble(switcher, "homeScreenScaleInSwitcher")},
            {"emptyDelay", getDouble(switcher, "emptySwitcherDismissDelay")},
            {"response", getDouble(send<id>(switcher, "presentationSettings"_sel), "response")},
            {"speeds", {getDouble(switcher, "speed"), getDouble(coverSheet, "speed"), getDouble(wake, "speed"), getDouble(plain, "speed")}},
            {"wake", {getDouble(wake, "backlightFadeDuration"), getDouble(wake, "screenMultiplierForWake"),
                      getDouble(wake, "screenMultiplierForLiftToWake")}},
            {"iconsFlyIn", yes(coverSheet, "iconsFlyIn")},
            {"parallax",
             {{"options.parallaxEnabled", yes(options, "parallaxEnabled")},
              {"SBFWallpaperView._allowsParallax", yes(lookUpClass("SBFWallpaperView"), "_allowsParallax")},
              {"SBFWallpaperView._shouldScaleForParallax", yes(lookUpClass("SBFWallpaperView"), "_shouldScaleForParallax")},
              {"wallpaper.parallaxEnabled", yes(homeWallpaper(), "parallaxEnabled")},
              {"SBFStaticWallpaperView._allowsParallax", yes(lookUpClass("SBFStaticWallpaperView"), "_allowsParallax")},
              {"SBFScrollableStaticWallpaperView._shouldScaleForParallax",
               yes(lookUpClass("SBFScrollableStaticWallpaperView"), "_shouldScaleForParallax")},
              {"preview.motionEnabled", yes(preview, "motionEnabled")},
              {"slideEnabled", yes(parallax, "slideEnabled")},
              {"tiltEnabled", yes(parallax, "tiltEnabled")},
              {"increaseEnabled", yes(parallax, "increaseEnabled")},
              {"engine.notSuspended", !yes(anEngine, "_isSuspended")},
              {"engine._motionEffectsSupported", yes(engine, "_motionEffectsSupported")},
              {"engine._motionEffectsEnabled", yes(engine, "_motionEffectsEnabled")}}}};
}

inline id firstHomeIconView() {
    id page = springboard_tests::page(0);
    return ns::objectAt(send<id>(page, "iconViews"_sel), 0);
}

inline CATransform3D transformOf(id view) { return send<CATransform3D>(send<id>(view, "layer"_sel), "transform"_sel); }

inline double iconScale() { return transformOf(firstHomeIconView()).m11; }

// The angle the first icon's image is turned by, in radians.
inline double iconRotation() {
    CATransform3D t = transformOf(send<id>(firstHomeIconView(), "iconImageView"_sel));
    return std::atan2(t.m12, t.m11);
}

// How long the backlight takes to come fully on after a wake, to a hundredth of a second.
inline double backlightFadeTime(bool liftToWake) {
    systemsurfaces::wakeScreen(liftToWake);
    double waited = 0;
    while (systemsurfaces::backlightLevel() < 1 && waited < 10) {
        ns::advanceClock(0.01);
        waited += 0.01;
    }
    return waited;
}

inline id previewWallpaper(id preview) { return ns::objectAt(send<id>(send<id>(preview, "view"_sel), "subviews"_sel), 0); }

// The wallpaper's image: its zoom, and how far it slid across and down.
inline json wallpaperShift(id wallpaper) {
    CATransform3D t = transformOf(ns::objectAt(send<id>(wallpaper, "subviews"_sel), 0));
    return {t.m11, t.m41, t.m42};
}

inline json iconsShift() {
    CATransform3D t = transformOf(send<id>(springboard_tests::rootFolderView(), "scrollView"_sel));
    return {t.m41, t.m42};
}

// ---- system behaviour --------------------------------------------------------------------------

// The titles of the alerts shown so far, oldest first.
inline json alertTitles() {
    json titles = json::array();
    for (id alert : ui::presentedAlerts()) titles.push_back(ns::text(send<id>(alert, "title"_sel)));
    return titles;
}

inline std::string visibleAlert() {
    id item = send<id>(send<id>(lookUpClass("SBAlertItemsController"), "sharedInstance"_sel), "visibleAlertItem"_sel);
    return item ? ns::text(send<id>(item, "title"_sel)) : "";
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
    // The same in another process, booted after `before` ran in its child.
    json runIn(const std::string& process, Settings settings, const std::function<json()>& look,
               const std::function<void()>& before = {}) const {
        bool switchGiven = false;
        for (auto& [key, value] : settings) switchGiven |= key == "kARDEnabled";
        if (!switchGiven) settings.emplace_back("kARDEnabled", testing_device::boolean(true));
        device.writeSettings(settings);
        return json::parse(device.inChild([&] {
            alarm(60);
            if (before) before();
            sim::bootProcess(*sim::presetProcess(process));
            AutoreleasePool pool;
            return look().dump();
        }));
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
