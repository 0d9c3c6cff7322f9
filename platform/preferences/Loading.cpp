// Page definitions: property lists (XML, binary or old-style) whose "items"
// each describe one row. Every key of an item becomes a property of its
// specifier; the keys the framework itself reads are "cell", "label", "id",
// "detail", "get", "set", "action", "icon", "validValues", "validTitles",
// "shortTitles" and "pl_filter" (which the preference loader adds: a row
// shown only on the system versions or with the bundles it names).
#include <filesystem>

#include "Bundle.h"
#include "Device.h"
#include "Foundation.h"
#include "PreferencesParts.h"

namespace prefs {

using namespace rt;

namespace {

namespace fs = std::filesystem;

// The system version this device reports to page filters (its
// kCFCoreFoundationVersionNumber).
constexpr double kCoreFoundationVersion = 1953.1;

id key(const char* text) { return ns::makeString(text); }

id itemValue(id item, const char* name) { return static_cast<ns::NSDictionary*>(item)->find(key(name)); }

std::string itemText(id item, const char* name) {
    id value = itemValue(item, name);
    return ns::isString(value) ? ns::stringValue(value) : "";
}

double numberIn(id value) {
    return ns::isNumber(value) || ns::isString(value) ? send<double>(value, "doubleValue"_sel) : 0;
}

// "CoreFoundationVersion": [lowest] or [lowest, first version past it];
// "Bundles": identifiers that must all be loaded in this process.
bool filterAdmits(id filter) {
    if (!ns::isDictionary(filter)) return true;
    id versions = itemValue(filter, "CoreFoundationVersion");
    if (ns::isArray(versions)) {
        unsigned long n = ns::count(versions);
        if (n >= 1 && kCoreFoundationVersion < numberIn(ns::objectAt(versions, 0))) return false;
        if (n >= 2 && kCoreFoundationVersion >= numberIn(ns::objectAt(versions, 1))) return false;
    }
    id bundles = itemValue(filter, "Bundles");
    if (ns::isArray(bundles)) {
        std::vector<std::string> loaded = ns::loadedBundleIdentifiers();
        for (unsigned long i = 0; i < ns::count(bundles); ++i) {
            std::string wanted = ns::stringValue(ns::objectAt(bundles, i));
            if (std::find(loaded.begin(), loaded.end(), wanted) == loaded.end()) return false;
        }
    }
    return true;
}

bool exists(const std::string& devicePath) {
    auto host = device::hostPath(devicePath);
    std::error_code ec;
    return host && fs::is_regular_file(*host, ec);
}

// An icon file in a folder, or its variant for this screen's scale.
id iconAt(const std::string& folder, const std::string& name) {
    if (name.empty()) return nullptr;
    std::vector<std::string> candidates;
    if (name.front() == '/') candidates = {name, "/var/jb" + name};
    else candidates = {folder + "/" + name};
    Class images = lookUpClass("UIImage");
    for (const std::string& path : std::vector<std::string>(candidates)) {
        fs::path p(path);
        std::string stem = (p.parent_path() / p.stem()).string(), ext = p.extension().string();
        if (ext.empty()) ext = ".png";
        for (int scale : {int(device::screen().scale), 3, 2})
            candidates.push_back(stem + "@" + std::to_string(scale) + "x" + ext);
    }
    for (const std::string& path : candidates)
        if (exists(path))
            if (id image = send<id>(images, "imageWithContentsOfFile:"_sel, ns::str(path))) return image;
    return nullptr;
}

SEL selectorIn(id item, const char* name) {
    std::string text = itemText(item, name);
    return text.empty() ? nullptr : selector(text);
}

// Rows whose cells show or change a value read and write it through their
// target unless the definition names other methods.
bool holdsValue(long type) {
    switch (type) {
        case PSLinkListCell: case PSTitleValueCell: case PSSliderCell: case PSSwitchCell: case PSEditTextCell:
        case PSSegmentCell: case PSSecureEditTextCell: case PSEditTextViewCell:
            return true;
        default:
            return false;
    }
}

std::string bundleFolder(id bundle) { return ns::text(send<id>(bundle, "bundlePath"_sel)); }

}  // namespace

id defaultsFor(id suite) {
    if (!ns::isString(suite) || ns::stringValue(suite).empty()) return nullptr;
    id fresh = send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel);
    return autorelease(send<id>(fresh, "initWithSuiteName:"_sel, suite));
}

id specifierFromItem(id item, id target, const std::string& iconFolder) {
    if (!ns::isDictionary(item) || !filterAdmits(itemValue(item, "pl_filter"))) return nullptr;
    id cell = itemValue(item, "cell");
    long type = cellTypeNamed(ns::isString(cell) ? ns::stringValue(cell) : "");
    std::string detailName = itemText(item, "detail");
    Class detail = detailName.empty() ? nullptr : lookUpClass(detailName);
    if (type == PSLinkListCell && !detail) detail = lookUpClass("PSListItemsController");
    SEL setter = selectorIn(item, "set"), getter = selectorIn(item, "get");
    if (holdsValue(type)) {
        if (!setter) setter = "setPreferenceValue:specifier:"_sel;
        if (!getter) getter = "readPreferenceValue:"_sel;
    }
    id label = itemValue(item, "label");
    id made = send<id>(lookUpClass("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel,
                       ns::isString(label) ? label : static_cast<id>(ns::makeString("")), target, setter, getter,
                       detail, type, static_cast<Class>(nullptr));
    PSSpecifier* s = asSpecifier(made);
    s->properties = ns::makeMutableDictionary();
    for (auto& [k, v] : static_cast<ns::NSDictionary*>(item)->entries) s->properties->set(k, v);
    if (id identifier = itemValue(item, "id"); ns::isString(identifier)) s->identifier = identifier;
    s->action = selectorIn(item, "action");
    id values = itemValue(item, "validValues");
    if (ns::isArray(values)) {
        id titles = itemValue(item, "validTitles");
        send(made, "setValues:titles:shortTitles:"_sel, values, ns::isArray(titles) ? titles : values,
             itemValue(item, "shortTitles"));
    }
    if (id icon = iconAt(iconFolder, itemText(item, "icon"))) s->props().set(key("iconImage"), icon);
    return made;
}

id specifiersFromPlist(id plist, id target, id bundle, id* title) {
    ns::NSArray* list = ns::makeMutableArray();
    if (!ns::isDictionary(plist)) return list;
    if (title) {
        id named = itemValue(plist, "title");
        *title = ns::isString(named) ? named : nullptr;
    }
    id items = itemValue(plist, "items");
    if (!ns::isArray(items)) return list;
    std::string folder = bundleFolder(bundle);
    for (const Ref<>& item : std::vector<Ref<>>(static_cast<ns::NSArray*>(items)->items))
        if (id made = specifierFromItem(item, target, folder)) list->items.emplace_back(made);
    return list;
}

}  // namespace prefs
