// The icon context menu: the platform's delete and remove, rearrange and
// share items dropped each on its setting, a "Copy Bundle ID" item added at
// the end that puts the app's bundle identifier on the general pasteboard,
// and the preview panel hidden with every cut-out shadow. The added item
// carries the identifier in its subtitle, so nothing is kept per menu.
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_FTO) settings;

// Ties the two halves of the added item together: copyBundleIDItem stamps this type on it and
// shouldActivate knows it by the same string.
constexpr const char* kCopyBundleIDType = "com.quillworks.ardent4.app-bundleid";
constexpr const char* kDeleteApp = "com.apple.springboardhome.application-shortcut-item.delete-app";
constexpr const char* kRemoveApp = "com.apple.springboardhome.application-shortcut-item.remove-app";
constexpr const char* kRearrange = "com.apple.springboardhome.application-shortcut-item.rearrange-icons";
constexpr const char* kShare = "com.apple.springboardhome.application-shortcut-item.share";

Class shortcutItemClass() {
    static Class cls = lookUpClass("SBSApplicationShortcutItem");
    return cls;
}

// Compares the item's type by content. One setting covers both delete-app and remove-app, and a
// type that matches none of the four constants stays in the menu.
bool isDropped(id item) {
    std::string type = text(send<id>(item, "type"_sel));
    return (settings.hideDelete && (type == kDeleteApp || type == kRemoveApp)) || (settings.hideRearrange && type == kRearrange) ||
           (settings.hideShare && type == kShare);
}

// The first selector the view answers decides, even when its result is null; the second is not
// tried after it. Null tells the caller to add no copy item.
id bundleIdentifierOf(id iconView) {
    if (respondsTo(iconView, "applicationBundleIdentifier"_sel)) return send<id>(iconView, "applicationBundleIdentifier"_sel);
    if (respondsTo(iconView, "applicationBundleIdentifierForShortcuts"_sel))
        return send<id>(iconView, "applicationBundleIdentifierForShortcuts"_sel);
    return nullptr;
}

id copyBundleIDItem(id bundleIdentifier) {
    id item = autorelease(send<id>(send<id>(shortcutItemClass(), "alloc"_sel), "init"_sel));
    send(item, "setLocalizedTitle:"_sel, str("Copy Bundle ID"));
    send(item, "setLocalizedSubtitle:"_sel, bundleIdentifier);
    send(item, "setBundleIdentifierToLaunch:"_sel, static_cast<id>(nullptr));
    send(item, "setType:"_sel, str(kCopyBundleIDType));
    return item;
}

Orig<id()> shortcutItemsOrig;
id applicationShortcutItems(id self, SEL cmd) {
    id items = shortcutItemsOrig(self, cmd);
    if (!settings.copyBundleID && !settings.hideDelete && !settings.hideRearrange && !settings.hideShare) return items;
    id kept = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    for (unsigned long i = 0; i < count(items); ++i)
        if (!isDropped(objectAt(items, i))) send(kept, "addObject:"_sel, objectAt(items, i));
    if (settings.copyBundleID)
        if (id bundleIdentifier = bundleIdentifierOf(self)) send(kept, "addObject:"_sel, copyBundleIDItem(bundleIdentifier));
    return autorelease(send<id>(kept, "copy"_sel));
}

Orig<bool(id, id, unsigned long, id)> shouldActivateOrig;
// Picks out the added item by its type and reads the identifier back from the subtitle that
// copyBundleIDItem set. False keeps the platform from going on to activate an item that has
// nothing to launch.
bool shouldActivate(id self, SEL cmd, id iconManager, id item, unsigned long index, id iconView) {
    if (settings.copyBundleID && text(send<id>(item, "type"_sel)) == kCopyBundleIDType) {
        send(send<id>(lookUpClass("UIPasteboard"), "generalPasteboard"_sel), "setString:"_sel, send<id>(item, "localizedSubtitle"_sel));
        return false;
    }
    return shouldActivateOrig(self, cmd, iconManager, item, index, iconView);
}

Orig<void(bool)> wrapperViewWillAppearOrig;
// When the panel is hidden, the platform's own viewWillAppear: is skipped as well.
void wrapperViewWillAppear(id self, SEL cmd, bool animated) {
    if (settings.hideWidgets) {
        send(send<id>(self, "view"_sel), "setHidden:"_sel, true);
        return;
    }
    wrapperViewWillAppearOrig(self, cmd, animated);
}

Orig<void()> shadowLayoutSubviewsOrig;
// Shares the hideWidgets setting with the preview panel, so panel and shadow go together. The
// platform's layout is skipped while the shadow is hidden.
void shadowLayoutSubviews(id self, SEL cmd) {
    if (settings.hideWidgets) {
        send(self, "setHidden:"_sel, true);
        return;
    }
    shadowLayoutSubviewsOrig(self, cmd);
}

}  // namespace

// The hooks go in whichever items are switched on, as the replacements check their own settings at
// each call.
ARD_EXPORT void ARDLoadFTO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBIconView", "applicationShortcutItems", applicationShortcutItems, shortcutItemsOrig);
    hook("SBIconController", "iconManager:shouldActivateApplicationShortcutItem:atIndex:forIconView:", shouldActivate,
         shouldActivateOrig);
    hook("SBHIconViewContextMenuWrapperViewController", "viewWillAppear:", wrapperViewWillAppear, wrapperViewWillAppearOrig);
    hook("_UICutoutShadowView", "layoutSubviews", shadowLayoutSubviews, shadowLayoutSubviewsOrig);
}
