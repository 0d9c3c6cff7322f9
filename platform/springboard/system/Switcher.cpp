// The app switcher: SBMainSwitcherViewController lays a row of app cards
// (SBFluidSwitcherItemContainer) over the home screen, each with its header
// (SBFluidSwitcherItemContainerHeaderView: the app's icon in an
// SBFluidSwitcherIconImageContainerView and its name) above the app's last
// frame, and at the bottom the app-suggestion banner
// (SBSwitcherAppSuggestionBannerView). While it is open the wallpaper and
// the home screen zoom out by the switcher's animation settings; once the
// cards settle their headers fade the names in.
//
// The row scrolls sideways to the older cards. A tap on a card brings its
// app back (the icon manager's launch request, as an icon's tap makes it);
// a card dragged up and let go far enough or fast enough goes, and its app
// is among those the device is asked to end; a tap beside the cards goes
// back to the home screen.
//
// The icon container places its icon only in its own layout pass, and the
// header shows its name at the alpha setTextAlpha: gives it, so each is
// seen by whoever watches those methods.
#include <cmath>

#include "Foundation.h"
#include "RunLoop.h"
#include "SystemParts.h"
#include "SystemSurfaces.h"
#include "UIKit.h"

namespace sys {

using namespace rt;

namespace {

constexpr double kCardWidthFraction = 0.62;
constexpr double kCardHeightFraction = 0.62;
constexpr double kCardGap = 18;  // between a card and the next older one, to its left
constexpr double kCardCornerRadius = 18;
constexpr double kHeaderHeight = 32;
constexpr double kHeaderGap = 8;
constexpr double kHeaderIconSize = 28;
constexpr double kBannerHeight = 64;
constexpr double kBannerMargin = 16;
constexpr double kSnapshotIconSize = 76;
// Measured on the whole card with its header: for a card 523 points high the drag has to reach
// 130.75 points. A quicker flick passes by its speed alone, however short.
constexpr double kSwipeAwayFraction = 0.25;  // of a card's height, dragged up
constexpr double kSwipeAwayVelocity = 800;   // points a second upward, a flick

struct SBFluidSwitcherIconImageContainerView : ui::UIView {
    Ref<ui::UIImageView> imageView;  // placed only by the container's own layout pass
};

struct SBFluidSwitcherItemContainerHeaderView : ui::UIView {
    Ref<SBFluidSwitcherIconImageContainerView> iconImageContainerView;
    Ref<ui::UILabel> titleLabel;
    // The last value given to setTextAlpha:, kept apart from the label's own alpha. The name is
    // fully visible until presentSwitcher sets it to 0.
    double textAlpha = 1;
};

struct SBFluidSwitcherItemContainer : ui::UIView {
    Ref<> bundleIdentifier;
    Ref<ui::UIView> snapshotView;
    Ref<ui::UIImageView> snapshotIconView;
    Ref<ui::UIImageView> snapshotImageView;  // the app's last frame, when the device kept one
    Ref<SBFluidSwitcherItemContainerHeaderView> headerView;
};

struct SBSwitcherAppSuggestionBannerView : ui::UIView {
    Ref<> bundleIdentifier;
    Ref<ui::UIImageView> iconView;
    Ref<ui::UILabel> titleLabel;
    Ref<ui::UILabel> subtitleLabel;
};

struct SBMainSwitcherViewController : ui::UIViewController {
    std::vector<Ref<SBFluidSwitcherItemContainer>> cards;  // most recent first
    Ref<ui::UIScrollView> scrollView;                      // holds the cards
    Ref<SBSwitcherAppSuggestionBannerView> suggestionBanner;
    Ref<> backdrop;  // black behind the zoomed-out home screen
    // Zero when no closing is scheduled. closeWhenEmpty uses this to schedule one at a time, and
    // dismissSwitcher to know whether there is one to cancel.
    unsigned long emptyDismissal = 0;  // the run-loop entry that closes an empty switcher
    // False until the first layout, which jumps to the most recent card; later layouts then keep
    // the place the row was scrolled to.
    bool scrolledToNewest = false;
};

// Owns the controller while the switcher is open. An empty reference means closed, which is what
// the other functions test.
Ref<SBMainSwitcherViewController>& openSwitcher() {
    static auto* open = new Ref<SBMainSwitcherViewController>;
    return *open;
}

// Apps whose cards were swiped away, not yet handed to the device.
std::vector<std::string>& dismissedApplications() {
    static auto* dismissed = new std::vector<std::string>;
    return *dismissed;
}

// The action is given by name and must match a selector registered for the target's class in
// registerSwitcher. The result is autoreleased; the view it is added to keeps it.
id gesture(const char* cls, id target, const char* action) {
    return autorelease(send<id>(alloc(cls), "initWithTarget:action:"_sel, target, selector(action)));
}

// The home screen is asked to bring the app to the front, as a tap on its icon asks.
void launch(id bundleIdentifier) {
    id manager = send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "iconManager"_sel);
    send(manager, "setLastLaunchedBundleIdentifier:"_sel, bundleIdentifier);
}

id makeLabel(double size, bool bold, id textColour) {
    // Made without a size; the layout methods of the header and the banner give each label its
    // frame.
    id label = makeView("UILabel", CGRectZero);
    send(label, "setFont:"_sel, systemFont(size, bold));
    send(label, "setTextColor:"_sel, textColour);
    return label;
}

// The getter must be one that returns a double, as the result is read as one whatever the name
// says.
double scaleSetting(const char* getter) {
    return send<double>(systemsurfaces::switcherAnimationSettings(), selector(getter));
}

// Black behind the home screen, where the zoomed-out wallpaper leaves the screen bare.
id makeBackdrop() {
    id backdrop = makeView("UIView", screenBounds());
    send(backdrop, "setBackgroundColor:"_sel, colour("blackColor"));
    // Index 0 puts it beneath the other subviews of the host window. The index is written as a
    // long because the selector takes an NSInteger.
    send(hostWindow(), "insertSubview:atIndex:"_sel, backdrop, 0L);
    return backdrop;
}

// Sets both scales outright instead of multiplying them into what is there, so calling it with 1
// and 1 restores full size whatever the zoom was. The parallax works on layers inside these two
// and is kept.
void zoomHomeScreen(double wallpaperScale, double homeScreenScale) {
    send(send<id>(homeWallpaperView(), "layer"_sel), "setTransform:"_sel, CATransform3DMakeScale(wallpaperScale, wallpaperScale, 1));
    send(send<id>(homeRootFolderView(), "layer"_sel), "setTransform:"_sel, CATransform3DMakeScale(homeScreenScale, homeScreenScale, 1));
}

// How long the cards take to settle: the presentation's response at the
// settings' speed.
double settleDuration() {
    id settings = systemsurfaces::switcherAnimationSettings();
    double response = send<double>(send<id>(settings, "presentationSettings"_sel), "response"_sel);
    double speed = send<double>(settings, "speed"_sel);
    // By the defaults 0.45 / 1 = 0.45 seconds; a speed of 2 would halve it to 0.225. A speed of
    // zero or below leaves the response undivided.
    return speed > 0 ? response / speed : response;
}

// ---- the icon container ----------------------------------------------------------------------

id initIconContainer(SBFluidSwitcherIconImageContainerView* self, SEL cmd, CGRect frame) {
    // The image view starts out empty and without a size, and gets its frame in
    // layoutIconContainer; setting a frame here would bypass that method.
    if (!sendSuper<id>(lookUpClass("SBFluidSwitcherIconImageContainerView"), self, cmd, frame)) return nullptr;
    id imageView = makeView("UIImageView", CGRectZero);
    self->imageView = static_cast<ui::UIImageView*>(imageView);
    send(self, "addSubview:"_sel, imageView);
    return self;
}
void layoutIconContainer(SBFluidSwitcherIconImageContainerView* self, SEL cmd) {
    sendSuper(lookUpClass("SBFluidSwitcherIconImageContainerView"), self, cmd);
    // Uses the bounds and not the frame, as the image view is placed in the container's own
    // coordinates.
    send(self->imageView.get(), "setFrame:"_sel, self->bounds());
}
id iconContainerImage(SBFluidSwitcherIconImageContainerView* self, SEL) {
    return send<id>(self->imageView.get(), "image"_sel);
}
void setIconContainerImage(SBFluidSwitcherIconImageContainerView* self, SEL, id image) {
    send(self->imageView.get(), "setImage:"_sel, image);
    // Asks for a layout pass, so that a new image is followed by a call of the method that places
    // it.
    send(self, "setNeedsLayout"_sel);
}

// ---- the card header -----------------------------------------------------------------------------

id initHeader(SBFluidSwitcherItemContainerHeaderView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("SBFluidSwitcherItemContainerHeaderView"), self, cmd, frame)) return nullptr;
    // The icon and the title become subviews here, but their places come from layoutHeader,
    // because a card makes its header without a size.
    id icon = makeView("SBFluidSwitcherIconImageContainerView", CGRectZero);
    self->iconImageContainerView = static_cast<SBFluidSwitcherIconImageContainerView*>(icon);
    send(self, "addSubview:"_sel, icon);
    id title = makeLabel(15, true, colour("whiteColor"));
    self->titleLabel = static_cast<ui::UILabel*>(title);
    send(self, "addSubview:"_sel, title);
    return self;
}
void layoutHeader(SBFluidSwitcherItemContainerHeaderView* self, SEL cmd) {
    sendSuper(lookUpClass("SBFluidSwitcherItemContainerHeaderView"), self, cmd);
    CGRect b = self->bounds();
    // In a header 32 points high the 28-point icon starts at 2. The title begins at 28 + 8 = 36,
    // which leaves it 206 of a 242-point card.
    double iconTop = std::round((b.size.height - kHeaderIconSize) / 2);
    send(self->iconImageContainerView.get(), "setFrame:"_sel, CGRectMake(0, iconTop, kHeaderIconSize, kHeaderIconSize));
    double left = kHeaderIconSize + 8;
    // A header without a width would give the title -36 points, so the width stops at zero.
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(left, 0, std::max(0.0, b.size.width - left), b.size.height));
}
double headerTextAlpha(SBFluidSwitcherItemContainerHeaderView* self, SEL) { return self->textAlpha; }
// The name alone fades; the icon beside it stays fully visible. The value is stored as well, so
// textAlpha returns what was last set.
void setHeaderTextAlpha(SBFluidSwitcherItemContainerHeaderView* self, SEL, double alpha) {
    self->textAlpha = alpha;
    send(self->titleLabel.get(), "setAlpha:"_sel, alpha);
}
id headerTitleLabel(SBFluidSwitcherItemContainerHeaderView* self, SEL) { return self->titleLabel; }
id headerIconContainer(SBFluidSwitcherItemContainerHeaderView* self, SEL) { return self->iconImageContainerView; }

// ---- the card -------------------------------------------------------------------------------------------

id initCard(SBFluidSwitcherItemContainer* self, SEL, id bundleIdentifier) {
    // Goes through initWithFrame: on self, which this class does not override; the card's own
    // parts are added afterwards.
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    self->bundleIdentifier = bundleIdentifier;
    id snapshot = makeView("UIView", CGRectZero);
    send(snapshot, "setBackgroundColor:"_sel, colour("systemBackgroundColor"));
    send(send<id>(snapshot, "layer"_sel), "setCornerRadius:"_sel, kCardCornerRadius);
    // The corner radius alone does not trim subviews; clipping makes the app's last frame follow
    // the rounded corners.
    send(snapshot, "setClipsToBounds:"_sel, true);
    id snapshotIcon = makeView("UIImageView", CGRectZero);
    send(snapshotIcon, "setImage:"_sel, appIcon(bundleIdentifier));
    send(snapshot, "addSubview:"_sel, snapshotIcon);
    self->snapshotView = ui::asView(snapshot);
    self->snapshotIconView = static_cast<ui::UIImageView*>(snapshotIcon);
    send(self, "addSubview:"_sel, snapshot);

    id header = makeView("SBFluidSwitcherItemContainerHeaderView", CGRectZero);
    // The header is filled through its getters and the container's setImage:, so the icon passes
    // through the method that also asks for a layout.
    send(send<id>(header, "iconImageContainerView"_sel), "setImage:"_sel, appIcon(bundleIdentifier));
    send(send<id>(header, "titleLabel"_sel), "setText:"_sel, appName(bundleIdentifier));
    self->headerView = static_cast<SBFluidSwitcherItemContainerHeaderView*>(header);
    send(self, "addSubview:"_sel, header);
    send(self, "setAccessibilityLabel:"_sel, appName(bundleIdentifier));
    // The card takes its own taps and drags; the tap recogniser on the switcher's view is for what
    // lies beside the cards.
    send(self, "addGestureRecognizer:"_sel, gesture("UITapGestureRecognizer", self, "_handleTap:"));
    send(self, "addGestureRecognizer:"_sel, gesture("UIPanGestureRecognizer", self, "_handlePan:"));
    return self;
}

// The app's last frame fills the card in place of its icon.
void setCardSnapshotImage(SBFluidSwitcherItemContainer* self, SEL, id image) {
    // The image view is made when the first image comes, so a card without one goes on showing its
    // icon. Being added after the icon view, it lies above it.
    if (!self->snapshotImageView) {
        id view = makeView("UIImageView", CGRectZero);
        send(view, "setContentMode:"_sel, long(UIViewContentModeScaleAspectFill));
        send(view, "setClipsToBounds:"_sel, true);
        self->snapshotImageView = static_cast<ui::UIImageView*>(view);
        send(self->snapshotView.get(), "addSubview:"_sel, view);
    }
    send(self->snapshotImageView.get(), "setImage:"_sel, image);
    // A null image brings the app's icon back.
    send(self->snapshotIconView.get(), "setHidden:"_sel, image != nullptr);
    // A newly made image view has no size until layoutCard gives it one, so a layout pass is asked
    // for.
    send(self, "setNeedsLayout"_sel);
}
// The header sits above the snapshot, which fills the rest.
void layoutCard(SBFluidSwitcherItemContainer* self, SEL cmd) {
    sendSuper(lookUpClass("SBFluidSwitcherItemContainer"), self, cmd);
    CGRect b = self->bounds();
    // The snapshot starts at 32 + 8 = 40, so a card of 242 by 523 leaves it 242 by 483, with the
    // icon inside at x = 83 and y = 204.
    double top = kHeaderHeight + kHeaderGap;
    send(self->headerView.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, kHeaderHeight));
    CGRect snapshot = CGRectMake(0, top, b.size.width, std::max(0.0, b.size.height - top));
    send(self->snapshotView.get(), "setFrame:"_sel, snapshot);
    send(self->snapshotIconView.get(), "setFrame:"_sel,
         CGRectMake(std::round((snapshot.size.width - kSnapshotIconSize) / 2), std::round((snapshot.size.height - kSnapshotIconSize) / 2),
                    kSnapshotIconSize, kSnapshotIconSize));
    // Placed at the origin because it is a child of the snapshot view; the snapshot's own frame
    // would push it 40 points too low.
    if (self->snapshotImageView) send(self->snapshotImageView.get(), "setFrame:"_sel, CGRectMake(0, 0, snapshot.size.width, snapshot.size.height));
}

// A card's pan begins only upwards: a drag sideways scrolls the row.
bool cardGestureShouldBegin(SBFluidSwitcherItemContainer* self, SEL cmd, id recognizer) {
    // Other recognisers, such as the tap, are left to the superclass to judge.
    if (!isKindOf(recognizer, lookUpClass("UIPanGestureRecognizer")))
        return sendSuper<bool>(lookUpClass("SBFluidSwitcherItemContainer"), self, cmd, recognizer);
    CGPoint moved = send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(self));
    // A move of (5, -12) begins the pan and one of (12, -5) does not. Both tests are strict, so an
    // exact diagonal, or no movement yet, leaves the gesture to the row.
    return moved.y < 0 && std::abs(moved.y) > std::abs(moved.x);
}

void cardTapped(SBFluidSwitcherItemContainer* self, SEL, id) {
    // Held here because closing the switcher can release this card, and its identifier with it,
    // before launch is called.
    Ref<> app = self->bundleIdentifier;
    systemsurfaces::dismissSwitcher();
    launch(app);
}

// Moves the layer and not the frame, so the place switcherDidLayout gave the card is kept and a
// lift of 0 returns it there.
void setLift(id card, double dy) {
    CATransform3D t = CATransform3DIdentity;
    t.m42 = dy;
    send(send<id>(card, "layer"_sel), "setTransform:"_sel, t);
}

void removeCard(SBMainSwitcherViewController* controller, SBFluidSwitcherItemContainer* card);

// The card follows the finger up; let go far or fast enough, it goes.
void cardPanned(SBFluidSwitcherItemContainer* self, SEL, id recognizer) {
    // Up is negative, so the smaller of zero and the drag ignores a finger that has gone below its
    // starting point.
    double dy = std::min(0.0, send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(self)).y);
    long state = send<long>(recognizer, "state"_sel);
    if (state != UIGestureRecognizerStateEnded) return setLift(self, dy);
    double velocity = send<CGPoint>(recognizer, "velocityInView:"_sel, static_cast<id>(self)).y;
    // Either test will do. With a card 523 points high, a drag to -131 goes away at any speed, and
    // a short one goes when its speed is -800 or beyond.
    bool away = -dy >= kSwipeAwayFraction * self->bounds().size.height || velocity <= -kSwipeAwayVelocity;
    // The lift is undone whether or not the card goes, so one that stays is back in its row.
    setLift(self, 0);
    // The switcher may have closed while the finger was down; then there is no row to take the
    // card from.
    if (away && openSwitcher()) removeCard(openSwitcher(), self);
}
id cardBundleIdentifier(SBFluidSwitcherItemContainer* self, SEL) { return self->bundleIdentifier; }
id cardHeaderView(SBFluidSwitcherItemContainer* self, SEL) { return self->headerView; }
id cardSnapshotView(SBFluidSwitcherItemContainer* self, SEL) { return self->snapshotView; }

// ---- the suggestion banner ----------------------------------------------------------------------------

id initBanner(SBSwitcherAppSuggestionBannerView* self, SEL, id bundleIdentifier) {
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    self->bundleIdentifier = bundleIdentifier;
    send(self, "setBackgroundColor:"_sel, whiteColour(1, 0.92));
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, 16.0);
    id icon = makeView("UIImageView", CGRectZero);
    send(icon, "setImage:"_sel, appIcon(bundleIdentifier));
    self->iconView = static_cast<ui::UIImageView*>(icon);
    send(self, "addSubview:"_sel, icon);
    id title = makeLabel(15, true, colour("blackColor"));
    send(title, "setText:"_sel, appName(bundleIdentifier));
    self->titleLabel = static_cast<ui::UILabel*>(title);
    send(self, "addSubview:"_sel, title);
    id subtitle = makeLabel(13, false, colour("darkGrayColor"));
    send(subtitle, "setText:"_sel, ns::str("From \u201CStudio Mac\u201D"));
    self->subtitleLabel = static_cast<ui::UILabel*>(subtitle);
    send(self, "addSubview:"_sel, subtitle);
    send(self, "addGestureRecognizer:"_sel, gesture("UITapGestureRecognizer", self, "_handleTap:"));
    send(self, "setIsAccessibilityElement:"_sel, true);  // one button, read out by its texts
    send(self, "setAccessibilityTraits:"_sel, (unsigned long)UIAccessibilityTraitButton);
    return self;
}
void layoutBanner(SBSwitcherAppSuggestionBannerView* self, SEL cmd) {
    sendSuper(lookUpClass("SBSwitcherAppSuggestionBannerView"), self, cmd);
    CGRect b = self->bounds();
    // The icon has 12 points on either side, so the texts begin at 64. In a banner 64 high the
    // icon starts at 12, the title runs from 12 to 32 and the subtitle from 34 to 52; a change of
    // kBannerHeight moves the icon but not the texts.
    double icon = 40, left = 12 + icon + 12;
    send(self->iconView.get(), "setFrame:"_sel, CGRectMake(12, std::round((b.size.height - icon) / 2), icon, icon));
    double width = std::max(0.0, b.size.width - left - 12);
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(left, 12, width, 20));
    send(self->subtitleLabel.get(), "setFrame:"_sel, CGRectMake(left, 34, width, 18));
}
id bannerBundleIdentifier(SBSwitcherAppSuggestionBannerView* self, SEL) { return self->bundleIdentifier; }
void bannerTapped(SBSwitcherAppSuggestionBannerView* self, SEL, id) {
    // Kept for the same reason as in cardTapped: the banner belongs to the switcher that is about
    // to close.
    Ref<> app = self->bundleIdentifier;
    systemsurfaces::dismissSwitcher();
    launch(app);
}

// ---- the switcher ---------------------------------------------------------------------------------------

void loadSwitcherView(SBMainSwitcherViewController* self, SEL) {
    id view = makeView("UIView", screenBounds());
    send(view, "setBackgroundColor:"_sel, whiteColour(0, 0.35));
    send(view, "setAccessibilityViewIsModal:"_sel, true);  // the zoomed-out home screen behind is out of reach
    id scroll = makeView("UIScrollView", screenBounds());
    send(scroll, "setShowsHorizontalScrollIndicator:"_sel, false);
    send(scroll, "setShowsVerticalScrollIndicator:"_sel, false);
    self->scrollView = static_cast<ui::UIScrollView*>(scroll);
    send(view, "addSubview:"_sel, scroll);
    send(view, "addGestureRecognizer:"_sel, gesture("UITapGestureRecognizer", self, "_handleBackgroundTap:"));
    // Handing the view over is this method's duty, as super is not called. self must not be asked
    // for its view before this.
    send(self, "setView:"_sel, view);
}

void backgroundTapped(SBMainSwitcherViewController*, SEL, id) { systemsurfaces::dismissSwitcher(); }

// The most recent card in the middle, each older one further to the left,
// where the row scrolls to; it opens on the most recent.
void switcherDidLayout(SBMainSwitcherViewController* self, SEL) {
    CGRect b = send<CGRect>(self->view.get(), "bounds"_sel);
    // On a screen of 390 by 844 a card is 242 by 523, its top is at 161 - 20 = 141, the margin is
    // 74 and the step from card to card is 260.
    double width = std::round(b.size.width * kCardWidthFraction);
    double height = std::round(b.size.height * kCardHeightFraction);
    double top = std::round((b.size.height - height) / 2) - 20;
    double margin = std::round((b.size.width - width) / 2), step = width + kCardGap;
    // Turned into a double before one is subtracted: with no cards the unsigned size would wrap
    // round to a huge number.
    double count = double(self->cards.size());
    // Three cards give 2 * 260 = 520; without cards the result would be negative and is held at
    // zero.
    double newest = std::max(0.0, (count - 1) * step);  // the offset that shows the most recent
    send(self->scrollView.get(), "setFrame:"_sel, b);
    send(self->scrollView.get(), "setContentSize:"_sel, CGSizeMake(b.size.width + newest, b.size.height));
    // With three cards the most recent lies at 74 + 520 = 594, the next at 334 and the oldest at
    // 74. Scrolled by 520, the first shows at 74, in the middle of the screen.
    for (size_t i = 0; i < self->cards.size(); ++i)
        send(self->cards[i].get(), "setFrame:"_sel, CGRectMake(margin + newest - double(i) * step, top, width, height));
    CGPoint offset = send<CGPoint>(self->scrollView.get(), "contentOffset"_sel);
    // After a card is removed the row is shorter, so the old offset is brought back into range:
    // from 520 to 260 when three cards become two.
    offset.x = self->scrolledToNewest ? std::clamp(offset.x, 0.0, newest) : newest;
    self->scrolledToNewest = true;
    send(self->scrollView.get(), "setContentOffset:"_sel, offset);
    // On a screen 844 high the banner starts at 844 - 64 - 40 = 740, below the cards, which end at
    // 664.
    if (self->suggestionBanner)
        send(self->suggestionBanner.get(), "setFrame:"_sel,
             CGRectMake(kBannerMargin, b.size.height - kBannerHeight - 40, b.size.width - 2 * kBannerMargin, kBannerHeight));
}

// With nothing to switch to, the switcher closes itself after the settings' delay.
void closeWhenEmpty(SBMainSwitcherViewController* self) {
    // Does nothing while a card is left or a closing is already scheduled, so it may be called
    // after each removal.
    if (!self->cards.empty() || self->emptyDismissal) return;
    double delay = send<double>(systemsurfaces::switcherAnimationSettings(), "emptySwitcherDismissDelay"_sel);
    // The scheduled block holds the controller, which therefore lives until the block has run or
    // been cancelled.
    Ref<SBMainSwitcherViewController> shown(self);
    self->emptyDismissal = ns::scheduleAfter(delay, [shown] {
        // Cleared first because this entry is the one now running; otherwise dismissSwitcher would
        // try to cancel it.
        shown->emptyDismissal = 0;
        // If this switcher was closed and another opened during the delay, the newer one is left
        // alone.
        if (openSwitcher() == shown) systemsurfaces::dismissSwitcher();
    });
}

void removeCard(SBMainSwitcherViewController* controller, SBFluidSwitcherItemContainer* card) {
    // The list and the superview both let go of the card below, and its identifier is read after
    // that, so it has to be kept alive here.
    Ref<SBFluidSwitcherItemContainer> gone(card);
    std::erase_if(controller->cards, [card](const auto& c) { return c.get() == card; });
    send(card, "removeFromSuperview"_sel);
    dismissedApplications().push_back(ns::text(gone->bundleIdentifier));
    send(controller->view.get(), "setNeedsLayout"_sel);
    // Lays the row out at once, so the remaining cards close the gap and the scroll offset is
    // corrected before this returns.
    send(controller->view.get(), "layoutIfNeeded"_sel);
    closeWhenEmpty(controller);
}

void fadeHeaders(SBMainSwitcherViewController* self, double alpha) {
    // Sent as a message to each header, so the setter stores the value and passes it to the label.
    // Cards removed earlier are no longer in the list and are not touched.
    for (auto& card : self->cards) send(card->headerView.get(), "setTextAlpha:"_sel, alpha);
}

id initSwitcher(SBMainSwitcherViewController* self, SEL, id bundleIdentifiers, id suggestion) {
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    // Asking for the view runs loadSwitcherView, which makes the scroll view the loop below adds
    // to, so this must come first.
    id view = send<id>(self, "view"_sel);
    // Runs from the oldest app to the newest and inserts each at the front, so cards ends up in
    // the order of the list while the most recent card is added last and lies on top. An empty
    // list skips the loop.
    for (unsigned long i = ns::count(bundleIdentifiers); i-- > 0;) {
        id card = autorelease(send<id>(alloc("SBFluidSwitcherItemContainer"), "initWithBundleIdentifier:"_sel, ns::objectAt(bundleIdentifiers, i)));
        self->cards.insert(self->cards.begin(), Ref<SBFluidSwitcherItemContainer>(static_cast<SBFluidSwitcherItemContainer*>(card)));
        send(self->scrollView.get(), "addSubview:"_sel, card);
    }
    // Without a suggestion no banner is made, and switcherDidLayout leaves it out.
    if (ns::text(suggestion).size()) {
        id banner = autorelease(send<id>(alloc("SBSwitcherAppSuggestionBannerView"), "initWithBundleIdentifier:"_sel, suggestion));
        self->suggestionBanner = static_cast<SBSwitcherAppSuggestionBannerView*>(banner);
        // Added after the scroll view, which covers the whole screen, so the banner lies in front
        // of it and can be tapped.
        send(view, "addSubview:"_sel, banner);
    }
    return self;
}

id switcherCardsList(SBMainSwitcherViewController* self, SEL) {
    // A new array on each call, so a caller can go through it while cards are being removed.
    return ns::makeArray(std::vector<Ref<>>(self->cards.begin(), self->cards.end()));
}
id switcherBanner(SBMainSwitcherViewController* self, SEL) { return self->suggestionBanner; }

}  // namespace

// Ties the functions above to the selectors they are sent by. A name changed here must change
// wherever it is sent as text, including the gesture actions; the ivar entries give struct fields
// names by which they can be looked up.
void registerSwitcher() {
    ClassDef<SBFluidSwitcherIconImageContainerView>("SBFluidSwitcherIconImageContainerView", "UIView")
        .method<initIconContainer>("initWithFrame:")
        .method<layoutIconContainer>("layoutSubviews")
        .method<iconContainerImage>("image")
        .method<setIconContainerImage>("setImage:")
        .ivar<&SBFluidSwitcherIconImageContainerView::imageView>("_imageView");
    ClassDef<SBFluidSwitcherItemContainerHeaderView>("SBFluidSwitcherItemContainerHeaderView", "UIView")
        .method<initHeader>("initWithFrame:")
        .method<layoutHeader>("layoutSubviews")
        .method<headerTextAlpha>("textAlpha")
        .method<setHeaderTextAlpha>("setTextAlpha:")
        .method<headerTitleLabel>("titleLabel")
        .method<headerIconContainer>("iconImageContainerView")
        .ivar<&SBFluidSwitcherItemContainerHeaderView::iconImageContainerView>("_iconImageContainerView")
        .ivar<&SBFluidSwitcherItemContainerHeaderView::titleLabel>("_titleLabel");
    ClassDef<SBFluidSwitcherItemContainer>("SBFluidSwitcherItemContainer", "UIView")
        .method<initCard>("initWithBundleIdentifier:")
        .method<layoutCard>("layoutSubviews")
        .method<cardBundleIdentifier>("bundleIdentifier")
        .method<cardHeaderView>("headerView")
        .method<cardSnapshotView>("snapshotView")
        .method<setCardSnapshotImage>("setSnapshotImage:")
        .method<cardGestureShouldBegin>("gestureRecognizerShouldBegin:")
        .method<cardTapped>("_handleTap:")
        .method<cardPanned>("_handlePan:")
        .ivar<&SBFluidSwitcherItemContainer::headerView>("_headerView")
        .ivar<&SBFluidSwitcherItemContainer::snapshotView>("_snapshotView");
    ClassDef<SBSwitcherAppSuggestionBannerView>("SBSwitcherAppSuggestionBannerView", "UIView")
        .method<initBanner>("initWithBundleIdentifier:")
        .method<layoutBanner>("layoutSubviews")
        .method<bannerBundleIdentifier>("bundleIdentifier")
        .method<bannerTapped>("_handleTap:")
        .ivar<&SBSwitcherAppSuggestionBannerView::titleLabel>("_titleLabel");
    ClassDef<SBMainSwitcherViewController>("SBMainSwitcherViewController", "UIViewController")
        .method<initSwitcher>("initWithBundleIdentifiers:suggestion:")
        .method<loadSwitcherView>("loadView")
        .method<switcherDidLayout>("viewDidLayoutSubviews")
        .method<backgroundTapped>("_handleBackgroundTap:")
        .method<switcherCardsList>("cards")
        .method<switcherBanner>("suggestionBannerView");
}

}  // namespace sys

namespace systemsurfaces {

using namespace rt;

// Most recent first, as the row expects. The presentSwitcher without arguments takes the first as
// its suggestion, so the list must not be empty.
std::vector<std::string> recentApplications() {
    return {"com.apple.mobilesafari", "com.apple.MobileSMS", "com.apple.mobilemail"};
}

void presentSwitcher() {
    std::vector<SwitcherApp> recent;
    // An empty snapshot path means there is no last frame, and the card shows the app's icon.
    for (const std::string& app : recentApplications()) recent.push_back({app, ""});
    presentSwitcher(recent, recent.front().bundleIdentifier);
}

void presentSwitcher(const std::vector<SwitcherApp>& apps, const std::string& suggestion) {
    // A second request while the switcher is open is ignored, so the cards and zoom on screen stay
    // as they are.
    if (sys::openSwitcher()) return;
    AutoreleasePool pool;
    id list = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    for (const SwitcherApp& app : apps) send(list, "addObject:"_sel, ns::str(app.bundleIdentifier));
    auto* controller = static_cast<sys::SBMainSwitcherViewController*>(
        autorelease(send<id>(sys::alloc("SBMainSwitcherViewController"), "initWithBundleIdentifiers:suggestion:"_sel, list,
                             suggestion.empty() ? static_cast<id>(nullptr) : ns::str(suggestion))));
    // Takes ownership, as the controller is autoreleased and would otherwise go with the pool.
    sys::openSwitcher() = controller;
    // Card i belongs to app i because initSwitcher keeps the order of the list. An app without a
    // path, or whose file gives no image, keeps its icon.
    for (size_t i = 0; i < apps.size(); ++i) {
        if (apps[i].snapshotPath.empty()) continue;
        id image = send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::str(apps[i].snapshotPath));
        if (image) send(controller->cards[i].get(), "setSnapshotImage:"_sel, image);
    }

    // Kept in the controller so that dismissSwitcher can take it off; it is in the host window and
    // not in the switcher's own view.
    controller->backdrop = sys::makeBackdrop();
    sys::zoomHomeScreen(sys::scaleSetting("wallpaperScaleInSwitcher"), sys::scaleSetting("homeScreenScaleInSwitcher"));
    // The names fade in once the cards have settled.
    sys::fadeHeaders(controller, 0.0);
    // The two appearance calls enclose putting the view on screen, and dismissSwitcher has the
    // matching pair for taking it off.
    ui::beginAppearance(controller, true, true);
    sys::showOnTop(send<id>(controller, "view"_sel));
    ui::endAppearance(controller, true, true);
    // The completion block holds this reference, so the controller can still be compared after the
    // switcher has closed.
    Ref<sys::SBMainSwitcherViewController> shown(controller);
    send(lookUpClass("UIView"), "animateWithDuration:animations:completion:"_sel, sys::settleDuration(),
         static_cast<BlockObject*>(makeBlock<void()>([] {})),
         static_cast<BlockObject*>(makeBlock<void(bool)>([shown](bool) {
             // If the switcher has closed or been replaced by the time the cards settle, the names
             // are not faded in.
             if (sys::openSwitcher() != shown) return;
             send(lookUpClass("UIView"), "animateWithDuration:animations:"_sel, 0.2,
                  static_cast<BlockObject*>(makeBlock<void()>([shown] { sys::fadeHeaders(shown, 1.0); })));
         })));
    // For a switcher opened without apps, which has no removal to start the closing.
    sys::closeWhenEmpty(controller);
}

// Returns the list and leaves an empty one behind, so each dismissal is handed over once.
std::vector<std::string> takeDismissedApplications() { return std::exchange(sys::dismissedApplications(), {}); }

id switcherController() { return sys::openSwitcher(); }

// Plain pointers in the order of the row, most recent first. The controller owns the cards, so do
// not keep these past a removal or the closing of the switcher. When it is closed the list is
// empty.
std::vector<id> switcherCards() {
    std::vector<id> cards;
    if (auto* controller = sys::openSwitcher().get())
        for (auto& card : controller->cards) cards.push_back(card.get());
    return cards;
}

id switcherSuggestionBanner() {
    auto* controller = sys::openSwitcher().get();
    return controller ? controller->suggestionBanner.get() : nullptr;
}

void dismissSwitcher() {
    // The slot is emptied before anything else, so a second call made during the closing finds
    // nothing to do. The local reference keeps the controller alive to the end.
    Ref<sys::SBMainSwitcherViewController> controller = std::move(sys::openSwitcher());
    if (!controller) return;
    AutoreleasePool pool;
    // Without this the scheduled block would go on holding the closed controller until the delay
    // had passed.
    if (controller->emptyDismissal) ns::cancelScheduled(std::exchange(controller->emptyDismissal, 0));
    ui::beginAppearance(controller, false, true);
    // Tests the field and does not send the view message, which could load a view just to remove
    // it.
    if (controller->view) sys::takeOff(controller->view);
    ui::endAppearance(controller, false, true);
    // Returns the wallpaper and the home screen to full size, the reverse of the zoom in
    // presentSwitcher.
    sys::zoomHomeScreen(1, 1);
    sys::takeOff(controller->backdrop);
}

bool renderSwitcher(const std::string& hostPath) {
    // False when no switcher is open, and nothing is drawn, just as for a wallpaper preview.
    if (!sys::openSwitcher()) return false;
    AutoreleasePool pool;
    return sys::renderHost(hostPath);
}

}  // namespace systemsurfaces
