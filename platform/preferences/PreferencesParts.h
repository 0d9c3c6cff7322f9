// The preferences framework as its own files share it: specifiers, view and
// list controllers as C++ objects, and the registration of each group of
// classes. Platform-internal: products reach all of it by message, and the
// rest of the platform goes through Preferences.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UIViewController.h"
#include "Values.h"
#include "WeakRef.h"

namespace prefs {

using rt::Class;
using rt::id;
using rt::Ref;
using rt::SEL;

// The cell types of a specifier, as page definitions name them.
enum CellType : long {
    PSGroupCell = 0,
    PSLinkCell = 1,
    PSLinkListCell = 2,
    PSListItemCell = 3,
    PSTitleValueCell = 4,
    PSSliderCell = 5,
    PSSwitchCell = 6,
    PSStaticTextCell = 7,
    PSEditTextCell = 8,
    PSSegmentCell = 9,
    PSGiantIconCell = 10,
    PSGiantCell = 11,
    PSSecureEditTextCell = 12,
    PSButtonCell = 13,
    PSEditTextViewCell = 14,
};

// The type a page definition's "cell" names; a missing or unknown name
// gives a link row, which shows its label and pushes its detail if it has one.
long cellTypeNamed(std::string_view name);
// The name a page definition gives a cell type; empty for none.
std::string_view cellTypeName(long type);

struct PSSpecifier : rt::Object {
    Ref<> name;
    Ref<> identifier;  // none: the name stands for it
    ui::Weak<> target;
    SEL getter = nullptr;
    SEL setter = nullptr;
    SEL action = nullptr;  // a button's action
    Class detailControllerClass = nullptr;
    Class editPaneClass = nullptr;
    long cellType = PSLinkCell;
    Ref<ns::NSDictionary> properties;  // mutable
    Ref<> values;                      // the choices of a list or segment row
    Ref<ns::NSDictionary> titles;      // value to title
    Ref<ns::NSDictionary> shortTitles; // value to short title

    ns::NSDictionary& props();
};

PSSpecifier* asSpecifier(id object);  // nothing when not a specifier
id property(id specifier, std::string_view key);
std::string propertyText(id specifier, std::string_view key);
// The value of a row as the getter gives it, or its "value" property when
// it has no getter its target answers.
id specifierValue(id specifier);

struct PSViewController : ui::UIViewController {
    Ref<> specifier;
    ui::Weak<> parentController;
    ui::Weak<> rootController;
};

struct PSListController : PSViewController {
    Ref<> specifiers;       // _specifiers: the rows, group specifiers opening sections
    Ref<> specifiersByID;   // _specifiersByID
    Ref<> table;            // _table
    Ref<> dataSourceCache;  // the rows a running reload works from

    // Each section: the index of its group specifier (-1 for rows before
    // the first group) and the indexes of its rows in _specifiers.
    struct Group {
        long groupIndex = -1;
        std::vector<unsigned long> rows;
    };
    std::vector<Group> groups;
    bool shownBefore = false;
};

PSListController* asListController(id object);

// Specifiers read from a page definition's dictionary: its "items" (rows
// a "pl_filter" rules out are left out), each row's icon read from the
// bundle's folder. The title of the page, if it names one, goes to *title.
id specifiersFromPlist(id plist, id target, id bundle, id* title);
// One row made from one page-definition item; nothing for an item that is
// not a dictionary or that its filter rules out.
id specifierFromItem(id item, id target, const std::string& iconFolder);

// Cells for a row: made for the row's cell type, or of the class its
// "cellClass" names when this process has it.
id makeCell(id specifier, id listController);
void refreshCell(id cell, id value);

// Writes and reads a value of a user-defaults suite by message.
id defaultsFor(id suite);

// Group header labels are drawn by the list controller's table.
Class tableViewClass();

// The Settings app's shared state: its window, navigation and root list.
struct SettingsApp {
    Ref<> window;
    Ref<> navigation;
    Ref<> root;
};
SettingsApp& settingsApp();

// A square icon of one colour with rounded corners, as the stock rows show.
id rowIcon(double red, double green, double blue);

void registerSpecifiers();
void registerCells();
void registerListControllers();
void registerListItems();
void registerLumenControllers();
void registerRootList();
void registerGeneralPages();
void registerSettingsClasses();

}  // namespace prefs
