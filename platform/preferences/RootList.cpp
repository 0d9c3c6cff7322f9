// PSUIPrefsListController, the Settings app's root list, with the search
// controller that holds its search bar.
//
// The list: the account section, then the stock rows in their sections
// (connections; notifications; the system; the store; Apple's apps; media;
// the TV provider) and, as the preference loader adds them, one row for each
// entry in "/var/jb/Library/PreferenceLoader/Preferences/": an entry naming
// a bundle that lies in "/var/jb/Library/PreferenceBundles/" opens that
// bundle's page (loaded on the first tap), an entry naming none is itself
// the row (a switch, say). Once loaded the list gains, by message, the VPN
// row and the follow-up suggestions; a change of accounts reloads it. The
// Airplane Mode switch, and the Wi-Fi and Bluetooth rows ("On" or "Off"),
// show the device's fact and follow it when it changes elsewhere; the
// switch sets it.
#include <algorithm>
#include <filesystem>

#include "Device.h"
#include "Foundation.h"
#include "PreferencesParts.h"
#include "PropertyList.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"

namespace prefs {

using namespace rt;

namespace {

namespace fs = std::filesystem;

constexpr const char* kLoaderFolder = "/var/jb/Library/PreferenceLoader/Preferences";
constexpr const char* kBundleFolder = "/var/jb/Library/PreferenceBundles";
constexpr const char* kAccountsChanged = "ACDAccountStoreDidChangeNotification";
constexpr const char* kFactProperty = "deviceFact";

// The rows that show a fact of the device's rather than a setting of the app's own.
struct FactRow {
    const char* identifier;
    const char* fact;  // a status-bar indicator
};
constexpr FactRow kFactRows[] = {{"AIRPLANE_MODE", "airplaneMode"}, {"WIFI", "wifi"}, {"Bluetooth", "bluetooth"}};

Class cls(const char* name) { return lookUpClass(name); }

struct PSUIPrefsListController : PSListController {
    Ref<> searchController;
};

struct PSKeyboardNavigationSearchController : rt::Object {
    Ref<> searchBar;
};

// Kept from the first call, which comes from a method of the registered class. The overrides below
// pass it to sendSuper so that the inherited version is found above this class, whatever subclass
// the object has.
Class rootClass() {
    static Class c = cls("PSUIPrefsListController");
    return c;
}

// One row of the fixed table. The colour components run from 0 to 1 and fill the icon; "value" is
// the text shown as the row's state and "detail" the name of the class of the page it opens.
// Either may be null, and then the row has no such text or page.
struct Stock {
    const char* identifier;
    const char* name;
    long type;
    double r, g, b;
    const char* value = nullptr;
    const char* detail = nullptr;
};

// Each section opens with a group specifier of its own.
struct Section {
    const char* group;
    std::vector<Stock> rows;
};

const std::vector<Section>& stockSections() {
    static const std::vector<Section> sections = {
        {"CONNECTIVITY_GROUP",
         {{"AIRPLANE_MODE", "Airplane Mode", PSSwitchCell, 1, 0.58, 0},
          {"WIFI", "Wi-Fi", PSLinkCell, 0, 0.48, 1},
          {"Bluetooth", "Bluetooth", PSLinkCell, 0, 0.48, 1},
          {"MOBILE_DATA_SETTINGS_ID", "Mobile Data", PSLinkCell, 0.2, 0.78, 0.35}}},
        {"NOTIFICATIONS_GROUP",
         {{"NOTIFICATIONS_ID", "Notifications", PSLinkCell, 1, 0.23, 0.19},
          {"Sounds", "Sounds & Haptics", PSLinkCell, 1, 0.18, 0.33},
          {"DO_NOT_DISTURB", "Focus", PSLinkCell, 0.35, 0.34, 0.84},
          {"SCREEN_TIME", "Screen Time", PSLinkCell, 0.35, 0.34, 0.84}}},
        {"GENERAL_GROUP",
         {{"General", "General", PSLinkCell, 0.56, 0.56, 0.58, nullptr, "PSGGeneralController"},
          {"ControlCenter", "Control Centre", PSLinkCell, 0.56, 0.56, 0.58},
          {"DISPLAY", "Display & Brightness", PSLinkCell, 0, 0.48, 1},
          {"HOME_SCREEN", "Home Screen", PSLinkCell, 0.2, 0.35, 0.9},
          {"ACCESSIBILITY", "Accessibility", PSLinkCell, 0, 0.48, 1},
          {"Wallpaper", "Wallpaper", PSLinkCell, 0.2, 0.68, 0.9},
          {"SIRI", "Siri & Search", PSLinkCell, 0.15, 0.15, 0.2},
          {"PASSCODE", "Face ID & Passcode", PSLinkCell, 0.2, 0.78, 0.35},
          {"EMERGENCY_SOS", "Emergency SOS", PSLinkCell, 1, 0.23, 0.19},
          {"EXPOSURE_NOTIFICATION", "Exposure Notifications", PSLinkCell, 1, 0.4, 0.35},
          {"BATTERY_USAGE", "Battery", PSLinkCell, 0.2, 0.78, 0.35},
          {"Privacy", "Privacy & Security", PSLinkCell, 0, 0.48, 1}}},
        {"STORE_GROUP",
         {{"STORE", "App Store", PSLinkCell, 0.05, 0.52, 1},
          {"PASSBOOK", "Wallet & Apple Pay", PSLinkCell, 0.1, 0.1, 0.1}}},
        {"APPS_GROUP",
         {{"PASSWORDS", "Passwords", PSLinkCell, 0.56, 0.56, 0.58},
          {"MAIL", "Mail", PSLinkCell, 0.1, 0.55, 1},
          {"CONTACTS", "Contacts", PSLinkCell, 0.6, 0.6, 0.62},
          {"CALENDAR", "Calendar", PSLinkCell, 1, 0.23, 0.19},
          {"NOTES", "Notes", PSLinkCell, 1, 0.8, 0},
          {"REMINDERS", "Reminders", PSLinkCell, 1, 0.58, 0},
          {"VOICE_MEMOS", "Voice Memos", PSLinkCell, 0.2, 0.2, 0.22},
          {"Phone", "Phone", PSLinkCell, 0.2, 0.78, 0.35},
          {"MESSAGES", "Messages", PSLinkCell, 0.2, 0.78, 0.35},
          {"FACETIME", "FaceTime", PSLinkCell, 0.2, 0.78, 0.35},
          {"SAFARI", "Safari", PSLinkCell, 0, 0.48, 1},
          {"NEWS", "News", PSLinkCell, 1, 0.23, 0.35},
          {"STOCKS", "Stocks", PSLinkCell, 0.1, 0.1, 0.1},
          {"TRANSLATE", "Translate", PSLinkCell, 0.1, 0.2, 0.5},
          {"MAPS", "Maps", PSLinkCell, 0.3, 0.75, 0.45},
          {"COMPASS", "Compass", PSLinkCell, 0.1, 0.1, 0.1},
          {"MEASURE", "Measure", PSLinkCell, 0.1, 0.1, 0.1},
          {"SHORTCUTS", "Shortcuts", PSLinkCell, 0.3, 0.3, 0.85},
          {"HEALTH", "Health", PSLinkCell, 1, 0.25, 0.4}}},
        {"MEDIA_GROUP",
         {{"MUSIC", "Music", PSLinkCell, 1, 0.2, 0.35},
          {"TVAPP", "TV", PSLinkCell, 0.1, 0.1, 0.1},
          {"Photos", "Photos", PSLinkCell, 1, 0.6, 0.1},
          {"CAMERA", "Camera", PSLinkCell, 0.56, 0.56, 0.58},
          {"IBOOKS", "Books", PSLinkCell, 1, 0.58, 0},
          {"GAMECENTER", "Game Center", PSLinkCell, 0.6, 0.4, 0.9}}},
        {"TV_PROVIDER_GROUP", {{"VIDEO_SUBSCRIBER", "TV Provider", PSLinkCell, 0.1, 0.1, 0.1}}},
    };
    return sections;
}

// The row starts without getter and setter, so specifierValue falls back to its "value" property.
// stockRow adds both for switches.
id makeSpecifier(const char* name, id target, long type, Class detail) {
    return send<id>(cls("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel,
                    ns::str(name), target, static_cast<SEL>(nullptr), static_cast<SEL>(nullptr), detail, type,
                    static_cast<Class>(nullptr));
}

void setProperty(id specifier, const char* key, id value) {
    send(specifier, "setProperty:forKey:"_sel, value, ns::str(key));
}

id groupWithID(const char* identifier) {
    return send<id>(cls("PSSpecifier"), "groupSpecifierWithID:"_sel, ns::str(identifier));
}

void appendAccount(std::vector<Ref<>>& rows, id target) {
    rows.emplace_back(groupWithID("PRIMARY_APPLE_ACCOUNT_GROUP"));
    id account = makeSpecifier("Apple Account", target, PSLinkCell, nullptr);
    // updateFollowups finds the account row by this identifier to place the suggestions beneath
    // it.
    send(account, "setIdentifier:"_sel, ns::str("APPLE_ACCOUNT"));
    // Names the cell class to use instead of the one for the cell type; the height goes with that
    // taller cell.
    setProperty(account, "cellClass", ns::str("PSUIAppleAccountCell"));
    setProperty(account, "height", ns::doubleNumber(80));
    setProperty(account, "accountName", ns::str("Sam Rivers"));
    setProperty(account, "accountDetail", ns::str("Apple ID, iCloud, Media & Purchases"));
    setProperty(account, "iconImage", rowIcon(0.62, 0.64, 0.68));
    rows.emplace_back(account);
}

id stockRow(const Stock& stock, id target) {
    Class detail = stock.detail ? cls(stock.detail) : nullptr;
    id row = makeSpecifier(stock.name, target, stock.type, detail);
    send(row, "setIdentifier:"_sel, ns::str(stock.identifier));
    setProperty(row, "iconImage", rowIcon(stock.r, stock.g, stock.b));
    if (stock.value) setProperty(row, "value", ns::str(stock.value));
    for (const FactRow& fact : kFactRows)
        if (std::string_view(stock.identifier) == fact.identifier) {
            PSSpecifier* s = asSpecifier(row);
            s->getter = "deviceFact:"_sel;
            if (stock.type == PSSwitchCell) s->setter = "setDeviceFact:specifier:"_sel;
            setProperty(row, kFactProperty, ns::str(fact.fact));
        }
    return row;
}

// ---- the preference loader's rows -------------------------------------------------------

bool isFolder(const std::string& devicePath) {
    auto host = device::hostPath(devicePath);
    std::error_code ec;
    // The overload with an error code reports a missing path as false instead of throwing.
    return host && fs::is_directory(*host, ec);
}

std::vector<std::string> entryNames() {
    std::vector<std::string> names;
    auto host = device::hostPath(kLoaderFolder);
    std::error_code ec;
    if (!host) return names;
    // Both opening and advancing report errors through ec, so a missing folder gives no names and
    // a failure midway ends the loop with the names found so far.
    for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".plist") names.push_back(it->path().filename().string());
    // A directory is listed in no fixed order. Sorting by file name settles which of two rows with
    // the same label comes first, because the later sort by label is stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string lowered(std::string text) {
    // tolower is undefined for negative values, which bytes above 127 can be as plain char, hence
    // the cast. In the usual "C" locale only ASCII letters change.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One row from an entry file's "entry" dictionary, or nothing when the
// entry names a bundle that is not installed.
id loaderRow(const std::string& file, id target) {
    id plist = ns::readPropertyListFile(std::string(kLoaderFolder) + "/" + file);
    id entry = ns::isDictionary(plist) ? ns::objectForKey(plist, "entry") : nullptr;
    if (!ns::isDictionary(entry)) return nullptr;
    std::string bundle = ns::text(ns::objectForKey(entry, "bundle"));
    // Without a bundle the entry is the whole row, and its icon is looked for beside the entry
    // file.
    if (bundle.empty()) return specifierFromItem(entry, target, kLoaderFolder);
    std::string path = ns::text(ns::objectForKey(entry, "bundlePath"));
    // An entry may give its own "bundlePath"; otherwise a bundle called "Example" is expected at
    // "/var/jb/Library/PreferenceBundles/Example.bundle".
    if (path.empty()) path = std::string(kBundleFolder) + "/" + bundle + ".bundle";
    if (!isFolder(path)) return nullptr;
    id row = specifierFromItem(entry, target, path);
    // The bundle exists, but the entry's "pl_filter" may still rule the row out.
    if (!row) return nullptr;
    // Nothing is loaded here. The row only remembers where the bundle lies and which message loads
    // it, so building the root list runs no code from the bundles. The entry's "detail" name stays
    // among the row's properties, though its class may be unknown until then.
    setProperty(row, "lazy-bundle", ns::str(path));
    setProperty(row, "loadAction", ns::str("lazyLoadBundle:"));
    return row;
}

void appendLoaderRows(std::vector<Ref<>>& rows, id target) {
    std::vector<Ref<>> found;
    for (const std::string& file : entryNames())
        if (id row = loaderRow(file, target)) found.emplace_back(row);
    // Leaves before the group is added, so a device without loader entries shows no empty section.
    if (found.empty()) return;
    // Sorted by label without regard to case, so "alpha" comes before "Beta". Rows with equal
    // labels keep the order of their file names.
    std::stable_sort(found.begin(), found.end(), [](const Ref<>& a, const Ref<>& b) {
        return lowered(ns::text(send<id>(a.get(), "name"_sel))) < lowered(ns::text(send<id>(b.get(), "name"_sel)));
    });
    rows.emplace_back(groupWithID("PREFERENCE_LOADER_GROUP"));
    rows.insert(rows.end(), found.begin(), found.end());
}

// ---- PSUIPrefsListController ------------------------------------------------------------

id rootSpecifiers(PSUIPrefsListController* self, SEL) {
    // The list is built once and then returned as it stands, with the rows inserted later. It is
    // built again only when this reference has been cleared.
    if (self->specifiers) return self->specifiers;
    std::vector<Ref<>> rows;
    appendAccount(rows, self);
    // Asked by message rather than by calling exposureAvailable, so a replaced method decides
    // whether the row appears.
    bool exposure = send<bool>(self, "_exposureNotificationAvailable"_sel);
    for (const Section& section : stockSections()) {
        rows.emplace_back(groupWithID(section.group));
        for (const Stock& stock : section.rows)
            if (exposure || std::string_view(stock.identifier) != "EXPOSURE_NOTIFICATION")
                rows.emplace_back(stockRow(stock, self));
    }
    appendLoaderRows(rows, self);
    // Stored only when complete: the specifiers made above are held by the local vector until the
    // array takes them over.
    self->specifiers = ns::makeMutableArray(std::move(rows));
    return self->specifiers;
}

bool exposureAvailable(PSUIPrefsListController*, SEL) { return true; }

// The search controller gets its bar; the table shows whatever bar it holds.
void rootLoadView(PSUIPrefsListController* self, SEL cmd) {
    sendSuper(rootClass(), self, cmd);
    send(self, "setTitle:"_sel, ns::str("Settings"));
    id search = autorelease(send<id>(cls("PSKeyboardNavigationSearchController"), "new"_sel));
    self->searchController = search;
    id bar = autorelease(send<id>(send<id>(cls("UISearchBar"), "alloc"_sel), "initWithFrame:"_sel,
                                  CGRectMake(0, 0, device::screen().width, 52)));
    send(bar, "setPlaceholder:"_sel, ns::str("Search"));
    send(search, "setSearchBar:"_sel, bar);
    if (id shown = send<id>(search, "searchBar"_sel)) send(self->table.get(), "setTableHeaderView:"_sel, shown);
}

// May be called any number of times: a VPN row already in the list ends it at once. It runs after
// loading and after each reload, because rootSpecifiers does not include this row.
void insertVPN(PSUIPrefsListController* self) {
    if (send<id>(self, "specifierForID:"_sel, ns::str("VPN"))) return;
    long after = send<long>(self, "indexOfSpecifierID:"_sel, ns::str("MOBILE_DATA_SETTINGS_ID"));
    // Catches both forms of "not found", a negative index and a huge one such as NSNotFound,
    // before one is added to it.
    if (after < 0 || after >= long(ns::count(self->specifiers))) return;
    Stock vpn{"VPN", "VPN", PSLinkCell, 0.1, 0.35, 0.85, "Not Connected"};
    // In a freshly built list the account section takes indexes 0 and 1, the connections group 2
    // and Mobile Data 6, so VPN goes in at 7, still inside that section.
    send(self, "insertSpecifier:atIndex:animated:"_sel, stockRow(vpn, self), after + 1, false);
}

void rootDidLoad(PSUIPrefsListController* self, SEL cmd) {
    sendSuper(rootClass(), self, cmd);
    send<id>(self, "specifiers"_sel);
    insertVPN(self);
    send(self, "updateFollowupSpecifiersWithCompletion:"_sel,
         static_cast<BlockObject*>(makeBlock<void()>([] {})));
    id center = send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel);
    send(center, "addObserver:selector:name:object:"_sel, static_cast<id>(self), "_accountsChanged:"_sel,
         ns::str(kAccountsChanged), static_cast<id>(nullptr));
    send(center, "addObserver:selector:name:object:"_sel, static_cast<id>(self), "_deviceFactsChanged:"_sel,
         ns::str(ui::kStatusBarFactsDidChangeNotification), static_cast<id>(nullptr));
}

// The suggestions to finish setting the device up go under the account.
void updateFollowups(PSUIPrefsListController* self, SEL, BlockObject* completion) {
    // Holds the block while the insertions below send messages that can run other code.
    Ref<BlockObject> keep(completion);
    if (!send<id>(self, "specifierForID:"_sel, ns::str("FOLLOWUP_SETUP"))) {
        long account = send<long>(self, "indexOfSpecifierID:"_sel, ns::str("APPLE_ACCOUNT"));
        // With the account at index 1 the new group goes to 2 and its row to 3, which pushes the
        // connections group to 4. If the account row is missing, the suggestions open the list at
        // 0.
        long at = account >= 0 && account < long(ns::count(self->specifiers)) ? account + 1 : 0;
        id group = groupWithID("FOLLOWUP_GROUP");
        id row = makeSpecifier("Finish Setting Up Your iPhone", self, PSLinkCell, nullptr);
        send(row, "setIdentifier:"_sel, ns::str("FOLLOWUP_SETUP"));
        setProperty(row, "value", ns::str("1"));
        // The group goes in before its row; a row inserted without it would join the section
        // above.
        send(self, "insertSpecifier:atIndex:animated:"_sel, group, at, false);
        send(self, "insertSpecifier:atIndex:animated:"_sel, row, at + 1, false);
    }
    // Called whether or not anything was inserted, so a caller waiting for the end is told in both
    // cases.
    callBlock<void>(completion);
}

// A rebuilt list comes from rootSpecifiers and so lacks the VPN row, which is put back here. If
// the inherited reload left the row in place, insertVPN changes nothing.
void rootReload(PSUIPrefsListController* self, SEL cmd) {
    sendSuper(rootClass(), self, cmd);
    insertVPN(self);
}

// Goes through the message, so the override above runs and the VPN row returns after a change of
// accounts too.
void accountsChanged(PSUIPrefsListController* self, SEL, id) { send(self, "reloadSpecifiers"_sel); }

// A switch shows the fact as it stands, a link row "On" or "Off".
id deviceFact(PSUIPrefsListController*, SEL, id specifier) {
    const auto& indicators = device::state().statusBar.indicators;
    auto fact = indicators.find(propertyText(specifier, kFactProperty));
    bool on = fact != indicators.end() && fact->second;
    if (asSpecifier(specifier)->cellType == PSSwitchCell) return ns::boolNumber(on);
    return ns::str(on ? "On" : "Off");
}
void setDeviceFact(PSUIPrefsListController*, SEL, id value, id specifier) {
    ui::setStatusBarFact(propertyText(specifier, kFactProperty), value);
}
void deviceFactsChanged(PSUIPrefsListController* self, SEL, id) {
    for (const FactRow& fact : kFactRows) send(self, "reloadSpecifierID:animated:"_sel, ns::str(fact.identifier), false);
}

id rootSearchController(PSUIPrefsListController* self, SEL) { return self->searchController; }

id searchBar(PSKeyboardNavigationSearchController* self, SEL) { return self->searchBar; }
void setSearchBar(PSKeyboardNavigationSearchController* self, SEL, id bar) { self->searchBar = bar; }

}  // namespace

void registerRootList() {
    ClassDef<PSKeyboardNavigationSearchController>("PSKeyboardNavigationSearchController", "NSObject")
        .method<searchBar>("searchBar")
        .method<setSearchBar>("setSearchBar:");

    ClassDef<PSUIPrefsListController>("PSUIPrefsListController", "PSListController")
        .method<rootSpecifiers>("specifiers")
        .method<exposureAvailable>("_exposureNotificationAvailable")
        .method<rootLoadView>("loadView")
        .method<rootDidLoad>("viewDidLoad")
        .method<updateFollowups>("updateFollowupSpecifiersWithCompletion:")
        .method<rootReload>("reloadSpecifiers")
        .method<accountsChanged>("_accountsChanged:")
        .method<deviceFact>("deviceFact:")
        .method<setDeviceFact>("setDeviceFact:specifier:")
        .method<deviceFactsChanged>("_deviceFactsChanged:")
        .method<rootSearchController>("searchController");
}

}  // namespace prefs
