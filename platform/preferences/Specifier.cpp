// PSSpecifier: the description of one row of a settings page, its name,
// identifier, target with getter and setter, detail controller, cell type,
// properties, and for list and segment rows the values with their titles.
#include <cstdio>

#include "Foundation.h"
#include "PreferencesParts.h"
#include "UIViewController.h"

namespace prefs {

using namespace rt;

namespace {

// The lookup runs once, on the first call, and its result is kept for the life of the process.
// registerSpecifiers therefore has to run before anything here makes or tests a specifier.
Class specifierClass() {
    static Class c = lookUpClass("PSSpecifier");
    return c;
}

id copyOf(id object) { return autorelease(send<id>(object, "copy"_sel)); }

// ---- making -------------------------------------------------------------------------

// The identifier starts as the name, so a later change of name leaves the
// row findable under what it was made as.
id specifierNamed(id name, id target, SEL setter, SEL getter, Class detail, long cell, Class edit) {
    auto* s = static_cast<PSSpecifier*>(autorelease(send<id>(specifierClass(), "new"_sel)));
    s->name = copyOf(name);
    s->identifier = s->name;
    s->target = target;
    s->setter = setter;
    s->getter = getter;
    s->detailControllerClass = detail;
    s->cellType = cell;
    s->editPaneClass = edit;
    return s;
}

// A group has no target, getter or setter, so performGetter answers null for it, performSetter
// does nothing, and specifierValue falls through to the "value" property.
id groupNamed(id name) {
    return specifierNamed(name, nullptr, nullptr, nullptr, nullptr, PSGroupCell, nullptr);
}
id emptyGroup() { return groupNamed(nullptr); }
id groupWithID(id identifier) {
    auto* s = static_cast<PSSpecifier*>(groupNamed(nullptr));
    // Set after making, because the maker would have taken the identifier from the null name. The
    // name itself stays null.
    s->identifier = copyOf(identifier);
    return s;
}

// ---- fields ---------------------------------------------------------------------------

id name(PSSpecifier* self, SEL) { return self->name; }
// Replaces the name alone: a row made as "Sound" and renamed "Audio" still answers "Sound" as its
// identifier.
void setName(PSSpecifier* self, SEL, id n) { self->name = copyOf(n); }
// With no identifier of its own the row answers its name, and then follows it: an empty group
// later named "A" is identified as "A" until setIdentifier gives it something else.
id identifier(PSSpecifier* self, SEL) { return self->identifier ? self->identifier.get() : self->name.get(); }
void setIdentifier(PSSpecifier* self, SEL, id i) { self->identifier = copyOf(i); }
id target(PSSpecifier* self, SEL) { return self->target.get(); }
void setTarget(PSSpecifier* self, SEL, id t) { self->target = t; }
Class detail(PSSpecifier* self, SEL) { return self->detailControllerClass; }
void setDetail(PSSpecifier* self, SEL, Class c) { self->detailControllerClass = c; }
Class editPane(PSSpecifier* self, SEL) { return self->editPaneClass; }
void setEditPane(PSSpecifier* self, SEL, Class c) { self->editPaneClass = c; }
long cellType(PSSpecifier* self, SEL) { return self->cellType; }
void setCellType(PSSpecifier* self, SEL, long t) { self->cellType = t; }
SEL buttonAction(PSSpecifier* self, SEL) { return self->action; }
void setButtonAction(PSSpecifier* self, SEL, SEL a) { self->action = a; }
SEL getterOf(PSSpecifier* self, SEL) { return self->getter; }
SEL setterOf(PSSpecifier* self, SEL) { return self->setter; }

// Hands out the row's own dictionary, not a copy, so changes made through it are changes to the
// row. It stops being the row's dictionary once setProperties puts a new one in place.
id properties(PSSpecifier* self, SEL) { return &self->props(); }
void setProperties(PSSpecifier* self, SEL, id dictionary) {
    // A fresh dictionary is filled entry by entry, so the row never shares the caller's. Anything
    // that is not a dictionary, null included, leaves the row with no properties.
    self->properties = ns::makeMutableDictionary();
    if (ns::isDictionary(dictionary))
        for (auto& [k, v] : static_cast<ns::NSDictionary*>(dictionary)->entries) self->properties->set(k, v);
}
id propertyForKey(PSSpecifier* self, SEL, id key) { return self->props().find(key); }
// A null value removes the key instead of storing null, and a null key is ignored.
void setPropertyForKey(PSSpecifier* self, SEL, id value, id key) {
    if (!key) return;
    if (value) self->props().set(key, value);
    else self->props().remove(key);
}
void removePropertyForKey(PSSpecifier* self, SEL, id key) { self->props().remove(key); }

// ---- values and titles ------------------------------------------------------------------

ns::NSDictionary* titleMap(id values, id titles) {
    ns::NSDictionary* map = ns::makeDictionary();
    // Pairs stop at the shorter list: three values with two titles give two entries, and the third
    // value has no title.
    unsigned long n = std::min(ns::count(values), ns::count(titles));
    for (unsigned long i = 0; i < n; ++i) map->set(ns::objectAt(values, i), ns::objectAt(titles, i));
    return map;
}

// All three fields are replaced on every call, and an argument that is not an array clears its
// field. The titles are kept as a dictionary from value to title, so a title is found by the row's
// value rather than by position.
void setValuesTitlesShort(PSSpecifier* self, SEL, id values, id titles, id shortTitles) {
    self->values = ns::isArray(values) ? copyOf(values) : nullptr;
    self->titles = ns::isArray(titles) ? titleMap(values, titles) : nullptr;
    self->shortTitles = ns::isArray(shortTitles) ? titleMap(values, shortTitles) : nullptr;
}
// Passing null for the short titles also clears any set earlier.
void setValuesTitles(PSSpecifier* self, SEL, id values, id titles) {
    setValuesTitlesShort(self, nullptr, values, titles, nullptr);
}
id values(PSSpecifier* self, SEL) { return self->values; }
id titleDictionary(PSSpecifier* self, SEL) { return self->titles; }
id shortTitleDictionary(PSSpecifier* self, SEL) { return self->shortTitles; }

// A data source is a method of the target that takes the row and gives an
// array: "titlesDataSource" gives the titles, "valuesDataSource" the values
// (the titles stand for the values when only they come from a source).
id askDataSource(PSSpecifier* self, const char* key) {
    std::string selectorName = propertyText(self, key);
    id target = self->target.get();
    if (selectorName.empty() || !target) return nullptr;
    SEL sel = selector(selectorName);
    // The encoding is checked before sending, because the call below is fixed as one object
    // argument and an object result. A missing method, or one with another signature such as a
    // void result, counts as no data source.
    const char* types = methodTypeEncoding(classOf(target), sel);
    if (!types || std::string_view(types) != "@@:@") return nullptr;
    id answer = send<id>(target, sel, static_cast<id>(self));
    return ns::isArray(answer) ? answer : nullptr;
}
// If neither source gives an array, the row keeps the lists it has. If just one does, it serves as
// both: titles "Low" and "High" alone become the values too, each mapped to itself. Short titles
// are dropped whenever a source answers.
void loadFromDataSource(PSSpecifier* self, SEL) {
    id titles = askDataSource(self, "titlesDataSource");
    id values = askDataSource(self, "valuesDataSource");
    if (!titles && !values) return;
    if (!values) values = titles ? titles : self->values.get();
    if (!titles) titles = values;
    setValuesTitlesShort(self, nullptr, values, titles, nullptr);
}

// ---- getter and setter ------------------------------------------------------------------

bool answers(id target, SEL sel, std::string_view types) {
    // Gate for performGetter, performSetter and specifierValue. The encoding must match exactly,
    // so a setter that takes a plain number instead of an object is treated as absent, just like a
    // null target or selector.
    if (!target || !sel) return false;
    const char* found = methodTypeEncoding(classOf(target), sel);
    return found && std::string_view(found) == types;
}

// Answers null when the target cannot be asked, without trying the "value" property;
// specifierValue is the one that falls back to it.
id performGetter(PSSpecifier* self, SEL) {
    id target = self->target.get();
    if (!answers(target, self->getter, "@@:@")) return nullptr;
    return send<id>(target, self->getter, static_cast<id>(self));
}

// A target that does not answer the setter stores nothing, as a row whose
// page lacks the method it names can change nothing.
void performSetter(PSSpecifier* self, SEL, id value) {
    // The setter may rebuild the page and drop the last other reference to this row, so the row is
    // held until the call returns.
    Ref<> keep(self);
    id target = self->target.get();
    // The setter receives the new value first and the row second, which lets one method serve
    // several rows.
    if (answers(target, self->setter, "v@:@@")) send(target, self->setter, value, static_cast<id>(self));
}

id specifierDescription(PSSpecifier* self, SEL) {
    // The buffer holds just the fixed prefix and the pointer. Names and identifiers can be of any
    // length and are joined as std::string instead.
    char head[96];
    std::snprintf(head, sizeof head, "<PSSpecifier %p: ", static_cast<void*>(self));
    return ns::makeString(std::string(head) + "ID " + ns::stringValue(identifier(self, nullptr)) + ", Name " +
                          ns::stringValue(self->name) + ", cell " + std::to_string(self->cellType) + ">");
}

}  // namespace

// Makes the dictionary on first use, so callers get a usable reference even on a row that never
// had a property; merely reading one creates it.
ns::NSDictionary& PSSpecifier::props() {
    if (!properties) properties = ns::makeMutableDictionary();
    return *properties;
}

// The cast happens only after the class check, so the functions below can be handed an object of
// another class and get null back.
PSSpecifier* asSpecifier(id object) {
    return isKindOf(object, specifierClass()) ? static_cast<PSSpecifier*>(object) : nullptr;
}

id property(id specifier, std::string_view key) {
    PSSpecifier* s = asSpecifier(specifier);
    return s ? s->props().find(ns::makeString(key)) : nullptr;
}

// Text is returned as it is and a number as its decimal text, so 5 gives "5". Everything else
// gives "", which means a missing property and an empty one look alike; askDataSource treats both
// as no source.
std::string propertyText(id specifier, std::string_view key) {
    id value = property(specifier, key);
    if (ns::isString(value)) return ns::stringValue(value);
    return ns::isNumber(value) ? ns::stringValue(send<id>(value, "stringValue"_sel)) : "";
}

// The getter wins whenever the target answers it, and a null from it is final. The "value"
// property is read only when there is no getter that can be called.
id specifierValue(id specifier) {
    PSSpecifier* s = asSpecifier(specifier);
    if (!s) return nullptr;
    if (answers(s->target.get(), s->getter, "@@:@")) return performGetter(s, nullptr);
    return property(s, "value");
}

namespace {

// One table serves both directions, searched from the top. A cell type not listed here cannot be
// named: cellTypeNamed turns its name into a link cell and cellTypeName gives "" for its number.
constexpr std::pair<std::string_view, long> kCellTypeNames[] = {
    {"PSGroupCell", PSGroupCell},         {"PSLinkCell", PSLinkCell},
    {"PSLinkListCell", PSLinkListCell},   {"PSListItemCell", PSListItemCell},
    {"PSTitleValueCell", PSTitleValueCell}, {"PSSliderCell", PSSliderCell},
    {"PSSwitchCell", PSSwitchCell},       {"PSStaticTextCell", PSStaticTextCell},
    {"PSEditTextCell", PSEditTextCell},   {"PSSegmentCell", PSSegmentCell},
    {"PSGiantIconCell", PSGiantIconCell}, {"PSGiantCell", PSGiantCell},
    {"PSSecureEditTextCell", PSSecureEditTextCell}, {"PSButtonCell", PSButtonCell},
    {"PSEditTextViewCell", PSEditTextViewCell},
};

}  // namespace

long cellTypeNamed(std::string_view name) {
    for (auto [n, type] : kCellTypeNames)
        if (n == name) return type;
    // An unknown name, an empty one or one in different case falls back to a link cell, so the
    // result does not show whether the name was recognised.
    return PSLinkCell;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view cellTypeName(long type) {
    for (auto [n, t] : kCellTypeNames)
        if (t == type) return n;
    return "";
}

void registerSpecifiers() {
    // Functions starting with PSSpecifier* and SEL are handed the receiver and selector; the four
    // makers take neither, so their parameters are exactly the message's arguments. Encodings come
    // from these C++ signatures, so changing a parameter type changes which messages are accepted.
    ClassDef<PSSpecifier>("PSSpecifier", "NSObject")
        .classMethod<specifierNamed>("preferenceSpecifierNamed:target:set:get:detail:cell:edit:")
        .classMethod<groupNamed>("groupSpecifierWithName:")
        .classMethod<emptyGroup>("emptyGroupSpecifier")
        .classMethod<groupWithID>("groupSpecifierWithID:")
        .method<name>("name")
        .method<setName>("setName:")
        .method<identifier>("identifier")
        .method<setIdentifier>("setIdentifier:")
        .method<target>("target")
        .method<setTarget>("setTarget:")
        .method<detail>("detailControllerClass")
        .method<setDetail>("setDetailControllerClass:")
        .method<editPane>("editPaneClass")
        .method<setEditPane>("setEditPaneClass:")
        .method<cellType>("cellType")
        .method<setCellType>("setCellType:")
        .method<buttonAction>("buttonAction")
        .method<setButtonAction>("setButtonAction:")
        .method<getterOf>("getter")
        .method<setterOf>("setter")
        .method<properties>("properties")
        .method<setProperties>("setProperties:")
        .method<propertyForKey>("propertyForKey:")
        .method<setPropertyForKey>("setProperty:forKey:")
        .method<removePropertyForKey>("removePropertyForKey:")
        .method<setValuesTitles>("setValues:titles:")
        .method<setValuesTitlesShort>("setValues:titles:shortTitles:")
        .method<values>("values")
        .method<titleDictionary>("titleDictionary")
        .method<shortTitleDictionary>("shortTitleDictionary")
        .method<loadFromDataSource>("loadValuesAndTitlesFromDataSource")
        .method<performGetter>("performGetter")
        .method<performSetter>("performSetterWithValue:")
        .method<specifierDescription>("description");
}

}  // namespace prefs
