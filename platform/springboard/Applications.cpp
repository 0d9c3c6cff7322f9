// SBApplication and SBApplicationController: the apps installed under
// /Applications, each with its identifier, display name and the two facts
// its icon label shows (a beta build, a recent update).
#include <algorithm>
#include <filesystem>

#include "Foundation.h"
#include "IconModel.h"
#include "PropertyList.h"
#include "UIKitPlatform.h"
#include "SpringBoard.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// A `list` that is not an array, such as one the flags do not hold, counts as empty: the answer is
// false and containsObject: is not sent.
bool listed(id list, id bundleIdentifier) {
    return ns::isArray(list) && send<bool>(list, "containsObject:"_sel, bundleIdentifier);
}

// Display name: the one shown under the icon, else the bundle name, else the folder's name.
id displayNameOf(id info, const std::string& folderName) {
    // The order of the keys is the order of preference. A value that is not a string is passed
    // over like a missing one, so the next key still gets its turn.
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"})
        if (id name = ns::objectForKey(info, key); ns::isString(name)) return name;
    // Cuts four characters, the length of ".app", so the folder "Maps.app" gives the name "Maps".
    return ns::makeString(folderName.substr(0, folderName.size() - 4));
}

// Fills the fields directly on a bare instance; no init is sent. The result is autoreleased, so a
// caller that keeps it has to take its own reference, as the Ref in installedApplications does.
SBApplication* applicationAt(const std::string& identifier, const ui::InstalledApplication& installed, id flags) {
    auto* app = static_cast<SBApplication*>(autorelease(allocInstance(lookUpClass("SBApplication"))));
    app->bundleIdentifier = ns::makeString(identifier);
    app->displayName = displayNameOf(installed.info, std::filesystem::path(installed.folder).filename().string());
    app->bundlePath = ns::makeString(installed.folder);
    app->beta = listed(ns::objectForKey(flags, "beta"), app->bundleIdentifier);
    app->recentlyUpdated = listed(ns::objectForKey(flags, "recentlyUpdated"), app->bundleIdentifier);
    return app;
}

// The apps by display name, from the Info.plists the icon lookup reads too.
std::vector<Ref<SBApplication>> installedApplications() {
    std::vector<Ref<SBApplication>> apps;
    // Read once and passed to each app, so the whole list is built from the same flags.
    id flags = readDevicePlist(springboard::kLabelFlagsPath);
    for (const auto& [identifier, installed] : ui::installedApplications())
        apps.emplace_back(applicationAt(identifier, installed, flags));
    // Compares the names as plain strings, so case counts: "Zoo" comes before "abc". Apps with
    // equal names may come out in either order.
    std::sort(apps.begin(), apps.end(), [](const Ref<SBApplication>& a, const Ref<SBApplication>& b) {
        return ns::stringValue(a->displayName) < ns::stringValue(b->displayName);
    });
    return apps;
}

// ---- SBApplication ---------------------------------------------------------------

id bundleIdentifier(SBApplication* self, SEL) { return self->bundleIdentifier; }
id displayName(SBApplication* self, SEL) { return self->displayName; }
id bundlePath(SBApplication* self, SEL) { return self->bundlePath; }
bool isBeta(SBApplication* self, SEL) { return self->beta; }
bool isRecentlyUpdated(SBApplication* self, SEL) { return self->recentlyUpdated; }

id applicationDescription(SBApplication* self, SEL) {
    return ns::makeString("<SBApplication: " + addressText(self) + "; " + ns::stringValue(self->bundleIdentifier) + ">");
}

// ---- SBApplicationController ----------------------------------------------------------

id sharedController() {
    // The one controller, made on the first call and held by this static from then on. Its list is
    // filled once here, so a later change to the installed apps or their flags does not reach it.
    static Ref<SBApplicationController> shared;
    if (!shared) {
        // `adopt` takes over the reference that allocInstance returns instead of adding a second
        // one.
        shared = Ref<SBApplicationController>::adopt(
            static_cast<SBApplicationController*>(allocInstance(lookUpClass("SBApplicationController"))));
        shared->applications = installedApplications();
    }
    return shared;
}

id allApplications(SBApplicationController* self, SEL) {
    // Makes a new array for each call, in the display-name order set by installedApplications.
    return ns::makeArray(std::vector<Ref<>>(self->applications.begin(), self->applications.end()));
}

// A linear search that returns the first match, or null when no app has the identifier.
id applicationWithBundleIdentifier(SBApplicationController* self, SEL, id identifier) {
    for (const Ref<SBApplication>& app : self->applications)
        if (ns::equal(app->bundleIdentifier, identifier)) return app;
    return nullptr;
}

}  // namespace

id readDevicePlist(const std::string& devicePath) { return ns::readPropertyListFile(devicePath); }

void registerApplications() {
    // applicationAt and sharedController look these classes up by name, so both must be registered
    // before the first sharedInstance.
    ClassDef<SBApplication>("SBApplication", "NSObject")
        .method<bundleIdentifier>("bundleIdentifier")
        .method<displayName>("displayName")
        .method<bundlePath>("bundlePath")
        .method<isBeta>("isBeta")
        .method<isRecentlyUpdated>("isRecentlyUpdated")
        .method<applicationDescription>("description");

    ClassDef<SBApplicationController>("SBApplicationController", "NSObject")
        .classMethod<sharedController>("sharedInstance")
        .method<allApplications>("allApplications")
        .method<applicationWithBundleIdentifier>("applicationWithBundleIdentifier:");
}

}  // namespace sb
