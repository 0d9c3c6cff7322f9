// Phone: its five tabs and the recents list with the time of each call.
//
// At start the tab bar controller is told which tabs to show by
// `showFavoritesTab:recentsTab:contactsTab:keypadTab:voicemailTab:` (this
// device's carrier offers no visual voicemail, so the app leaves Voicemail
// out), then asks `currentTabViewType` for the tab to open on: the tab chosen
// last (kept in the app's defaults), or else `defaultTabViewType`, Keypad.
// A tab that is not shown gives way to the default tab, and that to the
// first. Tab types: 1 Favorites, 2 Recents, 3 Contacts, 4 Keypad, 5 Voicemail.
//
// A recents cell shows the call's date in its `callerDateLabel`, a date
// label: the time for calls of today, the day for older ones.
#include <cairo.h>

#include <cmath>
#include <numbers>

#include "Apps.h"
#include "AppsParts.h"
#include "Device.h"
#include "Foundation.h"
#include "PropertyList.h"
#include "UIKit.h"
#include "UIViewController.h"
#include "Values.h"

namespace apps {

using namespace rt;

namespace {

constexpr double pi = std::numbers::pi;
constexpr long kKeypad = 4;
// The cell frames in layoutRecentsCell are laid out for this height: the name covers 9 to 31 and
// the line under it 32 to 51, which leaves 9 points free at the top and at the bottom.
constexpr double kRecentsRowHeight = 60;

// The class is looked up by name at each call, so registerPhone must have run before launchPhone
// or any page code asks for one of the classes defined here.
Class cls(const char* name) { return lookUpClass(name); }

// The type is the number that the page's own tabViewType returns, and controllerClass must match a
// name registered in registerPhone, since initPhone creates the page from it.
struct Tab {
    long type;
    const char* controllerClass;
    const char* title;
};

// Entries must stay in type order without gaps, because the position stands for the type
// elsewhere: tabGlyph and showTabs both take the entry at type - 1.
constexpr Tab kTabs[] = {
    {1, "MPFavoritesTableViewController", "Favorites"},
    {2, "MPRecentsTableViewController", "Recents"},
    {3, "MPContactsViewController", "Contacts"},
    {4, "PHHandsetDialerViewController", "Keypad"},
    {5, "MPVoicemailTableViewController", "Voicemail"},
};

// ---- tab glyphs --------------------------------------------------------------------------------

void star(cairo_t* cr) {
    // Ten corners alternate between radius 12 and radius 5, 36 degrees apart, starting straight
    // up. Corner 0 lies at (12.5, 1) and corner 1 at about (15.4, 9). Only corner 0 moves the pen,
    // the others draw lines to it.
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 ? 5 : 12, a = -pi / 2 + i * pi / 5;
        (i ? cairo_line_to : cairo_move_to)(cr, 12.5 + r * std::cos(a), 13 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}
void clock(cairo_t* cr) {
    cairo_set_line_width(cr, 2.2);
    cairo_arc(cr, 12.5, 12.5, 10.5, 0, 2 * pi);
    cairo_stroke(cr);
    // The stroke above has emptied the path, so the hands start on their own and no line joins
    // them to the rim.
    cairo_move_to(cr, 12.5, 6);
    cairo_line_to(cr, 12.5, 12.5);
    cairo_line_to(cr, 17, 15);
    cairo_stroke(cr);
}
void person(cairo_t* cr) {
    cairo_arc(cr, 12.5, 8, 5, 0, 2 * pi);
    cairo_fill(cr);
    // Since y grows downwards, the arc from pi to 2 pi runs over the top, from (2.5, 25) through
    // (12.5, 15) to (22.5, 25). The fill closes it along the bottom edge of the image, which gives
    // the shoulders.
    cairo_arc(cr, 12.5, 25, 10, pi, 2 * pi);
    cairo_fill(cr);
}
void keypad(cairo_t* cr) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Without a new sub-path cairo would draw a line from the end of the previous dot to
            // the start of this one, and the single fill at the end would fill the shapes between
            // the dots too.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 4.5 + col * 8, 4.5 + row * 8, 3.2, 0, 2 * pi);
        }
    cairo_fill(cr);
}
void tape(cairo_t* cr) {
    cairo_set_line_width(cr, 2.2);
    cairo_arc(cr, 6.5, 12.5, 4.5, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_arc(cr, 18.5, 12.5, 4.5, 0, 2 * pi);
    cairo_stroke(cr);
    // The reels have their centre at y 12.5 and radius 4.5, so a line at y 17 touches both at
    // their lowest points.
    cairo_move_to(cr, 6.5, 17);
    cairo_line_to(cr, 18.5, 17);
    cairo_stroke(cr);
}

// The type must be 1 to 5, as it indexes the array directly after subtracting 1. The functions
// stand in the order of kTabs, so 4 picks draw[3], the keypad.
id tabGlyph(long type) {
    void (*draw[])(cairo_t*) = {star, clock, person, keypad, tape};
    return drawnTemplateImage(25, 25, draw[type - 1]);
}

// ---- the pages ------------------------------------------------------------------------------------

template <long Type>
long tabViewType(id, SEL) {
    // The type is fixed at compile time, so each page class gets its own instance of this method
    // and needs no field for it. typeOfPage relies on the method to tell pages apart.
    return Type;
}

// The result points into kTabs and stays valid for the whole run. It is null for a type outside
// the table, and initPage reads it without a test, so initPage may be instantiated only with types
// listed there.
const Tab* tabOfType(long type) {
    for (const Tab& t : kTabs)
        if (t.type == type) return &t;
    return nullptr;
}

// A page's title and its tab: both from its type.
template <long Type>
id initPage(id self, SEL cmd, id nib, id bundle) {
    // The superclass is named outright and gets the same selector, so UIViewController's own
    // initializer runs first. Title and tab item are set on the object it returns.
    self = ui::sendSuper<id>(self, "UIViewController", cmd, nib, bundle);
    const Tab* tab = tabOfType(Type);
    send(self, "setTitle:"_sel, ns::makeString(tab->title));
    // The item carries the tab type as its tag. It belongs to the page here, and initPhone later
    // hands it on to the navigation controller around the page.
    id item = autorelease(send<id>(send<id>(cls("UITabBarItem"), "alloc"_sel), "initWithTitle:image:tag:"_sel,
                                   ns::makeString(tab->title), tabGlyph(Type), Type));
    send(self, "setTabBarItem:"_sel, item);
    return self;
}

id whiteView() {
    device::Screen s = device::screen();
    id view = autorelease(send<id>(send<id>(cls("UIView"), "alloc"_sel), "initWithFrame:"_sel, CGRectMake(0, 0, s.width, s.height)));
    send(view, "setBackgroundColor:"_sel, send<id>(cls("UIColor"), "whiteColor"_sel));
    return view;
}

// A list of names, one a row, as Favorites and Contacts show them.
void loadNamesView(id self, const std::vector<const char*>& names) {
    id view = whiteView();
    double y = 12;
    for (const char* name : names) {
        // Each row is a label 44 high with a line of 0.33 under it, so rows advance by 44.33: the
        // first starts at 12, the second at 56.33, the third at 100.66.
        id label = addLabel(view, systemFont(17), rgb(0, 0, 0));
        send(label, "setText:"_sel, ns::makeString(name));
        send(label, "setFrame:"_sel, CGRectMake(20, y, 300, 44));
        id line = addView(view, "UIView");
        send(line, "setBackgroundColor:"_sel, rgb(60, 60, 67, 0.29));
        send(line, "setFrame:"_sel, CGRectMake(20, y + 44, 400, 0.33));
        y += 44.33;
    }
    send(self, "setView:"_sel, view);
}

void loadFavoritesView(id self, SEL) { loadNamesView(self, {"Mom", "Alex Chen", "Jordan Reyes"}); }
void loadContactsView(id self, SEL) {
    loadNamesView(self, {"Alex Chen", "Book Club", "Jordan Reyes", "Mom", "Sam Patel"});
}

// Twelve round keys in four rows.
void loadKeypadView(id self, SEL) {
    id view = whiteView();
    double width = device::screen().width, key = 78, gap = 24;
    // Centres the three columns: keys and gaps take 3 * 78 + 2 * 24 = 282 points, so a screen 390
    // wide leaves 54 on each side.
    double left = (width - 3 * key - 2 * gap) / 2;
    const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    for (int i = 0; i < 12; ++i) {
        id circle = addView(view, "UIView");
        send(circle, "setBackgroundColor:"_sel, rgb(229, 229, 234));
        // The remainder gives the column and the integer quotient the row. For "0", i is 10, so
        // column 1 and row 3: with a left edge of 54 that is x = 54 + 102 = 156 and y = 120 + 3 *
        // 94 = 402.
        send(circle, "setFrame:"_sel, CGRectMake(left + (i % 3) * (key + gap), 120 + (i / 3) * (key + 16), key, key));
        // A radius of half the side turns the square view into a circle, so both must follow the
        // same key size.
        send(send<id>(circle, "layer"_sel), "setCornerRadius:"_sel, key / 2);
        id label = addLabel(circle, systemFont(34), rgb(0, 0, 0));
        send(label, "setText:"_sel, ns::makeString(digits[i]));
        send(label, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
        // The label is a subview of the circle, so its frame starts at 0, 0 and fills the key. The
        // centred alignment then puts the digit in the middle.
        send(label, "setFrame:"_sel, CGRectMake(0, 0, key, key));
    }
    send(self, "setView:"_sel, view);
}

void loadVoicemailView(id self, SEL) {
    id view = whiteView();
    id label = addLabel(view, systemFont(17), rgb(142, 142, 147));
    send(label, "setText:"_sel, ns::makeString("No Voicemail"));
    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    send(label, "setFrame:"_sel, CGRectMake(0, 200, device::screen().width, 30));
    send(self, "setView:"_sel, view);
}

// ---- recents ----------------------------------------------------------------------------------------

struct Call {
    Ref<> name, label, date;
    bool missed = false;
};

std::vector<Call> loadCalls() {
    std::vector<Call> calls;
    id file = ns::readPropertyListFile(kRecentCallsPath);
    // A file that holds an array decides the list even when that array is empty, and the samples
    // below appear only when no array could be read. Entries that are not dictionaries are
    // skipped, and the others keep the file's order.
    if (ns::isArray(file)) {
        for (auto& entry : static_cast<ns::NSArray*>(file)->items)
            if (ns::isDictionary(entry))
                calls.push_back({ns::objectForKey(entry, "name"), ns::objectForKey(entry, "label"),
                                 ns::objectForKey(entry, "date"),
                                 send<bool>(ns::objectForKey(entry, "missed"), "boolValue"_sel)});
        return calls;
    }
    struct Sample {
        const char* name;
        const char* label;
        double hoursAgo;
        bool missed;
    };
    // Ages are in hours and are subtracted from the device's clock in seconds, so 0.6 becomes 2160
    // seconds, or 36 minutes ago. The samples thus keep their distance from the present on
    // whatever day the app runs.
    for (const Sample& s : {Sample{"Alex Chen", "mobile", 0.6, false}, Sample{"Mom", "home", 26, true},
                            Sample{"Jordan Reyes", "mobile", 74, false}, Sample{"+1 (555) 010-4477", "United States", 218, false},
                            Sample{"Sam Patel", "work", 362, false}})
        calls.push_back({ns::makeString(s.name), ns::makeString(s.label), ns::makeDate(device::now() - s.hoursAgo * 3600),
                         s.missed});
    return calls;
}

// The cell: the caller's name over the number's kind, the call's date at the
// trailing edge across the cell's full height.
id initRecentsCell(id self, SEL cmd, long style, id reuseIdentifier) {
    self = ui::sendSuper<id>(self, "UITableViewCell", cmd, style, reuseIdentifier);
    id content = send<id>(self, "contentView"_sel);
    id grey = rgb(142, 142, 147);
    // The instance variable names used here must be the ones registerPhone defines on the cell
    // class, as the layout and the accessors find the labels again by those names.
    setIvarObject(self, "_callerNameLabel", addLabel(content, systemFont(17, true), rgb(0, 0, 0)));
    setIvarObject(self, "_callerLabelLabel", addLabel(content, systemFont(15), grey));
    id date = addView(content, "UIDateLabel");
    send(date, "setFont:"_sel, systemFont(15));
    send(date, "setTextColor:"_sel, grey);
    send(date, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    setIvarObject(self, "_callerDateLabel", date);
    return self;
}

void layoutRecentsCell(id self, SEL cmd) {
    // The superclass lays out first, so that the frames set below are the ones that stay.
    ui::sendSuper(self, "UITableViewCell", cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    double w = b.size.width, h = b.size.height;
    // The width keeps the texts clear of the date. In a cell 390 wide they run from 16 to 246 and
    // the date from 254 to 374, which leaves 8 points between them and 16 at the right edge.
    send(ivarObject(self, "_callerNameLabel"), "setFrame:"_sel, CGRectMake(16, 9, w - 16 - 144, 22));
    send(ivarObject(self, "_callerLabelLabel"), "setFrame:"_sel, CGRectMake(16, 32, w - 16 - 144, 19));
    send(ivarObject(self, "_callerDateLabel"), "setFrame:"_sel, CGRectMake(w - 16 - 120, 0, 120, h));
}

id callerNameLabel(id self, SEL) { return ivarObject(self, "_callerNameLabel"); }
id callerLabelLabel(id self, SEL) { return ivarObject(self, "_callerLabelLabel"); }
id callerDateLabel(id self, SEL) { return ivarObject(self, "_callerDateLabel"); }

// Unlike the other pages this one needs state, so it has a C++ struct of its own and is registered
// with it. The row count and the cells both read the same calls, which are loaded once at
// initialization.
struct RecentsController : ui::UIViewController {
    Ref<> table;
    std::vector<Call> calls;
};

id initRecents(RecentsController* self, SEL cmd, id nib, id bundle) {
    initPage<2>(self, cmd, nib, bundle);
    self->calls = loadCalls();
    return self;
}

void loadRecentsView(RecentsController* self, SEL) {
    device::Screen s = device::screen();
    id table = autorelease(send<id>(send<id>(cls("UITableView"), "alloc"_sel), "initWithFrame:style:"_sel,
                                    CGRectMake(0, 0, s.width, s.height), long(UITableViewStylePlain)));
    // All rows have one height, so it is set on the table itself and no delegate is needed. The
    // calls were loaded in initRecents, so the data source can answer as soon as it is set.
    send(table, "setRowHeight:"_sel, kRecentsRowHeight);
    send(table, "setDataSource:"_sel, static_cast<id>(self));
    self->table = table;
    send(self, "setView:"_sel, table);
}

id recentsTable(RecentsController* self, SEL) { return self->table; }
long recentsSections(RecentsController*, SEL, id) { return 1; }
long recentsRows(RecentsController* self, SEL, id, long) { return long(self->calls.size()); }

id recentsCell(RecentsController* self, SEL, id, id path) {
    // The cast turns a negative row into a very large number, so the one comparison below rejects
    // rows on both sides of the range.
    unsigned long row = (unsigned long)send<long>(path, "row"_sel);
    if (row >= self->calls.size()) return nullptr;
    const Call& call = self->calls[row];
    id cell = autorelease(send<id>(send<id>(cls("MPRecentsTableViewCell"), "alloc"_sel), "initWithStyle:reuseIdentifier:"_sel,
                                   long(UITableViewCellStyleDefault), ns::makeString("MPRecentsTableViewCell")));
    id name = send<id>(cell, "callerNameLabel"_sel);
    send(name, "setText:"_sel, call.name.get());
    // Each call builds a new cell, whose name label starts out black. That is why only the missed
    // case sets a colour; with reused cells the red would have to be reset.
    if (call.missed) send(name, "setTextColor:"_sel, rgb(255, 59, 48));
    send(send<id>(cell, "callerLabelLabel"_sel), "setText:"_sel, call.label.get());
    send(send<id>(cell, "callerDateLabel"_sel), "setDate:"_sel, call.date.get());
    return cell;
}

// ---- PhoneTabBarController ---------------------------------------------------------------------------

id phoneDefaults() {
    // A new defaults object is made for each use. Reading in initPhone and writing in
    // setPhoneSelectedIndex meet because both name the same suite.
    return autorelease(send<id>(send<id>(cls("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, ns::makeString(kPhoneDefaultsSuite)));
}

long typeOfPage(id controller) {
    // The tab bar holds navigation controllers, so the page has to be taken out of its wrapper
    // before it can be asked. A controller without tabViewType gives 0, which is no tab's type.
    id page = isKindOf(controller, cls("UINavigationController")) ? send<id>(controller, "topViewController"_sel) : controller;
    return respondsTo(page, "tabViewType"_sel) ? send<long>(page, "tabViewType"_sel) : 0;
}

id initPhone(id self, SEL cmd, id nib, id bundle) {
    self = ui::sendSuper<id>(self, "UITabBarController", cmd, nib, bundle);
    id pages = send<id>(cls("NSMutableArray"), "array"_sel);
    // All five pages are built, including ones that will not be shown, so that the page of a type
    // sits at index type - 1. showTabs depends on that.
    for (const Tab& tab : kTabs) {
        id page = autorelease(send<id>(cls(tab.controllerClass), "new"_sel));
        id nav = autorelease(send<id>(send<id>(cls("UINavigationController"), "alloc"_sel), "initWithRootViewController:"_sel, page));
        // The tab bar shows the items of the controllers it holds directly, which are the
        // navigation controllers, so the page's title and glyph must be passed on to them.
        send(nav, "setTabBarItem:"_sel, send<id>(page, "tabBarItem"_sel));
        send(pages, "addObject:"_sel, nav);
    }
    // This must be set before the tabs are chosen below, because showTabs picks its pages from
    // this array.
    setIvarObject(self, "_tabViewControllers", pages);
    long saved = send<long>(phoneDefaults(), "integerForKey:"_sel, ns::makeString(kPhoneLastTabKey));
    // A key that was never stored reads as 0, so the range check also covers the first start and
    // leaves the default tab in effect.
    if (saved >= 1 && saved <= 5) setIvarObject(self, "_currentTabViewType", ns::makeInteger(saved));
    send(self, "showFavoritesTab:recentsTab:contactsTab:keypadTab:voicemailTab:"_sel, true, true, true, true, false);
    long launchTab = send<long>(self, "currentTabViewType"_sel);
    // The range check lets a saved 5 through although Voicemail is not shown. The switch then
    // finds no such page and returns false, and the second switch opens type 4. Either switch goes
    // through setSelectedIndex:, so the tab opened is also stored.
    if (!send<bool>(self, "switchToTabViewType:"_sel, launchTab))
        send<bool>(self, "switchToTabViewType:"_sel, send<long>(self, "defaultTabViewType"_sel));
    return self;
}

void showTabs(id self, SEL, bool favorites, bool recents, bool contacts, bool keypad, bool voicemail) {
    bool shown[] = {favorites, recents, contacts, keypad, voicemail};
    id all = ivarObject(self, "_tabViewControllers");
    id list = send<id>(cls("NSMutableArray"), "array"_sel);
    // The flags stand in type order like the pages. A hidden page stays in _tabViewControllers, so
    // a later call can show it again.
    for (unsigned long i = 0; i < 5; ++i)
        if (shown[i]) send(list, "addObject:"_sel, ns::objectAt(all, i));
    send(self, "setViewControllers:"_sel, list);
}

long currentTabViewType(id self, SEL) {
    if (id current = ivarObject(self, "_currentTabViewType")) return send<long>(current, "integerValue"_sel);
    return send<long>(self, "defaultTabViewType"_sel);
}

long defaultTabViewType(id, SEL) { return kKeypad; }

// Selects the tab of a type when it is shown.
bool switchToTabViewType(id self, SEL, long type) {
    id shown = send<id>(self, "viewControllers"_sel);
    // The search compares types, since a hidden tab shifts those after it: with only Favorites
    // hidden, Keypad is at index 2 and no longer at 3.
    for (unsigned long i = 0; i < ns::count(shown); ++i) {
        if (typeOfPage(ns::objectAt(shown, i)) != type) continue;
        send(self, "setSelectedIndex:"_sel, i);
        return true;
    }
    return false;
}

// The tab chosen is remembered for the next start.
void setPhoneSelectedIndex(id self, SEL cmd, unsigned long index) {
    // The superclass must switch first, because the next line asks for the selected controller to
    // learn the type of the new tab.
    ui::sendSuper(self, "UITabBarController", cmd, index);
    long type = typeOfPage(send<id>(self, "selectedViewController"_sel));
    // Without a known type the earlier choice is kept, both in the instance variable and in the
    // defaults.
    if (!type) return;
    setIvarObject(self, "_currentTabViewType", ns::makeInteger(type));
    id defaults = phoneDefaults();
    send(defaults, "setInteger:forKey:"_sel, type, ns::makeString(kPhoneLastTabKey));
    send<bool>(defaults, "synchronize"_sel);
}

}  // namespace

void registerPhone() {
    ClassDef<Inherits>(defineSubclass("MPFavoritesTableViewController", "UIViewController"))
        .method<initPage<1>>("initWithNibName:bundle:")
        .method<tabViewType<1>>("tabViewType")
        .method<loadFavoritesView>("loadView");
    ClassDef<RecentsController>("MPRecentsTableViewController", "UIViewController")
        .method<initRecents>("initWithNibName:bundle:")
        .method<tabViewType<2>>("tabViewType")
        .method<loadRecentsView>("loadView")
        .method<recentsTable>("tableView")
        .method<recentsSections>("numberOfSectionsInTableView:")
        .method<recentsRows>("tableView:numberOfRowsInSection:")
        .method<recentsCell>("tableView:cellForRowAtIndexPath:");
    ClassDef<Inherits>(defineSubclass("MPContactsViewController", "UIViewController"))
        .method<initPage<3>>("initWithNibName:bundle:")
        .method<tabViewType<3>>("tabViewType")
        .method<loadContactsView>("loadView");
    ClassDef<Inherits>(defineSubclass("PHHandsetDialerViewController", "UIViewController"))
        .method<initPage<4>>("initWithNibName:bundle:")
        .method<tabViewType<4>>("tabViewType")
        .method<loadKeypadView>("loadView");
    ClassDef<Inherits>(defineSubclass("MPVoicemailTableViewController", "UIViewController"))
        .method<initPage<5>>("initWithNibName:bundle:")
        .method<tabViewType<5>>("tabViewType")
        .method<loadVoicemailView>("loadView");

    Class cell = defineSubclass("MPRecentsTableViewCell", "UITableViewCell");
    // These names tie the class to initRecentsCell, layoutRecentsCell and the three accessors,
    // which reach the labels by string. A renamed one must change in all of those places.
    for (const char* name : {"_callerNameLabel", "_callerLabelLabel", "_callerDateLabel"}) defineObjectIvar(cell, name);
    ClassDef<Inherits>(cell)
        .method<initRecentsCell>("initWithStyle:reuseIdentifier:")
        .method<layoutRecentsCell>("layoutSubviews")
        .method<callerNameLabel>("callerNameLabel")
        .method<callerLabelLabel>("callerLabelLabel")
        .method<callerDateLabel>("callerDateLabel");

    Class phone = defineSubclass("PhoneTabBarController", "UITabBarController");
    defineObjectIvar(phone, "_tabViewControllers");
    defineObjectIvar(phone, "_currentTabViewType");
    ClassDef<Inherits>(phone)
        .method<initPhone>("initWithNibName:bundle:")
        .method<showTabs>("showFavoritesTab:recentsTab:contactsTab:keypadTab:voicemailTab:")
        .method<currentTabViewType>("currentTabViewType")
        .method<defaultTabViewType>("defaultTabViewType")
        .method<switchToTabViewType>("switchToTabViewType:")
        .method<setPhoneSelectedIndex>("setSelectedIndex:");
}

// Creating the controller sends init, which UIViewController passes on to initWithNibName:bundle:,
// so initPhone has built the pages and picked the tab before the window gets it.
void launchPhone() { showInWindow(autorelease(send<id>(cls("PhoneTabBarController"), "new"_sel))); }

}  // namespace apps
