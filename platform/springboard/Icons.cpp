// The icons: SBIcon and its kinds, an application's icon (the Calendar's its
// own kind), a folder's icon and the page-management icon. An icon carries
// its badge and tells the icon views showing it when its accessories or its
// image change.
#include <algorithm>
#include <cstdio>

#include "Foundation.h"
#include "IconModel.h"
#include "UIKit.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// ---- SBIcon ------------------------------------------------------------------------

id noObject(SBIcon*, SEL) { return nullptr; }
// Shared answers for the yes-or-no questions. SBIcon registers no for all of them, and each kind
// overrides only those that are true of it or that it can look up.
bool no(SBIcon*, SEL) { return false; }
bool yes(SBIcon*, SEL) { return true; }

id badgeNumberOrString(SBIcon* self, SEL) { return self->badge; }

// Each observer that answers the message gets it: an icon view every one,
// a folder's miniature of the icon only that its image changed.
void tellObservers(SBIcon* self, SEL message) {
    // Works on a copy, because an observer may add or remove observers while it handles the
    // message, and changing the list during the loop would invalidate it. Each weak reference is
    // read just before its send, so an observer already gone is skipped.
    std::vector<ui::Weak<>> observers = self->observers;
    for (const ui::Weak<>& observer : observers)
        if (id o = observer.get(); o && respondsTo(o, message)) send(o, message, static_cast<id>(self));
}

// A badge of 0 or "" is no badge, as the device shows it.
void setBadge(SBIcon* self, SEL, id badge) {
    // Numbers are judged by their integer value, so 0.5 counts as 0 and clears the badge. Strings
    // are judged by length alone, so the text "0" is kept and shown.
    bool empty = !badge || (ns::isNumber(badge) && send<long>(badge, "integerValue"_sel) == 0) ||
                 (ns::isString(badge) && ns::stringValue(badge).empty());
    self->badge = empty ? nullptr : badge;
    // Sent after the badge is stored, since the icon views read it back while handling the
    // message. It goes out even if the value is unchanged.
    tellObservers(self, "iconAccessoriesDidUpdate:"_sel);
}

void addObserver(SBIcon* self, SEL, id observer) {
    // References to observers that no longer exist are cleared out here and in removeObserver, so
    // the list doesn't grow as views come and go.
    std::erase_if(self->observers, [](const ui::Weak<>& o) { return !o; });
    for (const ui::Weak<>& o : self->observers)
        if (o.get() == observer) return;
    self->observers.emplace_back(observer);
}

void removeObserver(SBIcon* self, SEL, id observer) {
    std::erase_if(self->observers, [observer](const ui::Weak<>& o) { return !o || o.get() == observer; });
}

// Takes the class name from the object itself, so the Calendar's icon is described under its own
// class though it shares this code.
std::string describedAs(SBIcon* self, const std::string& what) {
    return "<" + std::string(className(classOf(self))) + ": " + addressText(self) + "; " + what + ">";
}

// ---- SBApplicationIcon ------------------------------------------------------------------

id initWithApplication(SBApplicationIcon* self, SEL, id application) {
    self->application = static_cast<SBApplication*>(application);
    return self;
}
id application(SBApplicationIcon* self, SEL) { return self->application; }
// Name, identifier and flags are asked of the application each time and not kept here, so they
// can't fall out of step with it.
id appDisplayName(SBApplicationIcon* self, SEL) { return send<id>(self->application.get(), "displayName"_sel); }
id appBundleIdentifier(SBApplicationIcon* self, SEL) { return send<id>(self->application.get(), "bundleIdentifier"_sel); }
bool appIsBeta(SBApplicationIcon* self, SEL) { return send<bool>(self->application.get(), "isBeta"_sel); }
bool appIsRecentlyUpdated(SBApplicationIcon* self, SEL) {
    return send<bool>(self->application.get(), "isRecentlyUpdated"_sel);
}
id appDescription(SBApplicationIcon* self, SEL) {
    return ns::makeString(describedAs(self, "bundle=" + ns::stringValue(appBundleIdentifier(self, nullptr))));
}

// ---- SBCalendarApplicationIcon ----------------------------------------------------------
// The Calendar's icon, whose image shows the day: on a new day its views fetch it again.

id initCalendarIcon(SBApplicationIcon* self, SEL, id application) {
    // Calls the plain initializer as a function; sending initWithApplication: to self would come
    // straight back to this method.
    initWithApplication(self, nullptr, application);
    // The null object means the notification is taken from any sender. The selector must match the
    // name registered for significantTimeChanged.
    send(send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(self), "_significantTimeChanged:"_sel, ns::str(UIApplicationSignificantTimeChangeNotification),
         static_cast<id>(nullptr));
    return self;
}

// The icon holds no image of its own. Icon views and folder miniatures both answer this message,
// and each asks UIImage for the picture again.
void significantTimeChanged(SBApplicationIcon* self, SEL, id) { tellObservers(self, "iconImageDidUpdate:"_sel); }

// ---- SBFolderIcon -----------------------------------------------------------------------------

id initWithFolder(SBFolderIcon* self, SEL, id folder) {
    self->folder = static_cast<SBFolder*>(folder);
    return self;
}
id folder(SBFolderIcon* self, SEL) { return self->folder; }
id folderDisplayName(SBFolderIcon* self, SEL) { return send<id>(self->folder.get(), "displayName"_sel); }
id folderDescription(SBFolderIcon* self, SEL) {
    // Calls folderDisplayName directly, so the description uses this class's own answer.
    return ns::makeString(describedAs(self, "folder=" + ns::stringValue(folderDisplayName(self, nullptr))));
}

}  // namespace

// Used for descriptions in the icon view and list layout code too, so it stands outside the
// unnamed namespace. A 64-bit address such as 0x followed by 16 digits takes 18 characters, well
// within 32, and snprintf cuts off anything longer.
std::string addressText(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}

void registerIcons() {
    // The defaults for every kind: no name, no identifier, no to each question. The identifier has
    // two selectors, so a kind that has one must override both, as SBApplicationIcon does.
    ClassDef<SBIcon>("SBIcon", "NSObject")
        .method<noObject>("displayName")
        .method<noObject>("applicationBundleID")
        .method<noObject>("applicationBundleIdentifier")
        .method<badgeNumberOrString>("badgeNumberOrString")
        .method<setBadge>("setBadge:")
        .method<addObserver>("addObserver:")
        .method<removeObserver>("removeObserver:")
        .method<no>("isApplicationIcon")
        .method<no>("isFolderIcon")
        .method<no>("isBeta")
        .method<no>("isRecentlyUpdated");

    ClassDef<SBLeafIcon>("SBLeafIcon", "SBIcon");

    ClassDef<SBApplicationIcon>("SBApplicationIcon", "SBLeafIcon")
        .method<initWithApplication>("initWithApplication:")
        .method<application>("application")
        .method<appDisplayName>("displayName")
        .method<appBundleIdentifier>("applicationBundleID")
        .method<appBundleIdentifier>("applicationBundleIdentifier")
        .method<yes>("isApplicationIcon")
        .method<appIsBeta>("isBeta")
        .method<appIsRecentlyUpdated>("isRecentlyUpdated")
        .method<appDescription>("description");

    // Uses the same C++ type as its superclass, as it adds no fields; only the initializer and the
    // notification's handler differ.
    ClassDef<SBApplicationIcon>("SBCalendarApplicationIcon", "SBApplicationIcon")
        .method<initCalendarIcon>("initWithApplication:")
        .method<significantTimeChanged>("_significantTimeChanged:");

    // Leaves both identifier selectors at the inherited null, which is how a folder inside other
    // code's hands shows it has no app.
    ClassDef<SBFolderIcon>("SBFolderIcon", "SBIcon")
        .method<initWithFolder>("initWithFolder:")
        .method<folder>("folder")
        .method<folderDisplayName>("displayName")
        .method<yes>("isFolderIcon")
        .method<folderDescription>("description");

    // Adds nothing, so it answers with SBIcon's defaults and still takes a badge and observers.
    ClassDef<SBPageManagementIcon>("SBPageManagementIcon", "SBIcon");
}

}  // namespace sb
