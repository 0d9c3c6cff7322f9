// The settings pane, opened from its row in the Settings app and driven as
// a finger would: every page loads its definition, a changed row is in the
// settings domain at once and the next home screen reads it, Apply and
// restore defaults ask first and respring only on "Yes", pages wear the
// pane's colours while shown, the banner, the fonts list and the app picker.
#include <cairo.h>

#include <array>
#include <fstream>

#include "Device.h"
#include "LoadReport.h"
#include "PrefsTest.h"
#include "PropertyList.h"

namespace prefs_tests {
namespace {

// Opens the pane, works its rows, switches, bar buttons and alerts, and reads the outcome from the
// domain's file, the recorded power requests and the live views. Each session in the app begins
// with openPane, because opening the row loads the bundle whose classes the tests then look up by
// name. The helpers turn live objects into text or JSON inside the app, and the expectations run
// outside on the returned report. Where a setting should reach the home screen, a second process
// boots on the same device afterwards and reads the file the first one left.
constexpr const char* kDomainFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";
constexpr const char* kFonts = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Fonts";

// What one page controller must show; apply says whether the page carries the bar button.
struct PageRow {
    const char* className;
    const char* title;  // the title its definition gives
    bool apply;
};

// Titles come from the definitions and need not resemble the class names: ARDForceTouchOptionsVC
// is "Icon Menu" and ARDSpringBoardVC is "Home Screen". A renamed page has to be changed here as
// well.
const std::vector<PageRow> kPages = {
    {"ARDRootVC", "Ardent", true}, {"ARDAnimationsVC", "Animations", true}, {"ARDAppLibraryVC", "App Library", true},
    {"ARDAppOptionsVC", "App Options", true}, {"ARDAppSwitcherVC", "App Switcher", true},
    {"ARDControlCenterVC", "Control Center", true}, {"ARDCustomizeVC", "Customize", true},
    {"ARDDateOptionsVC", "Date", true}, {"ARDDesignVC", "Design", true}, {"ARDDockOptionsVC", "Dock", true},
    {"ARDFaceIDOptionsVC", "Face ID", true}, {"ARDFolderOptionsVC", "Folders", true},
    {"ARDForceTouchOptionsVC", "Icon Menu", true}, {"ARDIconOptionsVC", "Icons", true},
    {"ARDIndicatorOptionsVC", "Indicators", true}, {"ARDLayoutOptionsVC", "Layout", true},
    {"ARDLockScreenVC", "Lock Screen", true}, {"ARDMessagesAppVC", "Messages", true}, {"ARDPhoneAppVC", "Phone", true},
    {"ARDPowerMenuVC", "Power Menu", true}, {"ARDSafariAppVC", "Safari", true}, {"ARDSettingsAppVC", "Settings", true},
    {"ARDSpecialThanksVC", "Special Thanks", false}, {"ARDSpringBoardVC", "Home Screen", true},
    {"ARDStatusBarVC", "Status Bar", true}, {"ARDSystemWideVC", "System Wide", true}, {"ARDTimeOptionsVC", "Time", true},
    {"ARDWeatherOptionsVC", "Weather", true},
};

// The pane's root page, opened from the Settings app's row.
id openPane() { return preferences::openRowWithIdentifier("Ardent"); }

// Gives null on a page without such a button, as on the thanks page, so a caller that covers such
// pages has to check before reading it.
id rightButton(id page) { return send<id>(send<id>(page, "navigationItem"_sel), "rightBarButtonItem"_sel); }

// The last entry is the alert presented most recently. The empty case is handled first because
// back() must not be called on an empty list.
id lastAlert() {
    auto alerts = ui::presentedAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

// Reduces an alert to its texts and raw style numbers, keeping the actions in the order in which
// they are offered.
json alertJSON(id alert) {
    json actions = json::array();
    id list = send<id>(alert, "actions"_sel);
    for (unsigned long i = 0; i < ns::count(list); ++i) {
        id a = ns::objectAt(list, i);
        // Pushes a two-element array such as ["No", 0]. Since actions is already an array, the
        // pair is appended as an element and not taken as a key and its value.
        actions.push_back({ns::text(send<id>(a, "title"_sel)), send<long>(a, "style"_sel)});
    }
    return {{"title", ns::text(send<id>(alert, "title"_sel))},
            {"message", ns::text(send<id>(alert, "message"_sel))},
            {"style", send<long>(alert, "preferredStyle"_sel)},
            {"actions", actions}};
}

// The requests accumulate over the life of the process, so a later reading includes earlier ones:
// [] after "No" and then ["respring"] after "Yes" means exactly one request. Starting from an
// array makes "none" equal to json::array() and not null.
json respringsSoFar() {
    json out = json::array();
    for (auto& r : device::state().powerRequests) out.push_back(r.action);
    return out;
}

// Reads the file's bytes and not the defaults object, so a value seen here has really been written
// out. The result is null when the file cannot be read.
json domainFile() {
    auto bytes = ns::readDeviceFile(kDomainFile, device::FileKind::data);
    if (!bytes) return nullptr;
    // The first eight bytes of a binary property list spell bplist00. The size is tested first so
    // that a shorter file does not lead to reading past its end.
    return {{"binary", bytes->size() >= 8 && std::string(bytes->begin(), bytes->begin() + 8) == "bplist00"},
            {"values", valueJSON(ns::readPropertyList(*bytes))}};
}

// Gives a colour as #rrggbb and ignores its alpha. A colour that yields no components, such as the
// cleared onTintColor of a switch, comes out as "none", which the tests use to see that a tint was
// removed.
std::string hex(id colour) {
    double r = 0, g = 0, b = 0, a = 0;
    if (!send<bool>(colour, "getRed:green:blue:alpha:"_sel, &r, &g, &b, &a)) return "none";
    char text[16];
    // Adding 0.5 rounds to the nearest step. A component of 63/255 may come back as 62.9999 after
    // multiplying, and plain truncation would then print 3e in place of 3f.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5));
    return text;
}

class Pane : public SettingsAppTest {
protected:
    void writeFont(const std::string& name) const {
        // The leading slash is cut off because joining an absolute path would discard the device
        // root.
        fs::path to = device.root() / (std::string(kFonts).substr(1) + "/" + name);
        fs::create_directories(to.parent_path());
        // The content is no real font; the tests that use this file look at its name alone.
        std::ofstream(to) << "font";
    }
    // Removes the folder together with its files, and does nothing if it is not there, so a test
    // can start from a missing folder.
    void clearFonts() const { fs::remove_all(device.root() / std::string(kFonts).substr(1)); }
};

// The Settings app's row loads the bundle and opens ARDRootVC; every page
// controller of the table loads its own definition once, and all but the
// thanks page carry "Apply".
TEST_F(Pane, EveryPageLoadsItsDefinitionAndCarriesApply) {
    json seen = inSettings([] {
        json out;
        id root = openPane();
        // A null root gives "", so a row that opens nothing shows up as a failed comparison.
        out["opened"] = root ? className(classOf(root)) : "";
        json pages = json::array();
        for (const PageRow& row : kPages) {
            // Pages are made straight from their classes, so the table can cover them without
            // knowing which row leads to which page. new returns an owned object, and autorelease
            // gives that ownership up while the navigation stack keeps the page.
            id page = autorelease(send<id>(lookUpClass(row.className), "new"_sel));
            push(page);
            // Asked twice on purpose: the same array object both times means that the second call
            // used the kept list, as a fresh load would build another array.
            id first = send<id>(page, "specifiers"_sel);
            id again = send<id>(page, "specifiers"_sel);
            id button = rightButton(page);
            // Without a button the texts are empty and the style is -1, since 0 is a real style,
            // the plain one expected below.
            pages.push_back({{"class", row.className},
                             {"title", ns::text(send<id>(page, "title"_sel))},
                             {"rows", ns::count(first)},
                             {"same", first == again},
                             {"apply", button ? ns::text(send<id>(button, "title"_sel)) : ""},
                             {"action", button ? selectorName(send<SEL>(button, "action"_sel)) : ""},
                             {"style", button ? send<long>(button, "style"_sel) : -1}});
            // Pops the page before the next is pushed, so each one is tested directly on top of
            // the root page.
            preferences::goBack();
        }
        out["pages"] = pages;
        return out;
    });
    EXPECT_EQ(seen["opened"], "ARDRootVC");
    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(seen["pages"].size(), kPages.size());
    for (size_t i = 0; i < kPages.size(); ++i) {
        const json& page = seen["pages"][i];
        SCOPED_TRACE(kPages[i].className);
        EXPECT_EQ(page["title"], kPages[i].title);
        EXPECT_GT(page["rows"], 1u);
        EXPECT_EQ(page["same"], true) << "the definition loads once per controller";
        EXPECT_EQ(page["apply"], kPages[i].apply ? "Apply" : "");
        if (kPages[i].apply) {
            EXPECT_EQ(page["action"], "apply:");
            EXPECT_EQ(page["style"], 0);
        }
    }
}

// A switch and a list row write the domain the moment they change (a
// binary file), and the next home screen reads them: five columns on its pages.
TEST_F(Pane, AChangedRowIsInTheDomainAtOnceAndTheNextHomeScreenReadsIt) {
    json seen = inSettings([] {
        json out;
        id root = openPane();
        tap(send<id>(preferences::cellForRow(root, "Enabled"), "control"_sel));
        // Read while the root page is still open, so the value was not saved merely by leaving the
        // page or ending the app.
        out["afterSwitch"] = domainFile();
        preferences::openRowNamed("Home Screen");
        id layout = preferences::openRowNamed("Layout");
        tap(send<id>(preferences::cellForRow(layout, "Custom Layout"), "control"_sel));
        preferences::openRowNamed("Columns");
        // Chooses the entry titled "5" in the list; the file must then hold the integer 5 and not
        // a text.
        preferences::openRowNamed("5");
        out["afterList"] = domainFile();
        // Leaves the list of choices, so that the Columns row is shown again with its new value.
        preferences::goBack();
        out["columnsShown"] = textOf(send<id>(preferences::cellForRow(layout, "Columns"), "detailTextLabel"_sel));
        return out;
    });
    EXPECT_EQ(seen["afterSwitch"]["binary"], true);
    // Compares the whole dictionary, so it also fails if opening the pane writes defaults for rows
    // that nobody touched.
    EXPECT_EQ(seen["afterSwitch"]["values"], json({{"kARDEnabled", true}}));
    EXPECT_EQ(seen["afterList"]["values"], json({{"kARDEnabled", true}, {"kARDIconLayout", true}, {"kARDIconColumns", 5}}));
    EXPECT_EQ(seen["columnsShown"], "5");

    // A separate process, started after the Settings run has ended, so the values can reach it
    // through the device's files and not through memory.
    json home = json::parse(device.inChild([] {
        sim::bootProcess(testing_device::springBoard());
        AutoreleasePool pool;
        json report = sim::loadReport();
        // Stays null if no module has this code. Its fields then read as null and the expectations
        // fail, instead of the child stopping on an exception.
        json lo;
        for (auto& m : report["modules"])
            if (m["code"] == "LO") lo = m;
        auto pages = liveInstances(lookUpClass("SBIconListView"));
        id page = pages.empty() ? nullptr : pages.front();
        // Reads the column count from the layout of a live icon page. The report alone would prove
        // that the setting was read, not that it took effect.
        id configuration = send<id>(send<id>(page, "layout"_sel), "layoutConfiguration"_sel);
        return json{{"enabled", lo["enabled"]},
                    {"columnsRead", lo["settings"]["kARDIconColumns"]},
                    {"columnsShown", send<unsigned long>(configuration, "numberOfPortraitColumns"_sel)}}
            .dump();
    }));
    EXPECT_EQ(home["enabled"], true);
    EXPECT_EQ(home["columnsRead"], 5);
    EXPECT_EQ(home["columnsShown"], 5u);
}

// Apply asks first; "No" changes nothing, "Yes" restarts the home screen.
TEST_F(Pane, ApplyAsksAndRespringsOnlyOnYes) {
    json seen = inSettings([] {
        json out;
        id root = openPane();
        preferences::openRowNamed("Control Center");
        id page = preferences::topSettingsController();
        out["page"] = className(classOf(page));
        ui::pressBarButtonItem(rightButton(page));
        out["alert"] = alertJSON(lastAlert());
        ui::chooseAlertAction(lastAlert(), "No");
        out["afterNo"] = respringsSoFar();
        // Presenting nothing any more shows that "No" also dismissed the alert, which has to be
        // gone before the next one is asked for.
        out["stillPresented"] = send<id>(page, "presentedViewController"_sel) != nullptr;
        // This time it is the button of the root page, which is still on the stack beneath Control
        // Center, so the confirmation is tried from two different pages.
        ui::pressBarButtonItem(rightButton(root));
        ui::chooseAlertAction(lastAlert(), "Yes");
        out["afterYes"] = respringsSoFar();
        return out;
    });
    EXPECT_EQ(seen["page"], "ARDControlCenterVC");
    // Style 1 is a centred alert and not an action sheet. The actions are parsed from text because
    // json would turn a braced list of pairs that each begin with a string into an object, here
    // {"No": 0, "Yes": 0}, which also loses the order.
    EXPECT_EQ(seen["alert"], json({{"title", "Are You Sure?"},
                                   {"message", "Are you sure you want to respring?"},
                                   {"style", 1},
                                   {"actions", json::parse(R"([["No", 0], ["Yes", 0]])")}}));
    EXPECT_EQ(seen["afterNo"], json::array());
    EXPECT_EQ(seen["stillPresented"], false);
    EXPECT_EQ(seen["afterYes"], json({"respring"}));
}

// Restore defaults asks; "No" keeps the settings, "Yes" leaves an empty
// dictionary in the file and restarts the home screen, which then reads defaults.
TEST_F(Pane, RestoreDefaultsEmptiesTheDomainAndResprings) {
    // Written before the app starts, so there is something to keep on "No" and to remove on "Yes".
    device.writeSettings({{"kARDEnabled", testing_device::boolean(true)}, {"kARDDockIcons", testing_device::integer(6)}});
    json seen = inSettings([] {
        json out;
        openPane();
        preferences::openRowWithIdentifier("RestoreDefaults");
        out["alert"] = alertJSON(lastAlert());
        ui::chooseAlertAction(lastAlert(), "No");
        out["afterNo"] = domainFile()["values"];
        // Together with the values this shows that "No" neither touched the file nor asked for a
        // restart.
        out["respringsAfterNo"] = respringsSoFar();
        preferences::openRowWithIdentifier("RestoreDefaults");
        ui::chooseAlertAction(lastAlert(), "Yes");
        out["afterYes"] = domainFile()["values"];
        out["respringsAfterYes"] = respringsSoFar();
        return out;
    });
    EXPECT_EQ(seen["alert"]["title"], "Restore Defaults?");
    EXPECT_EQ(seen["alert"]["message"], "Are you sure you want to restore defaults?");
    EXPECT_EQ(seen["alert"]["actions"], json::parse(R"([["No", 0], ["Yes", 0]])"));
    EXPECT_EQ(seen["afterNo"], json({{"kARDEnabled", true}, {"kARDDockIcons", 6}}));
    EXPECT_EQ(seen["respringsAfterNo"], json::array());
    // An empty object and not null: the file must still be there and hold a dictionary without
    // entries, as domainFile would give null for a missing one.
    EXPECT_EQ(seen["afterYes"], json::object());
    EXPECT_EQ(seen["respringsAfterYes"], json({"respring"}));

    // The file held 6 before the reset, so a 4 here can come from the built-in default but not
    // from a leftover value.
    json report = device.bootAndReport(testing_device::springBoard());
    for (auto& m : report["modules"])
        if (m["code"] == "LO") { EXPECT_EQ(m["settings"]["kARDDockIcons"], 4); }
}

// While a page is shown its view, the outermost navigation bar and the
// switches of its class wear the pane's colours; leaving it clears them,
// and the page pushed on top sets them for itself.
TEST_F(Pane, PagesWearThePaneColoursWhileShown) {
    json seen = inSettings([] {
        json out;
        Ref<> root = openPane();  // kept past the pages' leaving
        id bar = send<id>(preferences::settingsNavigationController(), "navigationBar"_sel);
        // Held by a Ref like the page, because the colour is read once more after both pages have
        // been popped, when nothing else may keep the switch alive.
        Ref<> rootSwitch = send<id>(preferences::cellForRow(root, "Enabled"), "control"_sel);
        out["shown"] = {hex(send<id>(send<id>(root, "view"_sel), "tintColor"_sel)), hex(send<id>(bar, "tintColor"_sel)),
                        hex(send<id>(rootSwitch, "onTintColor"_sel))};
        id center = preferences::openRowNamed("Control Center");
        id centerSwitch = send<id>(preferences::cellForRow(center, "Rounded Modules"), "control"_sel);
        // The first three colours belong to the page on top; the fourth is the covered root page's
        // switch, read while that page is still on the stack.
        out["pushed"] = {hex(send<id>(send<id>(center, "view"_sel), "tintColor"_sel)), hex(send<id>(bar, "tintColor"_sel)),
                         hex(send<id>(centerSwitch, "onTintColor"_sel)), hex(send<id>(rootSwitch, "onTintColor"_sel))};
        // The first step returns to the root page and the second leaves the pane for the app's own
        // list, so afterwards no page of the pane is shown.
        preferences::goBack();
        preferences::goBack();
        // After leaving, view and bar must merely differ from the pane's colours, since what they
        // fall back to belongs to the system. The switch is exact, because its own colour has to
        // be gone.
        out["left"] = {hex(send<id>(send<id>(root, "view"_sel), "tintColor"_sel)) != "#3f4c6b",
                       hex(send<id>(bar, "tintColor"_sel)) != "#8e8e93", hex(send<id>(rootSwitch, "onTintColor"_sel))};
        return out;
    });
    EXPECT_EQ(seen["shown"], json({"#3f4c6b", "#8e8e93", "#3f4c6b"}));
    EXPECT_EQ(seen["pushed"], json({"#3f4c6b", "#8e8e93", "#3f4c6b", "none"}))
        << "the root page cleared its switches' colour when the next page covered it";
    EXPECT_EQ(seen["left"], json({true, true, "none"}));
}

// A page inside two nested navigation controllers tints the outer bar.
TEST_F(Pane, ANestedPageTintsTheOuterNavigationBar) {
    json seen = inSettings([] {
        openPane();
        id page = autorelease(send<id>(lookUpClass("ARDSystemWideVC"), "new"_sel));
        // The page's nearest navigation controller is now the inner one, so a page that simply
        // tinted its own controller's bar would colour the wrong one.
        id inner = autorelease(send<id>(send<id>(lookUpClass("UINavigationController"), "alloc"_sel), "initWithRootViewController:"_sel, page));
        push(inner);
        id outer = preferences::settingsNavigationController();
        return json{{"real", send<id>(page, "realNavigationController"_sel) == outer},
                    {"outer", hex(send<id>(send<id>(outer, "navigationBar"_sel), "tintColor"_sel))},
                    {"inner", hex(send<id>(send<id>(inner, "navigationBar"_sel), "tintColor"_sel))}};
    });
    EXPECT_EQ(seen["real"], true);
    EXPECT_EQ(seen["outer"], "#8e8e93");
    // The inner bar must stay untouched; without this check, tinting both bars would pass.
    EXPECT_NE(seen["inner"], "#8e8e93");
}

// The banner heads the root page, its height chosen by the device (its
// width is the table's, which sizes its header to itself).
TEST_F(Pane, TheBannerIsSizedByTheDevice) {
    for (auto [profile, height] : {std::pair{"iphone", 150.0}, std::pair{"iphone-se", 100.0}, std::pair{"ipad", 200.0}}) {
        SCOPED_TRACE(profile);
        // A child per profile, because the kind of device has to be set before the app boots. The
        // profile is copied into the lambda as a string that it owns.
        json seen = json::parse(device.inChild([profile = std::string(profile)] {
            device::state().profile = profile;
            sim::bootProcess(*sim::presetProcess("Preferences"), {false});
            AutoreleasePool pool;
            id root = openPane();
            id header = send<id>(send<id>(root, "table"_sel), "tableHeaderView"_sel);
            CGRect frame = send<CGRect>(send<id>(root, "bannerView"_sel), "frame"_sel);
            // Comparing the objects shows that the table's header is the page's own banner view
            // and not a second view of the same class.
            return json{{"header", header ? className(classOf(header)) : ""},
                        {"same", header == send<id>(root, "bannerView"_sel)},
                        {"height", frame.size.height}}
                .dump();
        }));
        EXPECT_EQ(seen["header"], "LUMBannerView");
        EXPECT_EQ(seen["same"], true);
        EXPECT_EQ(seen["height"], height);
    }
}

// The font row offers the .otf and .ttf files of the fonts folder (exact
// extensions, in the folder's listing order), and "None" only when there are none.
TEST_F(Pane, TheFontRowOffersTheFontFiles) {
    // One state of the fonts folder: the files in it, and whether the folder exists at all.
    struct Case {
        std::vector<std::string> files;
        bool folder;
    };
    // Covers a mixed folder, an empty one and a missing one. The last two must both end in "None",
    // so a failed listing is treated like an empty one.
    for (const Case& c : {Case{{"Clock.ttf", "Clock.TTF", "readme.txt", "Bold.otf"}, true}, Case{{}, true}, Case{{}, false}}) {
        // The turns share one device, so the files of the turn before have to go first.
        clearFonts();
        if (c.folder) fs::create_directories(device.root() / std::string(kFonts).substr(1));
        for (const std::string& f : c.files) writeFont(f);
        json seen = inSettings([] {
            openPane();
            id lock = preferences::openRowNamed("Lock Screen");
            json listing = json::array();
            // The listing is taken in the same process and through the same kind of call, because
            // the order in which a folder is listed is not specified; a fixed order in the test
            // could fail without cause.
            id names = send<id>(send<id>(lookUpClass("NSFileManager"), "defaultManager"_sel),
                                "contentsOfDirectoryAtPath:error:"_sel, ns::str(std::string(kFonts) + "/"),
                                static_cast<id*>(nullptr));
            for (unsigned long i = 0; i < ns::count(names); ++i) listing.push_back(ns::text(ns::objectAt(names, i)));
            // Asks the page's data method directly and then opens the row as well, so a fault can
            // be placed in the gathering of the names or in their display.
            json choices = valueJSON(send<id>(lock, "getData:"_sel, static_cast<id>(nullptr)));
            id items = preferences::openRowNamed("Font");
            json shown = json::array();
            for (auto& r : rowsOf(items))
                if (r["cell"] != 0) shown.push_back(r["name"]);
            return json{{"listing", listing}, {"choices", choices}, {"shown", shown}};
        });
        json expected = json::array();
        for (auto& name : seen["listing"]) {
            std::string n = name;
            if (n.ends_with(".otf") || n.ends_with(".ttf")) expected.push_back(n);
        }
        if (expected.empty()) expected.push_back("None");
        EXPECT_EQ(seen["choices"], expected);
        EXPECT_EQ(seen["shown"], expected);
        // The expected list is worked out from the listing, so a wrong listing could still match
        // it. The fixed count guards against that: Clock.ttf and Bold.otf make two, whereas an
        // empty listing would give the single entry "None".
        if (!c.files.empty()) { EXPECT_EQ(seen["choices"].size(), 2u) << "Clock.TTF and readme.txt are not offered"; }
    }
}

// The app picker, reached from the home-screen page, wears its own tint and
// stores the hidden apps as a list the next home screen reads; leaving it
// clears its colours.
TEST_F(Pane, TheAppPickerStoresTheHiddenAppsInItsColours) {
    json seen = inSettings([] {
        json out;
        openPane();
        preferences::openRowNamed("Home Screen");
        id picker = preferences::openRowNamed("Choose Apps");
        out["picker"] = className(classOf(picker));
        out["tint"] = hex(send<id>(send<id>(picker, "view"_sel), "tintColor"_sel));
        // Kept by a Ref because its colour is read again after the picker has been popped.
        Ref<> notes = send<id>(preferences::cellForRow(picker, "com.apple.mobilenotes"), "control"_sel);
        out["switchTint"] = hex(send<id>(notes, "onTintColor"_sel));
        tap(notes);
        tap(send<id>(preferences::cellForRow(picker, "com.apple.calculator"), "control"_sel));
        // Read before leaving the picker, so each tap has to be written at once and not when the
        // page closes.
        out["stored"] = domainFile()["values"];
        preferences::goBack();
        // Going back reveals the Home Screen page, so the bar shows that page's colour again while
        // the picker's switch has lost its own.
        out["left"] = {hex(send<id>(notes, "onTintColor"_sel)),
                       hex(send<id>(send<id>(preferences::settingsNavigationController(), "navigationBar"_sel), "tintColor"_sel))};
        return out;
    });
    EXPECT_EQ(seen["picker"], "ARDAppListController");
    EXPECT_EQ(seen["tint"], "#374360");
    EXPECT_EQ(seen["switchTint"], "#374360");
    EXPECT_EQ(seen["stored"], json({{"kARDHiddenApps", {"com.apple.mobilenotes", "com.apple.calculator"}}}));
    EXPECT_EQ(seen["left"], json({"none", "#8e8e93"})) << "the home-screen page shown again tints the bar for itself";

    // Boots the home screen on the same device to show that the list survives as a list, in the
    // order of picking.
    json report = device.bootAndReport(testing_device::springBoard());
    for (auto& m : report["modules"])
        if (m["code"] == "SB") { EXPECT_EQ(m["settings"]["kARDHiddenApps"], json({"com.apple.mobilenotes", "com.apple.calculator"})); }
}

// The pane's pages as drawn: the root page with its banner, the lock-screen
// page, and the layout page with its lists and sliders (each slider between
// its row's label and its value).
TEST_F(Pane, PagesRender) {
    fs::path dir = device.root();
    json seen = inSettings([&] {
        json out;
        openPane();
        // Two different pictures of the same state: the first through renderSettings, the second
        // through renderSettingsPage, which also draws the later pages.
        out["root"] = preferences::renderSettings((dir / "pane-root.png").string());
        out["rootPage"] = preferences::renderSettingsPage((dir / "pane-root-page.png").string());
        preferences::openRowNamed("Lock Screen");
        out["lock"] = preferences::renderSettingsPage((dir / "pane-lock.png").string());
        preferences::goBack();
        preferences::openRowNamed("Home Screen");
        preferences::openRowNamed("Layout");
        out["layout"] = preferences::renderSettingsPage((dir / "pane-layout.png").string());
        id top = preferences::cellForRow(preferences::topSettingsController(), "Top");
        CGRect slider = send<CGRect>(send<id>(top, "control"_sel), "frame"_sel);
        // Uses the width the text needs, not the label's frame, which may be wider than the text
        // it shows.
        double label = send<CGSize>(send<id>(top, "textLabel"_sel), "intrinsicContentSize"_sel).width;
        double width = send<CGRect>(top, "bounds"_sel).size.width;
        // With 16 points of margin on each side, a label 30 wide in a row 375 wide means the
        // slider must start beyond 46, end before 359 and be more than 125 wide. The last
        // condition rules out a slider squeezed to almost nothing.
        out["sliderBetween"] = slider.origin.x > 16 + label && slider.origin.x + slider.size.width < width - 16 &&
                               slider.size.width > width / 3;
        return out;
    });
    EXPECT_EQ(seen, json({{"root", true}, {"rootPage", true}, {"lock", true}, {"layout", true}, {"sliderBetween", true}}));
    // Copies the pictures out for viewing when the variable is set. The target folder must already
    // exist, because copy_file does not create it and throws.
    if (const char* keep = std::getenv("ARD_RENDER_DIR"))
        for (const char* name : {"pane-root.png", "pane-root-page.png", "pane-lock.png", "pane-layout.png"})
            fs::copy_file(dir / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
}

// Whether some pixel of an area (in points) of a picture differs clearly
// from the background colour.
bool inkIn(const std::string& png, double scale, CGRect area, std::array<int, 3> background) {
    // cairo hands back a surface even on failure, so the status is what tells, and destroying it
    // at the end is right in both cases. An unreadable picture counts as having no ink.
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    bool ink = false;
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        // cairo asks for a flush before the pixels are read directly.
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        // Rows may be padded, so the step from one to the next is the stride and not the width
        // times four.
        int stride = cairo_image_surface_get_stride(picture);
        // Turns points into pixels: at scale 3 an area from 100 with height 20 covers the pixel
        // rows 300 to 359. The area has to lie within the picture. Both loops stop at the first
        // differing pixel.
        for (int y = int(area.origin.y * scale); !ink && y < int((area.origin.y + area.size.height) * scale); ++y)
            for (int x = int(area.origin.x * scale); !ink && x < int((area.origin.x + area.size.width) * scale); ++x) {
                // Pixels are 32-bit words in the machine's byte order, so reading the whole word
                // and shifting gives red, green and blue correctly whatever that order is.
                uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                // Adds up the three channel differences. Against 242, 242, 247 a white row differs
                // by 13 + 13 + 8 = 34 and does not count, while a mid-grey text of 109, 109, 114
                // differs by 399 and does.
                ink = std::abs(r - background[0]) + std::abs(g - background[1]) + std::abs(b - background[2]) > 60;
            }
    }
    cairo_surface_destroy(picture);
    return ink;
}

// A group's footer text is drawn under its section's last row, and the next
// section's rows begin below it, as the device lays out grouped tables.
TEST_F(Pane, GroupFootersAreDrawnUnderTheirSections) {
    std::string png = (device.root() / "layout.png").string();
    json seen = inSettings([&] {
        openPane();
        preferences::openRowNamed("Home Screen");
        id page = preferences::openRowNamed("Layout");
        id table = send<id>(page, "table"_sel);
        // The specifier at index 0 is the group that opens the first section, and its footerText
        // is what the table has to show.
        id footer = send<id>(send<id>(page, "specifierAtIndex:"_sel, 0l), "propertyForKey:"_sel, ns::str("footerText"));
        // Converting to a null view gives window coordinates, which makes cells and labels
        // comparable whatever view holds them. UITableView returns a cell just for rows on screen,
        // so both rows asked for have to be visible.
        auto rowFrame = [&](long row, long section) {
            id cell = send<id>(table, "cellForRowAtIndexPath:"_sel,
                               send<id>(lookUpClass("NSIndexPath"), "indexPathForRow:inSection:"_sel, row, section));
            return send<CGRect>(cell, "convertRect:toView:"_sel, send<CGRect>(cell, "bounds"_sel), static_cast<id>(nullptr));
        };
        long rows = send<long>(table, "numberOfRowsInSection:"_sel, 0l);
        CGRect last = rowFrame(rows - 1, 0), next = rowFrame(0, 1);
        json labels = json::array();
        id views = send<id>(table, "subviews"_sel);
        // Looks for labels lying directly in the table whose text equals the footer, and collects
        // each match, so a footer drawn twice is noticed as well.
        for (unsigned long i = 0; i < ns::count(views); ++i)
            if (id label = ns::objectAt(views, i);
                isKindOf(label, lookUpClass("UILabel")) && ns::equal(send<id>(label, "text"_sel), footer)) {
                CGRect f = send<CGRect>(label, "convertRect:toView:"_sel, send<CGRect>(label, "bounds"_sel), static_cast<id>(nullptr));
                labels.push_back({{"below", f.origin.y >= last.origin.y + last.size.height},
                                  {"above", f.origin.y + f.size.height <= next.origin.y - 20},  // and the next header
                                  {"frame", {f.origin.x, f.origin.y, f.size.width, f.size.height}}});
            }
        return json{{"footer", ns::text(footer)}, {"labels", labels}, {"drawn", preferences::renderSettingsPage(png)}};
    });
    // Without a footer text the search would have nothing meaningful to look for, so this shows
    // that the definition still has one.
    EXPECT_FALSE(seen["footer"].get<std::string>().empty());
    // An assertion and not an expectation, because the next line takes the first element.
    ASSERT_EQ(seen["labels"].size(), 1u) << "one label shows the footer";
    const json& label = seen["labels"][0];
    EXPECT_TRUE(label["below"]) << "under the section's last row";
    EXPECT_TRUE(label["above"]) << "above the next section";
    ASSERT_EQ(seen["drawn"], true);
    const json& f = label["frame"];
    EXPECT_GT(f[3].get<double>(), 13.0);
    // The frame is in points and the picture in pixels, hence the scale of the iPhone profile. The
    // colour given is the light grey behind grouped tables, so a label that has the right frame
    // but was never painted is caught here.
    EXPECT_TRUE(inkIn(png, device::screenForProfile("iphone")->scale, CGRectMake(f[0], f[1], f[2], f[3]),
                      {242, 242, 247}))
        << "the footer's text is not drawn";
}

}  // namespace
}  // namespace prefs_tests
