// Icon badges coloured after their app icon: the badge shape takes the
// icon's dominant colour, its number a colour readable on it, and the shape
// can give way to a plain rounded rectangle. Badges are styled again on every
// layout pass, accessory update, editing change and scroll step, since the
// platform rebuilds them whenever it likes.
#include "Additions.h"
#include "Loader.h"
#include "UIKit.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_BO) settings;

constexpr int kIconImageFormat = 2;
constexpr double kRadiusFractions[] = {0.20, 0.25, 0.30, 0.35, 0.40, 0.45};  // of the badge's height

Class badgeViewClass() {
    static Class cls = lookUpClass("SBIconBadgeView");
    return cls;
}

id iconImage(id icon) {
    id bundleIdentifier = respondsTo(icon, "applicationBundleIdentifier"_sel)
                              ? send<id>(icon, "applicationBundleIdentifier"_sel) : nullptr;
    if (!bundleIdentifier) return nullptr;
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel, bundleIdentifier,
                    kIconImageFormat, scale);
}

// The icon's colour, worked out once for each image and kept on the image
// itself: every scroll step restyles every badge, while an icon that changes
// (a new image, a themed one) is a new image with no colour kept yet.
id dominantColour(id image) {
    static const char kept = 0;
    if (id colour = associatedObject(image, &kept)) return colour;
    id colour = send<id>(lookUpClass("LUMColor"), "dominantColor:"_sel, image);
    if (image) setAssociatedObject(image, &kept, colour, Association::retainNonatomic);
    return colour;
}

// A template image draws in the view's tint colour.
id asTemplate(id image) { return send<id>(image, "imageWithRenderingMode:"_sel, UIImageRenderingModeAlwaysTemplate); }

void roundBackground(id background, id colour) {
    send(background, "setBackgroundColor:"_sel, colour);
    id layer = send<id>(background, "layer"_sel);
    if (settings.badgeRadius >= 0 && settings.badgeRadius <= 5) {
        double height = send<CGRect>(background, "frame"_sel).size.height;
        send(layer, "setCornerRadius:"_sel, height * kRadiusFractions[settings.badgeRadius]);
    }
    send(layer, "setMasksToBounds:"_sel, true);
}

void styleBadge(id badge, id icon) {
    id background = ivar(badge, "_backgroundView");
    id number = ivar(badge, "_textView");
    if (!background || !number) return;
    id colour = dominantColour(iconImage(icon));
    id textColour = send<id>(lookUpClass("LUMColor"), "textColor:"_sel, colour);
    id shape = settings.customBadgeRadius ? autorelease(send<id>(lookUpClass("UIImage"), "new"_sel))
                                          : send<id>(background, "image"_sel);
    send(background, "setImage:"_sel, asTemplate(shape));
    send(background, "setTintColor:"_sel, colour);
    send(number, "setImage:"_sel, asTemplate(send<id>(number, "image"_sel)));
    send(number, "setTintColor:"_sel, textColour);
    if (settings.customBadgeRadius) roundBackground(background, colour);
}

id badgeOf(id iconView) {
    id accessory = core::valueForKeyOrNothing(iconView, "_accessoryView");
    return isKindOf(accessory, badgeViewClass()) ? accessory : nullptr;
}

void restyleBadge(id iconView) {
    if (!settings.colorizeBadges) return;
    if (id badge = badgeOf(iconView)) send(iconView, "setupBadgeView:"_sel, badge);
}

// ---- added methods -------------------------------------------------------------

// On an icon view: the argument is the badge to style with the view's icon.
void iconViewSetupBadgeView(id self, SEL, id badge) { styleBadge(badge, send<id>(self, "icon"_sel)); }

// On the root folder view: the argument is an icon view, whose badge it styles.
void rootFolderSetupBadgeView(id, SEL, id iconView) {
    if (id badge = badgeOf(iconView)) styleBadge(badge, send<id>(iconView, "icon"_sel));
}

// ---- SBRootFolderView ------------------------------------------------------------

Orig<void(id)> scrollViewDidScrollOrig;
void scrollViewDidScroll(id self, SEL cmd, id scrollView) {
    scrollViewDidScrollOrig(self, cmd, scrollView);
    if (!settings.colorizeBadges) return;
    Class listViewClass = lookUpClass("SBIconListView");
    Class iconViewClass = lookUpClass("SBIconView");
    id pages = send<id>(core::valueForKeyOrNothing(self, "_scrollView"), "subviews"_sel);
    for (unsigned long p = 0; p < count(pages); ++p) {
        id page = objectAt(pages, p);
        if (!isKindOf(page, listViewClass)) continue;
        id iconViews = send<id>(page, "subviews"_sel);
        for (unsigned long i = 0; i < count(iconViews); ++i)
            if (id iconView = objectAt(iconViews, i); isKindOf(iconView, iconViewClass))
                send(self, "setupBadgeView:"_sel, iconView);
    }
}

// ---- SBIconView: each restyles the badge after the platform's work ------------------

Orig<void()> layoutSubviewsOrig;
void layoutSubviews(id self, SEL cmd) {
    layoutSubviewsOrig(self, cmd);
    restyleBadge(self);
}

Orig<void()> updateLabelAccessoryViewOrig;
void updateLabelAccessoryView(id self, SEL cmd) {
    updateLabelAccessoryViewOrig(self, cmd);
    restyleBadge(self);
}

Orig<void(bool)> updateAccessoryViewOrig;
void updateAccessoryView(id self, SEL cmd, bool animated) {
    updateAccessoryViewOrig(self, cmd, animated);
    restyleBadge(self);
}

Orig<void(bool, bool)> setEditingOrig;
void setEditing(id self, SEL cmd, bool editing, bool animated) {
    setEditingOrig(self, cmd, editing, animated);
    restyleBadge(self);
}

}  // namespace

ARD_EXPORT void ARDLoadBO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBRootFolderView", "scrollViewDidScroll:", scrollViewDidScroll, scrollViewDidScrollOrig);
    addMethod("SBRootFolderView", "setupBadgeView:", rootFolderSetupBadgeView, "v@:@");
    hook("SBIconView", "layoutSubviews", layoutSubviews, layoutSubviewsOrig);
    hook("SBIconView", "_updateLabelAccessoryView", updateLabelAccessoryView, updateLabelAccessoryViewOrig);
    hook("SBIconView", "_updateAccessoryViewAnimated:", updateAccessoryView, updateAccessoryViewOrig);
    hook("SBIconView", "setEditing:animated:", setEditing, setEditingOrig);
    addMethod("SBIconView", "setupBadgeView:", iconViewSetupBadgeView, "v@:@");
}
