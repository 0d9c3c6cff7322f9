// The surfaces `ardsim render` draws (see Surfaces.h). Each drawing function
// runs in the booted process: it brings its surface up as a user would and
// draws the screen.
#include "Surfaces.h"

#include <cstdio>

#include "Apps.h"
#include "Device.h"
#include "Driver.h"
#include "HomeSurfaces.h"
#include "SpringBoard.h"
#include "UIKitPlatform.h"
#include "controlcenter/ControlCenter.h"
#include "controlcenter/StatusBar.h"
#include "lockscreen/LockScreen.h"
#include "notifications/Notifications.h"
#include "preferences/Preferences.h"
#include "system/SystemSurfaces.h"

namespace sim {

namespace {

using nlohmann::json;

// A request to the channel of this process: the user's touches, as a client sends them.
json onChannel(const json& request) {
    // Made on the first call and kept until the process ends, so every touch and question of a
    // step goes through one channel.
    static const auto channel = channelInThisProcess(RunOptions{});
    return channel(request);
}

// A swipe between two points given as fractions of the screen's width and
// height, so that every profile takes the same steps.
json swipe(double x1, double y1, double x2, double y2) {
    const device::Screen s = device::screen();
    return onChannel({{"request", "swipe"}, {"x1", x1 * s.width}, {"y1", y1 * s.height}, {"x2", x2 * s.width},
                      {"y2", y2 * s.height}});
}

// Up from the bottom edge: the lock screen opens, or the first page comes back.
void toHomeScreen() { swipe(0.5, 0.995, 0.5, 0.6); }

// Asks for the device's state and reads one flag from it. A flag the answer does not contain
// counts as not shown.
bool shows(const char* what) { return onChannel({{"request", "state"}}).value(what, false); }

bool pullDownSearch() {
    toHomeScreen();
    swipe(0.5, 0.36, 0.5, 0.71);
    return shows("search");
}

bool pullInTodayView() {
    toHomeScreen();
    swipe(0.13, 0.47, 0.85, 0.47);
    return shows("today");
}

// Draws its surface after presenting it directly, with no touches, so its table entry needs no
// step. The same holds for the banner, the expanded notification, the power-down screen and the
// switcher; the result is that of the drawing.
bool controlCenter(const std::string& out) {
    controlcenter::presentControlCenter();
    return controlcenter::renderControlCenter(out);
}

bool banner(const std::string& out) {
    notifications::presentBanner("com.apple.MobileSMS", "Alex", "Dinner at eight? I booked the place by the river.");
    return notifications::renderBanner(out);
}

// The notification has to be presented before renderExpanded runs, since that call receives only
// the output path and draws what is up.
bool expandedNotification(const std::string& out) {
    notifications::Notification n;
    n.bundleIdentifier = "com.apple.mobilemail";
    n.title = "Travel plans";
    n.message = "The train leaves at 9:40 from platform 4. Tickets are attached.";
    n.actions = {"Reply", "Mark as Read"};
    notifications::presentExpanded(n);
    return notifications::renderExpanded(out);
}

json described() { return onChannel({{"request", "describe"}})["elements"]; }

bool labelIn(const json& elements, const std::string& label) {
    for (const json& element : elements)
        if (element.value("label", "") == label) return true;
    return false;
}

constexpr int kMostPages = 16;  // more than the home screen ever holds, the App Library too

// Page by page from the first until the label shows. Past the last page a
// swipe changes nothing on the screen, and the label is not there.
bool swipeOnUntil(const std::string& label) {
    json shown = described();
    for (int page = 0; page < kMostPages && !labelIn(shown, label); ++page) {
        swipe(0.77, 0.47, 0.26, 0.47);
        json next = described();
        if (next == shown) return false;
        shown = std::move(next);
    }
    return labelIn(shown, label);
}

// To the stock Utilities folder, on whichever page holds it, and a tap on it.
bool openUtilities() {
    toHomeScreen();
    if (!swipeOnUntil("Utilities")) return false;
    onChannel({{"request", "tap"}, {"label", "Utilities"}});
    return shows("openFolder");
}

// Past the last page, where the App Library's search field shows its name;
// without a library the home button brings the first page back.
bool swipePastTheLastPage() {
    toHomeScreen();
    if (swipeOnUntil("App Library")) return true;
    // The search ran out of pages, so the screen is taken back to the first one. That is what
    // drawSurface then draws in place of the library.
    onChannel({{"request", "button"}, {"button", "home"}});
    return false;
}

// The duration of 0.8 seconds turns the tap into a hold, which is what brings up an icon's context
// menu; a short tap would open the app.
bool holdMail() {
    toHomeScreen();
    onChannel({{"request", "tap"}, {"label", "Mail"}, {"duration", 0.8}});
    return shows("contextMenu");
}

bool powerDown(const std::string& out) {
    systemsurfaces::presentPowerDown();
    return systemsurfaces::renderPowerDown(out);
}

bool switcher(const std::string& out) {
    systemsurfaces::presentSwitcher();
    return systemsurfaces::renderSwitcher(out);
}

// This step asks the springboard directly instead of sending touches, and its answer decides
// whether the category or the plain screen is drawn.
bool showAppLibraryCategory() { return springboard::openAppLibraryCategory(); }

// Opens the row first and then uses the same drawing function as the settings surface, which shows
// whatever page is on top.
bool pane(const std::string& out) {
    preferences::openRowNamed("Ardent");
    return preferences::renderSettings(out);
}

}  // namespace

// Each row gives name, process, description, draw function and, where touches are needed, the
// step; a row without the last value gets a null step. The list is built once and never changed,
// so pointers into it stay valid for the whole run.
const std::vector<Surface>& surfaces() {
    static const std::vector<Surface> all{
        {"home", "SpringBoard", "the first page and the dock over the wallpaper", springboard::renderHomeScreen},
        {"lock", "SpringBoard", "the lock screen", lockscreen::renderLockScreen},
        {"statusbar", "SpringBoard", "the status bar over the home screen", controlcenter::renderStatusBar},
        {"cc", "SpringBoard", "Control Center", controlCenter},
        {"banner", "SpringBoard", "a notification banner from Messages", banner},
        {"notification", "SpringBoard", "an expanded notification from Mail with its actions", expandedNotification},
        {"folder", "SpringBoard", "the opened Utilities folder", springboard::renderOpenFolder, openUtilities},
        {"applibrary", "SpringBoard", "the App Library", springboard::renderAppLibrary, swipePastTheLastPage},
        {"category", "SpringBoard", "an opened App Library category", springboard::renderAppLibraryCategory,
         showAppLibraryCategory},
        {"menu", "SpringBoard", "the context menu of the Mail icon", springboard::renderIconContextMenu, holdMail},
        {"search", "SpringBoard", "the search pull-down", springboard::renderSearchPullDown, pullDownSearch},
        {"today", "SpringBoard", "the Today view", springboard::renderTodayView, pullInTodayView},
        {"power", "SpringBoard", "the power-down screen", powerDown},
        {"switcher", "SpringBoard", "the app switcher", switcher},
        {"settings", "Preferences", "the Settings app's root list", preferences::renderSettings},
        {"pane", "Preferences", "the settings pane's root page", pane},
        {"messages", "MobileSMS", "the conversation list", apps::renderMessages},
        {"conversation", "MobileSMS", "a conversation with someone typing", apps::renderConversation},
        {"phone", "MobilePhone", "the Phone app on its first tab", apps::renderPhone},
        {"safari", "MobileSafari", "Safari with search suggestions", apps::renderSafari},
        {"demo", "", "a scene showing what the renderer draws", ui::renderDemo},
    };
    return all;
}

// Compares the text of the names, case included. An unknown name gives null, which the caller must
// check before drawing.
const Surface* surfaceNamed(const std::string& name) {
    for (const Surface& s : surfaces())
        if (name == s.name) return &s;
    return nullptr;
}

// With no step, or one that returns true, the surface's own draw runs. If the step returns false,
// the current screen is drawn instead and the result is that of this drawing. For example, when
// pullDownSearch returns false, a line goes to standard error, the screen is written, and the
// render still counts as a success if the file was.
bool drawSurface(const Surface& surface, const std::string& hostPath) {
    if (!surface.step || surface.step()) return surface.draw(hostPath);
    std::fprintf(stderr, "ardsim: render %s: %s did not appear; drawn: the screen as the step left it\n", surface.name,
                 surface.what);
    return springboard::renderScreenAsShown(hostPath);
}

}  // namespace sim
