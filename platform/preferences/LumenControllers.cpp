// The support library's base controllers for settings panes, which need the
// preferences framework and so live beside it:
//
// LUMListController, a PSListController. Its applyModificationsToSpecifiers:
// takes a loaded row list and drops, in place, the rows meant for another
// kind of device (a row's "lumDeviceType" names the only one it shows on, as
// LUMDevice's deviceType reports it). Values are stored, and pages appear and
// disappear, as PSListController does it.
//
// LUMAppListController, a PSListController that lists the installed
// applications, one switch each, and stores the identifiers of those switched
// on as a list under the "key" of the row that opened it, in that row's
// "defaults" suite (the list keeps the order in which they were picked).
#include <algorithm>

#include "Foundation.h"
#include "PreferencesParts.h"
#include "UIKit.h"

namespace prefs {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

void applyModifications(PSListController*, SEL, id rows) {
    if (!isKindOf(rows, cls("NSMutableArray"))) return;
    std::string device = ns::text(send<id>(cls("LUMDevice"), "deviceType"_sel));
    auto& items = static_cast<ns::NSArray*>(rows)->items;
    std::erase_if(items, [&](const Ref<>& row) {
        std::string wanted = propertyText(row.get(), "lumDeviceType");
        return !wanted.empty() && wanted != device;
    });
}

// ---- the application picker -----------------------------------------------------------

struct Application {
    std::string identifier;
    std::string name;
};

std::vector<Application> installedApplications() {
    std::vector<Application> apps;
    id manager = send<id>(cls("NSFileManager"), "defaultManager"_sel);
    id names = send<id>(manager, "contentsOfDirectoryAtPath:error:"_sel, ns::str("/Applications"),
                        static_cast<id*>(nullptr));
    for (unsigned long i = 0; i < ns::count(names); ++i) {
        std::string folder = ns::text(ns::objectAt(names, i));
        if (folder.size() <= 4 || !folder.ends_with(".app")) continue;
        id info = send<id>(cls("NSDictionary"), "dictionaryWithContentsOfFile:"_sel,
                           ns::str("/Applications/" + folder + "/Info.plist"));
        std::string identifier = ns::text(ns::objectForKey(info, "CFBundleIdentifier"));
        if (identifier.empty()) continue;
        std::string name = ns::text(ns::objectForKey(info, "CFBundleDisplayName"));
        if (name.empty()) name = ns::text(ns::objectForKey(info, "CFBundleName"));
        if (name.empty()) name = folder.substr(0, folder.size() - 4);
        apps.push_back({identifier, name});
    }
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const Application& a, const Application& b) { return lower(a.name) < lower(b.name); });
    return apps;
}

id pickerSpecifier(id self) { return send<id>(self, "specifier"_sel); }

id selectedApplications(PSListController* self, SEL) {
    id opener = pickerSpecifier(self);
    id defaults = defaultsFor(property(opener, "defaults"));
    id key = property(opener, "key");
    id stored = defaults && ns::isString(key) ? send<id>(defaults, "objectForKey:"_sel, key) : nullptr;
    return ns::isArray(stored) ? stored : ns::array({});
}

bool holds(id list, const std::string& identifier) {
    for (unsigned long i = 0; i < ns::count(list); ++i)
        if (ns::text(ns::objectAt(list, i)) == identifier) return true;
    return false;
}

id isApplicationSelected(PSListController* self, SEL, id row) {
    return ns::boolNumber(holds(selectedApplications(self, nullptr), propertyText(row, "bundleIdentifier")));
}

void setApplicationSelected(PSListController* self, SEL, id value, id row) {
    id opener = pickerSpecifier(self);
    id defaults = defaultsFor(property(opener, "defaults"));
    id key = property(opener, "key");
    std::string identifier = propertyText(row, "bundleIdentifier");
    if (!defaults || !ns::isString(key) || identifier.empty()) return;
    bool on = (ns::isNumber(value) || ns::isString(value)) && send<bool>(value, "boolValue"_sel);
    id current = selectedApplications(self, nullptr);
    ns::NSArray* next = ns::makeMutableArray();
    for (unsigned long i = 0; i < ns::count(current); ++i) {
        id item = ns::objectAt(current, i);
        if (ns::text(item) != identifier) next->items.emplace_back(item);
    }
    if (on) next->items.emplace_back(ns::makeString(identifier));
    send(defaults, "setObject:forKey:"_sel, static_cast<id>(next), key);
    std::string notification = propertyText(opener, "PostNotification");
    if (!notification.empty())
        send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "postNotificationName:object:"_sel,
             ns::str(notification), static_cast<id>(nullptr));
}

id pickerSpecifiers(PSListController* self, SEL) {
    if (self->specifiers) return self->specifiers;
    ns::NSArray* rows = ns::makeMutableArray();
    rows->items.emplace_back(send<id>(cls("PSSpecifier"), "groupSpecifierWithName:"_sel, ns::str("Applications")));
    for (const Application& app : installedApplications()) {
        id row = send<id>(cls("PSSpecifier"), "preferenceSpecifierNamed:target:set:get:detail:cell:edit:"_sel,
                          ns::str(app.name), static_cast<id>(self), "setApplicationSelected:specifier:"_sel,
                          "isApplicationSelected:"_sel, static_cast<Class>(nullptr), long(PSSwitchCell),
                          static_cast<Class>(nullptr));
        send(row, "setIdentifier:"_sel, ns::str(app.identifier));
        send(row, "setProperty:forKey:"_sel, ns::str(app.identifier), ns::str("bundleIdentifier"));
        id icon = send<id>(cls("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                           ns::str(app.identifier), 0, 2.0);
        if (icon) send(row, "setProperty:forKey:"_sel, icon, ns::str("iconImage"));
        rows->items.emplace_back(row);
    }
    self->specifiers = rows;
    return rows;
}

}  // namespace

void registerLumenControllers() {
    ClassDef<PSListController>("LUMListController", "PSListController")
        .method<applyModifications>("applyModificationsToSpecifiers:");

    ClassDef<PSListController>("LUMAppListController", "PSListController")
        .method<pickerSpecifiers>("specifiers")
        .method<selectedApplications>("selectedApplications")
        .method<isApplicationSelected>("isApplicationSelected:")
        .method<setApplicationSelected>("setApplicationSelected:specifier:");
}

}  // namespace prefs
