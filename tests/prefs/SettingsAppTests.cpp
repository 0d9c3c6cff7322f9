// The Settings app: its root list (account rows, the stock rows by
// identifier, rows the list gains once loaded, one row per installed
// extension), opening an extension's row, the About page and its updates,
// and the drawn screen.
#include <fstream>

#include "PrefsTest.h"
#include "RunLoop.h"

namespace prefs_tests {
namespace {

constexpr const char* kEntries = "/var/jb/Library/PreferenceLoader/Preferences";
constexpr const char* kBundles = "/var/jb/Library/PreferenceBundles";

class SettingsApp : public SettingsAppTest {
protected:
    // No extension installed, whatever the device root came with.
    void withoutExtensions() const {
        fs::remove_all(device.root() / std::string(kEntries).substr(1));
        fs::remove_all(device.root() / std::string(kBundles).substr(1));
    }
    void installEntry(const std::string& corpusFile, const std::string& asName) const {
        install(corpus("preferenceloader-entries/" + corpusFile), std::string(kEntries) + "/" + asName);
    }
    void writeFile(const std::string& devicePath, const std::string& text) const {
        fs::path to = device.root() / devicePath.substr(1);
        fs::create_directories(to.parent_path());
        std::ofstream(to) << text;
    }
};

const std::vector<std::string> kMainPage = {
    "AIRPLANE_MODE", "WIFI", "Bluetooth", "MOBILE_DATA_SETTINGS_ID", "NOTIFICATIONS_ID", "Sounds",
    "DO_NOT_DISTURB", "SCREEN_TIME", "General", "ControlCenter", "DISPLAY", "HOME_SCREEN", "ACCESSIBILITY",
    "Wallpaper", "SIRI", "PASSCODE", "EMERGENCY_SOS", "EXPOSURE_NOTIFICATION", "BATTERY_USAGE", "Privacy"};
const std::vector<std::string> kSystemPage = {
    "STORE", "PASSWORDS", "PASSBOOK", "IBOOKS", "CALENDAR", "COMPASS", "CONTACTS", "FACETIME", "GAMECENTER",
    "HEALTH", "MAIL", "MAPS", "MEASURE", "MESSAGES", "NEWS", "NOTES", "Phone", "REMINDERS", "SAFARI",
    "SHORTCUTS", "STOCKS", "TRANSLATE", "VOICE_MEMOS", "CAMERA", "MUSIC", "Photos", "TVAPP", "VIDEO_SUBSCRIBER"};

long position(const std::vector<std::string>& ids, const std::string& id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : long(it - ids.begin());
}

// The account section leads; every stock identifier is there once, the
// main-page rows in their order; the VPN row and the follow-up suggestion
// arrive once the list has loaded; without extensions no loader section.
TEST_F(SettingsApp, RootListHoldsTheStockRowsByIdentifier) {
    withoutExtensions();
    json seen = inSettings([] {
        id root = preferences::rootListController();
        json rows = rowsOf(root);
        json groups = json::array();
        for (auto& r : rows)
            if (r["cell"] == 0) groups.push_back(r["id"]);
        return json{{"ids", identifiersOf(root)},
                    {"groups", groups},
                    {"top", ns::text(send<id>(preferences::topSettingsController(), "title"_sel))},
                    {"accountCell", className(classOf(preferences::cellForRow(root, "APPLE_ACCOUNT")))},
                    {"header", className(classOf(send<id>(send<id>(root, "table"_sel), "tableHeaderView"_sel)))}};
    });
    std::vector<std::string> ids = seen["ids"];
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], "PRIMARY_APPLE_ACCOUNT_GROUP");
    EXPECT_EQ(ids[1], "APPLE_ACCOUNT");
    EXPECT_EQ(seen["accountCell"], "PSUIAppleAccountCell");
    EXPECT_EQ(seen["top"], "Settings");
    EXPECT_EQ(seen["header"], "UISearchBar");
    for (const auto& list : {kMainPage, kSystemPage})
        for (const std::string& id : list) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
    for (size_t i = 1; i < kMainPage.size(); ++i)
        EXPECT_LT(position(ids, kMainPage[i - 1]), position(ids, kMainPage[i])) << kMainPage[i];
    EXPECT_EQ(position(ids, "VPN"), position(ids, "MOBILE_DATA_SETTINGS_ID") + 1);
    EXPECT_GT(position(ids, "FOLLOWUP_SETUP"), position(ids, "APPLE_ACCOUNT"));
    EXPECT_LT(position(ids, "FOLLOWUP_SETUP"), position(ids, "AIRPLANE_MODE"));
    EXPECT_EQ(position(ids, "PREFERENCE_LOADER_GROUP"), -1);
    EXPECT_GE(seen["groups"].size(), 8u) << "the stock rows come in sections of their own";
}

// A change of accounts reloads the root list: the list is built afresh
// (without the follow-up rows, which come only at load) and keeps its VPN row.
TEST_F(SettingsApp, AChangeOfAccountsReloadsTheRootList) {
    withoutExtensions();
    json seen = inSettings([] {
        id root = preferences::rootListController();
        id before = ivarObject(root, "_specifiers");
        Ref<> keep(before);
        send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "postNotificationName:object:"_sel,
             ns::str("ACDAccountStoreDidChangeNotification"), static_cast<id>(nullptr));
        std::vector<std::string> ids = identifiersOf(root);
        return json{{"fresh", ivarObject(root, "_specifiers") != before},
                    {"followup", position(ids, "FOLLOWUP_SETUP")},
                    {"vpn", position(ids, "VPN") == position(ids, "MOBILE_DATA_SETTINGS_ID") + 1}};
    });
    EXPECT_EQ(seen["fresh"], true);
    EXPECT_EQ(seen["followup"], -1);
    EXPECT_EQ(seen["vpn"], true);
}

// Real entries: a row for each whose bundle is installed (binary, XML and
// old-style entries alike), one for an entry that is itself a switch, none
// for an entry whose bundle is missing; sorted by label in a section of
// their own. The switch entry writes its own suite.
TEST_F(SettingsApp, RootListShowsOneRowPerInstalledExtension) {
    withoutExtensions();
    installEntry("hbang-TypeStatus-entry.plist", "TypeStatus.plist");
    installEntry("PoomSmart-FrontFlash-entry.plist", "FrontFlash.plist");
    installEntry("andrewwiik-Tweaks-hoppn-entry.plist", "Hoppin.plist");
    installEntry("andrewwiik-Tweaks-customft-entry.plist", "CustomFT.plist");
    installEntry("LacertosusRepo-Open-Source-Tweaks-PhoneTabsCustomizerPrefs.plist", "PhoneTabsCustomizerPrefs.plist");
    installEntry("andrewwiik-Tweaks-BatteryIconPrefs.plist", "BatteryIconPrefs.plist");
    installEntry("LacertosusRepo-Open-Source-Tweaks-KeywordReplace-entry.plist", "KeywordReplace.plist");
    installEntry("rpetrich-FullForce-FullForce.plist", "FullForce.plist");
    for (const char* bundle : {"TypeStatus", "FrontFlashSettings", "Hoppin", "CustomFT", "PhoneTabsCustomizerPrefs"})
        makeFolder(std::string(kBundles) + "/" + bundle + ".bundle");
    json seen = inSettings([] {
        id root = preferences::rootListController();
        json rows = rowsOf(root);
        json tail = json::array();
        bool inLoader = false;
        for (auto& r : rows) {
            if (r["id"] == "PREFERENCE_LOADER_GROUP") inLoader = true;
            else if (inLoader) tail.push_back(json::array({r["name"], r["cell"]}));
        }
        id control = send<id>(preferences::cellForRow(root, "BatteryIcon"), "control"_sel);
        bool shownOn = send<bool>(control, "isOn"_sel);
        tap(control);
        return json{{"tail", tail},
                    {"shownOn", shownOn},
                    {"stored", valueJSON(suiteValue("com.creatix.batteryicon", "enabled"))}};
    });
    EXPECT_EQ(seen["tail"], json::parse(R"([["BatteryIcon", 6], ["FrontFlash", 1], ["Hoppin", 1],
                                            ["PhoneTabsCustomizer", 1], ["Traverse", 1], ["TypeStatus", 1]])"));
    EXPECT_EQ(seen["shownOn"], true);
    EXPECT_EQ(seen["stored"], false);
}

// Tapping an extension's row loads its bundle and pushes the entry's detail
// class, or the bundle's principal class when the entry names none; the
// page finds its definition in its own bundle.
TEST_F(SettingsApp, OpeningAnExtensionRowLoadsItsBundleAndPushesItsPage) {
    for (bool namesDetail : {true, false}) {
        SCOPED_TRACE(namesDetail ? "detail named" : "principal class");
        withoutExtensions();
        std::string bundle = std::string(kBundles) + "/FixturePrefs.bundle";
        install(FIXTURE_PREFS, bundle + "/FixturePrefs");
        install(corpus("specifier-plists/PoomSmart-FrontFlash-FrontFlash.plist"), bundle + "/Root.plist");
        writeFile(bundle + "/Info.plist", R"({ CFBundleExecutable = FixturePrefs; NSPrincipalClass = FXRootListController; })");
        writeFile(std::string(kEntries) + "/FixturePrefs.plist",
                  std::string("{ entry = { bundle = FixturePrefs; cell = PSLinkCell; label = Fixture; ") +
                      (namesDetail ? "detail = FXRootListController; " : "") + "}; }");
        json seen = inSettings([] {
            bool definedBefore = lookUpClass("FXRootListController") != nullptr;
            id page = preferences::openRowWithIdentifier("Fixture");
            return json{{"definedBefore", definedBefore},
                        {"page", page ? className(classOf(page)) : ""},
                        {"title", ns::text(send<id>(page, "title"_sel))},
                        {"rows", ns::count(ivarObject(page, "_specifiers"))},
                        {"depth", ns::count(send<id>(preferences::settingsNavigationController(), "viewControllers"_sel))}};
        });
        EXPECT_EQ(seen["definedBefore"], false);
        EXPECT_EQ(seen["page"], "FXRootListController");
        EXPECT_EQ(seen["title"], "FrontFlash");
        EXPECT_EQ(seen["rows"], 10);
        EXPECT_EQ(seen["depth"], 2);
    }
}

// General, then About: the device's facts; a second after the page appears
// its storage figures come in through performSpecifierUpdates:.
TEST_F(SettingsApp, AboutPageShowsTheDeviceAndUpdatesItsStorage) {
    json seen = inSettings([] {
        preferences::openRowWithIdentifier("General");
        id about = preferences::openRowWithIdentifier("About");
        json out;
        out["page"] = className(classOf(about));
        out["serial"] = textOf(send<id>(preferences::cellForRow(about, "SerialNumber"), "detailTextLabel"_sel));
        out["before"] = textOf(send<id>(preferences::cellForRow(about, "AVAILABLE"), "detailTextLabel"_sel));
        ns::advanceClock(1.5);
        out["after"] = textOf(send<id>(preferences::cellForRow(about, "AVAILABLE"), "detailTextLabel"_sel));
        return out;
    });
    EXPECT_EQ(seen["page"], "PSGAboutController");
    EXPECT_EQ(std::string(seen["serial"]).size(), 12u);
    EXPECT_EQ(seen["before"], "Calculating\u2026");
    EXPECT_EQ(seen["after"], "86.4 GB");
}

// The drawn root list: the screen's size in pixels, and the whole list
// taller than the screen.
TEST_F(SettingsApp, RootListRenders) {
    std::string screen = (device.root() / "settings.png").string(), page = (device.root() / "settings-page.png").string();
    json seen = inSettings([&] {
        return json{{"screen", preferences::renderSettings(screen)}, {"page", preferences::renderSettingsPage(page)}};
    });
    EXPECT_EQ(seen["screen"], true);
    EXPECT_EQ(seen["page"], true);
    auto size = [](const std::string& png) {
        std::ifstream in(png, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), 24);
        auto be = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
        return std::pair{be(16), be(20)};
    };
    EXPECT_EQ(size(screen), std::pair(390 * 3, 844 * 3));
    EXPECT_GT(size(page).second, 844 * 3);
    if (const char* keep = std::getenv("ARD_RENDER_DIR")) {
        fs::copy_file(screen, fs::path(keep) / "settings-root.png", fs::copy_options::overwrite_existing);
        fs::copy_file(page, fs::path(keep) / "settings-root-page.png", fs::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace prefs_tests
