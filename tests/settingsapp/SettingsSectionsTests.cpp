// The Settings app's root list with the tweak: grouped into three sections
// with the Tweaks and System rows, or without the account rows, and the two
// pages those rows open, as the app shows and draws them.
#include <cairo.h>

#include <filesystem>
#include <map>
#include <set>

#include "AppsFixture.h"
#include "preferences/Preferences.h"

namespace settingsapp_tests {
namespace {

namespace fs = std::filesystem;

// The identifier all section separators share. A search for it finds the first one, so the tests
// that split a list there rely on the list holding a single separator.
constexpr const char* kSeparator = "ARDENT_GROUP";

id root() { return preferences::rootListController(); }

// Works on its own copy and leaves the caller's list alone. Every occurrence of a given identifier
// goes, one that is not in the list is ignored, and the rest keep their order.
std::vector<std::string> withoutIds(std::vector<std::string> ids, std::initializer_list<const char*> gone) {
    for (const char* g : gone) std::erase(ids, g);
    return ids;
}

// The install helpers write into the device's file tree, so a test calls them before inSettings or
// stockApp starts the app. Rows built at start would otherwise miss the files.
class SettingsSections : public AppTest {
protected:
    json inSettings(Settings settings, const std::function<json()>& look) const {
        return inApp("Preferences", std::move(settings), look);
    }

    // An extension's preference bundle and its entry file.
    void installBundle(const std::string& name, bool withCode, bool withIcon = false) const {
        std::string folder = "/var/jb/Library/PreferenceBundles/" + name + ".bundle";
        writeDeviceFile(device, folder + "/Info.plist",
                        "<plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>" + name +
                            "</string></dict></plist>");
        // The leading slash is cut off because joining a path with an absolute one discards the
        // left side: without substr(1) the result would be /var/jb on the host machine instead of
        // a folder inside the device root.
        fs::path host = device.root() / folder.substr(1);
        // The code is copied under the bundle's own name, the one Info.plist gives as its
        // executable. Without code the bundle is just its Info.plist, and its page class stays
        // undefined.
        if (withCode) fs::copy_file(COOLTWEAK_PANE, host / name, fs::copy_options::overwrite_existing);
        if (withIcon) {
            cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
            cairo_t* cr = cairo_create(icon);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_write_to_png(icon, (host / "icon.png").c_str());
            cairo_surface_destroy(icon);
        }
    }

    void installEntry(const std::string& file, std::initializer_list<std::pair<const char*, const char*>> fields) const {
        std::string entry;
        for (auto [key, value] : fields) entry += std::string("<key>") + key + "</key><string>" + value + "</string>";
        // Each entry made here is a link cell, and the fields follow in the order given. Values go
        // into the XML as they are, so they must not hold markup characters; a value that is not
        // text needs installEntryXML.
        installEntryXML(file, "<key>cell</key><string>PSLinkCell</string>" + entry);
    }

    // An entry file whose "entry" dictionary holds exactly this XML.
    void installEntryXML(const std::string& file, const std::string& entry) const {
        writeDeviceFile(device, "/var/jb/Library/PreferenceLoader/Preferences/" + file,
                        "<plist version=\"1.0\"><dict><key>entry</key><dict>" + entry + "</dict></dict></plist>");
    }

    // No extension installed, whatever the device root came with.
    void withoutExtensions() const {
        // Removing a folder that does not exist is no error here, so this may be called repeatedly
        // or on a bare device root.
        fs::remove_all(device.root() / "var/jb/Library/PreferenceLoader/Preferences");
        fs::remove_all(device.root() / "var/jb/Library/PreferenceBundles");
    }

    // Extensions of every kind the Tweaks page meets, and no others.
    void installExtensions() const {
        // Of the entries below, just three are expected to give rows: Alpha, Cool Extra and Cool
        // Tweak. The others each break one condition, so a row too many in a test points to the
        // condition that is no longer kept.
        withoutExtensions();
        // One bundle serves two entries, which shows that rows come from entry files and not from
        // bundles. The entries differ in their icon: one names the bundle's icon.png, the other
        // names none.
        installBundle("CoolTweakPrefs", true, true);
        installEntry("CoolTweak.plist", {{"bundle", "CoolTweakPrefs"}, {"label", "Cool Tweak"},
                                         {"detail", "CoolTweakRootListController"}, {"icon", "icon.png"}});
        installEntry("Cool.plist", {{"bundle", "CoolTweakPrefs"}, {"label", "Cool Extra"},
                                    {"detail", "CoolTweakRootListController"}});
        // No code and an icon file that does not exist: the row must still appear, but without a
        // page class and without an icon.
        installBundle("AlphaPrefs", false);
        installEntry("Alpha.plist", {{"bundle", "AlphaPrefs"}, {"label", "Alpha"}, {"detail", "AlphaRootListController"},
                                     {"icon", "missing.png"}});
        // The entry names the bundle without its "Prefs": no row, and the bundle stays unloaded.
        installBundle("BetaPrefs", true);
        installEntry("Beta.plist", {{"bundle", "Beta"}, {"label", "Beta"}, {"detail", "CoolTweakRootListController"}});
        // An entry file in other letter case does not belong to the bundle.
        installBundle("GammaPrefs", false);
        installEntry("gammaprefs.plist", {{"bundle", "GammaPrefs"}, {"label", "Gamma"}, {"detail", "PSListController"}});
        // No page named: loaded, but no row.
        installBundle("DeltaPrefs", true);
        installEntry("Delta.plist", {{"bundle", "DeltaPrefs"}, {"label", "Delta"}});
        // Their entries are as complete as Alpha's, and the page class they name is defined by the
        // Cool Tweak code. They are still expected to give no row.
        for (const char* library : {"Cephei", "libhbangprefs"}) {
            installBundle(library, false);
            installEntry(std::string(library) + ".plist",
                         {{"bundle", library}, {"label", library}, {"detail", "CoolTweakRootListController"}});
        }
    }
};

// The part of the grouped root list that is the same with the account shown or hidden: three
// sections of 5, 4 and 11 rows, each opened by the separator. Rows the platform lists but grouping
// leaves out, such as EXPOSURE_NOTIFICATION, are absent.
const std::vector<std::string> kGroupedTail = {
    kSeparator, "AIRPLANE_MODE", "WIFI", "Bluetooth", "MOBILE_DATA_SETTINGS_ID", "VPN",
    kSeparator, "NOTIFICATIONS_ID", "Sounds", "DO_NOT_DISTURB", "SCREEN_TIME",
    kSeparator, "General", "ControlCenter", "DISPLAY", "HOME_SCREEN", "ACCESSIBILITY", "Wallpaper", "SIRI",
    "PASSCODE", "EMERGENCY_SOS", "BATTERY_USAGE", "Privacy"};

std::vector<std::string> concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Takes one picture of the root list that works in each mode, including the stock app, where the
// Tweaks and System rows do not exist.
json rootLook() {
    json rows = settingsRows(root());
    json look = {{"rows", rows}, {"ids", settingsIdentifiers(root())}};
    for (const char* row : {"TWEAKS_CELL", "SYSTEM_CELL"}) {
        id s = send<id>(root(), "specifierForID:"_sel, ns::str(row));
        id icon = send<id>(s, "propertyForKey:"_sel, ns::str("iconImage"));
        // The class may be nil, either because the row is missing or because no code defines its
        // page, so it is tested before its name is asked for and becomes an empty text.
        Class detail = send<Class>(s, "detailControllerClass"_sel);
        look[row] = {{"name", ns::text(send<id>(s, "name"_sel))},
                     {"detail", detail ? rt::className(detail) : ""},
                     {"cell", send<long>(s, "cellType"_sel)},
                     {"icon", send<CGSize>(icon, "size"_sel).width}};
    }
    return look;
}

// The separator opens every section and is one object with an empty name.
void expectOneSeparator(const json& rows) {
    // Collects the object number of each separator row. Three separators that are one shared
    // object leave a single number in the set, three separate objects would leave 3, and a list
    // without separators leaves 0 and fails too.
    std::set<long> objects;
    for (const json& row : rows)
        if (row["id"] == kSeparator) {
            objects.insert(row["object"].get<long>());
            EXPECT_EQ(row["name"], "");
            EXPECT_EQ(row["cell"], 0);
        }
    EXPECT_EQ(objects.size(), 1u);
}

TEST_F(SettingsSections, GroupedModeShowsTheAccountTheTwoPagesAndThreeSections) {
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, rootLook);
    // With the account shown, a separator also stands between the account row and the two pages,
    // so this list has four of them and they must still be one object.
    std::vector<std::string> wanted = concat(
        {"PRIMARY_APPLE_ACCOUNT_GROUP", "APPLE_ACCOUNT", kSeparator, "TWEAKS_CELL", "SYSTEM_CELL"}, kGroupedTail);
    EXPECT_EQ(got["ids"].get<std::vector<std::string>>(), wanted);
    expectOneSeparator(got["rows"]);
    EXPECT_EQ(got["TWEAKS_CELL"], json({{"name", "Tweaks"}, {"detail", "ARDTweaksListController"}, {"cell", 1}, {"icon", 87.0}}));
    EXPECT_EQ(got["SYSTEM_CELL"], json({{"name", "System"}, {"detail", "ARDSystemListController"}, {"cell", 1}, {"icon", 87.0}}));
}

TEST_F(SettingsSections, GroupedModeWithTheAccountHiddenStartsWithTheTwoPages) {
    json got = inSettings({{"kARDGroupedSections", boolean(true)}, {"kARDHideAccountCell", boolean(true)}}, rootLook);
    // With the account hidden, the separator before the two pages goes as well: the list opens
    // directly with the Tweaks row.
    EXPECT_EQ(got["ids"].get<std::vector<std::string>>(), concat({"TWEAKS_CELL", "SYSTEM_CELL"}, kGroupedTail));
    expectOneSeparator(got["rows"]);
}

TEST_F(SettingsSections, WithBothSettingsOffTheRootListIsThePlatformsOwn) {
    // The stock run gives the expected rows, so the test follows the platform's list and needs no
    // copy of it here. Complete rows are compared, not just identifiers.
    json stock = stockApp("Preferences", rootLook);
    json got = inSettings({}, rootLook);
    EXPECT_EQ(got["rows"], stock["rows"]);
    // Grouped mode leaves this row out, so its presence shows that the ungrouped list has not been
    // filtered.
    EXPECT_TRUE(std::find(got["ids"].begin(), got["ids"].end(), "EXPOSURE_NOTIFICATION") != got["ids"].end());
}

// Without grouping, the account rows go and the extension rows follow the
// platform's list after the separator.
TEST_F(SettingsSections, HiddenAccountWithoutGroupingKeepsThePlatformsRowsAndAddsTheExtensions) {
    installExtensions();
    auto look = [] {
        json out = rootLook();
        json tail = json::array();
        std::vector<std::string> ids = out["ids"];
        auto separator = std::find(ids.begin(), ids.end(), kSeparator);
        id rows = ivarObject(root(), "_specifiers");
        // In the stock app the separator is not found and stands at the end. With 30 identifiers
        // the loop would start at 31 and never run, so the tail stays empty and "before" holds the
        // whole list.
        for (auto i = separator - ids.begin() + 1; i < long(ids.size()); ++i)
            tail.push_back(ns::text(send<id>(ns::objectAt(rows, (unsigned long)i), "name"_sel)));
        out["tail"] = tail;
        out["before"] = std::vector<std::string>(ids.begin(), separator);
        return out;
    };
    json stock = stockApp("Preferences", look);
    json got = inSettings({{"kARDHideAccountCell", boolean(true)}}, look);
    // The account rows are taken from the stock list because the setting should remove them. The
    // follow-up rows are taken from both lists, so this test does not depend on whether they are
    // shown.
    std::vector<std::string> platform = withoutIds(stock["ids"], {"PRIMARY_APPLE_ACCOUNT_GROUP", "APPLE_ACCOUNT", "FOLLOWUP_GROUP", "FOLLOWUP_SETUP"});
    EXPECT_EQ(withoutIds(got["before"], {"FOLLOWUP_GROUP", "FOLLOWUP_SETUP"}), platform);
    // Names are compared in order. Labels and file names sort the same way here, so this does not
    // tell which of the two sets the order.
    EXPECT_EQ(got["tail"], json({"Alpha", "Cool Extra", "Cool Tweak"}));
}

// Each account change asks the root list to reload; with the account hidden
// it stays as it is.
TEST_F(SettingsSections, HiddenAccountStopsReloadsOfTheRootList) {
    auto reloaded = [] {
        // Keeps the list object itself, not its contents: a reload that builds an equal list still
        // replaces the object, and only the identity shows that it took place.
        id before = ivarObject(root(), "_specifiers");
        send(root(), "reloadSpecifiers"_sel);
        return json{{"same", ivarObject(root(), "_specifiers") == before}, {"ids", settingsIdentifiers(root())}};
    };
    json hidden = inSettings({{"kARDHideAccountCell", boolean(true)}}, reloaded);
    EXPECT_TRUE(hidden["same"]);
    // Grouping alone must let the reload through. This also proves that the check can tell a new
    // list from the old one.
    json shown = inSettings({{"kARDGroupedSections", boolean(true)}}, reloaded);
    EXPECT_FALSE(shown["same"]);
}

// An account change while Settings is open reloads the root list; the
// regrouped list stays in force, with the account shown or hidden.
TEST_F(SettingsSections, TheRegroupedListHoldsAcrossAnAccountChange) {
    const Settings modes[] = {
        {{"kARDGroupedSections", boolean(true)}},
        {{"kARDGroupedSections", boolean(true)}, {"kARDHideAccountCell", boolean(true)}},
        {{"kARDHideAccountCell", boolean(true)}},
    };
    for (const Settings& mode : modes) {
        json got = inSettings(mode, [] {
            json before = settingsIdentifiers(root());
            // Posts the notification instead of calling reloadSpecifiers, so the app's own
            // observer is part of the test. The notification centre delivers before the call
            // returns, so the list can be read at once.
            send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "postNotificationName:object:"_sel,
                 ns::str("ACDAccountStoreDidChangeNotification"), static_cast<id>(nullptr));
            return json{before, settingsIdentifiers(root())};
        });
        // The number of settings and the first key together name the failing mode: the first two
        // modes share a first key and differ in number, the last has a key of its own.
        EXPECT_EQ(got[1], got[0]) << mode.size() << " settings, first " << mode.front().first;
    }
}

// In grouped mode only the VPN row may join the root list, and exposure
// notifications are not offered.
TEST_F(SettingsSections, GroupedModeLetsOnlyTheVPNRowIn) {
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, [] {
        for (const char* identifier : {"VPN", "NEW_ROW"}) {
            id row = send<id>(lookUpClass("PSSpecifier"), "groupSpecifierWithID:"_sel, ns::str(identifier));
            // The VPN row is already in the list, so it is removed first; whatever VPN row is
            // found afterwards must have come through the insertion.
            send(root(), "removeSpecifierID:animated:"_sel, ns::str(identifier), false);
            send(root(), "insertSpecifier:atIndex:animated:"_sel, row, 0l, false);
        }
        return json{{"ids", settingsIdentifiers(root())},
                    {"exposure", send<bool>(root(), "_exposureNotificationAvailable"_sel)}};
    });
    // Both rows are inserted at index 0, NEW_ROW last. Had it been let in, it would have pushed
    // VPN to index 1, so this line checks the refusal as well as the admission.
    EXPECT_EQ(got["ids"][0], "VPN");
    EXPECT_TRUE(std::find(got["ids"].begin(), got["ids"].end(), "NEW_ROW") == got["ids"].end());
    EXPECT_FALSE(got["exposure"]);
}

// ---- the Tweaks page --------------------------------------------------------------------------

json pageRows(id page) {
    // Starts as an array so that a page without rows compares equal to an empty list and not to
    // null.
    json rows = json::array();
    id specifiers = ivarObject(page, "_specifiers");
    for (unsigned long i = 0; i < ns::count(specifiers); ++i) {
        id s = ns::objectAt(specifiers, i);
        auto property = [s](const char* key) { return send<id>(s, "propertyForKey:"_sel, ns::str(key)); };
        Class detail = send<Class>(s, "detailControllerClass"_sel);
        rows.push_back({{"name", ns::text(send<id>(s, "name"_sel))},
                        {"detail", detail ? rt::className(detail) : ""},
                        {"target", className(send<id>(s, "target"_sel))},
                        {"bundle", ns::text(property("bundle"))},
                        {"loadAction", ns::text(property("loadAction"))},
                        {"enabled", send<bool>(property("enabled"), "boolValue"_sel)},
                        {"icon", send<CGSize>(property("iconImage"), "size"_sel).width}});
    }
    return rows;
}

bool bundleLoaded(const char* name) {
    // Making the bundle object does not load its code, so the question does not change the answer.
    id bundle = send<id>(lookUpClass("NSBundle"), "bundleWithPath:"_sel,
                         ns::str(std::string("/var/jb/Library/PreferenceBundles/") + name + ".bundle"));
    return send<bool>(bundle, "isLoaded"_sel);
}

TEST_F(SettingsSections, TweaksPageHoldsARowForEachExtensionEntryThatNamesItsBundleAndAPage) {
    installExtensions();
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, [] {
        id page = preferences::openRowWithIdentifier("TWEAKS_CELL");
        json out = {{"page", className(page)},
                    {"title", ns::text(send<id>(page, "title"_sel))},
                    {"rows", pageRows(page)}};
        // Read before the Cool Tweak row is opened, so a loaded bundle here cannot be the work of
        // opening that row.
        for (const char* bundle : {"CoolTweakPrefs", "BetaPrefs", "DeltaPrefs"}) out["loaded"][bundle] = bundleLoaded(bundle);
        id opened = preferences::openRowNamed("Cool Tweak");
        out["opened"] = className(opened);
        return out;
    });
    EXPECT_EQ(got["page"], "ARDTweaksListController");
    EXPECT_EQ(got["title"], "Tweaks");
    json wanted = json::array();
    // Holds what the three rows have in common: the same target, the same load action and being
    // enabled. Only the name, page class, bundle and icon width differ.
    auto row = [](const char* name, const char* detail, const char* bundle, double icon) {
        return json{{"name", name}, {"detail", detail}, {"target", "ARDSpecifiers"}, {"bundle", bundle},
                    {"loadAction", "lazyLoadBundle:"}, {"enabled", true}, {"icon", icon}};
    };
    wanted.push_back(row("Alpha", "", "AlphaPrefs", 0));  // no code defines its page; its icon file is missing
    wanted.push_back(row("Cool Extra", "CoolTweakRootListController", "CoolTweakPrefs", 87));
    wanted.push_back(row("Cool Tweak", "CoolTweakRootListController", "CoolTweakPrefs", 10));  // its own icon
    // The whole list is compared, so this also proves that Beta, Gamma, Delta and the two
    // libraries added no row.
    EXPECT_EQ(got["rows"], wanted);
    // Having a row and being loaded are separate matters: Delta is loaded without getting a row,
    // while Beta gets neither.
    EXPECT_EQ(got["loaded"], json({{"CoolTweakPrefs", true}, {"BetaPrefs", false}, {"DeltaPrefs", true}}));
    EXPECT_EQ(got["opened"], "CoolTweakRootListController");
}

// Another package's entry may hold any type where text belongs: a field of
// the wrong type counts as a missing one, in the Tweaks page (grouped) and in
// the rows added at start (ungrouped, account hidden).
TEST_F(SettingsSections, EntryFieldsThatAreNotTextCountAsMissing) {
    // The list holds a perfectly good icon name, but inside an array, so the field as a whole is
    // still not text.
    const std::string number = "<integer>7</integer>", list = "<array><string>icon.png</string></array>";
    // A wrong bundle or detail costs the row, a wrong label leaves a row with an empty name, and a
    // wrong icon, cell or items changes nothing. The number of expected rows serves the ungrouped
    // run too.
    struct Case {
        const char* field;
        std::string value;
        json rows;  // the Tweaks page's rows: name and icon width
    } cases[] = {
        {"bundle", number, json::array()},
        {"label", number, json::array({json{"", 87.0}})},
        {"detail", number, json::array()},
        {"icon", list, json::array({json{"Cool Tweak", 87.0}})},
        {"cell", number, json::array({json{"Cool Tweak", 87.0}})},
        {"items", number, json::array({json{"Cool Tweak", 87.0}})},
    };
    auto tweakRows = [](id page) {
        json rows = json::array();
        for (const json& row : pageRows(page)) rows.push_back({row["name"], row["icon"]});
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each round starts from nothing, so the entry of the round before cannot add a row.
        withoutExtensions();
        installBundle("CoolTweakPrefs", true, true);
        std::map<std::string, std::string> fields = {{"bundle", "<string>CoolTweakPrefs</string>"},
                                                     {"label", "<string>Cool Tweak</string>"},
                                                     {"detail", "<string>CoolTweakRootListController</string>"},
                                                     {"cell", "<string>PSLinkCell</string>"}};
        // Replaces one of the four good fields or, for icon and items, adds a fifth. The entry
        // therefore has exactly one wrong field, and any change in the rows is due to it.
        fields[c.field] = c.value;
        std::string entry;
        for (auto& [key, value] : fields) entry += "<key>" + key + "</key>" + value;
        installEntryXML("CoolTweak.plist", entry);
        json grouped = inSettings({{"kARDGroupedSections", boolean(true)}}, [&] {
            return tweakRows(preferences::openRowWithIdentifier("TWEAKS_CELL"));
        });
        EXPECT_EQ(grouped, c.rows);
        // A second run with the same files but without grouping, where the extension rows sit in
        // the root list itself and not on the Tweaks page.
        json ungrouped = inSettings({{"kARDHideAccountCell", boolean(true)}}, [] {
            std::vector<std::string> ids = settingsIdentifiers(root());
            auto separator = std::find(ids.begin(), ids.end(), kSeparator);
            // With 20 identifiers and the separator at index 18, this gives 20 - 18 - 1 = 1
            // extension row. A missing separator gives -1, which matches no expected count, so the
            // separator must be there even when no row follows it.
            return json(separator == ids.end() ? -1 : ids.end() - separator - 1);
        });
        EXPECT_EQ(ungrouped, c.rows.size()) << "extension rows after the separator";
    }
}

TEST_F(SettingsSections, TweaksPageIsEmptyWithoutPreferenceBundles) {
    // Both folders are gone, not just empty, so the page has to open without a place to look for
    // extensions.
    withoutExtensions();
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, [] {
        return pageRows(preferences::openRowWithIdentifier("TWEAKS_CELL"));
    });
    EXPECT_EQ(got, json::array());
}

// Without the group images the two rows have no icons, and still open their pages.
TEST_F(SettingsSections, MissingGroupImagesLeaveTheRowsWithoutIcons) {
    // The images are removed before the app starts, so the rows are built without them from the
    // beginning.
    fs::remove_all(device.root() / "var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Images");
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, [] {
        json look = rootLook();
        // The page is opened after the root list has been read, so the look describes the list
        // before any navigation.
        look["opened"] = className(preferences::openRowWithIdentifier("SYSTEM_CELL"));
        return look;
    });
    EXPECT_EQ(got["TWEAKS_CELL"]["icon"], 0.0);
    EXPECT_EQ(got["SYSTEM_CELL"]["icon"], 0.0);
    EXPECT_EQ(got["opened"], "ARDSystemListController");
}

// ---- the System page --------------------------------------------------------------------------

TEST_F(SettingsSections, SystemPageHoldsApplesAppsInItsSlots) {
    // Everything is gathered in one run, because the separator of the root list and that of the
    // page can only be compared as objects while both exist in the same app.
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, [] {
        id page = preferences::openRowWithIdentifier("SYSTEM_CELL");
        return json{{"page", className(page)}, {"title", ns::text(send<id>(page, "title"_sel))},
                    {"ids", settingsIdentifiers(page)}, {"rows", settingsRows(page)},
                    {"rootSeparator", send<id>(root(), "specifierForID:"_sel, ns::str(kSeparator)) ==
                                          send<id>(page, "specifierForID:"_sel, ns::str(kSeparator))}};
    });
    EXPECT_EQ(got["page"], "ARDSystemListController");
    EXPECT_EQ(got["title"], "System");
    // The platform lists Wallet before Passwords: the later one takes the shared slot.
    std::vector<std::string> wanted = {
        kSeparator, "STORE", "PASSWORDS", kSeparator, "IBOOKS", "CALENDAR", "COMPASS", "CONTACTS", "FACETIME",
        "GAMECENTER", "HEALTH", "MAIL", "MAPS", "MEASURE", "MESSAGES", "NEWS", "NOTES", "Phone", "REMINDERS",
        "SAFARI", "SHORTCUTS", "STOCKS", "TRANSLATE", "VOICE_MEMOS", kSeparator, "CAMERA", "MUSIC", "Photos",
        "TVAPP", "VIDEO_SUBSCRIBER"};
    // The full order is fixed, not just which apps are present. Each app has its own slot, so a
    // row out of place fails as surely as a missing one.
    EXPECT_EQ(got["ids"].get<std::vector<std::string>>(), wanted);
    expectOneSeparator(got["rows"]);
    EXPECT_TRUE(got["rootSeparator"]) << "the root list and the System page share the separator";
}

// An identifier twice in the platform's list: twice on the main page, once
// (the later) on the System page.
TEST_F(SettingsSections, RepeatedIdentifiersAppearTwiceOnTheMainPageAndOnceOnTheSystemPage) {
    // One bundle without code is enough for both entries. They name no page, and take the
    // identifier of an existing row through their id field.
    installBundle("RepeatPrefs", false);
    writeDeviceFile(device, "/var/jb/Library/PreferenceLoader/Preferences/Repeat.plist",
                    "<plist version=\"1.0\"><dict><key>entry</key><dict><key>cell</key><string>PSLinkCell</string>"
                    "<key>bundle</key><string>RepeatPrefs</string><key>label</key><string>Wi-Fi Again</string>"
                    "<key>id</key><string>WIFI</string></dict></dict></plist>");
    writeDeviceFile(device, "/var/jb/Library/PreferenceLoader/Preferences/RepeatMail.plist",
                    "<plist version=\"1.0\"><dict><key>entry</key><dict><key>cell</key><string>PSLinkCell</string>"
                    "<key>bundle</key><string>RepeatPrefs</string><key>label</key><string>Mail Again</string>"
                    "<key>id</key><string>MAIL</string></dict></dict></plist>");
    json got = inSettings({{"kARDGroupedSections", boolean(true)}}, [] {
        // The root list is read before the System page is opened, while it is the page on screen.
        json main = settingsRows(root());
        id system = preferences::openRowWithIdentifier("SYSTEM_CELL");
        json mails = json::array();
        id rows = ivarObject(system, "_specifiers");
        // Names are collected by identifier, since the platform's Mail row and the added one have
        // the same identifier and only the name tells which of them was kept.
        for (unsigned long i = 0; i < ns::count(rows); ++i)
            if (ns::text(send<id>(ns::objectAt(rows, i), "identifier"_sel)) == "MAIL")
                mails.push_back(ns::text(send<id>(ns::objectAt(rows, i), "name"_sel)));
        json wifis = json::array();
        for (const json& row : main)
            if (row["id"] == "WIFI") wifis.push_back(row["name"]);
        return json{{"wifis", wifis}, {"mails", mails}};
    });
    // The platform's row comes first and the added one second, so neither replaces the other on
    // the main page.
    EXPECT_EQ(got["wifis"], json({"Wi-Fi", "Wi-Fi Again"}));
    // The slot for MAIL holds one row, and the later of the two in the platform's list takes it:
    // "Mail" gives way to "Mail Again".
    EXPECT_EQ(got["mails"], json({"Mail Again"}));
}

// Drawn: the Tweaks row shows its icon where the grouped root list puts it.
TEST_F(SettingsSections, RenderedRootListShowsTheTweaksRowWithItsIcon) {
    std::string path = pngPath("settings");
    // With the account hidden the Tweaks row is the first in the list, so it is on screen without
    // scrolling when the page is drawn.
    json spot = inSettings({{"kARDGroupedSections", boolean(true)}, {"kARDHideAccountCell", boolean(true)}}, [&] {
        id cell = preferences::cellForRow(root(), "TWEAKS_CELL");
        id icon = send<id>(cell, "imageView"_sel);
        // Converting to a nil view gives window coordinates, which are the ones the drawing uses.
        // The icon's own frame would be relative to its cell and point to the wrong place in the
        // picture.
        CGRect f = send<CGRect>(icon, "convertRect:toView:"_sel, send<CGRect>(icon, "bounds"_sel), static_cast<id>(nullptr));
        EXPECT_TRUE(preferences::renderSettings(path));
        return json{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2,
                    ns::text(send<id>(send<id>(cell, "textLabel"_sel), "text"_sel))};
    });
    EXPECT_EQ(spot[2], "Tweaks");
    Picture picture(path, device::screenForProfile("iphone")->scale);
    // Stops the test if the picture could not be read, since the colour taken next would then mean
    // nothing.
    ASSERT_TRUE(picture.ok());
    Colour at = picture.at(spot[0].get<double>() - 10, spot[1].get<double>());  // left of the glyph: the tile
    // Compares with some tolerance instead of exactly, and prints the colour found when it fails.
    EXPECT_TRUE(at.near({125, 91, 240})) << at;
}

}  // namespace
}  // namespace settingsapp_tests
