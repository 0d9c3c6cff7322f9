// SBIconView and its parts: the icon image (an app's icon, or a folder's
// frosted square of small icons), the label built from
// SBIconLabelImageParameters, the accessory (a badge, else a beta or
// recently-updated dot), and the close box shown while editing. Every update
// goes by message, so a hook on any of them sees each one. A tap on an icon
// view goes to the icon manager (a folder opens); pressing and holding it
// brings up its context menu. An icon can show its label alone, the rest
// hidden, as the App Library's pods do while they move.
#include <algorithm>

#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "UIKit.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// The value is passed through to UIImage with each icon request, so app icons and folder
// miniatures are fetched in the same format.
constexpr int kIconImageFormat = 2;  // the home screen's icon
// A fraction of the image's width, so the corner grows with the icon: at 60 points wide the radius
// is 60 * 0.2237, about 13.4.
constexpr double kIconCornerFraction = 0.2237;
constexpr double kLabelGap = 5;
// Gap and label together fill exactly the space that iconImageFrame leaves below the image, so the
// label's bottom edge meets the view's bottom edge. Change the gap and the label's height gives
// way, not the image.
constexpr double kLabelHeight = kIconViewLabelSpace - kLabelGap;

// Goes through alloc and initWithFrame: by message, so a class's own initializer runs, as
// SBCloseBoxView's does. The result is autoreleased: a caller that wants to keep the view must
// store it in a field or add it to a superview before the pool drains.
id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

double screenScale() { return send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel); }

// An icon without a bundle identifier, such as a folder's, gives a null image. Passing that on to
// setImage: leaves the view without a picture instead of keeping the previous one.
id applicationIconImage(id bundleIdentifier) {
    if (!bundleIdentifier) return nullptr;
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel,
                    bundleIdentifier, kIconImageFormat, screenScale());
}

// Looked up on the first call and then kept, so SBIconBadgeView has to be registered before any
// icon view updates its accessory.
Class badgeClass() {
    static Class cls = lookUpClass("SBIconBadgeView");
    return cls;
}

// ---- SBFolderIconImageView ---------------------------------------------------------------

id folderBackgroundView(SBFolderIconImageView* self, SEL) { return self->backgroundView; }

// The first nine icons of the folder's first page, three by three; each
// miniature follows its icon's image (the Calendar's day).
void setFolder(SBFolderIconImageView* self, SEL, id folder) {
    // A full rebuild on each call, even for the same folder. The view stops observing the old
    // icons before their list is cleared; in the other order there would be nothing left to
    // unregister from, and those icons would go on messaging this view.
    for (auto& mini : self->miniIcons) send(mini.get(), "removeFromSuperview"_sel);
    self->miniIcons.clear();
    for (auto& icon : self->miniSources) send(icon.get(), "removeObserver:"_sel, static_cast<id>(self));
    self->miniSources.clear();
    // Made once and kept across rebuilds. It is added before the first miniature, and later
    // miniatures are added on top, so it stays at the back.
    if (!self->backgroundView) {
        self->backgroundView = static_cast<ui::UIView*>(make("UIView"));
        send(self->backgroundView.get(), "setBackgroundColor:"_sel,
             send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, 1.0, 0.32));
        send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    }
    id icons = send<id>(send<id>(folder, "listAtIndex:"_sel, 0ul), "icons"_sel);
    // A folder page with fewer than nine icons gives only as many miniatures; an empty one leaves
    // just the background.
    for (unsigned long i = 0; i < std::min(9ul, ns::count(icons)); ++i) {
        id icon = ns::objectAt(icons, i);
        id mini = make("UIImageView");
        send(mini, "setImage:"_sel, applicationIconImage(send<id>(icon, "applicationBundleID"_sel)));
        send(self, "addSubview:"_sel, mini);
        // The two lists grow together: miniSources[i] is the icon drawn by miniIcons[i].
        // miniIconImageDidUpdate relies on the shared index, so neither may be changed without the
        // other.
        self->miniIcons.emplace_back(static_cast<ui::UIImageView*>(mini));
        self->miniSources.emplace_back(icon);
        send(icon, "addObserver:"_sel, static_cast<id>(self));
    }
    // New miniatures start with an empty frame and get their place only in
    // folderImageLayoutSubviews.
    send(self, "setNeedsLayout"_sel);
}

// Sent by an icon through tellObservers. The loop doesn't stop at the first match, so an icon
// listed twice has both its miniatures refreshed, though it observes this view only once.
void miniIconImageDidUpdate(SBFolderIconImageView* self, SEL, id icon) {
    for (size_t i = 0; i < self->miniSources.size(); ++i)
        if (self->miniSources[i].get() == icon)
            send(self->miniIcons[i].get(), "setImage:"_sel, applicationIconImage(send<id>(icon, "applicationBundleID"_sel)));
}

void folderImageLayoutSubviews(SBFolderIconImageView* self, SEL) {
    CGRect b = self->bounds();
    send(self->backgroundView.get(), "setFrame:"_sel, b);
    send(send<id>(self->backgroundView.get(), "layer"_sel), "setCornerRadius:"_sel, b.size.width * kIconCornerFraction);
    // Padding, gaps and cells add up to the width. At 60 points: pad 8.4, gap 3.6, cell (60 - 16.8
    // - 7.2) / 3 = 12. Miniature 4 has column 1 and row 1, so it starts at 8.4 + 15.6 = 24 both
    // ways and sits in the exact centre. Rows use the width too, which assumes a square image.
    double pad = b.size.width * 0.14, gap = b.size.width * 0.06;
    double cell = (b.size.width - 2 * pad - 2 * gap) / 3;
    for (size_t i = 0; i < self->miniIcons.size(); ++i)
        send(self->miniIcons[i].get(), "setFrame:"_sel,
             CGRectMake(pad + double(i % 3) * (cell + gap), pad + double(i / 3) * (cell + gap), cell, cell));
}

// ---- SBIconLabelImageParameters and the label ---------------------------------------------

id initParameters(SBIconLabelImageParameters* self, SEL, id text) {
    // Copied so that a mutable string changed later by the caller can't alter the parameters.
    self->text = autorelease(send<id>(text, "copy"_sel));
    return self;
}
id parametersText(SBIconLabelImageParameters* self, SEL) { return self->text; }

id labelParameters(SBIconLegibilityLabelView* self, SEL) { return self->parameters; }

// The label draws whatever text its parameters give, asked by message.
void setLabelParameters(SBIconLegibilityLabelView* self, SEL, id parameters) {
    // The text is read once, here. The label doesn't follow its parameters afterwards, so a new
    // name needs a new setImageParameters: message, which updateLabel sends.
    self->parameters = static_cast<SBIconLabelImageParameters*>(parameters);
    send(self, "setText:"_sel, send<id>(parameters, "text"_sel));
}

// ---- SBIconView ---------------------------------------------------------------------------------

id initIconView(SBIconView* self, SEL cmd, CGRect frame) {
    // The class is named outright, not taken from self. _SBHLibraryPodIconView inherits this
    // method, and starting from the object's own class would find this same initializer again and
    // never end.
    if (!sendSuper<id>(lookUpClass("SBIconView"), self, cmd, frame)) return nullptr;
    id label = make("SBIconLegibilityLabelView");
    send(label, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "systemFontOfSize:"_sel, 12.0));
    send(label, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(label, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    send(label, "setLineBreakMode:"_sel, long(NSLineBreakByTruncatingTail));
    self->labelView = static_cast<SBIconLegibilityLabelView*>(label);
    // Label first, close box last. The image view is later inserted at index 0 and the accessory
    // just below the close box, giving image, label, accessory, close box from back to front.
    send(self, "addSubview:"_sel, label);
    id closeBox = make("SBCloseBoxView", CGRectMake(0, 0, 22, 22));
    // Hidden until setEditing shows it; a new view isn't being edited.
    send(closeBox, "setHidden:"_sel, true);
    self->closeBox = static_cast<SBCloseBoxView*>(closeBox);
    send(self, "addSubview:"_sel, closeBox);
    // The action is a selector name, so it must match the "_handleTap:" entry in
    // registerIconViews; the same goes for "_handleLongPress:" below.
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                  static_cast<id>(self), "_handleTap:"_sel));
    send(self, "addGestureRecognizer:"_sel, tap);
    id hold = autorelease(send<id>(send<id>(lookUpClass("UILongPressGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                   static_cast<id>(self), "_handleLongPress:"_sel));
    send(self, "addGestureRecognizer:"_sel, hold);
    return self;
}

// Asked for afresh at each gesture, so an icon view keeps no reference to the manager.
id iconManager() {
    return send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "iconManager"_sel);
}

void handleTap(SBIconView* self, SEL, id) { send(iconManager(), "iconTapped:"_sel, static_cast<id>(self)); }

void handleLongPress(SBIconView* self, SEL, id recognizer) {
    // State 1 is the recognizer's began state. A long press also reports changes and its end to
    // the same action, and without this test the menu would be asked for again with each of them.
    if (send<long>(recognizer, "state"_sel) == 1) send(iconManager(), "presentContextMenuForIconView:"_sel, static_cast<id>(self));
}

bool allIconElementsButLabelHidden(SBIconView* self, SEL) { return self->allIconElementsButLabelHidden; }
// Only records the wish; layoutIconView does the hiding, which is why a layout has to follow.
void setAllIconElementsButLabelHidden(SBIconView* self, SEL, bool hidden) {
    self->allIconElementsButLabelHidden = hidden;
    send(self, "setNeedsLayout"_sel);
}

id icon(SBIconView* self, SEL) { return self->icon; }
// What the icon is called, read out whether or not its label shows.
id iconAccessibilityLabel(SBIconView* self, SEL) { return send<id>(self->icon.get(), "displayName"_sel); }
// An icon is one element, a button, known by its app's bundle identifier.
bool iconIsAccessibilityElement(SBIconView*, SEL) { return true; }
// With isAccessibilityElement true, the image, label and badge inside aren't separate elements, so
// the name and the badge must be given by the methods here.
unsigned long iconAccessibilityTraits(SBIconView*, SEL) { return UIAccessibilityTraitButton; }
// Its badge, read out after its name.
id iconAccessibilityValue(SBIconView* self, SEL) {
    // A badge may be a number or a string, and description gives text for both. Icons store 0 and
    // "" as no badge, so neither is read out.
    id badge = send<id>(self->icon.get(), "badgeNumberOrString"_sel);
    return badge ? send<id>(badge, "description"_sel) : nullptr;
}
id location(SBIconView* self, SEL) { return self->location; }
id iconImageView(SBIconView* self, SEL) { return self->iconImageView; }
id labelView(SBIconView* self, SEL) { return self->labelView; }
bool isEditing(SBIconView* self, SEL) { return self->editing; }

// Registered under two selectors, applicationBundleIdentifier and accessibilityIdentifier. A
// folder's icon has no bundle identifier, so both answer null for it.
id applicationBundleIdentifier(SBIconView* self, SEL) {
    return send<id>(self->icon.get(), "applicationBundleID"_sel);
}

void setIcon(SBIconView* self, SEL, id icon) {
    // Setting the same icon again does nothing, which saves rebuilding a folder's miniatures.
    // Later changes to that icon arrive through the observer messages instead.
    if (self->icon.get() == icon) return;
    // The old icon is dropped before the new one is stored; otherwise its badge changes would
    // still reach a view that shows something else.
    send(self->icon.get(), "removeObserver:"_sel, static_cast<id>(self));
    self->icon = icon;
    send(icon, "addObserver:"_sel, static_cast<id>(self));
    // Adding an observer sends no first message, so the view brings its image, label and accessory
    // up to date by itself.
    send(self, "_updateIconImageView"_sel);
    send(self, "_updateLabel"_sel);
    send(self, "_updateAccessoryViewAnimated:"_sel, false);
    send(self, "setNeedsLayout"_sel);
}

void setLocation(SBIconView* self, SEL, id location) {
    // The location decides whether the label shows, and with it the dot and the image's height;
    // hence the two updates and the layout below.
    self->location = autorelease(send<id>(location, "copy"_sel));
    send(self, "_updateLabel"_sel);
    send(self, "_updateLabelAccessoryView"_sel);
    send(self, "setNeedsLayout"_sel);
}

// An icon being edited asks for its jitter, which the motion settings drive.
void setEditing(SBIconView* self, SEL, bool editing, bool animated) {
    self->editing = editing;
    send(self, "setAllowsEditingAnimation:"_sel, editing);
    send(self->closeBox.get(), "setHidden:"_sel, !editing);
    // Refreshes the accessory from the icon's present state. The badge or dot is chosen without
    // regard to editing.
    send(self, "_updateAccessoryViewAnimated:"_sel, animated);
}

// A folder shows its small icons; an app its icon from its bundle.
void updateIconImageView(SBIconView* self, SEL) {
    bool folder = send<bool>(self->icon.get(), "isFolderIcon"_sel);
    const char* kind = folder ? "SBFolderIconImageView" : "SBIconImageView";
    // Compares the exact class. SBFolderIconImageView is a subclass of SBIconImageView, so a
    // kind-of test would let a folder's view be kept for an app. When the kind is unchanged the
    // view is reused and only its contents are set.
    if (!self->iconImageView || classOf(self->iconImageView.get()) != lookUpClass(kind)) {
        if (self->iconImageView) send(self->iconImageView.get(), "removeFromSuperview"_sel);
        self->iconImageView = static_cast<SBIconImageView*>(make(kind));
        // Index 0 puts the image behind the label, the accessory and the close box, whichever of
        // them already exist.
        send(self, "insertSubview:atIndex:"_sel, static_cast<id>(self->iconImageView), 0L);
    }
    if (folder) send(self->iconImageView.get(), "setFolder:"_sel, send<id>(self->icon.get(), "folder"_sel));
    else send(self->iconImageView.get(), "setImage:"_sel, applicationIconImage(applicationBundleIdentifier(self, nullptr)));
}

void updateLabel(SBIconView* self, SEL) {
    id parameters = autorelease(send<id>(send<id>(lookUpClass("SBIconLabelImageParameters"), "alloc"_sel), "initWithText:"_sel,
                                         send<id>(self->icon.get(), "displayName"_sel)));
    send(self->labelView.get(), "setImageParameters:"_sel, parameters);
    // The name is set even where labels are hidden, so moving the icon out of the dock has only to
    // show the label.
    send(self->labelView.get(), "setHidden:"_sel, !showsLabels(self->location));
}

// Takes null to mean no accessory. The old view leaves the superview first, so at most one badge
// or dot is on the icon at a time.
void replaceAccessory(SBIconView* self, id accessory) {
    if (self->accessoryView) send(self->accessoryView.get(), "removeFromSuperview"_sel);
    self->accessoryView = ui::asView(accessory);
    if (accessory) send(self, "insertSubview:belowSubview:"_sel, accessory, static_cast<id>(self->closeBox));
    send(self, "setNeedsLayout"_sel);
}

// A dot beside the label, for a beta build or a recent update; never over a badge.
void updateLabelAccessoryView(SBIconView* self, SEL) {
    if (isKindOf(self->accessoryView.get(), badgeClass())) return;
    const char* kind = nullptr;
    if (showsLabels(self->location)) {
        // Beta is asked first and wins: an app that is both a beta and recently updated gets the
        // beta dot.
        if (send<bool>(self->icon.get(), "isBeta"_sel)) kind = "SBIconBetaLabelAccessoryView";
        else if (send<bool>(self->icon.get(), "isRecentlyUpdated"_sel)) kind = "SBIconRecentlyUpdatedLabelAccessoryView";
    }
    Class wanted = kind ? lookUpClass(kind) : nullptr;
    // A dot of the right class stays as it is. If none is wanted, wanted is null and matches no
    // existing view, so the old dot falls through to be removed.
    if (self->accessoryView && classOf(self->accessoryView.get()) == wanted) return;
    // A dot whose init answers null becomes a null accessory; the next update then tries again.
    replaceAccessory(self, wanted ? autorelease(send<id>(send<id>(wanted, "alloc"_sel), "init"_sel)) : nullptr);
}

// The badge when the icon has one; otherwise whatever label dot applies.
void updateAccessoryView(SBIconView* self, SEL, bool) {
    id badge = send<id>(self->icon.get(), "badgeNumberOrString"_sel);
    bool hasBadgeView = isKindOf(self->accessoryView.get(), badgeClass());
    if (badge) {
        // A badge view already there is reused for the new value; a dot is replaced by one.
        if (!hasBadgeView) replaceAccessory(self, autorelease(send<id>(send<id>(badgeClass(), "alloc"_sel), "init"_sel)));
        send(self->accessoryView.get(), "configureForIcon:"_sel, self->icon.get());
        // accessoryFrame places the badge by the badge view's own width, so the layout must come
        // after configuring.
        send(self, "setNeedsLayout"_sel);
        return;
    }
    // The badge view has to go first, since _updateLabelAccessoryView returns at once while one is
    // present and no dot would ever appear.
    if (hasBadgeView) replaceAccessory(self, nullptr);
    send(self, "_updateLabelAccessoryView"_sel);
}

// The icon argument can be ignored, because setIcon keeps the view registered with one icon at a
// time.
void iconAccessoriesDidUpdate(SBIconView* self, SEL, id) { send(self, "_updateAccessoryViewAnimated:"_sel, true); }
void iconImageDidUpdate(SBIconView* self, SEL, id) { send(self, "_updateIconImageView"_sel); }

// The image is centred across the view and starts at its top. Where labels show,
// kIconViewLabelSpace is left free below; in the dock the image takes the full height.
CGRect iconImageFrame(SBIconView* self, SEL) {
    CGRect b = self->bounds();
    CGSize image{b.size.width - kIconViewSidePadding,
                 b.size.height - (showsLabels(self->location) ? kIconViewLabelSpace : 0)};
    return {{(b.size.width - image.width) / 2, 0}, image};
}

// The badge sits over the image's top-right corner; a dot left of the label's text.
CGRect accessoryFrame(SBIconView* self, CGRect image, CGRect label) {
    // Only the size is kept from the accessory's current frame; its old origin plays no part.
    CGRect own = send<CGRect>(self->accessoryView.get(), "frame"_sel);
    if (isKindOf(self->accessoryView.get(), badgeClass()))
        return {{CGRectGetMaxX(image) + 10 - own.size.width, image.origin.y - 10}, own.size};
    // The text is centred, so the dot is measured from the text's edge, not the label's. With a
    // label 80 wide, text 50 wide and a dot of 7: 0 + 15 - 7 - 3 = 5. Text that fills the label
    // would give -10, which is held at 0 so the dot stays inside the view. The cap on textWidth
    // covers names that are cut short.
    double textWidth = std::min(label.size.width, send<CGSize>(self->labelView.get(), "intrinsicContentSize"_sel).width);
    double x = label.origin.x + (label.size.width - textWidth) / 2 - own.size.width - 3;
    return {{std::max(0.0, x), CGRectGetMidY(label) - own.size.height / 2}, own.size};
}

void layoutIconView(SBIconView* self, SEL cmd) {
    sendSuper(lookUpClass("SBIconView"), self, cmd);
    CGRect b = self->bounds();
    // Worked out first because the label, accessory and close box are all placed from the image's
    // frame. A direct call, so it doesn't pass through the iconImageFrame message.
    CGRect image = iconImageFrame(self, nullptr);
    send(self->iconImageView.get(), "setFrame:"_sel, image);
    CGRect label = CGRectMake(0, CGRectGetMaxY(image) + kLabelGap, b.size.width, kLabelHeight);
    send(self->labelView.get(), "setFrame:"_sel, label);
    if (self->accessoryView) send(self->accessoryView.get(), "setFrame:"_sel, accessoryFrame(self, image, label));
    send(self->closeBox.get(), "setFrame:"_sel, CGRectMake(image.origin.x - 8, image.origin.y - 8, 22, 22));
    // Read by message, not from the field, so an override of the getter takes effect here. Both
    // views are set on each layout, so turning the flag off shows them again.
    bool labelAlone = send<bool>(self, "allIconElementsButLabelHidden"_sel);
    send(self->iconImageView.get(), "setHidden:"_sel, labelAlone);
    if (self->accessoryView) send(self->accessoryView.get(), "setHidden:"_sel, labelAlone);
}

// Names a folder by its display name, since it has no bundle identifier, and an app by its bundle
// identifier.
id iconViewDescription(SBIconView* self, SEL) {
    std::string what = send<bool>(self->icon.get(), "isFolderIcon"_sel)
                           ? "folder=" + ns::stringValue(send<id>(self->icon.get(), "displayName"_sel))
                           : "bundle=" + ns::stringValue(applicationBundleIdentifier(self, nullptr));
    return ns::makeString("<SBIconView: " + addressText(self) + "; location=" + ns::stringValue(self->location) + "; " +
                          what + ">");
}

// ---- SBCloseBoxView: a grey disc with a dash --------------------------------------------------

id initCloseBox(SBCloseBoxView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("SBCloseBoxView"), self, cmd, frame)) return nullptr;
    send(self, "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, 0.55, 0.9));
    // Half of the 22-point side, which makes the square a disc. The dash is centred by the same
    // size: 6 + 10 + 6 across and 10 + 2 + 10 down. Another size would need changes here, in
    // initIconView and in layoutIconView.
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, 11.0);
    id dash = make("UIView", CGRectMake(6, 10, 10, 2));
    send(dash, "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(self, "addSubview:"_sel, dash);
    return self;
}

}  // namespace

// Each class is registered after the one it names as its superclass. Senders reach the methods
// only by these selector strings, so a changed name must be changed at each sender as well.
void registerIconViews() {
    ClassDef<SBIconImageView>("SBIconImageView", "UIImageView");
    // Answers iconImageDidUpdate: but not iconAccessoriesDidUpdate:, so tellObservers skips it
    // when a badge changes.
    ClassDef<SBFolderIconImageView>("SBFolderIconImageView", "SBIconImageView")
        .method<folderBackgroundView>("backgroundView")
        .method<setFolder>("setFolder:")
        .method<miniIconImageDidUpdate>("iconImageDidUpdate:")
        .method<folderImageLayoutSubviews>("layoutSubviews");

    ClassDef<SBIconLabelImageParameters>("SBIconLabelImageParameters", "NSObject")
        .method<initParameters>("initWithText:")
        .method<parametersText>("text");

    ClassDef<SBIconLegibilityLabelView>("SBIconLegibilityLabelView", "UILabel")
        .method<labelParameters>("imageParameters")
        .method<setLabelParameters>("setImageParameters:");

    ClassDef<SBCloseBoxView>("SBCloseBoxView", "UIView").method<initCloseBox>("initWithFrame:");

    ClassDef<SBIconView>("SBIconView", "UIView")
        .method<initIconView>("initWithFrame:")
        .method<icon>("icon")
        .method<setIcon>("setIcon:")
        .method<location>("location")
        .method<setLocation>("setLocation:")
        .method<applicationBundleIdentifier>("applicationBundleIdentifier")
        .method<iconImageView>("iconImageView")
        .method<labelView>("labelView")
        .method<isEditing>("isEditing")
        .method<setEditing>("setEditing:animated:")
        .method<iconImageFrame>("iconImageFrame")
        .method<updateIconImageView>("_updateIconImageView")
        .method<updateLabel>("_updateLabel")
        .method<updateLabelAccessoryView>("_updateLabelAccessoryView")
        .method<updateAccessoryView>("_updateAccessoryViewAnimated:")
        .method<iconAccessoriesDidUpdate>("iconAccessoriesDidUpdate:")
        .method<iconImageDidUpdate>("iconImageDidUpdate:")
        .method<layoutIconView>("layoutSubviews")
        .method<iconViewDescription>("description")
        .method<handleTap>("_handleTap:")
        .method<iconAccessibilityLabel>("accessibilityLabel")
        .method<iconIsAccessibilityElement>("isAccessibilityElement")
        .method<iconAccessibilityTraits>("accessibilityTraits")
        .method<iconAccessibilityValue>("accessibilityValue")
        .method<applicationBundleIdentifier>("accessibilityIdentifier")
        .method<handleLongPress>("_handleLongPress:")
        .method<allIconElementsButLabelHidden>("allIconElementsButLabelHidden")
        .method<setAllIconElementsButLabelHidden>("setAllIconElementsButLabelHidden:")
        .ivar<&SBIconView::iconImageView>("_iconImageView")
        .ivar<&SBIconView::labelView>("_labelView")
        .ivar<&SBIconView::accessoryView>("_accessoryView")
        .ivar<&SBIconView::closeBox>("_closeBox");

    // An icon of an App Library pod.
    ClassDef<SBIconView>("_SBHLibraryPodIconView", "SBIconView");
}

}  // namespace sb
