// The Settings app's sections and extras, and Messages, Phone and Safari.
// Every process into which the library is loaded also holds one shared
// ARDSpecifiers object, which builds the regrouped Settings lists, and,
// where the Settings app's list controller exists, the two pages it links
// to: "Tweaks" (a row for each installed extension with settings) and
// "System" (the rows of Apple's own apps).
//
// Settings app: the root list in three sections with the Tweaks and System
// rows, or without the account rows; a Respring button; UDID and uptime rows
// on the About page; the account row's own texts; no follow-up suggestions
// and no search bar.
// Messages: the typing indicator and the unread dot take the colours of
// their settings, turned into colours each time one is asked for. Phone: the
// tab it opens on, the tabs it shows, and the time of older calls in Recents.
// Safari: completion suggestions wrap over as many lines as they need.
#include <string>
#include <vector>

#include "Additions.h"
#include "Loader.h"
#include "Startup.h"
#include "UIKit.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_SA) settings;
Ref<> sharedSpecifiers;
Ref<> sectionSeparator;  // one group specifier at every section break, headed by nothing
bool organized = false;  // the root list is remembered

constexpr const char* kGroupImages = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/Images/Groups/";
constexpr const char* kPreferenceBundles = "/var/jb/Library/PreferenceBundles/";
constexpr const char* kLoaderEntries = "/var/jb/Library/PreferenceLoader/Preferences/";

constexpr long kGroupCell = 0;
constexpr long kLinkCell = 1;
constexpr long kAboutRowCell = 3;

constexpr const char* kAccountGroup = "PRIMARY_APPLE_ACCOUNT_GROUP";
constexpr const char* kAccountRow = "APPLE_ACCOUNT";

// The root list in grouped mode: three sections, each opened by the separator.
constexpr const char* kSectionOpeners[] = {"AIRPLANE_MODE", "NOTIFICATIONS_ID", "General"};
constexpr const char* kMainPageRows[] = {
    "AIRPLANE_MODE", "WIFI", "Bluetooth", "MOBILE_DATA_SETTINGS_ID",
    "NOTIFICATIONS_ID", "Sounds", "DO_NOT_DISTURB", "SCREEN_TIME",
    "General", "ControlCenter", "DISPLAY", "HOME_SCREEN", "ACCESSIBILITY", "Wallpaper", "SIRI", "PASSCODE",
    "EMERGENCY_SOS", "EXPOSURE_NOTIFICATION", "BATTERY_USAGE", "Privacy",
};

// The System page, slot by slot; an empty slot is a section break.
// "PASSWORDS" and "PASSBOOK" share one slot.
const std::vector<std::vector<std::string>>& systemPageSlots() {
    static const auto* slots = new std::vector<std::vector<std::string>>{
        {}, {"STORE"}, {"PASSWORDS", "PASSBOOK"}, {},
        {"IBOOKS"}, {"CALENDAR"}, {"COMPASS"}, {"CONTACTS"}, {"FACETIME"}, {"GAMECENTER"}, {"HEALTH"}, {"MAIL"},
        {"MAPS"}, {"MEASURE"}, {"MESSAGES"}, {"NEWS"}, {"NOTES"}, {"Phone"}, {"REMINDERS"}, {"SAFARI"},
        {"SHORTCUTS"}, {"STOCKS"}, {"TRANSLATE"}, {"VOICE_MEMOS"}, {},
        {"CAMERA"}, {"MUSIC"}, {"Photos"}, {"TVAPP"}, {"VIDEO_SUBSCRIBER"},
    };
    return *slots;
}

// Bundles that belong to libraries, not to extensions with settings.
constexpr const char* kLibraryBundles[] = {"libhbangprefs.bundle", "Cephei.bundle"};

constexpr core::AddedProperty origSpecifiersProperty{"origSpecifiers", "NSArray"};
constexpr core::AddedProperty allSpecifiersProperty{"allSpecifiers", "NSArray"};

constexpr unsigned long kNoStyle = 0;     // NSDateFormatterNoStyle
constexpr unsigned long kShortStyle = 1;  // NSDateFormatterShortStyle

Class colorUtilsClass() {
    static Class cls = lookUpClass("LUMColorUtils");
    return cls;
}

Class dateFormatterClass() {
    static Class cls = lookUpClass("NSDateFormatter");
    return cls;
}

id colourFrom(id hexText) { return send<id>(colorUtilsClass(), "colorFromHex:"_sel, hexText); }

// The hide setting of a Phone tab type, 1 Favorites to 5 Voicemail.
bool tabHidden(int32_t type) {
    switch (type) {
        case 1: return settings.hideFavoritesTab;
        case 2: return settings.hideRecentsTab;
        case 3: return settings.hideContactsTab;
        case 4: return settings.hideKeypadTab;
        case 5: return settings.hideVoicemailTab;
        default: return false;
    }
}

bool containsText(id text, id part) { return send<bool>(text, "containsString:"_sel, part); }

// "\nh:mm a" where the locale writes its short times with a day period,
// "\nHH:mm" where it does not.
id exactTimePattern() {
    id probe = autorelease(send<id>(dateFormatterClass(), "new"_sel));
    send(probe, "setLocale:"_sel, send<id>(lookUpClass("NSLocale"), "currentLocale"_sel));
    send(probe, "setDateStyle:"_sel, kNoStyle);
    send(probe, "setTimeStyle:"_sel, kShortStyle);
    id now = send<id>(probe, "stringFromDate:"_sel, send<id>(lookUpClass("NSDate"), "date"_sel));
    bool twelveHour = containsText(now, send<id>(probe, "AMSymbol"_sel)) || containsText(now, send<id>(probe, "PMSymbol"_sel));
    return str(twelveHour ? "\nh:mm a" : "\nHH:mm");
}

Class specifierClass() {
    static Class cls = lookUpClass("PSSpecifier");
    return cls;
}

Class contentViewClass() {
    static Class cls = lookUpClass("UITableViewCellContentView");
    return cls;
}

template <size_t N>
bool isOneOf(const std::string& identifier, const char* const (&names)[N]) {
    for (const char* name : names)
        if (identifier == name) return true;
    return false;
}

std::string identifierOf(id specifier) { return text(send<id>(specifier, "identifier"_sel)); }

id specifierNamed(id name, id target, Class detail, long cell) {
    return send<id>(specifierClass(), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel, name, target,
                    static_cast<SEL>(nullptr), static_cast<SEL>(nullptr), detail, cell, static_cast<Class>(nullptr));
}

void setProperty(id specifier, id value, const char* key) { send(specifier, "setProperty:forKey:"_sel, value, str(key)); }

id imageAt(id path) { return send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, path); }
id joined(id a, id b) { return send<id>(a, "stringByAppendingString:"_sel, b); }
id groupImage(const char* file) { return imageAt(str(std::string(kGroupImages) + file)); }

id mutableArray() { return send<id>(lookUpClass("NSMutableArray"), "array"_sel); }
void append(id list, id item) { send(list, "addObject:"_sel, item); }

id makeSeparator() {
    id separator = specifierNamed(str("ARDENT_GROUP"), nullptr, nullptr, kGroupCell);
    send(separator, "setName:"_sel, str(""));
    return separator;
}

// The Tweaks or System row of the root list, made afresh for each list.
id groupRow(const char* madeAs, const char* shown, const char* page, const char* image) {
    id row = specifierNamed(str(madeAs), nullptr, lookUpClass(page), kLinkCell);
    send(row, "setName:"_sel, str(shown));
    setProperty(row, groupImage(image), "iconImage");
    return row;
}

// The names in a folder, sorted as the device's language sorts them; none
// when the folder is missing or can't be read.
id sortedNames(const char* folder) {
    id names = send<id>(send<id>(lookUpClass("NSFileManager"), "defaultManager"_sel), "contentsOfDirectoryAtPath:error:"_sel,
                        str(folder), static_cast<id*>(nullptr));
    if (!names) return array({});
    return send<id>(names, "sortedArrayUsingSelector:"_sel, "localizedCaseInsensitiveCompare:"_sel);
}

id withoutOccurrences(id text, const char* part) {
    return send<id>(text, "stringByReplacingOccurrencesOfString:withString:"_sel, str(part), str(""));
}

// The four fields of an entry file: those of the last of its values that is
// a dictionary, a missing key giving the empty text. Another package wrote
// the file, so a field that is not text counts as missing too. Nothing when
// the file can't be read or holds no dictionary value.
struct Entry {
    Ref<> bundle, label, detail, icon;
};

bool readEntry(id file, Entry& entry) {
    id plist = send<id>(lookUpClass("NSDictionary"), "dictionaryWithContentsOfFile:"_sel, joined(str(kLoaderEntries), file));
    id values = send<id>(plist, "allValues"_sel);
    id last = nullptr;
    for (unsigned long i = 0; i < count(values); ++i)
        if (id value = objectAt(values, i); isKindOf(value, lookUpClass("NSDictionary"))) last = value;
    if (!last) return false;
    auto field = [last](const char* key) {
        id value = objectForKey(last, key);
        return isStringObject(value) ? value : str("");
    };
    entry = {field("bundle"), field("label"), field("detail"), field("icon")};
    return true;
}

// A row that opens an extension's page, loaded from its bundle on the first tap.
id extensionRow(const Entry& entry, id bundleName, id base) {
    id row = specifierNamed(entry.label, sharedSpecifiers, lookUpClass(text(entry.detail)), kLinkCell);
    setProperty(row, boolNumber(true), "enabled");
    setProperty(row, base, "bundle");
    setProperty(row, str("lazyLoadBundle:"), "loadAction");
    setProperty(row, groupImage("Tweaks.png"), "iconImage");
    if (!text(entry.icon).empty()) {
        id folder = joined(joined(str(kPreferenceBundles), bundleName), str("/"));
        setProperty(row, imageAt(joined(folder, entry.icon)), "iconImage");
    }
    return row;
}

// Each identifier of the root list in its System-page slot; a later one wins.
std::vector<Ref<>> fillSystemSlots(id rows) {
    const auto& slots = systemPageSlots();
    std::vector<Ref<>> filled(slots.size());
    for (unsigned long i = 0; i < count(rows); ++i) {
        id row = objectAt(rows, i);
        std::string identifier = identifierOf(row);
        for (size_t slot = 0; slot < slots.size(); ++slot)
            for (const std::string& name : slots[slot])
                if (name == identifier) filled[slot] = row;
    }
    return filled;
}

// ---- Messages ------------------------------------------------------------------------

Orig<id()> bubbleColorOrig;
id bubbleColor(id self, SEL cmd) { return settings.customTyping ? colourFrom(settings.typingBubble) : bubbleColorOrig(self, cmd); }

Orig<id()> thinkingDotColorOrig;
id thinkingDotColor(id self, SEL cmd) {
    return settings.customTyping ? colourFrom(settings.typingDots) : thinkingDotColorOrig(self, cmd);
}

Orig<void(id, id)> updateUnreadIndicatorOrig;
void updateUnreadIndicator(id self, SEL cmd, id image, id tintColor) {
    updateUnreadIndicatorOrig(self, cmd, image, settings.customUnread ? colourFrom(settings.unreadColor) : tintColor);
}

// ---- Phone ------------------------------------------------------------------------------

Orig<long()> currentTabViewTypeOrig;
long currentTabViewType(id self, SEL cmd) {
    int32_t chosen = settings.defaultPhoneTab;
    if (chosen >= 1 && chosen <= 5 && !tabHidden(chosen)) return chosen;
    return currentTabViewTypeOrig(self, cmd);
}

Orig<long()> defaultTabViewTypeOrig;
long defaultTabViewType(id self, SEL cmd) {
    return settings.defaultPhoneTab != 0 ? settings.defaultPhoneTab : defaultTabViewTypeOrig(self, cmd);
}

Orig<void(bool, bool, bool, bool, bool)> showTabsOrig;
void showTabs(id self, SEL cmd, bool, bool, bool, bool, bool) {
    showTabsOrig(self, cmd, !settings.hideFavoritesTab, !settings.hideRecentsTab, !settings.hideContactsTab,
                 !settings.hideKeypadTab, !settings.hideVoicemailTab);
}

// Older calls show their day; the time goes on a second line under it. A
// label that shows a time already (calls of today) is left alone, and so is
// one without a date to take the time from.
Orig<void()> recentsLayoutSubviewsOrig;
void recentsLayoutSubviews(id self, SEL cmd) {
    recentsLayoutSubviewsOrig(self, cmd);
    if (!settings.showExactTime) return;
    id pattern = exactTimePattern();
    id output = autorelease(send<id>(dateFormatterClass(), "new"_sel));
    send(output, "setDateFormat:"_sel, pattern);
    id label = send<id>(self, "callerDateLabel"_sel);
    id shown = send<id>(label, "text"_sel);
    if (containsText(shown, str(":"))) return;
    id time = send<id>(output, "stringFromDate:"_sel, send<id>(label, "date"_sel));
    if (!time) return;
    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    send(label, "setNumberOfLines:"_sel, 2l);
    send(label, "setText:"_sel, send<id>(shown, "stringByAppendingString:"_sel, time));
}

// ---- Safari ---------------------------------------------------------------------------------

Orig<void(id, id)> configureCompletionCellOrig;
void configureCompletionCell(id self, SEL cmd, id cell, id completionList) {
    configureCompletionCellOrig(self, cmd, cell, completionList);
    if (!settings.completeSuggestions) return;
    id label = send<id>(cell, "textLabel"_sel);
    send(label, "setLineBreakMode:"_sel, long(NSLineBreakByWordWrapping));
    send(label, "setNumberOfLines:"_sel, 0l);
}

// ---- ARDSpecifiers ------------------------------------------------------------------------

// Remembers the first root list the platform produced in this process.
void organizeSpecifiers(id self, SEL, id rootList) {
    if (organized) return;
    send(self, "setOrigSpecifiers:"_sel, rootList);
    send(self, "setAllSpecifiers:"_sel, rootList);
    sectionSeparator = makeSeparator();
    organized = true;
}

id mainSpecifiers(id self, SEL) {
    id rows = send<id>(self, "allSpecifiers"_sel);
    id list = mutableArray();
    for (unsigned long i = 0; i < count(rows); ++i) {
        id row = objectAt(rows, i);
        std::string identifier = identifierOf(row);
        bool account = identifier == kAccountGroup || identifier == kAccountRow;
        if (!settings.groupedSections) {
            if (!(settings.hideAccountCell && account)) append(list, row);
        } else if (identifier == kAccountGroup) {
            if (!settings.hideAccountCell) append(list, row);
        } else if (identifier == kAccountRow) {
            if (!settings.hideAccountCell) {
                append(list, row);
                append(list, sectionSeparator);
            }
            append(list, groupRow("TWEAKS_CELL", "Tweaks", "ARDTweaksListController", "Tweaks.png"));
            append(list, groupRow("SYSTEM_CELL", "System", "ARDSystemListController", "System.png"));
        } else if (isOneOf(identifier, kSectionOpeners)) {
            append(list, sectionSeparator);
            append(list, row);
        } else if (isOneOf(identifier, kMainPageRows)) {
            append(list, row);
        }
    }
    if (!settings.groupedSections) {
        append(list, sectionSeparator);
        send(list, "addObjectsFromArray:"_sel, send<id>(self, "tweakSpecifiers"_sel));
    }
    return list;
}

// One row for each extension entry whose bundle is installed and names a
// page; each matching bundle is loaded, also when no row follows.
id tweakSpecifiers(id, SEL) {
    id list = mutableArray();
    id bundles = autorelease(send<id>(sortedNames(kPreferenceBundles), "mutableCopy"_sel));
    for (const char* library : kLibraryBundles) send(bundles, "removeObject:"_sel, str(library));
    id entries = sortedNames(kLoaderEntries);
    if (count(bundles) == 0) return list;
    for (unsigned long b = 0; b < count(bundles); ++b) {
        id bundleName = objectAt(bundles, b);
        id base = withoutOccurrences(bundleName, ".bundle");
        for (unsigned long e = 0; e < count(entries); ++e) {
            id file = objectAt(entries, e);
            if (!send<bool>(base, "containsString:"_sel, withoutOccurrences(file, ".plist"))) continue;
            Entry entry;
            if (!readEntry(file, entry)) continue;
            if (!send<bool>(entry.bundle, "isEqualToString:"_sel, base)) continue;
            id bundle = send<id>(lookUpClass("NSBundle"), "bundleWithPath:"_sel, joined(str(kPreferenceBundles), bundleName));
            send<bool>(bundle, "load"_sel);
            if (text(entry.detail).empty()) continue;
            append(list, extensionRow(entry, bundleName, base));
        }
    }
    return list;
}

id systemSpecifiers(id self, SEL) {
    std::vector<Ref<>> filled = fillSystemSlots(send<id>(self, "allSpecifiers"_sel));
    const auto& slots = systemPageSlots();
    id list = mutableArray();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot].empty()) append(list, sectionSeparator);
        else if (filled[slot]) append(list, filled[slot]);
    }
    return list;
}

// ---- ARDTweaksListController and ARDSystemListController ------------------------------------------

// A page fills its rows from the shared instance when it finds none, and keeps them.
template <SEL (*Rows)()>
id pageSpecifiers(id self, SEL) {
    id rows = ivarObject(self, "_specifiers");
    if (count(rows) == 0) {
        setIvarObject(self, "_specifiers", send<id>(sharedSpecifiers, Rows()));
        rows = ivarObject(self, "_specifiers");
    }
    return rows;
}

SEL tweakRows() { return "tweakSpecifiers"_sel; }
SEL systemRows() { return "systemSpecifiers"_sel; }

struct Page {
    const char* className;
    const char* title;
    SEL (*rows)();
};
constexpr Page kTweaksPage{"ARDTweaksListController", "Tweaks", tweakRows};
constexpr Page kSystemPage{"ARDSystemListController", "System", systemRows};

template <const Page& P>
id pageTitle(id, SEL) {
    return str(P.title);
}

template <const Page& P>
void pageDidLoad(id self, SEL cmd) {
    sendSuper(lookUpClass(P.className), self, cmd);
    send(self, "reloadSpecifiers"_sel);
}

// ---- PSUIPrefsListController: the root list -----------------------------------------------------

// The regrouped list goes into the controller: its rows, and its rows by
// identifier.
void installRootList(id controller, id rows) {
    Class cls = classOf(controller);
    if (ivarNamed(cls, "_specifiers")) setIvarObject(controller, "_specifiers", rows);
    id byIdentifier = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
    for (unsigned long i = 0; i < count(rows); ++i) {
        id row = objectAt(rows, i);
        if (id identifier = send<id>(row, "identifier"_sel)) send(byIdentifier, "setObject:forKey:"_sel, row, identifier);
    }
    if (ivarNamed(cls, "_specifiersByID")) setIvarObject(controller, "_specifiersByID", byIdentifier);
}

// The regrouped list is installed whenever the platform builds its own list
// into an empty controller: the first time, and after each reload (an
// account change) emptied it, so the grouping holds while the app is open.
Orig<id()> rootSpecifiersOrig;
id rootSpecifiers(id self, SEL cmd) {
    bool platformBuilds = !ivarObject(self, "_specifiers");
    id platformList = rootSpecifiersOrig(self, cmd);
    if (!settings.groupedSections && !settings.hideAccountCell) return platformList;
    send(sharedSpecifiers, "organizeSpecifiers:"_sel, platformList);
    id regrouped = send<id>(sharedSpecifiers, "mainSpecifiers"_sel);
    if (platformBuilds) installRootList(self, regrouped);
    return regrouped;
}

Orig<bool()> exposureNotificationAvailableOrig;
bool exposureNotificationAvailable(id self, SEL cmd) {
    return settings.groupedSections ? false : exposureNotificationAvailableOrig(self, cmd);
}

// In grouped mode only the VPN row may join the root list.
Orig<void(id, long, bool)> insertSpecifierOrig;
void insertSpecifier(id self, SEL cmd, id specifier, long index, bool animated) {
    if (settings.groupedSections && identifierOf(specifier) != "VPN") return;
    insertSpecifierOrig(self, cmd, specifier, index, animated);
}

Orig<void()> reloadSpecifiersOrig;
void reloadSpecifiers(id self, SEL cmd) {
    if (settings.hideAccountCell) return;
    reloadSpecifiersOrig(self, cmd);
}

// ---- PSUIPrefsListController: extras ----------------------------------------------------------------

Orig<void()> rootLoadViewOrig;
void rootLoadView(id self, SEL cmd) {
    rootLoadViewOrig(self, cmd);
    if (!settings.respringButton) return;
    id item = autorelease(send<id>(send<id>(lookUpClass("UIBarButtonItem"), "alloc"_sel), "initWithTitle:style:target:action:"_sel,
                                               str("Respring"), long(UIBarButtonItemStylePlain), self, "respring:"_sel));
    send(send<id>(self, "navigationItem"_sel), "setRightBarButtonItem:"_sel, item);
}

void respring(id self, SEL, id) {
    id alert = send<id>(lookUpClass("UIAlertController"), "alertControllerWithTitle:message:preferredStyle:"_sel,
                        str("Are You Sure?"), str("Are you sure you want to respring?"), long(UIAlertControllerStyleAlert));
    Class action = lookUpClass("UIAlertAction");
    send(alert, "addAction:"_sel,
         send<id>(action, "actionWithTitle:style:handler:"_sel, str("No"), long(UIAlertActionStyleDefault),
                  static_cast<BlockObject*>(nullptr)));
    BlockObject* restart = makeBlock<void(id)>([](id) { send(lookUpClass("LUMPowerUtils"), "respring"_sel); });
    send(alert, "addAction:"_sel, send<id>(action, "actionWithTitle:style:handler:"_sel, str("Yes"), long(UIAlertActionStyleDefault), restart));
    send(self, "presentViewController:animated:completion:"_sel, alert, true, static_cast<BlockObject*>(nullptr));
}

Orig<void(BlockObject*)> updateFollowupsOrig;
void updateFollowups(id self, SEL cmd, BlockObject* completion) {
    if (settings.hideFollowupCells) return;
    updateFollowupsOrig(self, cmd, completion);
}

// ---- PSGAboutController ------------------------------------------------------------------------------

id aboutRow(id self, SEL, id name, id value, bool copyable) {
    id row = autorelease(send<id>(specifierClass(), "new"_sel));
    send(row, "setIdentifier:"_sel, name);
    send(row, "setName:"_sel, name);
    send(row, "setTarget:"_sel, self);
    setProperty(row, value, "value");
    setProperty(row, boolNumber(copyable), "isCopyable");
    send(row, "setCellType:"_sel, kAboutRowCell);
    return row;
}

// Each row is taken out before it goes in, so it stays single however often the page appears.
void placeAboutRow(id about, const char* name, bool copyable, const char* after) {
    send(about, "removeSpecifierID:animated:"_sel, str(name), false);
    id row = send<id>(about, "specifierWithName:value:isCopyable:"_sel, str(name), static_cast<id>(nullptr), copyable);
    send(about, "insertSpecifier:afterSpecifierID:animated:"_sel, row, str(after), false);
}

Orig<void(bool)> aboutWillAppearOrig;
void aboutWillAppear(id self, SEL cmd, bool animated) {
    aboutWillAppearOrig(self, cmd, animated);
    if (settings.showUDID) placeAboutRow(self, "UniqueDeviceID", true, "SerialNumber");
    if (settings.showUptime) placeAboutRow(self, "DeviceUptime", false, settings.showUDID ? "UniqueDeviceID" : "SerialNumber");
}

void fillAboutCell(id cell, const char* title, const char* fact) {
    send(send<id>(cell, "textLabel"_sel), "setText:"_sel, str(title));
    send(send<id>(cell, "detailTextLabel"_sel), "setText:"_sel, send<id>(lookUpClass("LUMDevice"), selector(fact)));
    send(cell, "setSelectionStyle:"_sel, long(UITableViewCellSelectionStyleNone));
}

Orig<id(id, id)> aboutCellOrig;
id aboutCell(id self, SEL cmd, id table, id indexPath) {
    id cell = aboutCellOrig(self, cmd, table, indexPath);
    std::string identifier = identifierOf(send<id>(cell, "specifier"_sel));
    if (identifier == "UniqueDeviceID") fillAboutCell(cell, "UDID", "deviceUDID");
    else if (identifier == "DeviceUptime") fillAboutCell(cell, "Uptime", "deviceUptime");
    return cell;
}

Orig<void(id)> aboutUpdatesOrig;
void aboutUpdates(id self, SEL cmd, id updates) {
    if (settings.showUDID || settings.showUptime) return;
    aboutUpdatesOrig(self, cmd, updates);
}

// ---- PSUIAppleAccountCell ---------------------------------------------------------------------------------

void setTextOf(id view, id text) {
    if (view && respondsTo(view, "setText:"_sel)) send(view, "setText:"_sel, text);
}

Orig<void()> accountLayoutOrig;
void accountLayout(id self, SEL cmd) {
    accountLayoutOrig(self, cmd);
    if (!settings.customAccountCell) return;
    id subviews = send<id>(self, "subviews"_sel);
    for (unsigned long i = 0; i < count(subviews); ++i) {
        id content = objectAt(subviews, i);
        if (!isKindOf(content, contentViewClass())) continue;
        id parts = send<id>(content, "subviews"_sel);
        setTextOf(objectAt(parts, 0), settings.accountTopLabel);
        setTextOf(objectAt(parts, 1), settings.accountBottomLabel);
    }
}

// ---- PSKeyboardNavigationSearchController ---------------------------------------------------------------

Orig<void(id)> setSearchBarOrig;
void setSearchBar(id self, SEL cmd, id searchBar) {
    if (settings.hideSearchBar) return;
    setSearchBarOrig(self, cmd, searchBar);
}


Class makeSpecifiersClass() {
    Class made = allocateClassPair(lookUpClass("NSObject"), "ARDSpecifiers");
    addProperty(made, origSpecifiersProperty.name, {{"T", "@\"NSArray\""}, {"&", ""}, {"N", ""}});
    addProperty(made, allSpecifiersProperty.name, {{"T", "@\"NSArray\""}, {"&", ""}, {"N", ""}});
    addMethod(made, "origSpecifiers"_sel, core::propertyGetter<origSpecifiersProperty>, "@@:");
    addMethod(made, "setOrigSpecifiers:"_sel, core::propertySetter<origSpecifiersProperty>, "v@:@");
    addMethod(made, "allSpecifiers"_sel, core::propertyGetter<allSpecifiersProperty>, "@@:");
    addMethod(made, "setAllSpecifiers:"_sel, core::propertySetter<allSpecifiersProperty>, "v@:@");
    addMethod(made, "organizeSpecifiers:"_sel, organizeSpecifiers, "v@:@");
    addMethod(made, "mainSpecifiers"_sel, mainSpecifiers, "@@:");
    addMethod(made, "tweakSpecifiers"_sel, tweakSpecifiers, "@@:");
    addMethod(made, "systemSpecifiers"_sel, systemSpecifiers, "@@:");
    registerClassPair(made);
    return made;
}

// A page of the Settings app; nothing where the app's list controller is absent.
template <const Page& P>
Class makePageClass() {
    Class superclass = lookUpClass("PSListController");
    if (!superclass) return nullptr;
    Class made = allocateClassPair(superclass, P.className);
    addMethod(made, "specifiers"_sel, pageSpecifiers<P.rows>, "@@:");
    addMethod(made, "viewDidLoad"_sel, pageDidLoad<P>, "v@:");
    addMethod(made, "title"_sel, pageTitle<P>, "@@:");
    registerClassPair(made);
    return made;
}

}  // namespace

ARD_EXPORT rt::Class ARDSpecifiers;
ARD_EXPORT rt::Class ARDTweaksListController;
ARD_EXPORT rt::Class ARDSystemListController;
rt::Class ARDSpecifiers = nullptr;
rt::Class ARDTweaksListController = nullptr;
rt::Class ARDSystemListController = nullptr;

ARD_EXPORT void ARDLoadSA() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("IMTypingIndicatorLayer", "bubbleColor", bubbleColor, bubbleColorOrig);
    hook("IMTypingIndicatorLayer", "thinkingDotColor", thinkingDotColor, thinkingDotColorOrig);
    hook("CKConversationListStandardCell", "updateUnreadIndicatorWithImage:tintColor:", updateUnreadIndicator,
         updateUnreadIndicatorOrig);
    hook("PhoneTabBarController", "currentTabViewType", currentTabViewType, currentTabViewTypeOrig);
    hook("PhoneTabBarController", "defaultTabViewType", defaultTabViewType, defaultTabViewTypeOrig);
    hook("PhoneTabBarController", "showFavoritesTab:recentsTab:contactsTab:keypadTab:voicemailTab:", showTabs, showTabsOrig);
    hook("MPRecentsTableViewCell", "layoutSubviews", recentsLayoutSubviews, recentsLayoutSubviewsOrig);
    hook("SearchSuggestion", "configureCompletionTableViewCell:forCompletionList:", configureCompletionCell,
         configureCompletionCellOrig);
    hook("PSUIPrefsListController", "loadView", rootLoadView, rootLoadViewOrig);
    addMethod("PSUIPrefsListController", "respring:", respring, "v@:@");
    hook("PSUIPrefsListController", "specifiers", rootSpecifiers, rootSpecifiersOrig);
    hook("PSUIPrefsListController", "_exposureNotificationAvailable", exposureNotificationAvailable,
         exposureNotificationAvailableOrig);
    hook("PSUIPrefsListController", "insertSpecifier:atIndex:animated:", insertSpecifier, insertSpecifierOrig);
    hook("PSUIPrefsListController", "reloadSpecifiers", reloadSpecifiers, reloadSpecifiersOrig);
    hook("PSUIPrefsListController", "updateFollowupSpecifiersWithCompletion:", updateFollowups, updateFollowupsOrig);
    addMethod("PSGAboutController", "specifierWithName:value:isCopyable:", aboutRow, "@@:@@B");
    hook("PSGAboutController", "viewWillAppear:", aboutWillAppear, aboutWillAppearOrig);
    hook("PSGAboutController", "tableView:cellForRowAtIndexPath:", aboutCell, aboutCellOrig);
    hook("PSGAboutController", "performSpecifierUpdates:", aboutUpdates, aboutUpdatesOrig);
    hook("PSUIAppleAccountCell", "layoutSubviews", accountLayout, accountLayoutOrig);
    hook("PSKeyboardNavigationSearchController", "setSearchBar:", setSearchBar, setSearchBarOrig);
}

// Made in every process, whatever the filters decide, and never freed; the
// two pages only where the Settings app's list controller exists.
void core::makeSharedSpecifiers() {
    AutoreleasePool pool;
    ARDSpecifiers = makeSpecifiersClass();
    ARDTweaksListController = makePageClass<kTweaksPage>();
    ARDSystemListController = makePageClass<kSystemPage>();
    sharedSpecifiers = adopt(send<id>(ARDSpecifiers, "new"_sel));
}
