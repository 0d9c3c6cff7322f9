// A serving process of the running device (see Serve.h): touches go to the
// platform's touch delivery, buttons and motion to the home screen's own
// responses, facts to the device state and the announcements the platform
// makes of them; frames and descriptions read the windows shown.
#include "Serve.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Describe.h"
#include "Device.h"
#include "Exception.h"
#include "Foundation.h"
#include "HomeSurfaces.h"
#include "LoadReport.h"
#include "Notify.h"
#include "RunLoop.h"
#include "SpringBoard.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "Values.h"
#include "controlcenter/ControlCenter.h"
#include "controlcenter/StatusBar.h"
#include "lockscreen/LockScreen.h"
#include "notifications/Notifications.h"
#include "system/SystemSurfaces.h"

namespace sim {

using nlohmann::json;
using namespace rt;

namespace {

// Thrown by the handlers below for a request that is well formed but cannot be carried out.
// handleServeRequest catches it and answers with the message, so the process goes on serving.
struct Refused {
    std::string message;
};

bool isHomeScreen() { return device::process().name == "SpringBoard"; }

// Null in a process that has no SBIconController class, so callers test the result before they
// send it anything.
id iconManager() {
    Class controller = lookUpClass("SBIconController");
    return controller ? send<id>(send<id>(controller, "sharedInstance"_sel), "iconManager"_sel) : nullptr;
}

// The clock only moves forward: with the device at 100.0, a request stamped 102.5 advances it by
// 2.5. A stamp that is equal or earlier leaves the clock alone and turns the run loop once.
void moveClockTo(double now) {
    double ahead = now - device::now();
    if (ahead > 0) ns::advanceClock(ahead);
    else ns::runLoopOnce();
}

// ---- buttons and motion ------------------------------------------------------------

// Back to the first page, closing whatever stands over the pages.
void goHome() {
    id manager = iconManager();
    if (!manager) return;
    systemsurfaces::dismissPowerDown();
    systemsurfaces::dismissSwitcher();
    if (send<id>(manager, "contextMenuView"_sel)) send(manager, "dismissContextMenuAnimated:"_sel, true);
    if (send<bool>(manager, "hasOpenFolder"_sel)) send(manager, "closeFolderAnimated:"_sel, true);
    springboard::closeAppLibraryCategory();
    if (send<bool>(manager, "isSpotlightPresented"_sel)) send(manager, "dismissSpotlightAnimated:"_sel, true);
    if (send<bool>(manager, "isTodayOverlayPresented"_sel)) send(manager, "dismissTodayOverlayAnimated:"_sel, true);
    springboard::scrollHomeScreen(0);
    controlcenter::returnToHomeScreen();
    systemsurfaces::setHomeScreenEditing(false);
}

// The side button: a press locks an unlocked device and wakes a locked one;
// held, it brings up the power-down screen.
void sideButton(bool held) {
    if (held) return systemsurfaces::presentPowerDown();
    if (lockscreen::isLocked()) return systemsurfaces::wakeScreen(false);
    controlcenter::dismissControlCenter();
    systemsurfaces::pressLockButton();
}

// The swipe up from the bottom edge of the lock screen, with the owner's
// face seen; over Control Center it closes Control Center only.
void swipeUpFromBottomEdge() {
    if (controlcenter::controlCenterPresented()) return controlcenter::dismissControlCenter();
    systemsurfaces::unlockAsOwner();
}

// The switcher with a card for each app the driver says runs, most recent
// first, and the suggestion the canned switcher shows; without a list, the
// canned one.
void presentSwitcher(const json& r) {
    if (!r.contains("apps")) return systemsurfaces::presentSwitcher();
    std::vector<systemsurfaces::SwitcherApp> apps;
    for (const json& app : r["apps"]) apps.push_back({app.at("bundleIdentifier"), app.value("snapshot", "")});
    systemsurfaces::presentSwitcher(apps, apps.empty() ? "" : systemsurfaces::recentApplications().front());
}

// Closes Control Center where it shows; whether it did.
json closeControlCenter() {
    bool shown = controlcenter::controlCenterPresented();
    controlcenter::dismissControlCenter();
    return {{"closed", shown}};
}

json button(const json& r) {
    if (!isHomeScreen()) return {};
    std::string which = r.at("button");
    if (which == "home") goHome();
    else if (which == "side") sideButton(r.value("held", false));
    else if (which == "switcher") presentSwitcher(r);
    else if (which == "unlock") swipeUpFromBottomEdge();
    else if (which == "closeControlCenter") return closeControlCenter();
    else throw Refused{"unknown button " + which};
    return {};
}

json face(const json& r) {
    // "down" reports 3 and any other value 4; an app process ignores the request.
    if (isHomeScreen()) systemsurfaces::reportPocketState(r.at("face") == "down" ? 3 : 4);
    return {};
}

json tilt(const json& r) {
    if (isHomeScreen()) systemsurfaces::tiltDevice(r.at("x").get<double>(), r.at("y").get<double>());
    return {};
}

// ---- touches -------------------------------------------------------------------------

// The home screen's windows that show over the app in front: a banner, its long look, Control Center.
bool showsOverApps(id window) { return notifications::showsOverApps(window) || controlcenter::showsOverApps(window); }

std::vector<id> shownOverApps() {
    std::vector<id> shown;
    for (id w : ui::windows())
        if (!send<bool>(w, "isHidden"_sel) && showsOverApps(w)) shown.push_back(w);
    return shown;
}

// The window a finger coming down there lands on.
id windowAt(CGPoint at) {
    ui::UIView* hit = ui::asView(ui::hitTestScreen(at));
    return hit ? static_cast<id>(hit->window()) : nullptr;
}

// A touch-down answers the element it lands on; a touch-up, what the whole touch did.
// A touch over an app is taken only where the windows over it show, or on
// the edge Control Center opens from.
json touch(const json& r) {
    std::string phase = r.at("phase");
    ui::TouchPhase p = phase == "down" ? ui::TouchPhase::down : phase == "move" ? ui::TouchPhase::moved : ui::TouchPhase::up;
    CGPoint at{r.at("x").get<double>(), r.at("y").get<double>()};
    bool overApps = r.value("overApps", false);
    if (overApps && p == ui::TouchPhase::down) {
        id landed = windowAt(at);
        if (!showsOverApps(landed) && !controlcenter::opensFrom(landed)) return {{"taken", false}};
    }
    json answer = json::object();
    if (overApps) answer["taken"] = true;
    if (p == ui::TouchPhase::down && !ui::touchIsDown()) answer["hit"] = elementAt(at);
    std::string refused = ui::deliverTouch(p, at);
    if (!refused.empty()) throw Refused{refused};
    ui::layoutWindows();
    if (p == ui::TouchPhase::up) answer["did"] = touchEffects();
    return answer;
}

// What the keyboard types into the text being edited.
json type(const json& r) {
    bool typed = r.contains("text") ? ui::typeText(r["text"].get<std::string>())
                                    : ui::pressKey(r.at("key") == "return" ? ui::Key::returnKey : ui::Key::deleteKey);
    if (!typed) throw Refused{"nothing is being edited: a tap on a text field brings the keyboard"};
    ui::layoutWindows();
    return {};
}

// ---- describing the screen -------------------------------------------------------------

// In screen points: the window's own frame added to the view's in its window.
CGRect onScreen(ui::UIView* view, CGPoint windowOrigin) {
    // Converting to a null view gives coordinates in the window, which is why the window's origin
    // is still to be added.
    CGRect frame = ui::convertRect(view->bounds(), view, nullptr);
    frame.origin.x += windowOrigin.x;
    frame.origin.y += windowOrigin.y;
    return frame;
}

json describePoint(const json& r) {
    CGPoint at{r.at("x").get<double>(), r.at("y").get<double>()};
    if (r.value("overApps", false) && !showsOverApps(windowAt(at))) return {{"element", nullptr}};
    return {{"element", elementAt(at)}};
}

// What the windows over the app in front show, and the screen they cover of it.
json describeOverApps() {
    json answer = describeScreen(showsOverApps);
    answer["covers"] = json::array();
    for (id w : shownOverApps()) {
        CGRect f = send<CGRect>(w, "frame"_sel);
        answer["covers"].push_back({f.origin.x, f.origin.y, f.size.width, f.size.height});
    }
    return answer;
}

json frame(const json& r) {
    std::string file = r.at("file");
    ui::layoutWindows();
    if (r.value("overApps", false)) {
        if (!ui::renderWindowsOverHandedFrame(r.at("under"), file, showsOverApps))
            throw Refused{"cannot draw over the frame handed in " + r.at("under").get<std::string>()};
        return {};
    }
    // Under Control Center, which shows a status bar of its own, the app's steps aside.
    id appStatusBar = r.value("underStatusBar", false) ? ui::applicationStatusBar() : nullptr;
    bool wasHidden = appStatusBar && send<bool>(appStatusBar, "isHidden"_sel);
    if (appStatusBar) send(appStatusBar, "setHidden:"_sel, true);
    bool drawn = r.value("handed", false) ? ui::renderScreenToHandedFrame(file) : ui::renderScreenToPNG(file, r.value("scale", 0.0));
    if (appStatusBar) send(appStatusBar, "setHidden:"_sel, wasHidden);
    if (!drawn) throw Refused{"cannot write the frame to " + file};
    return {};
}

// ---- facts ------------------------------------------------------------------------------

void postNotification(const char* name) {
    Class centers = lookUpClass("NSNotificationCenter");
    if (!centers) return;
    send(send<id>(centers, "defaultCenter"_sel), "postNotificationName:object:"_sel, static_cast<id>(ns::makeString(name)),
         static_cast<id>(nullptr));
}

// The facts the driver changed, announced as the device announces each.
json facts(const json& r) {
    device::State& state = device::state();
    if (r.contains("batteryLevel") || r.contains("batteryState")) {
        state.batteryLevel = r.value("batteryLevel", state.batteryLevel);
        state.batteryState = r.value("batteryState", state.batteryState);
        ui::batteryFactsChanged();
    }
    if (r.contains("weather")) {
        if (r["weather"].is_null()) state.weather.reset();
        else state.weather = r["weather"].get<std::string>();
        postNotification(device::kWeatherDidChangeNotification);
    }
    if (r.contains("timeZone")) {
        state.timeZone = r["timeZone"];
        postNotification("NSSystemTimeZoneDidChangeNotification");
    }
    if (r.contains("statusBar"))
        for (const auto& [key, value] : r["statusBar"].items())
            ui::setStatusBarFact(key, value.is_string() ? static_cast<id>(ns::makeString(value.get<std::string>()))
                                                        : static_cast<id>(ns::makeBool(value.get<bool>())));
    if (isHomeScreen()) device::saveState();  // the home screen keeps the device's facts for the next start
    ui::layoutWindows();
    return {};
}

// As the power menu asks: through the support library, or the stock power-off.
json power(const json& r) {
    std::string action = r.at("action");
    if (action == "poweroff") {
        // Recorded directly in the list handleServeRequest compares before and after, which is how
        // "poweroff" reaches the answer's "power".
        device::state().powerRequests.push_back({"poweroff", device::now()});
        device::saveState();
    } else {
        // Any other action is itself the name of the message sent, without arguments.
        send(lookUpClass("LUMPowerUtils"), selector(action));
    }
    return {};
}

json statusBarFacts() {
    const device::StatusBarFacts& facts = device::state().statusBar;
    json out{{"serviceName", facts.serviceName}};
    for (const auto& [name, on] : facts.indicators) out[name] = on;
    return out;
}

json stateNow() {
    id pasteboard = send<id>(lookUpClass("UIPasteboard"), "generalPasteboard"_sel);
    json answer{{"locked", lockscreen::isLocked()}, {"pasteboard", ns::stringValue(send<id>(pasteboard, "string"_sel))}};
    if (id manager = iconManager()) {
        answer["openFolder"] = send<bool>(manager, "hasOpenFolder"_sel);
        answer["contextMenu"] = send<id>(manager, "contextMenuView"_sel) != nullptr;
        answer["search"] = send<bool>(manager, "isSpotlightPresented"_sel);
        answer["today"] = send<bool>(manager, "isTodayOverlayPresented"_sel);
    }
    if (isHomeScreen()) {
        lockscreen::Page page = lockscreen::shownPage();
        if (page == lockscreen::Page::today) answer["today"] = true;  // the lock screen's own Today view
        answer["camera"] = page == lockscreen::Page::camera;
        answer["powerDown"] = systemsurfaces::powerDownController() != nullptr;
        answer["switcher"] = systemsurfaces::switcherController() != nullptr;
        answer["controlCenter"] = controlcenter::controlCenterPresented();
    }
    const device::State& s = device::state();
    answer["device"] = {{"batteryLevel", s.batteryLevel}, {"batteryState", s.batteryState}, {"timeZone", s.timeZone},
                        {"weather", s.weather ? json(*s.weather) : json(nullptr)}, {"safeMode", s.safeMode},
                        {"bootTime", s.bootTime}, {"profile", s.profile}, {"locale", s.locale},
                        {"statusBar", statusBarFacts()}};
    return answer;
}

json carryOutRequest(const std::string& what, const json& r) {
    if (what == "touch") return touch(r);
    if (what == "button") return button(r);
    if (what == "face") return face(r);
    if (what == "type") return type(r);
    if (what == "tilt") return tilt(r);
    if (what == "describe") return r.value("overApps", false) ? describeOverApps() : describeScreen();
    if (what == "describePoint") return describePoint(r);
    if (what == "frame") return frame(r);
    if (what == "facts") return facts(r);
    if (what == "state") return stateNow();
    if (what == "report") return {{"report", loadReport()}};
    if (what == "clock") return {};
    if (what == "power") return power(r);
    if (what == "notify") try {
            return deliverNotification(r);
        } catch (const PayloadRefused& refused) {
            throw Refused{refused.message};
        }
    throw Refused{"unknown request " + what};
}

// Bytes after the newline stay in the buffer for the next call: after reading "a\nb", line is "a"
// and "b" waits for its own newline. At the end of input or on a read error an unfinished line is
// dropped.
bool readLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return true;
        }
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, size_t(n));
    }
}

void writeLine(int fd, const json& answer) {
    std::string text = answer.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";  // a label from a file may not be UTF-8
    for (size_t at = 0; at < text.size();) {
        ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += size_t(n);
    }
}

}  // namespace

// Nothing is returned for null, for an object that is not a view, and for a view that is in no
// window.
std::optional<std::array<double, 4>> screenFrameOf(rt::id object) {
    if (!object || !isKindOf(object, lookUpClass("UIView"))) return std::nullopt;
    auto* view = static_cast<ui::UIView*>(object);
    ui::UIWindow* window = view->window();
    if (!window) return std::nullopt;
    ui::layoutWindows();
    CGRect f = onScreen(view, window->frame().origin);
    return std::array<double, 4>{f.origin.x, f.origin.y, f.size.width, f.size.height};
}

json handleServeRequest(const json& request) {
    AutoreleasePool pool;
    size_t powerBefore = device::state().powerRequests.size();
    json factsBefore = statusBarFacts();
    if (id manager = iconManager()) send(manager, "setLastLaunchedBundleIdentifier:"_sel, static_cast<id>(nullptr));
    json answer;
    try {
        if (request.contains("now")) moveClockTo(request["now"].get<double>());
        answer = carryOutRequest(request.at("do").get<std::string>(), request);
        if (!answer.is_object()) answer = json::object();
        answer["ok"] = true;
    } catch (const Refused& refused) {
        answer = {{"ok", false}, {"error", refused.message}};
    } catch (const json::exception& bad) {
        answer = {{"ok", false}, {"error", std::string("malformed request: ") + bad.what()}};
    } catch (const rt::Exception& failed) {
        answer = {{"ok", false}, {"error", failed.reason()}};
    }
    if (id manager = iconManager())
        if (id launched = send<id>(manager, "lastLaunchedBundleIdentifier"_sel)) answer["launched"] = ns::stringValue(launched);
    if (isHomeScreen())
        for (const std::string& app : systemsurfaces::takeDismissedApplications()) answer["terminate"].push_back(app);
    if (isHomeScreen() && !shownOverApps().empty()) answer["overApps"] = true;
    if (isHomeScreen() && controlcenter::controlCenterPresented()) answer["statusBarOverApps"] = true;
    const auto& requests = device::state().powerRequests;
    for (size_t i = powerBefore; i < requests.size(); ++i) answer["power"].push_back(requests[i].action);
    // Facts this process changed itself (a Control Center toggle), for the driver to pass on.
    if (request.value("do", "") != "facts" && statusBarFacts() != factsBefore) answer["statusBar"] = statusBarFacts();
    answer["now"] = device::now();
    return answer;
}

int serveRequests(int requests, int answers) {
    std::string buffer, line;
    while (readLine(requests, buffer, line)) {
        // Parsing without exceptions gives a discarded value for bad text. That is not an object,
        // so the line gets an error answer and requests and answers stay paired.
        json request = json::parse(line, nullptr, false);
        writeLine(answers, request.is_object() ? handleServeRequest(request)
                                               : json{{"ok", false}, {"error", "a request is one JSON object a line"}});
    }
    return 0;
}

}  // namespace sim
