// The pages' surfaces and the roads to them (see PageSurface.h).
#include "PageSurface.h"

#include <vector>

#include "Device.h"

namespace studio {

namespace {

using nlohmann::json;

struct Size {
    double width, height;
};

json tapLabel(const char* label, double seconds = 0.05) {
    return {{"request", "tap"}, {"label", label}, {"duration", seconds}};
}
json swipe(double x1, double y1, double x2, double y2, double seconds = 0.3) {
    return {{"request", "swipe"}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"duration", seconds}};
}
json button(const char* which, double seconds = 0.1) { return {{"request", "button"}, {"button", which}, {"duration", seconds}}; }

// Up from the bottom edge: unlocks, or (held) opens the switcher.
json homeGesture(Size s, double seconds = 0.3) { return swipe(s.width / 2, s.height - 4, s.width / 2, s.height / 2, seconds); }
json nextPage(Size s) { return swipe(s.width * 0.77, s.height / 2, s.width * 0.26, s.height / 2); }

std::vector<json> openApp(const char* label) { return {tapLabel(label)}; }

bool flag(const json& state, const char* name) { return state.is_object() && state.value(name, false); }

bool homeShown(const json& s) {
    return s.value("foreground", "") == "SpringBoard" && !flag(s, "locked") && !flag(s, "powerDown") &&
           !flag(s, "switcher") && !flag(s, "openFolder") && !flag(s, "contextMenu") && !flag(s, "search") &&
           !flag(s, "today") && !flag(s, "controlCenter");
}

// A surface and the steps to it from the home screen's first page, unlocked.
struct Road {
    const char* surface;
    std::function<bool(const json& state)> shown;
    std::function<std::vector<json>(Size)> steps;
};

Road appRoad(const char* surface, const char* label, const char* process) {
    return {surface,
            [process](const json& s) { return s.value("foreground", "") == process && !flag(s, "locked"); },
            [label](Size) { return openApp(label); }};
}

const std::vector<Road>& roads() {
    static const std::vector<Road> all{
        {"home", homeShown, [](Size) { return std::vector<json>{}; }},
        {"lock", [](const json& s) { return flag(s, "locked") && !flag(s, "powerDown"); },
         [](Size) { return std::vector<json>{button("side")}; }},
        {"folder", [](const json& s) { return flag(s, "openFolder"); },
         [](Size s) { return std::vector<json>{nextPage(s), tapLabel("Utilities")}; }},
        // past the last page of icons, however many the layout makes
        {"appLibrary", nullptr, [](Size s) { return std::vector<json>(4, nextPage(s)); }},
        {"iconMenu", [](const json& s) { return flag(s, "contextMenu"); },
         [](Size) { return std::vector<json>{tapLabel("Mail", 0.8)}; }},
        // down from the top-right edge
        {"controlCenter", [](const json& s) { return flag(s, "controlCenter"); },
         [](Size s) { return std::vector<json>{swipe(s.width - 50, 8, s.width - 50, s.height * 0.47)}; }},
        {"powerDown", [](const json& s) { return flag(s, "powerDown"); },
         [](Size) { return std::vector<json>{button("side", 2.5)}; }},
        // apps opened first, so that the switcher has cards to show
        {"switcher", [](const json& s) { return flag(s, "switcher"); },
         [](Size s) {
             return std::vector<json>{tapLabel("Messages"), button("home"), tapLabel("Safari"), button("home"),
                                      homeGesture(s, 1.2)};
         }},
        appRoad("messages", "Messages", "MobileSMS"),
        appRoad("phone", "Phone", "MobilePhone"),
        appRoad("safari", "Safari", "MobileSafari"),
        appRoad("settings", "Settings", "Preferences"),
    };
    return all;
}

const Road* roadTo(const std::string& surface) {
    for (const Road& road : roads())
        if (surface == road.surface) return &road;
    return nullptr;
}

// Which surface each page of the pane is about, by its controller.
struct PageAbout {
    const char* controller;
    const char* surface;
};

constexpr PageAbout kPages[] = {
    {"ARDRootVC", "home"},
    {"ARDSpringBoardVC", "home"},
    {"ARDLayoutOptionsVC", "home"},
    {"ARDDockOptionsVC", "home"},
    {"ARDIconOptionsVC", "home"},
    {"ARDFolderOptionsVC", "folder"},
    {"ARDAppLibraryVC", "appLibrary"},
    {"ARDForceTouchOptionsVC", "iconMenu"},
    {"ARDAppListController", "home"},
    {"ARDLockScreenVC", "lock"},
    {"ARDCustomizeVC", "lock"},
    {"ARDDesignVC", "lock"},
    {"ARDTimeOptionsVC", "lock"},
    {"ARDDateOptionsVC", "lock"},
    {"ARDWeatherOptionsVC", "lock"},
    {"ARDFaceIDOptionsVC", "lock"},
    {"ARDControlCenterVC", "controlCenter"},
    {"ARDStatusBarVC", "home"},
    {"ARDIndicatorOptionsVC", "home"},
    {"ARDPowerMenuVC", "powerDown"},
    {"ARDAppSwitcherVC", "switcher"},
    {"ARDSystemWideVC", "home"},
    {"ARDAnimationsVC", "home"},
    {"ARDAppOptionsVC", "home"},
    {"ARDMessagesAppVC", "messages"},
    {"ARDPhoneAppVC", "phone"},
    {"ARDSafariAppVC", "safari"},
    {"ARDSettingsAppVC", "settings"},
};

Size screenOf(const json& state) {
    std::string profile = state.contains("device") && state["device"].is_object() ? state["device"].value("profile", "") : "";
    device::Screen screen = device::screenForProfile(profile).value_or(*device::screenForProfile("iphone"));
    return {screen.width, screen.height};
}

// From wherever the device is to its home screen, unlocked, in a few steps.
json goHome(const AskDevice& ask, json state, Size s) {
    for (int step = 0; step < 6; ++step) {
        if (!state.value("on", true)) ask({{"request", "boot"}});
        else if (flag(state, "powerDown")) ask(tapLabel("Cancel"));
        else if (flag(state, "locked")) ask(homeGesture(s));
        else if (!homeShown(state)) ask(button("home"));
        else break;
        state = ask({{"request", "state"}});
    }
    return state;
}

}  // namespace

std::optional<std::string> surfaceOfPage(const std::string& controller) {
    for (const PageAbout& page : kPages)
        if (controller == page.controller) return page.surface;
    return std::nullopt;
}

bool isSurface(const std::string& surface) { return roadTo(surface) != nullptr; }

void bringTo(const std::string& surface, const AskDevice& ask) {
    const Road* road = roadTo(surface);
    if (!road) return;
    // A notice the system put up (a beta expiring, the SIM locked) is put
    // away, over the surface or once the device is unlocked, where it may come up.
    json putAway{{"request", "alertAction"}, {"title", "OK"}};
    json state = ask({{"request", "state"}});
    if (road->shown && road->shown(state)) {
        ask(putAway);
        return;
    }
    Size s = screenOf(state);
    goHome(ask, state, s);
    ask(putAway);
    ask(button("home"));  // the first page, from another page or the App Library
    for (const json& step : road->steps(s)) ask(step);
}

}  // namespace studio
