// The menu an icon shows when pressed and held. The icon view gives its items
// (`applicationShortcutItems`, SBSApplicationShortcutItem each): an app's icon
// offers to share the app, to edit the home screen and to remove the app (in
// the App Library, to delete it); a folder's icon offers to edit the home
// screen. The icon manager shows them in a menu beside the lifted icon, with
// a preview panel above or below (the view of an
// SBHIconViewContextMenuWrapperViewController, over a cut-out shadow), all
// over a dimmed home screen.
//
// Choosing an item closes the menu, then asks the icon controller whether the
// item should be activated; an activated item edits the home screen, shares
// the app, asks before removing or deleting it, or launches the app.
// Removing and deleting take the icon off the home screen's lists; the app
// stays installed on the simulated device.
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

// These strings are the link between the steps: applicationShortcutItems puts them on the items,
// while symbolFor, menuRow and activateShortcutItem compare against them to pick the symbol, the
// colour and the action. A new kind of item needs a look at all four places.
constexpr const char* kDeleteApp = "com.apple.springboardhome.application-shortcut-item.delete-app";
constexpr const char* kRemoveApp = "com.apple.springboardhome.application-shortcut-item.remove-app";
constexpr const char* kRearrange = "com.apple.springboardhome.application-shortcut-item.rearrange-icons";
constexpr const char* kShare = "com.apple.springboardhome.application-shortcut-item.share";
constexpr const char* kSettingsApp = "com.apple.Preferences";  // the one app that cannot be removed

constexpr double kMenuWidth = 250;
constexpr double kRowHeight = 44;
constexpr double kSubtitleHeight = 16;
constexpr double kGap = 12;
constexpr double kPreviewHeight = 158;
constexpr double kPreviewMaxWidth = 338;

id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id colour(double white, double alpha) {
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, white, alpha);
}

// The label comes back with an empty frame, so the caller has to set one before anything shows. A
// null text is fine for a label that is filled later, as the preview's two are.
id label(id text, double size, bool bold, id textColour) {
    id l = make("UILabel");
    send(l, "setText:"_sel, text);
    send(l, "setFont:"_sel, send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size));
    send(l, "setTextColor:"_sel, textColour);
    return l;
}

id string(const std::string& text) { return ns::makeString(text); }

id iconController() { return send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel); }

id iconImage(id bundleIdentifier) {
    // A folder's icon has no app image to look up, and callers pass the identifier on without
    // checking it, so null ends here.
    if (!bundleIdentifier) return nullptr;
    double scale = send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel);
    return send<id>(lookUpClass("UIImage"), "_applicationIconImageForBundleIdentifier:format:scale:"_sel, bundleIdentifier, 2, scale);
}

// ---- SBSApplicationShortcutItem ------------------------------------------------------------------

struct SBSApplicationShortcutItem : rt::Object {
    Ref<> type;
    Ref<> localizedTitle;
    Ref<> localizedSubtitle;
    Ref<> bundleIdentifierToLaunch;
};

// The setters store a copy, so a mutable string changed by its owner later does not alter the
// item. `copy` hands over a reference, which the autorelease balances once the field holds its
// own.
id copied(id value) { return autorelease(send<id>(value, "copy"_sel)); }

id itemType(SBSApplicationShortcutItem* self, SEL) { return self->type; }
void setItemType(SBSApplicationShortcutItem* self, SEL, id v) { self->type = copied(v); }
id itemTitle(SBSApplicationShortcutItem* self, SEL) { return self->localizedTitle; }
void setItemTitle(SBSApplicationShortcutItem* self, SEL, id v) { self->localizedTitle = copied(v); }
id itemSubtitle(SBSApplicationShortcutItem* self, SEL) { return self->localizedSubtitle; }
void setItemSubtitle(SBSApplicationShortcutItem* self, SEL, id v) { self->localizedSubtitle = copied(v); }
id itemBundle(SBSApplicationShortcutItem* self, SEL) { return self->bundleIdentifierToLaunch; }
void setItemBundle(SBSApplicationShortcutItem* self, SEL, id v) { self->bundleIdentifierToLaunch = copied(v); }
id itemDescription(SBSApplicationShortcutItem* self, SEL) {
    return string("<SBSApplicationShortcutItem: " + addressText(self) + "; type=" + ns::stringValue(self->type) +
                  "; title=" + ns::stringValue(self->localizedTitle) + ">");
}

// The subtitle and the bundle to launch stay unset, so menuRow gives such an item a plain 44-point
// row.
id makeItem(const char* type, const char* title) {
    id item = autorelease(send<id>(send<id>(lookUpClass("SBSApplicationShortcutItem"), "alloc"_sel), "init"_sel));
    send(item, "setLocalizedTitle:"_sel, string(title));
    send(item, "setType:"_sel, string(type));
    return item;
}

// ---- SBIconView: the items ----------------------------------------------------------------------

id applicationShortcutItems(SBIconView* self, SEL) {
    // The order here is the order of the rows, and the position is the index that later comes back
    // from a tap. An ordinary app on the home screen gets share 0, edit 1 and remove 2. The app in
    // `kSettingsApp` loses the last one, and in the App Library it keeps just the share item.
    std::vector<Ref<>> items;
    id icon = send<id>(self, "icon"_sel);
    if (send<bool>(icon, "isFolderIcon"_sel)) {
        items.emplace_back(makeItem(kRearrange, "Edit Home Screen"));
        return ns::makeArray(std::move(items));
    }
    id bundle = send<id>(icon, "applicationBundleID"_sel);
    // An icon that is neither a folder nor tied to an app gets an empty list, not null.
    if (!bundle) return ns::makeArray();
    bool inLibrary = ns::stringValue(send<id>(self, "location"_sel)) == kLocationAppLibrary;
    bool removable = ns::stringValue(bundle) != kSettingsApp;
    items.emplace_back(makeItem(kShare, "Share App"));
    if (inLibrary) {
        if (removable) items.emplace_back(makeItem(kDeleteApp, "Delete App"));
    } else {
        items.emplace_back(makeItem(kRearrange, "Edit Home Screen"));
        if (removable) items.emplace_back(makeItem(kRemoveApp, "Remove App"));
    }
    return ns::makeArray(std::move(items));
}

// ---- SBHIconViewContextMenuWrapperViewController: the preview ---------------------------------------

struct SBHIconViewContextMenuWrapperViewController : ui::UIViewController {
    // Weak, so an open menu does not keep the icon view alive; the code that reads it must expect
    // null once the view is gone.
    ui::Weak<SBIconView> iconView;
    Ref<ui::UIImageView> imageView;
    Ref<ui::UILabel> nameLabel;
    Ref<ui::UILabel> detailLabel;
};

id initWrapper(SBHIconViewContextMenuWrapperViewController* self, SEL, id iconView) {
    // There is no nib: loadWrapperView builds the view when `view` is first asked for, which
    // initMenuView does.
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    self->iconView = static_cast<SBIconView*>(iconView);
    return self;
}

void loadWrapperView(SBHIconViewContextMenuWrapperViewController* self, SEL) {
    id view = make("UIView");
    send(view, "setBackgroundColor:"_sel, colour(0.97, 0.94));
    send(send<id>(view, "layer"_sel), "setCornerRadius:"_sel, 22.0);
    send(view, "setClipsToBounds:"_sel, true);
    self->imageView = static_cast<ui::UIImageView*>(make("UIImageView", CGRectMake(16, 16, 44, 44)));
    send(send<id>(self->imageView.get(), "layer"_sel), "setCornerRadius:"_sel, 10.0);
    send(self->imageView.get(), "setClipsToBounds:"_sel, true);
    send(view, "addSubview:"_sel, static_cast<id>(self->imageView));
    id dark = colour(0.1, 1.0);
    // The labels get no frames here because the preview's width is not known yet;
    // wrapperWillAppear sets them.
    self->nameLabel = static_cast<ui::UILabel*>(label(nullptr, 17, true, dark));
    send(view, "addSubview:"_sel, static_cast<id>(self->nameLabel));
    self->detailLabel = static_cast<ui::UILabel*>(label(nullptr, 15, false, colour(0.45, 1.0)));
    send(view, "addSubview:"_sel, static_cast<id>(self->detailLabel));
    // A controller's `loadView` has to end by giving it a view. Nothing before this line may ask
    // for `view`, since that would start the loading again.
    send(self, "setView:"_sel, view);
}

// The preview is filled as it is about to appear: the app's icon and name
// over what its widget would tell.
void wrapperWillAppear(SBHIconViewContextMenuWrapperViewController* self, SEL cmd, bool animated) {
    sendSuper(lookUpClass("SBHIconViewContextMenuWrapperViewController"), self, cmd, animated);
    id icon = send<id>(self->iconView.get(), "icon"_sel);
    send(self->imageView.get(), "setImage:"_sel, iconImage(send<id>(icon, "applicationBundleID"_sel)));
    send(self->nameLabel.get(), "setText:"_sel, send<id>(icon, "displayName"_sel));
    send(self->detailLabel.get(), "setText:"_sel, string(send<bool>(icon, "isFolderIcon"_sel) ? "Folder" : "Nothing new"));
    // The bounds are final by now: initMenuView has set the preview's frame before
    // presentContextMenu starts the appearance. A preview 338 wide gives labels 306 wide, and the
    // lower one ends at 120 of the 158 points.
    CGRect b = send<CGRect>(send<id>(self, "view"_sel), "bounds"_sel);
    send(self->nameLabel.get(), "setFrame:"_sel, CGRectMake(16, 72, b.size.width - 32, 24));
    send(self->detailLabel.get(), "setFrame:"_sel, CGRectMake(16, 98, b.size.width - 32, 22));
}

id wrapperIconView(SBHIconViewContextMenuWrapperViewController* self, SEL) { return self->iconView.get(); }

// ---- SBHIconContextMenuView: the menu over the home screen ---------------------------------------------

struct SBHIconContextMenuView : ui::UIView {
    ui::Weak<SBIconView> iconView;
    Ref<> items;
    // The superview holds the preview's view but not its controller, so this reference is what
    // keeps the controller alive while the menu shows.
    Ref<ui::UIViewController> wrapper;
    Ref<ui::UIView> shadow;
    Ref<ui::UIView> menu;
};

id symbolFor(id type) {
    std::string t = ns::stringValue(type);
    // A type without a symbol of its own, such as the share item's, yields null, and menuRow then
    // leaves the image out.
    const char* name = t == kRemoveApp || t == kDeleteApp ? "trash.fill" : t == kRearrange ? "square.grid.2x2" : nullptr;
    return name ? send<id>(lookUpClass("UIImage"), "systemImageNamed:"_sel, string(name)) : nullptr;
}

// Builds one row at height `y` in the menu. The caller reads the row's height back from its frame,
// because it is 44 points without a subtitle and 60 with one.
id menuRow(SBHIconContextMenuView* self, id item, long index, double y) {
    id subtitle = send<id>(item, "localizedSubtitle"_sel);
    double height = kRowHeight + (subtitle ? kSubtitleHeight : 0);
    id row = make("UIView", CGRectMake(0, y, kMenuWidth, height));
    // The tag carries the item's index: itemTapped gets just the recognizer, and reads the tag
    // from the view it is attached to.
    send(row, "setTag:"_sel, index);
    std::string type = ns::stringValue(send<id>(item, "type"_sel));
    bool destructive = type == kRemoveApp || type == kDeleteApp;
    id text = destructive ? send<id>(lookUpClass("UIColor"), "systemRedColor"_sel) : colour(0.1, 1.0);
    id title = label(send<id>(item, "localizedTitle"_sel), 17, false, text);
    // The title spans 16 to 206, which leaves the symbol clear at 210. With a subtitle it moves
    // into a band from 6 to 38, and the subtitle takes 36 to 52 of the 60-point row.
    send(title, "setFrame:"_sel, CGRectMake(16, subtitle ? 6 : 0, kMenuWidth - 60, kRowHeight - (subtitle ? 12 : 0)));
    send(title, "setAccessibilityTraits:"_sel, (unsigned long)UIAccessibilityTraitButton);
    send(row, "addSubview:"_sel, title);
    if (subtitle) {
        id line = label(subtitle, 13, false, colour(0.45, 1.0));
        send(line, "setFrame:"_sel, CGRectMake(16, kRowHeight - 8, kMenuWidth - 60, kSubtitleHeight));
        send(row, "addSubview:"_sel, line);
    }
    if (id symbol = symbolFor(send<id>(item, "type"_sel))) {
        id image = make("UIImageView", CGRectMake(kMenuWidth - 40, (height - 22) / 2, 22, 22));
        // Template rendering drops the symbol's own colours for the tint, so it matches the title,
        // red for a destructive item.
        send(image, "setImage:"_sel, send<id>(symbol, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate)));
        send(image, "setTintColor:"_sel, text);
        send(row, "addSubview:"_sel, image);
    }
    // The line is drawn at the top of a row, so the first row goes without: it would run along the
    // menu's upper edge.
    if (index > 0) {
        id separator = make("UIView", CGRectMake(0, 0, kMenuWidth, 0.5));
        send(separator, "setBackgroundColor:"_sel, colour(0.0, 0.18));
        send(row, "addSubview:"_sel, separator);
    }
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                  static_cast<id>(self), "_itemTapped:"_sel));
    send(row, "addGestureRecognizer:"_sel, tap);
    return row;
}

// Needs `items` to be set already. Rows are stacked by their real heights, so one with a subtitle
// pushes the rest down: three plain rows make a menu 132 high. The frame's origin is left at zero
// for initMenuView to replace.
id makeMenu(SBHIconContextMenuView* self) {
    id menu = make("UIView");
    send(menu, "setBackgroundColor:"_sel, colour(0.96, 0.95));
    send(send<id>(menu, "layer"_sel), "setCornerRadius:"_sel, 14.0);
    send(menu, "setClipsToBounds:"_sel, true);
    double y = 0;
    for (unsigned long i = 0; i < ns::count(self->items.get()); ++i) {
        id row = menuRow(self, ns::objectAt(self->items.get(), i), long(i), y);
        send(menu, "addSubview:"_sel, row);
        y += send<CGRect>(row, "frame"_sel).size.height;
    }
    send(menu, "setFrame:"_sel, CGRectMake(0, 0, kMenuWidth, y));
    return menu;
}

// The icon lifted where it stands: its image, or a folder's frosted square.
id liftedIcon(id iconView, CGRect frame) {
    id icon = send<id>(iconView, "icon"_sel);
    id lifted = make("UIImageView", frame);
    // The radius follows the icon's width, so icons of different sizes keep the same shape: 60
    // points wide gives about 13.4.
    send(send<id>(lifted, "layer"_sel), "setCornerRadius:"_sel, frame.size.width * 0.2237);
    send(lifted, "setClipsToBounds:"_sel, true);
    if (send<bool>(icon, "isFolderIcon"_sel)) send(lifted, "setBackgroundColor:"_sel, colour(1.0, 0.45));
    else send(lifted, "setImage:"_sel, iconImage(send<id>(icon, "applicationBundleID"_sel)));
    return lifted;
}

// Builds the whole overlay in one go. The order in which subviews are added is their stacking
// order: backdrop, shadow, preview, lifted icon, menu. Positions are worked out at the end, as
// they need the menu's height.
id initMenuView(SBHIconContextMenuView* self, SEL, CGRect frame, id iconView, id items) {
    if (!send<id>(self, "initWithFrame:"_sel, frame)) return nullptr;
    self->iconView = static_cast<SBIconView*>(iconView);
    // The copy fixes the list for as long as the menu is open, so an index from a tapped row still
    // finds the item that the row was made from.
    self->items = autorelease(send<id>(items, "copy"_sel));
    send(self, "setAccessibilityViewIsModal:"_sel, true);  // the home screen behind is out of reach while it shows
    id backdrop = make("UIView", CGRectMake(0, 0, frame.size.width, frame.size.height));
    send(backdrop, "setBackgroundColor:"_sel, colour(0.1, 0.75));
    id tap = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                  static_cast<id>(self), "_backdropTapped:"_sel));
    send(backdrop, "addGestureRecognizer:"_sel, tap);
    send(self, "addSubview:"_sel, backdrop);
    // The icon's place in this view's coordinates. The lifted icon stands exactly there, and the
    // menu and the preview are placed around it.
    CGRect iconFrame = send<CGRect>(iconView, "convertRect:toView:"_sel, send<CGRect>(iconView, "iconImageFrame"_sel),
                                    static_cast<id>(self));
    self->shadow = ui::asView(make("_UICutoutShadowView"));
    send(self->shadow.get(), "setBackgroundColor:"_sel, colour(0.0, 0.3));
    send(send<id>(self->shadow.get(), "layer"_sel), "setCornerRadius:"_sel, 28.0);
    send(self, "addSubview:"_sel, static_cast<id>(self->shadow));
    self->wrapper = static_cast<ui::UIViewController*>(autorelease(send<id>(
                    send<id>(lookUpClass("SBHIconViewContextMenuWrapperViewController"), "alloc"_sel), "initWithIconView:"_sel, iconView)));
    // Asking for the view makes loadWrapperView run. The texts and the image are still missing
    // until the appearance calls in presentContextMenu reach wrapperWillAppear.
    id preview = send<id>(self->wrapper.get(), "view"_sel);
    send(self, "addSubview:"_sel, preview);
    send(self, "addSubview:"_sel, liftedIcon(iconView, iconFrame));
    self->menu = ui::asView(makeMenu(self));
    send(self, "addSubview:"_sel, static_cast<id>(self->menu));

    // The menu under the icon where it fits, else over it; the preview on
    // whichever side of the icon and menu has room.
    double width = frame.size.width, height = frame.size.height;
    double menuHeight = send<CGRect>(self->menu.get(), "frame"_sel).size.height;
    double top = homeScreenMetrics().statusBarHeight;
    // With a height of 844 and a menu of 132, an icon ending at 500 gives 644, within the limit of
    // 824, so the menu starts at 512. An icon from 720 to 780 would need 924, so the menu goes
    // above it, at 720 - 12 - 132 = 576.
    bool menuBelow = CGRectGetMaxY(iconFrame) + kGap + menuHeight <= height - 20;
    double menuY = menuBelow ? CGRectGetMaxY(iconFrame) + kGap : iconFrame.origin.y - kGap - menuHeight;
    // Lines the menu up with the icon's left edge but keeps 16 points free on both sides; at width
    // 390 it starts at 124 at most. std::clamp needs its lower bound not to exceed the upper, so
    // the frame has to be at least 282 wide.
    double menuX = std::clamp(iconFrame.origin.x, 16.0, width - 16 - kMenuWidth);
    send(self->menu.get(), "setFrame:"_sel, CGRectMake(menuX, menuY, kMenuWidth, menuHeight));
    double previewWidth = std::min(kPreviewMaxWidth, width - 32);
    // Measured from the upper and lower ends of icon and menu taken together, so it works on
    // whichever side the menu went. Take an icon from 200 to 260 with a 132-point menu below,
    // ending at 404. The space above gives 200 - 12 - 158 = 30; if the status bar is taller than
    // that, the preview goes below, at 416.
    double above = std::min(iconFrame.origin.y, menuY) - kGap - kPreviewHeight;
    double below = std::max(CGRectGetMaxY(iconFrame), menuY + menuHeight) + kGap;
    double previewY = above >= top ? above : below;
    // Centred on the icon, then kept 16 points from the edges. The bounds cannot cross here,
    // because the preview is at most the width less 32.
    double previewX = std::clamp(CGRectGetMidX(iconFrame) - previewWidth / 2, 16.0, width - 16 - previewWidth);
    CGRect previewFrame = CGRectMake(previewX, previewY, previewWidth, kPreviewHeight);
    send(preview, "setFrame:"_sel, previewFrame);
    // The shadow stands out 6 points on each side of the preview, so the two frames have to change
    // together.
    send(self->shadow.get(), "setFrame:"_sel,
         CGRectMake(previewX - 6, previewY - 6, previewWidth + 12, kPreviewHeight + 12));
    return self;
}

id menuIconView(SBHIconContextMenuView* self, SEL) { return self->iconView.get(); }
id menuItems(SBHIconContextMenuView* self, SEL) { return self->items; }
id menuWrapper(SBHIconContextMenuView* self, SEL) { return self->wrapper; }
id menuShadow(SBHIconContextMenuView* self, SEL) { return self->shadow; }
id menuListView(SBHIconContextMenuView* self, SEL) { return self->menu; }

id iconManager() { return send<id>(iconController(), "iconManager"_sel); }

// The menu view does not act on a choice itself: it passes the index to the icon manager, which
// owns the menu and closes it. A tap on the backdrop goes the same way, as a plain dismissal.
void itemTapped(SBHIconContextMenuView*, SEL, id recognizer) {
    long index = send<long>(send<id>(recognizer, "view"_sel), "tag"_sel);
    send(iconManager(), "activateContextMenuItemAtIndex:"_sel, static_cast<unsigned long>(index));
}
void menuBackdropTapped(SBHIconContextMenuView*, SEL, id) { send(iconManager(), "dismissContextMenuAnimated:"_sel, true); }

// ---- SBHIconManager --------------------------------------------------------------------------------

void presentContextMenu(SBHIconManager* self, SEL, id iconView) {
    // One menu at a time: an open one is closed first, without animation, so its controller gets
    // its disappearance calls before the field is overwritten.
    if (self->contextMenuView) send(self, "dismissContextMenuAnimated:"_sel, false);
    id items = send<id>(iconView, "applicationShortcutItems"_sel);
    id container = overlayContainer();
    CGRect bounds = send<CGRect>(container, "bounds"_sel);
    id menu = autorelease(send<id>(send<id>(lookUpClass("SBHIconContextMenuView"), "alloc"_sel), "initWithFrame:iconView:items:"_sel, bounds,
                                   iconView, items));
    self->contextMenuView = ui::asView(menu);
    auto* wrapper = static_cast<ui::UIViewController*>(send<id>(menu, "wrapperViewController"_sel));
    // The begin and end calls bracket the insertion, so the preview is told that it will appear
    // before its view joins the screen and that it has appeared afterwards. dismissContextMenu
    // mirrors this around the removal.
    ui::beginAppearance(wrapper, true, true);
    send(container, "addSubview:"_sel, menu);
    ui::endAppearance(wrapper, true, true);
    send(menu, "layoutIfNeeded"_sel);
}

void dismissContextMenu(SBHIconManager* self, SEL, bool animated) {
    // A local reference keeps the menu and its controller alive through the removal, until the end
    // of the appearance has been reported. Without an open menu the call does nothing.
    Ref<ui::UIView> menu = self->contextMenuView;
    if (!menu) return;
    auto* wrapper = static_cast<ui::UIViewController*>(send<id>(menu.get(), "wrapperViewController"_sel));
    ui::beginAppearance(wrapper, false, animated);
    // The view leaves at once in either case; `animated` is just handed to the appearance calls.
    send(menu.get(), "removeFromSuperview"_sel);
    ui::endAppearance(wrapper, false, animated);
    self->contextMenuView = nullptr;
}

id contextMenuView(SBHIconManager* self, SEL) { return self->contextMenuView; }

void activateItem(SBHIconManager* self, SEL, unsigned long index) {
    Ref<ui::UIView> menu = self->contextMenuView;
    if (!menu) return;
    // The item and the icon view are held before the menu is dismissed. The menu owns the item
    // list and may be freed by the dismissal, while both are still needed for the question to the
    // controller and for the activation.
    Ref<> item = ns::objectAt(send<id>(menu.get(), "items"_sel), index);
    Ref<> iconView = send<id>(menu.get(), "iconView"_sel);
    if (!item) return;
    // Closing comes before the controller's answer, so the menu goes away even when the item is
    // refused. A missing item returns earlier and leaves it open.
    send(self, "dismissContextMenuAnimated:"_sel, true);
    if (send<bool>(iconController(), "iconManager:shouldActivateApplicationShortcutItem:atIndex:forIconView:"_sel,
                   static_cast<id>(self), item.get(), index, iconView.get()))
        send(self, "_activateShortcutItem:forIconView:"_sel, item.get(), iconView.get());
}

// Takes the icon off the list showing it and, for a deletion, off the App Library too.
void takeOffLists(SBHIconManager* self, id iconView, bool fromLibrary) {
    // `fromLibrary` is true for any deletion, also one started from a home screen icon. The icon
    // is fetched first, before the layout passes below get to rearrange the lists and their icon
    // views.
    id icon = send<id>(iconView, "icon"_sel);
    // Relies on the icon view being a direct subview of its list view, which must answer `model`.
    std::vector<id> lists{send<id>(iconView, "superview"_sel)};
    if (fromLibrary) {
        id libraryLists = send<id>(self->libraryViewController.get(), "iconListViews"_sel);
        for (unsigned long i = 0; i < ns::count(libraryLists); ++i) lists.push_back(ns::objectAt(libraryLists, i));
        // A deletion also covers all the root folder's pages and the dock, since the icon may be
        // on one of them while the menu was opened in the App Library.
        id pages = send<id>(send<id>(iconController(), "rootFolderView"_sel), "iconListViews"_sel);
        for (unsigned long i = 0; i < ns::count(pages); ++i) lists.push_back(ns::objectAt(pages, i));
        lists.push_back(send<id>(iconController(), "dockListView"_sel));
    }
    for (id list : lists) {
        // The model changes first and the layout follows it, list by list. The state is saved
        // once, after the last list.
        send(send<id>(list, "model"_sel), "removeIcon:"_sel, icon);
        send(list, "setNeedsLayout"_sel);
        send(list, "layoutIfNeeded"_sel);
    }
    send<bool>(self->iconModel.get(), "saveIconStateIfNeeded"_sel);
}

// Builds the alert for both questions. Removing offers three buttons, one of which deletes the app
// without asking again; deleting offers two. The lists stay untouched until a button's handler
// runs.
void askBeforeTakingOff(SBHIconManager* self, id iconView, bool deleting) {
    std::string name = ns::stringValue(send<id>(send<id>(iconView, "icon"_sel), "displayName"_sel));
    id alert = send<id>(lookUpClass("UIAlertController"), "alertControllerWithTitle:message:preferredStyle:"_sel,
                        string((deleting ? "Delete \u201C" : "Remove \u201C") + name + "\u201D?"),
                        string(deleting ? "Deleting this app will also delete its data."
                                        : "Removing from Home Screen will keep the app in your App Library."),
                        long(UIAlertControllerStyleAlert));
    // The handlers run long after this function has returned, so they capture these references by
    // value and keep the manager and the icon view alive until the alert is done with them.
    Ref<SBHIconManager> manager(self);
    Ref<> view(iconView);
    // `act` is false for the cancel button, whose handler then does nothing. `everywhere`
    // separates deletion, which goes through all the lists, from removal, which touches just the
    // list that shows the icon.
    auto action = [&](const char* title, long style, bool act, bool everywhere) {
        BlockObject* handler = makeBlock<void(id)>([manager, view, act, everywhere](id) {
            if (act) takeOffLists(manager.get(), view.get(), everywhere);
        });
        send(alert, "addAction:"_sel,
             send<id>(lookUpClass("UIAlertAction"), "actionWithTitle:style:handler:"_sel, string(title), style, handler));
    };
    if (deleting) {
        action("Delete", long(UIAlertActionStyleDestructive), true, true);
    } else {
        action("Delete App", long(UIAlertActionStyleDestructive), true, true);
        action("Remove from Home Screen", long(UIAlertActionStyleDefault), true, false);
    }
    action("Cancel", long(UIAlertActionStyleCancel), false, false);
    // The alert is presented from the window's root controller, as the menu has already been taken
    // off the screen by activateItem.
    id home = send<id>(send<id>(iconController(), "window"_sel), "rootViewController"_sel);
    send(home, "presentViewController:animated:completion:"_sel, alert, true, static_cast<BlockObject*>(nullptr));
}

// Runs after the menu is closed and the controller has agreed. Sharing and launching are noted on
// the manager as the last bundle identifier; they present nothing here.
void activateShortcutItem(SBHIconManager* self, SEL, id item, id iconView) {
    std::string type = ns::stringValue(send<id>(item, "type"_sel));
    id bundle = send<id>(send<id>(iconView, "icon"_sel), "applicationBundleID"_sel);
    if (type == kRearrange) send(send<id>(iconController(), "rootFolderView"_sel), "setEditing:animated:"_sel, true, true);
    else if (type == kShare) self->lastSharedBundleIdentifier = bundle;
    else if (type == kRemoveApp) askBeforeTakingOff(self, iconView, false);
    else if (type == kDeleteApp) askBeforeTakingOff(self, iconView, true);
    else if (id launch = send<id>(item, "bundleIdentifierToLaunch"_sel)) self->lastLaunchedBundleIdentifier = launch;
    else self->lastLaunchedBundleIdentifier = bundle;
}

id lastShared(SBHIconManager* self, SEL) { return self->lastSharedBundleIdentifier; }

}  // namespace

void registerContextMenu() {
    ClassDef<SBSApplicationShortcutItem>("SBSApplicationShortcutItem", "NSObject")
        .method<itemType>("type")
        .method<setItemType>("setType:")
        .method<itemTitle>("localizedTitle")
        .method<setItemTitle>("setLocalizedTitle:")
        .method<itemSubtitle>("localizedSubtitle")
        .method<setItemSubtitle>("setLocalizedSubtitle:")
        .method<itemBundle>("bundleIdentifierToLaunch")
        .method<setItemBundle>("setBundleIdentifierToLaunch:")
        .method<itemDescription>("description");

    // Here and for the icon manager below, ClassDef gets an existing class and adds methods to it.
    // Both classes must therefore be registered before this function runs.
    ClassDef<SBIconView>(lookUpClass("SBIconView")).method<applicationShortcutItems>("applicationShortcutItems");

    ClassDef<SBHIconViewContextMenuWrapperViewController>("SBHIconViewContextMenuWrapperViewController", "UIViewController")
        .method<initWrapper>("initWithIconView:")
        .method<loadWrapperView>("loadView")
        .method<wrapperWillAppear>("viewWillAppear:")
        .method<wrapperIconView>("iconView")
        .ivar<&SBHIconViewContextMenuWrapperViewController::imageView>("_imageView")
        .ivar<&SBHIconViewContextMenuWrapperViewController::nameLabel>("_nameLabel")
        .ivar<&SBHIconViewContextMenuWrapperViewController::detailLabel>("_detailLabel");

    // The selectors with a leading underscore are the actions named in menuRow and initMenuView.
    // They are matched by name at run time, so a renamed one has to change in both places.
    ClassDef<SBHIconContextMenuView>("SBHIconContextMenuView", "UIView")
        .method<initMenuView>("initWithFrame:iconView:items:")
        .method<menuIconView>("iconView")
        .method<menuItems>("items")
        .method<menuWrapper>("wrapperViewController")
        .method<menuShadow>("shadowView")
        .method<menuListView>("menuView")
        .method<itemTapped>("_itemTapped:")
        .method<menuBackdropTapped>("_backdropTapped:");

    ClassDef<SBHIconManager>(lookUpClass("SBHIconManager"))
        .method<presentContextMenu>("presentContextMenuForIconView:")
        .method<dismissContextMenu>("dismissContextMenuAnimated:")
        .method<contextMenuView>("contextMenuView")
        .method<activateItem>("activateContextMenuItemAtIndex:")
        .method<activateShortcutItem>("_activateShortcutItem:forIconView:")
        .method<lastShared>("lastSharedBundleIdentifier");
}

}  // namespace sb
