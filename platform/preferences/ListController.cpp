// PSViewController and PSListController: a settings page and its rows.
//
// A list controller's rows live in its instance variable _specifiers; a
// group specifier opens each section. Its view is a table whose data source
// and delegate it is: the table asks for sections, rows and cells by
// message, a row's cell shows the value its getter gives, and a tap on a row
// pushes the row's detail controller, runs a button's action or loads the
// bundle a row names first (lazyLoadBundle:). Values are read from and
// written to the user-defaults suite a row names ("defaults", "key"), and a
// write posts the row's "PostNotification".
#include <algorithm>
#include <climits>
#include <filesystem>

#include "Bundle.h"
#include "Device.h"
#include "Foundation.h"
#include "PreferencesParts.h"
#include "PropertyList.h"
#include "UIKit.h"
#include "UIView.h"

namespace prefs {

using namespace rt;

namespace {

// Callers must test for this value before they add 1 to an index, since LONG_MAX + 1 overflows a
// signed long.
constexpr long kNotFound = LONG_MAX;

Class cls(const char* name) { return lookUpClass(name); }

// The first call fixes the answer for good, so it must not come before registerListControllers has
// registered the class.
Class listClass() {
    static Class c = cls("PSListController");
    return c;
}

// Subclasses can reach the field as _specifiers and store what they like there, so its type is
// checked before the cast.
ns::NSArray* rowsOf(PSListController* self) {
    return ns::isArray(self->specifiers) ? static_cast<ns::NSArray*>(self->specifiers.get()) : nullptr;
}

// Returns a copy that holds its own references. Callers send messages while they loop over it, and
// a method that changes the page's rows meanwhile can't upset the loop.
std::vector<Ref<>> rowVector(PSListController* self) {
    ns::NSArray* rows = rowsOf(self);
    return rows ? rows->items : std::vector<Ref<>>{};
}

// Later rows with the same identifier win, as a lookup by identifier finds the last.
void rebuildIndex(PSListController* self) {
    // Starts from an empty dictionary each time, so identifiers of removed rows don't linger. Rows
    // without an identifier are left out.
    ns::NSDictionary* byID = ns::makeMutableDictionary();
    for (const Ref<>& row : rowVector(self))
        if (id identifier = send<id>(row.get(), "identifier"_sel)) byID->set(identifier, row);
    self->specifiersByID = byID;
}

void reloadTable(PSListController* self) { send(self->table.get(), "reloadData"_sel); }

// The shared end of inserting, removing, replacing and updating rows. The index is rebuilt before
// the table reloads, so that whatever the table asks for then comes from the new rows. The vector
// goes into a new array, which means an array handed in by a caller isn't shared with the page.
void setRows(PSListController* self, std::vector<Ref<>> rows) {
    self->specifiers = ns::makeMutableArray(std::move(rows));
    rebuildIndex(self);
    reloadTable(self);
}

// Splits the flat list into sections that hold positions, not rows. For the list A, group, B, C
// the result is a section with group index -1 and row 0, then one with group index 1 and rows 2
// and 3. The positions hold only until the list changes, and numberOfSections computes them anew.
void computeGroups(PSListController* self) {
    self->groups.clear();
    std::vector<Ref<>> rows = rowVector(self);
    for (unsigned long i = 0; i < rows.size(); ++i) {
        PSSpecifier* s = asSpecifier(rows[i]);
        if (s && s->cellType == PSGroupCell) {
            // A section is opened even if no row follows, so a group without rows still counts as
            // a section.
            self->groups.push_back({long(i), {}});
            continue;
        }
        // Rows ahead of the first group need a section too; -1 marks that it has no group
        // specifier.
        if (self->groups.empty()) self->groups.push_back({-1, {}});
        self->groups.back().rows.push_back(i);
    }
}

// Turns a section and row into a list position through the computed groups: in the list A, group,
// B, C, section 1 row 0 is position 2, which is B. Anything out of range gives null.
id rowAt(PSListController* self, long section, long row) {
    if (section < 0 || size_t(section) >= self->groups.size()) return nullptr;
    const auto& rows = self->groups[size_t(section)].rows;
    if (row < 0 || size_t(row) >= rows.size()) return nullptr;
    return ns::objectAt(self->specifiers, rows[size_t(row)]);
}

id groupSpecifierOf(PSListController* self, long section) {
    if (section < 0 || size_t(section) >= self->groups.size()) return nullptr;
    long index = self->groups[size_t(section)].groupIndex;
    // The check for -1 has to come before the cast, which would turn it into a huge unsigned
    // index.
    return index < 0 ? nullptr : ns::objectAt(self->specifiers, (unsigned long)index);
}

// Compares objects, not identifiers, and answers the first position that holds the very same
// specifier.
long indexOfRow(PSListController* self, id specifier) {
    std::vector<Ref<>> rows = rowVector(self);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].get() == specifier) return long(i);
    return kNotFound;
}

// ---- PSViewController -------------------------------------------------------------

id vcSpecifier(PSViewController* self, SEL) { return self->specifier; }
// A page pushed for a row is titled after it unless it names a title of its own.
void vcSetSpecifier(PSViewController* self, SEL, id specifier) {
    self->specifier = specifier;
    // The title is asked for by message, so a page that answers one from its own override keeps
    // it, as does one that set a title in its init.
    if (ns::stringValue(send<id>(self, "title"_sel)).empty())
        if (id name = send<id>(specifier, "name"_sel)) send(self, "setTitle:"_sel, name);
}
id vcParent(PSViewController* self, SEL) { return self->parentController.get(); }
void vcSetParent(PSViewController* self, SEL, id parent) { self->parentController = parent; }
id vcRoot(PSViewController* self, SEL) { return self->rootController.get(); }
void vcSetRoot(PSViewController* self, SEL, id root) { self->rootController = root; }

// ---- rows ---------------------------------------------------------------------------

id specifiers(PSListController* self, SEL) { return self->specifiers; }
// Anything that is not an array empties the page, because the vector then stays empty and is still
// applied.
void setSpecifiers(PSListController* self, SEL, id rows) {
    std::vector<Ref<>> items;
    if (ns::isArray(rows)) items = static_cast<ns::NSArray*>(rows)->items;
    setRows(self, std::move(items));
}

// The rows the table works from: whatever `specifiers` leaves in _specifiers,
// or what it answers when it leaves nothing there.
void ensureRows(PSListController* self) {
    // The specifiers message may run a subclass's code, so the page is held until the work on its
    // fields is done.
    Ref<PSListController> keep(self);
    id answered = send<id>(self, "specifiers"_sel);
    // An array the method left in the field wins over the one it returned. The returned one is
    // used only when the field is still empty, as with a subclass that builds its rows without
    // storing them.
    if (!self->specifiers && ns::isArray(answered)) self->specifiers = answered;
    if (!self->specifiersByID) rebuildIndex(self);
}

void reloadSpecifiers(PSListController* self, SEL) {
    Ref<PSListController> keep(self);
    // Clearing the field is what makes a caching override, such as generalSpecifiers, build its
    // rows again. Rows inserted since the last build are lost unless the override adds them
    // itself.
    self->specifiers = nullptr;
    self->specifiersByID = nullptr;
    ensureRows(self);
    rebuildIndex(self);
    reloadTable(self);
}
// The row and the animation flag are ignored: the whole table reloads, and with it the cell in
// question.
void reloadSpecifier(PSListController* self, SEL, id, bool) { reloadTable(self); }
void reloadSpecifierID(PSListController* self, SEL, id, bool) { reloadTable(self); }

// Runs to the end without stopping, so of several rows with one identifier the last is returned,
// in line with rebuildIndex. It searches the rows themselves rather than the index.
id specifierForID(PSListController* self, SEL, id identifier) {
    id found = nullptr;
    for (const Ref<>& row : rowVector(self))
        if (ns::equal(send<id>(row.get(), "identifier"_sel), identifier)) found = row.get();
    return found;
}
long indexOfSpecifier(PSListController* self, SEL, id specifier) { return indexOfRow(self, specifier); }
// Stops at the first match and gives its position in the flat list, where group specifiers count
// as well.
long indexOfSpecifierID(PSListController* self, SEL, id identifier) {
    std::vector<Ref<>> rows = rowVector(self);
    for (size_t i = 0; i < rows.size(); ++i)
        if (ns::equal(send<id>(rows[i].get(), "identifier"_sel), identifier)) return long(i);
    return kNotFound;
}
id specifierAtIndex(PSListController* self, SEL, long index) {
    return index >= 0 ? ns::objectAt(self->specifiers, (unsigned long)index) : nullptr;
}

// Objects that are not specifiers are ignored. The index counts groups too and is clamped: with 5
// entries, 9 becomes 5 and -2 becomes 0. The animation flag has no effect, since setRows reloads
// the table.
void insertAtIndex(PSListController* self, SEL, id specifier, long index, bool) {
    if (!asSpecifier(specifier)) return;
    std::vector<Ref<>> rows = rowVector(self);
    size_t at = size_t(std::clamp<long>(index, 0, long(rows.size())));
    rows.insert(rows.begin() + long(at), specifier);
    setRows(self, std::move(rows));
}
void insertAfterSpecifier(PSListController* self, SEL, id specifier, id anchor, bool animated) {
    long index = indexOfRow(self, anchor);
    if (index == kNotFound) return;  // nothing to go after: the row stays out
    // Goes through the message rather than a direct call, so a subclass that overrides
    // insertSpecifier:atIndex:animated: also sees rows added this way. The other two relative
    // inserts do the same.
    send(self, "insertSpecifier:atIndex:animated:"_sel, specifier, index + 1, animated);
}
void insertAfterID(PSListController* self, SEL, id specifier, id identifier, bool animated) {
    long index = send<long>(self, "indexOfSpecifierID:"_sel, identifier);
    // An unknown identifier leaves the page as it is, and it keeps the + 1 below from overflowing.
    if (index == kNotFound) return;
    send(self, "insertSpecifier:atIndex:animated:"_sel, specifier, index + 1, animated);
}
void addSpecifier(PSListController* self, SEL, id specifier, bool animated) {
    // The current row count as the index places the row behind the last one, in the last section.
    send(self, "insertSpecifier:atIndex:animated:"_sel, specifier, long(rowVector(self).size()), animated);
}
void removeSpecifier(PSListController* self, SEL, id specifier, bool) {
    std::vector<Ref<>> rows = rowVector(self);
    auto before = rows.size();
    std::erase_if(rows, [specifier](const Ref<>& r) { return r.get() == specifier; });
    // The table reloads only if something was removed; a specifier that isn't on the page costs
    // nothing.
    if (rows.size() != before) setRows(self, std::move(rows));
}
// Looks the row up first and then removes it by object, so when several rows share the identifier
// only the one specifierForID: returns goes.
void removeSpecifierID(PSListController* self, SEL, id identifier, bool animated) {
    id found = send<id>(self, "specifierForID:"_sel, identifier);
    if (found) send(self, "removeSpecifier:animated:"_sel, found, animated);
}
void removeAtIndex(PSListController* self, SEL, long index, bool animated) {
    id found = specifierAtIndex(self, nullptr, index);
    if (found) send(self, "removeSpecifier:animated:"_sel, found, animated);
}

// An update object carries the rows the page should show next.
void performSpecifierUpdates(PSListController* self, SEL, id updates) {
    // The new list replaces the old one as a whole, without comparing the two. An answer that is
    // not an array leaves the page untouched, while an empty array clears it.
    id rows = send<id>(updates, "currentSpecifiers"_sel);
    if (ns::isArray(rows)) setRows(self, static_cast<ns::NSArray*>(rows)->items);
}

// ---- page definitions ------------------------------------------------------------------

id listBundle(PSListController* self, SEL) { return ns::bundleForClass(classOf(self)); }

// Builds the path from the bundle's folder, so the name "Root" gives "Root.plist" directly inside
// it. The rows are only returned; the caller has to store them, usually in its specifiers method.
id loadFromPlistInBundle(PSListController* self, SEL, id name, id target, id bundle) {
    std::string path = ns::text(send<id>(bundle, "bundlePath"_sel)) + "/" + ns::text(name) + ".plist";
    id plist = ns::readPropertyListFile(path);
    id title = nullptr;
    id rows = specifiersFromPlist(plist, target, bundle, &title);
    // A title in the plist replaces the one the page has, but a missing or empty one leaves it
    // alone.
    if (title && !ns::stringValue(title).empty()) send(self, "setTitle:"_sel, title);
    return rows;
}
id loadFromPlist(PSListController* self, SEL, id name, id target) {
    // Asks for the bundle by message, so a subclass can point to another one by overriding bundle.
    // The default is the bundle of the object's own class.
    return send<id>(self, "loadSpecifiersFromPlistName:target:bundle:"_sel, name, target,
                    send<id>(self, "bundle"_sel));
}

// ---- values ---------------------------------------------------------------------------

id readPreferenceValue(PSListController*, SEL, id specifier) {
    id key = property(specifier, "key");
    // A stored value comes before the row's default. The test is for an object, not for its truth,
    // so a stored number 0 is still returned and doesn't fall back to the default.
    if (id defaults = defaultsFor(property(specifier, "defaults")); defaults && ns::isString(key))
        if (id stored = send<id>(defaults, "objectForKey:"_sel, key)) return stored;
    return property(specifier, "default");
}

void setPreferenceValue(PSListController*, SEL, id value, id specifier) {
    id key = property(specifier, "key");
    // Without a suite or a string key nothing is stored, but the notification below is still
    // posted if the row names one.
    if (id defaults = defaultsFor(property(specifier, "defaults")); defaults && ns::isString(key))
        send(defaults, "setObject:forKey:"_sel, value, key);
    std::string notification = propertyText(specifier, "PostNotification");
    // Posted after the write, so an observer that reads the value on receipt gets the new one.
    if (!notification.empty())
        send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "postNotificationName:object:"_sel,
             ns::str(notification), static_cast<id>(nullptr));
}

// ---- the table ------------------------------------------------------------------------

void loadListView(PSListController* self, SEL) {
    device::Screen s = device::screen();
    id table = autorelease(send<id>(send<id>(tableViewClass(), "alloc"_sel), "initWithFrame:style:"_sel,
                                    CGRectMake(0, 0, s.width, s.height), long(UITableViewStyleInsetGrouped)));
    send(table, "setDataSource:"_sel, static_cast<id>(self));
    send(table, "setDelegate:"_sel, static_cast<id>(self));
    self->table = table;
    send(self, "setView:"_sel, table);
}
id listTable(PSListController* self, SEL) { return self->table; }

// Values may have changed on a page shown above this one.
void listWillAppear(PSListController* self, SEL cmd, bool animated) {
    sendSuper(listClass(), self, cmd, animated);
    // The first appearance needs no reload, as the table has yet to ask for its rows. On later
    // ones the cells are made again and read their values afresh.
    if (self->shownBefore) reloadTable(self);
    self->shownBefore = true;
}

// This is the entry point of a table load: the rows are made sure of first and then split into
// groups. The row, cell, header and footer methods read those groups and don't compute them, so
// they rely on the table asking for its sections first.
long numberOfSections(PSListController* self, SEL, id) {
    ensureRows(self);
    computeGroups(self);
    return long(self->groups.size());
}
// A section beyond the computed groups has 0 rows, which covers a call made before any sections
// exist.
long numberOfRows(PSListController* self, SEL, id, long section) {
    return section >= 0 && size_t(section) < self->groups.size() ? long(self->groups[size_t(section)].rows.size()) : 0;
}

id specifierAtIndexPath(PSListController* self, SEL, id path) {
    return rowAt(self, send<long>(path, "section"_sel), send<long>(path, "row"_sel));
}
// The reverse of specifierAtIndexPath: in the list A, group, B, the row B is section 1, row 0. A
// group specifier is in no section's rows, so it gives null, like a row that isn't listed.
id indexPathForSpecifier(PSListController* self, SEL, id specifier) {
    for (size_t g = 0; g < self->groups.size(); ++g)
        for (size_t r = 0; r < self->groups[g].rows.size(); ++r)
            if (ns::objectAt(self->specifiers, self->groups[g].rows[r]) == specifier)
                return send<id>(cls("NSIndexPath"), "indexPathForRow:inSection:"_sel, long(r), long(g));
    return nullptr;
}

id cellForRow(PSListController* self, SEL, id table, id path) {
    id specifier = specifierAtIndexPath(self, nullptr, path);
    PSSpecifier* s = asSpecifier(specifier);
    if (!s) return autorelease(send<id>(send<id>(cls("UITableViewCell"), "alloc"_sel), "initWithStyle:reuseIdentifier:"_sel,
                                        0l, static_cast<id>(nullptr)));
    if (ns::stringValue(property(s, "titlesDataSource")).size() || ns::stringValue(property(s, "valuesDataSource")).size())
        send(specifier, "loadValuesAndTitlesFromDataSource"_sel);
    (void)table;
    id cell = makeCell(specifier, self);
    refreshCell(cell, specifierValue(specifier));
    return cell;
}

double heightForRow(PSListController* self, SEL, id, id path) {
    id height = property(specifierAtIndexPath(self, nullptr, path), "height");
    // The height may be a number or text, so "60" gives 60. A missing, zero, negative or
    // unreadable one ends as 44.
    double h = ns::isNumber(height) || ns::isString(height) ? send<double>(height, "doubleValue"_sel) : 0;
    return h > 0 ? h : 44;
}

// An empty name becomes null, so layoutListTable sees no title and makes no label. That also
// covers the leading section without a group.
id titleForHeader(PSListController* self, SEL, id, long section) {
    id group = groupSpecifierOf(self, section);
    id name = send<id>(group, "name"_sel);
    return ns::stringValue(name).empty() ? nullptr : name;
}
id titleForFooter(PSListController* self, SEL, id, long section) {
    id footer = property(groupSpecifierOf(self, section), "footerText");
    return ns::isString(footer) && !ns::stringValue(footer).empty() ? footer : nullptr;
}

// ---- opening rows ------------------------------------------------------------------------

id controllerForSpecifier(PSListController* self, SEL, id specifier) {
    PSSpecifier* s = asSpecifier(specifier);
    Class detail = s ? s->detailControllerClass : nullptr;
    if (!detail) return nullptr;
    id controller = autorelease(send<id>(send<id>(detail, "alloc"_sel), "init"_sel));
    if (respondsTo(controller, "setRootController:"_sel))
        send(controller, "setRootController:"_sel, send<id>(self, "rootController"_sel));
    if (respondsTo(controller, "setParentController:"_sel))
        send(controller, "setParentController:"_sel, static_cast<id>(self));
    if (respondsTo(controller, "setSpecifier:"_sel)) send(controller, "setSpecifier:"_sel, specifier);
    return controller;
}

void showController(PSListController* self, SEL, id controller, bool animated) {
    if (!controller) return;
    send(send<id>(self, "navigationController"_sel), "pushViewController:animated:"_sel, controller, animated);
}
void showControllerPlain(PSListController* self, SEL, id controller) {
    send(self, "showController:animate:"_sel, controller, true);
}

// The bundle a row names is loaded on its first tap; the row then opens
// the class its "detail" names, or the bundle's principal class.
void lazyLoadBundle(PSListController*, SEL, id specifier) {
    PSSpecifier* s = asSpecifier(specifier);
    if (!s) return;
    // A full path in "lazy-bundle" wins over a bare name in "bundle". The name "Foo" becomes
    // "/var/jb/Library/PreferenceBundles/Foo.bundle".
    std::string path = propertyText(s, "lazy-bundle");
    if (path.empty() && !propertyText(s, "bundle").empty())
        path = "/var/jb/Library/PreferenceBundles/" + propertyText(s, "bundle") + ".bundle";
    id bundle = path.empty() ? nullptr : send<id>(cls("NSBundle"), "bundleWithPath:"_sel, ns::str(path));
    // The load has to come before the class lookup below, since the bundle's classes don't exist
    // until its code is loaded.
    if (!bundle || !send<bool>(bundle, "load"_sel)) return;
    // A class already set on the row is kept, so a second tap doesn't look it up again. A "detail"
    // name that matches no class falls back to the principal class, just like an empty one.
    if (!s->detailControllerClass) {
        std::string detail = propertyText(s, "detail");
        s->detailControllerClass = detail.empty() ? nullptr : lookUpClass(detail);
        if (!s->detailControllerClass) s->detailControllerClass = send<Class>(bundle, "principalClass"_sel);
    }
}

void didSelectRow(PSListController* self, SEL, id table, id path) {
    Ref<PSListController> keep(self);
    Ref<> specifier = specifierAtIndexPath(self, nullptr, path);
    PSSpecifier* s = asSpecifier(specifier);
    if (!s) return;
    switch (s->cellType) {
        case PSEditTextCell: case PSSecureEditTextCell: case PSEditTextViewCell:
            // A tap on a text row edits its text, as one on its field does.
            send<bool>(send<id>(send<id>(table, "cellForRowAtIndexPath:"_sel, path), "control"_sel), "becomeFirstResponder"_sel);
            return;
        case PSGroupCell: case PSSliderCell: case PSSwitchCell: case PSStaticTextCell: case PSSegmentCell:
        case PSTitleValueCell:
            return;
        default:
            break;
    }
    if (s->action && (s->cellType == PSButtonCell || !s->detailControllerClass)) {
        ui::sendAction(s->target ? s->target.get() : self, s->action, specifier);
        return;
    }
    std::string loadAction = propertyText(s, "loadAction");
    if (!loadAction.empty() && methodTypeEncoding(classOf(self), selector(loadAction)))
        ui::sendAction(self, selector(loadAction), specifier);
    (void)table;
    if (s->cellType == PSLinkListCell && !s->detailControllerClass)
        s->detailControllerClass = cls("PSListItemsController");
    id controller = send<id>(self, "controllerForSpecifier:"_sel, specifier.get());
    send(self, "showController:animate:"_sel, controller, true);
}

// ---- the table of a list: group headers over their sections ------------------------------

id headerLabels(id table) { return ivarObject(table, "_headerLabels"); }

void layoutListTable(ui::UIView* self, SEL cmd) {
    sendSuper(tableViewClass(), self, cmd);
    id source = send<id>(self, "dataSource"_sel);
    SEL titleFor = "tableView:titleForHeaderInSection:"_sel;
    long sections = send<long>(self, "numberOfSections"_sel);
    struct Header { std::string text; CGRect frame; };
    std::vector<Header> wanted;
    for (long section = 0; source && respondsTo(source, titleFor) && section < sections; ++section) {
        std::string title = ns::text(send<id>(source, titleFor, static_cast<id>(self), section));
        id first = send<id>(self, "cellForRowAtIndexPath:"_sel,
                            send<id>(cls("NSIndexPath"), "indexPathForRow:inSection:"_sel, 0l, section));
        if (title.empty() || !first) continue;
        CGRect cell = send<CGRect>(first, "frame"_sel);
        for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
        wanted.push_back({title, CGRectMake(cell.origin.x + 16, cell.origin.y - 26, cell.size.width - 32, 20)});
    }
    id labels = headerLabels(self);
    if (ns::count(labels) != wanted.size()) {
        for (unsigned long i = 0; i < ns::count(labels); ++i) send(ns::objectAt(labels, i), "removeFromSuperview"_sel);
        labels = send<id>(cls("NSMutableArray"), "array"_sel);
        setIvarObject(self, "_headerLabels", labels);
        for (size_t i = 0; i < wanted.size(); ++i) {
            id label = autorelease(send<id>(cls("UILabel"), "new"_sel));
            send(label, "setFont:"_sel, send<id>(cls("UIFont"), "systemFontOfSize:"_sel, 13.0));
            send(label, "setTextColor:"_sel, send<id>(cls("UIColor"), "secondaryLabelColor"_sel));
            send(labels, "addObject:"_sel, label);
            send(self, "addSubview:"_sel, label);
        }
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        id label = ns::objectAt(labels, i);
        // Setting the same text again would ask for another layout pass.
        if (ns::text(send<id>(label, "text"_sel)) != wanted[i].text) send(label, "setText:"_sel, ns::str(wanted[i].text));
        send(label, "setFrame:"_sel, wanted[i].frame);
    }
}

}  // namespace

// The checked way from a plain object to the struct: objects of other classes give null instead of
// a bad cast.
PSListController* asListController(id object) {
    return isKindOf(object, listClass()) ? static_cast<PSListController*>(object) : nullptr;
}

// Cached on first use, so like listClass it must not be called before registerListControllers has
// created the class.
Class tableViewClass() {
    static Class c = cls("_PSListTableView");
    return c;
}

// PSViewController is registered first because PSListController names it as its superclass. The
// instance variables bound by name are how subclasses reach the same fields this code uses, such
// as _specifiers.
void registerListControllers() {
    ClassDef<PSViewController>("PSViewController", "UIViewController")
        .method<vcSpecifier>("specifier")
        .method<vcSetSpecifier>("setSpecifier:")
        .method<vcParent>("parentController")
        .method<vcSetParent>("setParentController:")
        .method<vcRoot>("rootController")
        .method<vcSetRoot>("setRootController:")
        .ivar<&PSViewController::specifier>("_specifier");

    ClassDef<PSListController>("PSListController", "PSViewController")
        .method<specifiers>("specifiers")
        .method<setSpecifiers>("setSpecifiers:")
        .method<reloadSpecifiers>("reloadSpecifiers")
        .method<reloadSpecifier>("reloadSpecifier:animated:")
        .method<reloadSpecifierID>("reloadSpecifierID:animated:")
        .method<specifierForID>("specifierForID:")
        .method<indexOfSpecifier>("indexOfSpecifier:")
        .method<indexOfSpecifierID>("indexOfSpecifierID:")
        .method<specifierAtIndex>("specifierAtIndex:")
        .method<insertAtIndex>("insertSpecifier:atIndex:animated:")
        .method<insertAfterSpecifier>("insertSpecifier:afterSpecifier:animated:")
        .method<insertAfterID>("insertSpecifier:afterSpecifierID:animated:")
        .method<addSpecifier>("addSpecifier:animated:")
        .method<removeSpecifier>("removeSpecifier:animated:")
        .method<removeSpecifierID>("removeSpecifierID:animated:")
        .method<removeAtIndex>("removeSpecifierAtIndex:animated:")
        .method<performSpecifierUpdates>("performSpecifierUpdates:")
        .method<listBundle>("bundle")
        .method<loadFromPlist>("loadSpecifiersFromPlistName:target:")
        .method<loadFromPlistInBundle>("loadSpecifiersFromPlistName:target:bundle:")
        .method<readPreferenceValue>("readPreferenceValue:")
        .method<setPreferenceValue>("setPreferenceValue:specifier:")
        .method<loadListView>("loadView")
        .method<listTable>("table")
        .method<listTable>("tableView")
        .method<listWillAppear>("viewWillAppear:")
        .method<numberOfSections>("numberOfSectionsInTableView:")
        .method<numberOfRows>("tableView:numberOfRowsInSection:")
        .method<cellForRow>("tableView:cellForRowAtIndexPath:")
        .method<heightForRow>("tableView:heightForRowAtIndexPath:")
        .method<titleForHeader>("tableView:titleForHeaderInSection:")
        .method<titleForFooter>("tableView:titleForFooterInSection:")
        .method<didSelectRow>("tableView:didSelectRowAtIndexPath:")
        .method<specifierAtIndexPath>("specifierAtIndexPath:")
        .method<indexPathForSpecifier>("indexPathForSpecifier:")
        .method<controllerForSpecifier>("controllerForSpecifier:")
        .method<showController>("showController:animate:")
        .method<showController>("pushController:animate:")
        .method<showControllerPlain>("showController:")
        .method<lazyLoadBundle>("lazyLoadBundle:")
        .ivar<&PSListController::specifiers>("_specifiers")
        .ivar<&PSListController::specifiersByID>("_specifiersByID")
        .ivar<&PSListController::table>("_table");

    // An instance variable can be added only between allocating and registering a class, so
    // _headerLabels has to go in here. The layout method is attached afterwards, which a
    // registered class allows.
    Class table = allocateClassPair(cls("UITableView"), "_PSListTableView");
    addIvar(table, "_headerLabels", "@");
    registerClassPair(table);
    ClassDef<ui::UIView>(table).method<layoutListTable>("layoutSubviews");
}

}  // namespace prefs
