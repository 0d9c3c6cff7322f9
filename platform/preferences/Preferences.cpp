// Registration, launch and drawing of the Settings app, and the ways tests
// reach its pages and rows (see Preferences.h).
#include "Preferences.h"

#include <algorithm>
#include <cmath>

#include "Device.h"
#include "Foundation.h"
#include "Lumen.h"
#include "PreferencesParts.h"
#include "Registration.h"
#include "Bundle.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"

namespace prefs {

// Made on first use and never destroyed, so the window and controllers it holds are not released
// while the process shuts down. Its three references stay empty until launchSettingsApp fills
// them.
SettingsApp& settingsApp() {
    static auto* app = new SettingsApp;
    return *app;
}

// 29 points square at the screen's scale, corners rounded by a quarter.
id rowIcon(double red, double green, double blue) {
    double scale = device::screen().scale;
    int size = int(std::lround(29 * scale));
    double radius = size * 0.225;
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The pixel's centre is clamped to the square inset by the radius, which gives the
            // nearest point from which the rounded edge is measured. At scale 2 the size is 58 and
            // the radius 13.05: the corner pixel lies about 17.7 from (13.05, 13.05), so its
            // coverage clamps to 0, while the middle of the top row lies 12.55 away and gets 1.
            // The half pixel added to the coverage softens the edge.
            double cx = std::clamp(x + 0.5, radius, size - radius), cy = std::clamp(y + 0.5, radius, size - radius);
            double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            double coverage = std::clamp(radius - distance + 0.5, 0.0, 1.0);
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // The colour is written in full whatever the coverage, which goes into alpha alone.
            // The components have to lie between 0 and 1, since a larger one would not fit in a
            // byte.
            p[0] = uint8_t(std::lround(red * 255));
            p[1] = uint8_t(std::lround(green * 255));
            p[2] = uint8_t(std::lround(blue * 255));
            p[3] = uint8_t(std::lround(coverage * 255));
        }
    }
    return ui::makeImage(size, size, std::move(rgba), scale);
}

}  // namespace prefs

namespace preferences {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

// An identifier match ends the search wherever it stands; the first name match is only remembered.
// A row named "General" near the top therefore loses to a later row whose identifier is "General".
id findRow(id list, std::string_view identifierOrName) {
    id rows = ivarObject(list, "_specifiers");
    id byName = nullptr;
    for (unsigned long i = 0; i < ns::count(rows); ++i) {
        id row = ns::objectAt(rows, i);
        if (send<long>(row, "cellType"_sel) == 0) continue;  // a section's header is no row to tap
        if (ns::text(send<id>(row, "identifier"_sel)) == identifierOrName) return row;
        if (!byName && ns::text(send<id>(row, "name"_sel)) == identifierOrName) byName = row;
    }
    return byName;
}

id tapRowAndReport(std::string_view identifierOrName) {
    id cell = cellForRow(topSettingsController(), identifierOrName);
    if (!cell) return nullptr;
    ui::simulateTap(cell);
    ui::layoutWindows();
    return topSettingsController();
}

}  // namespace

void registerSettingsApp() {
    // The specifier class doubles as the mark that registration has been done.
    if (cls("PSSpecifier")) return;
    // Superclasses come before the classes built on them: Foundation and UIKit first, then the
    // list controllers, which the list-items page, the support library's controllers and the root
    // list all name as their superclass.
    ns::registerFoundation();
    ui::registerUIKit();
    lum::registerLumen();
    prefs::registerSpecifiers();
    prefs::registerCells();
    prefs::registerListControllers();
    prefs::registerListItems();
    prefs::registerLumenControllers();
    prefs::registerGeneralPages();
    prefs::registerRootList();
    ns::noteFrameworkLoaded("/System/Library/PrivateFrameworks/Preferences.framework");
}

void launchSettingsApp() {
    prefs::SettingsApp& app = prefs::settingsApp();
    if (app.window) return;
    AutoreleasePool pool;
    registerSettingsApp();
    device::Screen s = device::screen();
    app.window = autorelease(send<id>(send<id>(cls("UIWindow"), "alloc"_sel), "initWithFrame:"_sel,
                                      CGRectMake(0, 0, s.width, s.height)));
    app.root = autorelease(send<id>(cls("PSUIPrefsListController"), "new"_sel));
    app.navigation = autorelease(send<id>(send<id>(cls("UINavigationController"), "alloc"_sel), "initWithRootViewController:"_sel,
                                          app.root.get()));
    send(app.window.get(), "setRootViewController:"_sel, app.navigation.get());
    send(app.window.get(), "makeKeyAndVisible"_sel);
    ui::layoutWindows();
}

id rootListController() { return prefs::settingsApp().root; }
id settingsNavigationController() { return prefs::settingsApp().navigation; }
id topSettingsController() { return send<id>(settingsNavigationController(), "topViewController"_sel); }

id cellForRow(id list, std::string_view identifierOrName) {
    if (!prefs::asListController(list)) return nullptr;
    ui::layoutWindows();
    id table = send<id>(list, "table"_sel);
    send(table, "layoutIfNeeded"_sel);
    id row = findRow(list, identifierOrName);
    id path = row ? send<id>(list, "indexPathForSpecifier:"_sel, row) : nullptr;
    return path ? send<id>(table, "cellForRowAtIndexPath:"_sel, path) : nullptr;
}

id openRowWithIdentifier(std::string_view identifier) { return tapRowAndReport(identifier); }
id openRowNamed(std::string_view name) { return tapRowAndReport(name); }

std::string_view cellTypeName(long cellType) { return prefs::cellTypeName(cellType); }

bool goBack() {
    AutoreleasePool pool;
    // The popped page turns into true; on the root list nothing is popped and the result is false.
    bool popped = send<id>(settingsNavigationController(), "popViewControllerAnimated:"_sel, true);
    ui::layoutWindows();
    return popped;
}

bool renderSettings(const std::string& hostPath) {
    prefs::SettingsApp& app = prefs::settingsApp();
    if (!app.window) return false;
    AutoreleasePool pool;
    return ui::renderScreenToPNG(hostPath);  // its status bar over it
}

bool renderSettingsPage(const std::string& hostPath) {
    if (!prefs::settingsApp().window) return false;
    AutoreleasePool pool;
    ui::layoutWindows();
    id top = topSettingsController();
    id table = respondsTo(top, "table"_sel) ? send<id>(top, "table"_sel) : send<id>(top, "view"_sel);
    if (!table) return false;
    CGRect shown = send<CGRect>(table, "frame"_sel);
    send(table, "layoutIfNeeded"_sel);
    // A list shorter than the screen keeps its frame: with a frame of 800, contents of 300 draw at
    // 800 and contents of 1500 at 1500.
    double height = std::max(shown.size.height, send<CGSize>(table, "contentSize"_sel).height);
    send(table, "setFrame:"_sel, CGRectMake(shown.origin.x, shown.origin.y, shown.size.width, height));
    // Laid out again at the full height, so rows below the screen's edge have cells before the
    // drawing is made.
    send(table, "layoutIfNeeded"_sel);
    bool drawn = ui::renderToPNG(table, hostPath, device::screen().scale);
    // The result is kept in a variable so the frame is put back even when the PNG could not be
    // written.
    send(table, "setFrame:"_sel, shown);
    ui::layoutWindows();
    return drawn;
}

}  // namespace preferences
