// PSListItemsController: the page a list row opens. One row per choice of
// the list row it was opened for, the current value ticked; choosing a row
// hands its value to the list row's setter and moves the tick.
#include "Foundation.h"
#include "PreferencesParts.h"
#include "UIKit.h"

namespace prefs {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

// Looked up once and kept, so the first call has to come after registerListItems. sendSuper is
// given this class rather than the object's own, so the search for the inherited method starts
// above this page even when the object belongs to a subclass.
Class itemsClass() {
    static Class c = cls("PSListItemsController");
    return c;
}

id chooserSpecifier(id self) { return send<id>(self, "specifier"_sel); }

// Equal objects match at once. Otherwise a number also matches text of the same value, so a stored
// "1" ticks the choice 1. Two texts are not compared as numbers: "1" and "1.0" stay different
// choices.
bool sameChoice(id a, id b) {
    if (ns::equal(a, b)) return true;
    bool comparable = (ns::isNumber(a) || ns::isString(a)) && (ns::isNumber(b) || ns::isString(b));
    return comparable && (ns::isNumber(a) || ns::isNumber(b)) &&
           send<double>(a, "doubleValue"_sel) == send<double>(b, "doubleValue"_sel);
}

id itemsSpecifiers(PSListController* self, SEL) {
    if (self->specifiers) return self->specifiers;
    PSSpecifier* list = asSpecifier(chooserSpecifier(self));
    ns::NSArray* rows = ns::makeMutableArray();
    if (list) {
        send(list, "loadValuesAndTitlesFromDataSource"_sel);
        id group = send<id>(cls("PSSpecifier"), "emptyGroupSpecifier"_sel);
        if (id footer = property(list, "staticTextMessage")) send(group, "setProperty:forKey:"_sel, footer, ns::str("footerText"));
        rows->items.emplace_back(group);
        for (unsigned long i = 0; i < ns::count(list->values); ++i) {
            id value = ns::objectAt(list->values, i);
            // Titles are keyed by value, not by position. A value without a title shows its own
            // description, so an untitled 3 reads "3".
            id title = list->titles ? list->titles->find(value) : nullptr;
            if (!title) title = send<id>(value, "description"_sel);
            // The row has neither setter nor getter, because the value belongs to the list row
            // that opened the page. It carries its choice in "listItemValue", which the tick and
            // the tap both read.
            id row = send<id>(cls("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel,
                              title, static_cast<id>(self), static_cast<SEL>(nullptr), static_cast<SEL>(nullptr),
                              static_cast<Class>(nullptr), long(PSListItemCell), static_cast<Class>(nullptr));
            send(row, "setProperty:forKey:"_sel, value, ns::str("listItemValue"));
            rows->items.emplace_back(row);
        }
    }
    self->specifiers = rows;
    return rows;
}

// The chosen row carries a tick in the tint colour.
id itemsCellForRow(PSListController* self, SEL cmd, id table, id path) {
    id cell = sendSuper<id>(itemsClass(), self, cmd, table, path);
    id row = send<id>(self, "specifierAtIndexPath:"_sel, path);
    id current = specifierValue(chooserSpecifier(self));
    if (sameChoice(property(row, "listItemValue"), current)) {
        id tick = autorelease(send<id>(cls("UILabel"), "new"_sel));
        send(tick, "setText:"_sel, ns::str("\u2713"));
        send(tick, "setFont:"_sel, send<id>(cls("UIFont"), "boldSystemFontOfSize:"_sel, 17.0));
        send(tick, "setTextColor:"_sel, send<id>(table, "tintColor"_sel));
        send(tick, "sizeToFit"_sel);
        send(cell, "setAccessoryView:"_sel, tick);
    }
    return cell;
}

void listItemSelected(PSListController* self, SEL, id path) {
    // The setter can run any code, including code that drops this page, so the page is held until
    // the table has been reloaded.
    Ref<PSListController> keep(self);
    id row = send<id>(self, "specifierAtIndexPath:"_sel, path);
    id value = property(row, "listItemValue");
    if (!row || !value) return;
    send(chooserSpecifier(self), "performSetterWithValue:"_sel, value);
    send(self->table.get(), "reloadData"_sel);
}

// Passed on as a message, so a subclass that replaces listItemSelected: also receives the taps.
void itemsDidSelect(PSListController* self, SEL, id, id path) { send(self, "listItemSelected:"_sel, path); }

}  // namespace

void registerListItems() {
    ClassDef<PSListController>("PSListItemsController", "PSListController")
        .method<itemsSpecifiers>("specifiers")
        .method<itemsCellForRow>("tableView:cellForRowAtIndexPath:")
        .method<listItemSelected>("listItemSelected:")
        .method<itemsDidSelect>("tableView:didSelectRowAtIndexPath:");
}

}  // namespace prefs
