// The cover sheet and what holds it together. CSCoverSheetViewController
// shows, from the back: the lock wallpaper, the main page (clock, prominent
// display, timer, notification list, quick actions), the Today and camera
// pages, the Face ID lock, the teachable-moments overlay, the charging view
// and the status bar. It follows the battery: plugging in shows the
// charging view with the battery, the charging text in the date's place and
// a transient subtitle, for a few seconds.
//
// SBLockScreenManager locks the device (the cover sheet in its own window
// above the others) and unlocks it when asked while the cover sheet is
// authenticated. SBMainDisplayPolicyAggregator answers whether the camera
// and the Today view may open; each capability has its own question.
#include <algorithm>
#include <cmath>

#include "Block.h"
#include "Device.h"
#include "Foundation.h"
#include "LockScreen.h"
#include "LockScreenViews.h"
#include "RunLoop.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace ls {

using namespace rt;

namespace {

// Defines the lock screen's controllers and views as runtime classes and drives them through the
// lockscreen functions at the end. One shared manager owns the cover sheet controller and the
// policy aggregator; locking clears the authenticated flag and shows the window, a recognised face
// sets the flag, and a swipe up hides the window only if it is set. The cover sheet makes its
// child controllers at once but its views on first load, so methods that touch the views call
// loadedView first. Swipes, battery changes and timer ticks arrive later as messages or scheduled
// calls. registerLockScreen must come before anything that makes these objects, as they are looked
// up by class name.
constexpr double kCoverSheetWindowLevel = 1050;
// Counted from the latest battery notification, as each one cancels the hide still waiting.
constexpr double kChargingDisplaySeconds = 4;
constexpr double kTransientChargingDelay = 0.5;
// On a screen 390 points wide a swipe has to travel at least 78 points.
constexpr double kPageSwipeFraction = 0.2;  // of the screen's width, a swipe sideways turns the page

// These numbers travel in allowsCapability:explanation: and are what its switch tells apart. The
// Today page needs two of them, the camera one.
enum Capability : long { capabilityLockScreenCamera = 0, capabilityLockScreenTodayView = 1, capabilityTodayView = 2 };

Class cls(const char* name) { return lookUpClass(name); }

// The object comes back autoreleased, so the caller has to store it in a Ref if it is to outlast
// the pool.
id fresh(const char* className) { return autorelease(send<id>(cls(className), "new"_sel)); }

double statusBarHeight() {
    device::Screen s = device::screen();
    // The model is checked before the height, because an iPad's screen is taller than 568 points
    // and would otherwise get 47.
    if (s.model == "iPad") return 24;
    return s.height <= 568 ? 20 : 47;
}

// Goes through the class method, so the first call makes the manager. The class must be registered
// by then.
id manager() { return send<id>(cls("SBLockScreenManager"), "sharedInstance"_sel); }

// ---- CSBatteryChargingView ------------------------------------------------------------------------

id initChargingView(CSBatteryChargingView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(cls("CSBatteryChargingView"), self, cmd, frame)) return nullptr;
    // Starts out transparent; transitionChargingView brings it in by raising its alpha.
    self->layer().opacity = 0;
    self->batteryView = static_cast<ui::UIImageView*>(makeView("UIImageView"));
    id config = send<id>(cls("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, 64.0);
    id battery = send<id>(cls("UIImage"), "systemImageNamed:withConfiguration:"_sel, static_cast<id>(ns::makeString("battery.100.bolt")), config);
    // Always-original rendering keeps this green whatever tint colour the image view has.
    send(self->batteryView.get(), "setImage:"_sel, send<id>(battery, "imageWithTintColor:renderingMode:"_sel,
                                                           static_cast<id>(ui::makeColor(0.2, 0.85, 0.35)), long(UIImageRenderingModeAlwaysOriginal)));
    self->percentLabel = makeLabel("UILabel", 20, true, ui::makeWhite(1));
    self->percentLabel->textAlignment = 1;
    self->insertSubview(self->batteryView, 0);
    self->insertSubview(self->percentLabel, 1);
    return self;
}

void layoutChargingView(CSBatteryChargingView* self, SEL cmd) {
    sendSuper(cls("CSBatteryChargingView"), self, cmd);
    CGRect b = self->bounds();
    // The image decides the battery's size, and the label follows 8 points beneath it. In a view
    // 390 points wide, a battery 100 wide starts at x 145.
    CGSize battery = send<CGSize>(self->batteryView.get(), "intrinsicContentSize"_sel);
    send(self->batteryView.get(), "setFrame:"_sel, CGRectMake((b.size.width - battery.width) / 2, 0, battery.width, battery.height));
    send(self->percentLabel.get(), "setFrame:"_sel, CGRectMake(0, battery.height + 8, b.size.width, 24));
}

std::string percentText() {
    char text[16];
    // The cast cuts off any fraction, so a level of 79.6 would read "79%".
    std::snprintf(text, sizeof text, "%d%%", int(device::state().batteryLevel));
    return text;
}

// ---- pages -----------------------------------------------------------------------------------------

ui::UIView* makePage(const char* className, const char* title, ui::UIColor* background) {
    ui::UIView* page = makeView(className, screenBounds());
    page->backgroundColor = background;
    // Pages start hidden, and showPage uncovers the one wanted.
    page->layer().hidden = true;
    ui::UILabel* label = makeLabel("UILabel", 34, true, ui::makeWhite(1));
    label->text = ns::makeString(title);
    label->textAlignment = 1;
    // The title's band is 44 points high and starts 30 above the middle: on a page 844 points high
    // it runs from 392 to 436.
    send(label, "setFrame:"_sel, CGRectMake(0, page->bounds().size.height / 2 - 30, page->bounds().size.width, 44));
    page->insertSubview(label, 0);
    return page;
}

// ---- CSMainPageContentViewController ------------------------------------------------------------------

id initMainPage(CSMainPageContentViewController* self, SEL cmd, id nib, id bundle) {
    if (!sendSuper<id>(cls("CSMainPageContentViewController"), self, cmd, nib, bundle)) return nullptr;
    // The child controllers are made here and not with the view, so the accessors below can hand
    // them out before the page has loaded.
    self->dateViewController = static_cast<SBFLockScreenDateViewController*>(fresh("SBFLockScreenDateViewController"));
    self->prominentDisplayViewController = static_cast<ui::UIViewController*>(fresh("CSProminentDisplayViewController"));
    self->combinedListViewController = static_cast<CSCombinedListViewController*>(fresh("CSCombinedListViewController"));
    self->quickActionsViewController = static_cast<CSQuickActionsViewController*>(fresh("CSQuickActionsViewController"));
    return self;
}

void loadMainPage(CSMainPageContentViewController* self, SEL) {
    ui::UIView* view = makeView("CSMainPageView", screenBounds());
    send(self, "setView:"_sel, static_cast<id>(view));
    // This order is also the stacking order, the date at the back and the quick actions in front.
    for (ui::UIViewController* child : {static_cast<ui::UIViewController*>(self->dateViewController.get()),
                                        self->prominentDisplayViewController.get(),
                                        static_cast<ui::UIViewController*>(self->combinedListViewController.get()),
                                        static_cast<ui::UIViewController*>(self->quickActionsViewController.get())}) {
        send(self, "addChildViewController:"_sel, static_cast<id>(child));
        // Asking a child for its view makes it load, so loading the page loads all four children.
        send(view, "addSubview:"_sel, send<id>(child, "view"_sel));
    }
}

void layoutMainPage(CSMainPageContentViewController* self, SEL) {
    CGRect b = self->view->bounds();
    double w = b.size.width, h = b.size.height;
    send(send<id>(self->dateViewController.get(), "view"_sel), "setFrame:"_sel, CGRectMake(0, 100, w, 170));
    send(send<id>(self->prominentDisplayViewController.get(), "view"_sel), "setFrame:"_sel, CGRectMake(0, 270, w, 34));
    // On a page 390 by 844 the date takes 100 to 270 and the prominent display 270 to 304. The
    // list then runs from 306 to 724, where the quick actions begin.
    double listTop = 306;
    if (self->timerView) {
        send(self->timerView.get(), "setFrame:"_sel, CGRectMake(16, listTop, w - 32, 64));
        // The timer's 64 points and a gap of 8 push the list down: it starts at 378 instead of 306
        // and, on a page 844 high, shrinks from 418 points to 346.
        listTop += 72;
    }
    // On a page too short for everything the height stops at zero and does not turn negative.
    send(send<id>(self->combinedListViewController.get(), "view"_sel), "setFrame:"_sel,
         CGRectMake(0, listTop, w, std::max(0.0, h - listTop - 120)));
    send(send<id>(self->quickActionsViewController.get(), "view"_sel), "setFrame:"_sel, CGRectMake(0, h - 120, w, 100));
}

void stopTimer(CSMainPageContentViewController* self) {
    // The handle is set to zero as it is cancelled, so a second stop does not cancel it again.
    // With no timer running this step is skipped.
    if (self->timerTick) ns::cancelScheduled(std::exchange(self->timerTick, 0));
    if (self->timerView) send(self->timerView.get(), "removeFromSuperview"_sel);
    self->timerView = nullptr;
    // Lets the list move back up into the room the timer took. A page not yet loaded has nothing
    // to lay out.
    if (self->view) self->view->setNeedsLayout();
}

// A running countdown shows as a timer view above the notifications, if one can be made.
void startTimer(CSMainPageContentViewController* self, SEL, double seconds) {
    // Only one countdown runs at a time, so a new one replaces the old view and its tick.
    stopTimer(self);
    id timer = autorelease(send<id>(send<id>(cls("CSTimerView"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    if (!timer) return;
    // The page's view may not be loaded yet, and the timer view is added to it below.
    self->loadedView();
    self->timerView = static_cast<CSTimerView*>(timer);
    send(timer, "setRemainingTime:"_sel, seconds);
    send(self->view.get(), "addSubview:"_sel, timer);
    self->view->setNeedsLayout();
    // The tick holds this Ref, so the controller cannot go away while a tick is still scheduled.
    Ref<CSMainPageContentViewController> me(self);
    // First runs after one second and then every second, until stopTimer cancels it.
    self->timerTick = ns::scheduleAfter(
        1,
        [me] {
            // The timer view itself keeps the time left; each tick reads it back and takes one
            // off. A countdown of 3 shows 3, 2 and 1, and the third tick, reaching 0, removes it.
            double left = send<double>(me->timerView.get(), "remainingTime"_sel) - 1;
            if (left <= 0) return stopTimer(me);
            send(me->timerView.get(), "setRemainingTime:"_sel, left);
        },
        1);
}

id mainTimerView(CSMainPageContentViewController* self, SEL) { return self->timerView; }
id mainDateViewController(CSMainPageContentViewController* self, SEL) { return self->dateViewController; }
id mainProminentController(CSMainPageContentViewController* self, SEL) { return self->prominentDisplayViewController; }
id mainCombinedList(CSMainPageContentViewController* self, SEL) { return self->combinedListViewController; }
id mainQuickActions(CSMainPageContentViewController* self, SEL) { return self->quickActionsViewController; }

// ---- CSCoverSheetViewController ---------------------------------------------------------------------------

id initCoverSheet(CSCoverSheetViewController* self, SEL cmd, id nib, id bundle) {
    if (!sendSuper<id>(cls("CSCoverSheetViewController"), self, cmd, nib, bundle)) return nullptr;
    // Only the two child controllers exist after this. The pages, charging view, status bar and
    // the rest stay null until loadCoverSheet.
    self->mainPageContentViewController = static_cast<CSMainPageContentViewController*>(fresh("CSMainPageContentViewController"));
    self->proudLockViewController = static_cast<SBUIProudLockContainerViewController*>(fresh("SBUIProudLockContainerViewController"));
    return self;
}

void loadCoverSheet(CSCoverSheetViewController* self, SEL) {
    CGRect screen = screenBounds();
    ui::UIView* view = makeView("CSCoverSheetView", screen);
    // Set before the rest is built, so that asking the controller for its view from here on does
    // not start loading again.
    send(self, "setView:"_sel, static_cast<id>(view));
    // CSCoverSheetView decides through gestureRecognizerShouldBegin: whether this recognizer may
    // start.
    id pan = autorelease(send<id>(send<id>(cls("UIPanGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, static_cast<id>(self),
                                  "_handlePageSwipe:"_sel));
    send(view, "addGestureRecognizer:"_sel, pan);
    // Null when the file cannot be read, and the wallpaper view then shows no image.
    id image = send<id>(cls("UIImage"), "imageWithContentsOfFile:"_sel, static_cast<id>(ns::makeString(lockscreen::kLockWallpaperPath)));
    // The wallpaper's own image view, set by message as the home screen's is.
    self->wallpaperView = makeView("SBFStaticWallpaperImageView", screen);
    send(self->wallpaperView.get(), "setContentMode:"_sel, long(UIViewContentModeScaleAspectFill));
    // Aspect fill can draw past the view's edges, so the overflow has to be cut off.
    send(self->wallpaperView.get(), "setClipsToBounds:"_sel, true);
    send(self->wallpaperView.get(), "setImage:"_sel, image);
    send(view, "addSubview:"_sel, static_cast<id>(self->wallpaperView.get()));
    // Added after the wallpaper and before the pages, so an opened page covers both of these.
    for (ui::UIViewController* child : {static_cast<ui::UIViewController*>(self->mainPageContentViewController.get()),
                                        static_cast<ui::UIViewController*>(self->proudLockViewController.get())}) {
        send(self, "addChildViewController:"_sel, static_cast<id>(child));
        send(view, "addSubview:"_sel, send<id>(child, "view"_sel));
    }
    self->todayPageView = makePage("CSTodayPageView", "Today", ui::makeColor(0.08, 0.1, 0.16, 0.82));
    self->cameraPageView = makePage("CSCameraPageView", "Camera", ui::makeWhite(0));
    self->teachableMomentsContainerView = static_cast<CSTeachableMomentsContainerView*>(makeView("CSTeachableMomentsContainerView", screen));
    self->chargingView = static_cast<CSBatteryChargingView*>(makeView("CSBatteryChargingView"));
    // The order matters: the charging view lies over the teachable moments, and both lie over the
    // pages.
    for (ui::UIView* v : {self->todayPageView.get(), self->cameraPageView.get(),
                          static_cast<ui::UIView*>(self->teachableMomentsContainerView.get()),
                          static_cast<ui::UIView*>(self->chargingView.get())})
        send(view, "addSubview:"_sel, static_cast<id>(v));
    // The lock-screen status bar says the device is locked from the start.
    id bar = autorelease(send<id>(send<id>(cls("UIStatusBar_Modern"), "alloc"_sel), "initWithFrame:"_sel,
                                  CGRectMake(0, 0, screen.size.width, statusBarHeight())));
    // The dictionary goes to the status bar inside the UIStatusBar_Modern, not to the outer view.
    id data = ns::makeMutableDictionary();
    send(data, "setObject:forKey:"_sel, static_cast<id>(ns::makeBool(true)), static_cast<id>(ns::makeString("lock")));
    send(send<id>(bar, "statusBar"_sel), "setData:"_sel, data);
    self->statusBar = ui::asView(bar);
    // Added last, so it stays in front of whichever page is open.
    send(view, "addSubview:"_sel, bar);

    id device = send<id>(cls("UIDevice"), "currentDevice"_sel);
    // UIDevice reports battery changes only while monitoring is on; without this the notification
    // observed below would not come.
    send(device, "setBatteryMonitoringEnabled:"_sel, true);
    // The notification center does not keep its observer alive. The shared manager does, as it
    // holds this controller.
    send(send<id>(cls("NSNotificationCenter"), "defaultCenter"_sel), "addObserver:selector:name:object:"_sel,
         static_cast<id>(self), "_batteryStateChanged:"_sel,
         static_cast<id>(ns::makeString(UIDeviceBatteryStateDidChangeNotification)), device);
}

void layoutCoverSheet(CSCoverSheetViewController* self, SEL) {
    CGRect b = self->view->bounds();
    send(self->wallpaperView.get(), "setFrame:"_sel, b);
    send(send<id>(self->mainPageContentViewController.get(), "view"_sel), "setFrame:"_sel, b);
    // The Face ID lock gets only the top 110 points, while the pages and the overlay cover the
    // whole view.
    send(send<id>(self->proudLockViewController.get(), "view"_sel), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, 110));
    send(self->todayPageView.get(), "setFrame:"_sel, b);
    send(self->cameraPageView.get(), "setFrame:"_sel, b);
    send(self->teachableMomentsContainerView.get(), "setFrame:"_sel, b);
    // On a screen 844 points high the charging view runs from 382 to 492.
    send(self->chargingView.get(), "setFrame:"_sel, CGRectMake(0, b.size.height / 2 - 40, b.size.width, 110));
    send(self->statusBar.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, statusBarHeight()));
}

// The main page is never hidden; the other two are laid over it, so pageMain just hides both. The
// policy is not asked here, which is left to the callers, and the views must be loaded.
void showPage(CSCoverSheetViewController* self, long page) {
    self->activePage = page;
    send(self->todayPageView.get(), "setHidden:"_sel, page != pageToday);
    send(self->cameraPageView.get(), "setHidden:"_sel, page != pageCamera);
}

void coverSheetWillAppear(CSCoverSheetViewController* self, SEL cmd, bool animated) {
    sendSuper(cls("CSCoverSheetViewController"), self, cmd, animated);
    // Each appearance starts at the main page, whichever page was open when the cover sheet went
    // away.
    showPage(self, pageMain);
}

void coverSheetWillDisappear(CSCoverSheetViewController* self, SEL cmd, bool animated) {
    sendSuper(cls("CSCoverSheetViewController"), self, cmd, animated);
}

// Asks the manager's aggregator by message, so the answer is the one anyone else asking the policy
// gets. The explanation is not used.
bool allows(long capability) {
    id aggregator = send<id>(manager(), "policyAggregator"_sel);
    id explanation = nullptr;
    return send<bool>(aggregator, "allowsCapability:explanation:"_sel, capability, &explanation);
}

bool activateCameraPage(CSCoverSheetViewController* self, SEL) {
    // showPage needs the page views, which exist only once the view is loaded.
    self->loadedView();
    // A refusal leaves the page now shown in place.
    if (!allows(capabilityLockScreenCamera)) return false;
    showPage(self, pageCamera);
    return true;
}

bool activateTodayViewPage(CSCoverSheetViewController* self, SEL) {
    self->loadedView();
    // Both questions must be answered yes, and the second is not asked when the first is refused.
    if (!allows(capabilityLockScreenTodayView) || !allows(capabilityTodayView)) return false;
    showPage(self, pageToday);
    return true;
}

void activateMainPage(CSCoverSheetViewController* self, SEL) {
    self->loadedView();
    showPage(self, pageMain);
}

long activePage(CSCoverSheetViewController* self, SEL) { return self->activePage; }

// A swipe sideways turns the page: to the right from the main page the
// Today view, to the left the camera (each as the policy allows), and back.
void pageSwiped(CSCoverSheetViewController* self, SEL, id recognizer) {
    // The page turns once, when the finger lifts; it does not follow the finger.
    if (send<long>(recognizer, "state"_sel) != UIGestureRecognizerStateEnded) return;
    double dx = send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(self->view.get())).x;
    // A swipe shorter than the threshold is ignored in either direction.
    if (std::abs(dx) < kPageSwipeFraction * self->view->bounds().size.width) return;
    bool right = dx > 0;
    // From the main page the direction picks the page, and the policy may still refuse it. From
    // another page only the opposite swipe leads back: left from Today, right from the camera. A
    // swipe right on Today makes both sides of the comparison true, so nothing happens.
    if (self->activePage == pageMain) send<bool>(self, right ? "activateTodayViewPage"_sel : "activateCameraPage"_sel);
    else if ((self->activePage == pageToday) != right) send(self, "activateMainPage"_sel);
}

// Only a finger moving sideways turns the page.
bool coverSheetViewGestureShouldBegin(ui::UIView* self, SEL cmd, id recognizer) {
    // Only pans are judged by direction; other recognizers get the superclass's answer.
    if (!isKindOf(recognizer, cls("UIPanGestureRecognizer"))) return sendSuper<bool>(cls("CSCoverSheetView"), self, cmd, recognizer);
    CGPoint moved = send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(self));
    // A movement of 30 across and 10 down begins the pan, 10 across and 30 down does not. An exact
    // diagonal, or no movement yet, is refused too.
    return std::abs(moved.x) > std::abs(moved.y);
}

bool isAuthenticated(CSCoverSheetViewController* self, SEL) { return self->authenticated; }
void setAuthenticated(CSCoverSheetViewController* self, SEL, bool authenticated) {
    // This flag is what requestsUnlock checks; the two messages below only bring the lock and the
    // call to action in line with it.
    self->authenticated = authenticated;
    // The teachable-moments view is made in loadCoverSheet, and its label is reached through it
    // below, so the view has to be loaded first.
    self->loadedView();
    send(self->proudLockViewController.get(), "setAuthenticated:"_sel, authenticated);
    send(self->teachableMomentsContainerView->callToActionLabel.get(), "setAuthenticated:"_sel, authenticated);
}

void setAlpha(id view, double alpha, bool animated) {
    if (!animated) return send(view, "setAlpha:"_sel, alpha);
    // The block holds its own Ref, so the view stays alive until the animation has run it.
    Ref<> target(view);
    send(cls("UIView"), "animateWithDuration:animations:"_sel, 0.3,
         makeBlock<void()>([target, alpha] { send(target.get(), "setAlpha:"_sel, alpha); }));
}

void transitionChargingView(CSCoverSheetViewController* self, SEL, bool visible, bool showBattery, bool animated) {
    self->loadedView();
    // The level is read at each transition, so the number is the one from the moment the view was
    // last shown or hidden.
    send(self->chargingView->percentLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(percentText())));
    send(self->chargingView->batteryView.get(), "setHidden:"_sel, !showBattery);
    setAlpha(self->chargingView, visible ? 1.0 : 0.0, animated);
}

void transitionChargingSubtitle(CSCoverSheetViewController* self, SEL, bool visible, bool, bool force) {
    // Asking for the state already in place does nothing, unless force asks for the text to be
    // written again.
    if (visible == self->chargingSubtitleVisible && !force) return;
    self->chargingSubtitleVisible = visible;
    id dateView = send<id>(send<id>(self->mainPageContentViewController.get(), "dateViewController"_sel), "dateView"_sel);
    bool full = device::state().batteryState == "Fully Charged";
    // At a level of 80 this reads "Charging: 80%".
    std::string text = full ? "Fully Charged" : "Charging: " + percentText();
    // Null clears the custom subtitle when the charging text is to go.
    send(dateView, "setCustomSubtitleText:"_sel, visible ? static_cast<id>(ns::makeString(text)) : static_cast<id>(nullptr));
}

// Both ends of the charging display come here, unplugging and the timeout. If the subtitle was not
// showing, the second message changes nothing.
void hideChargingDisplay(CSCoverSheetViewController* self) {
    send(self, "_transitionChargingViewToVisible:showBattery:animated:"_sel, false, false, true);
    send(self, "_transitionChargingDateSubtitleToVisible:animated:force:"_sel, false, true, false);
}

// Plugging in shows the charging display for a few seconds; unplugging ends it.
void batteryStateChanged(CSCoverSheetViewController* self, SEL, id) {
    // A hide left over from an earlier change would cut this display short. With changes at 0 and
    // 3 seconds, the display goes at 7, not at 4.
    if (self->chargingHide) ns::cancelScheduled(std::exchange(self->chargingHide, 0));
    long state = send<long>(send<id>(cls("UIDevice"), "currentDevice"_sel), "batteryState"_sel);
    // Both unplugged and unknown states end the display; only charging and full go on.
    if (state != UIDeviceBatteryStateCharging && state != UIDeviceBatteryStateFull) return hideChargingDisplay(self);
    send(self, "_transitionChargingViewToVisible:showBattery:animated:"_sel, true, true, true);
    send(self, "_transitionChargingDateSubtitleToVisible:animated:force:"_sel, true, true, false);
    // A label of its own for the prominent display, apart from the date's subtitle. It gives the
    // state without the percentage.
    ui::UILabel* subtitle = makeLabel("CSProminentSubtitleView", 17, true, ui::makeWhite(1));
    subtitle->text = ns::makeString(state == UIDeviceBatteryStateFull ? "Fully Charged" : "Charging");
    id prominent = send<id>(send<id>(self->mainPageContentViewController.get(), "prominentDisplayViewController"_sel), "view"_sel);
    send(prominent, "_showTransientSubtitleView:withDelay:"_sel, static_cast<id>(subtitle), kTransientChargingDelay);
    // Keeps the controller alive until the delayed hide has run.
    Ref<CSCoverSheetViewController> me(self);
    self->chargingHide = ns::scheduleAfter(kChargingDisplaySeconds, [me] {
        // This call has already fired, so its handle is cleared and the next battery change does
        // not try to cancel it.
        me->chargingHide = 0;
        hideChargingDisplay(me);
    });
}

// Made with the controller, so this and the Face ID lock can be handed out without loading the
// view. The three accessors below return views and have to load it first.
id coverMainPage(CSCoverSheetViewController* self, SEL) { return self->mainPageContentViewController; }
id coverProudLock(CSCoverSheetViewController* self, SEL) { return self->proudLockViewController; }
id coverTeachableMoments(CSCoverSheetViewController* self, SEL) {
    self->loadedView();
    return self->teachableMomentsContainerView;
}
id coverStatusBar(CSCoverSheetViewController* self, SEL) {
    self->loadedView();
    return self->statusBar;
}
id coverChargingView(CSCoverSheetViewController* self, SEL) {
    self->loadedView();
    return self->chargingView;
}

// ---- SBMainDisplayPolicyAggregator ----------------------------------------------------------------------

bool allowed(SBMainDisplayPolicyAggregator*, SEL, id*) { return true; }

bool allowsCapability(SBMainDisplayPolicyAggregator* self, SEL, long capability, id* explanation) {
    // Each capability goes out as a message of its own, so one answer can be changed without
    // touching the others. As registered here, all three are answered by allowed, which says yes
    // and leaves the explanation as it was.
    switch (capability) {
        case capabilityLockScreenCamera:
            return send<bool>(self, "_allowsCapabilityLockScreenCameraWithExplanation:"_sel, explanation);
        case capabilityLockScreenTodayView:
            return send<bool>(self, "_allowsCapabilityLockScreenTodayViewWithExplanation:"_sel, explanation);
        case capabilityTodayView:
            return send<bool>(self, "_allowsCapabilityTodayViewWithExplanation:"_sel, explanation);
        default:
            // A number outside the enum, such as 3, is refused.
            return false;
    }
}

// ---- SBLockScreenManager -----------------------------------------------------------------------------------

Ref<>& sharedManager() {
    // Allocated once and not deleted, so the manager lives as long as the process.
    static auto* shared = new Ref<>;
    return *shared;
}

id sharedInstance() {
    Ref<>& shared = sharedManager();
    if (!shared) {
        // Stored before init is sent, so a request for the shared instance made during init finds
        // this object and does not start a second one. adopt takes over the reference that alloc
        // returned.
        shared = adopt(send<id>(cls("SBLockScreenManager"), "alloc"_sel));
        // The result is not stored, so init has to return the object it was sent to, as
        // initManager does.
        send<id>(shared.get(), "init"_sel);
    }
    return shared;
}

id initManager(SBLockScreenManager* self, SEL) {
    self->policyAggregator = static_cast<SBMainDisplayPolicyAggregator*>(fresh("SBMainDisplayPolicyAggregator"));
    // The controller exists from here on, before the first lock, so notifications and timers can
    // be added to its main page early.
    self->coverSheetViewController = static_cast<CSCoverSheetViewController*>(fresh("CSCoverSheetViewController"));
    return self;
}

id managerCoverSheet(SBLockScreenManager* self, SEL) { return self->coverSheetViewController; }
id managerAggregator(SBLockScreenManager* self, SEL) { return self->policyAggregator; }
bool isUILocked(SBLockScreenManager* self, SEL) { return self->uiLocked; }
// Null until the device is first locked.
id managerWindow(SBLockScreenManager* self, SEL) { return self->window; }

void lockUI(SBLockScreenManager* self, SEL, long, id) {
    // Locking a locked device changes nothing, so a face already matched still counts.
    if (self->uiLocked) return;
    // The window is made at the first lock and used again for later ones, with the same controller
    // in it.
    if (!self->window) {
        id window = autorelease(send<id>(send<id>(cls("SBCoverSheetWindow"), "alloc"_sel), "init"_sel));
        send(window, "setWindowLevel:"_sel, kCoverSheetWindowLevel);
        send(window, "setRootViewController:"_sel, static_cast<id>(self->coverSheetViewController.get()));
        self->window = static_cast<ui::UIWindow*>(window);
    }
    // Cleared at each lock, before the window shows; otherwise the match from the last unlock
    // would let the next swipe up through.
    send(self->coverSheetViewController.get(), "setAuthenticated:"_sel, false);
    // Set before the window appears, so code that runs while it comes up already finds the device
    // locked.
    self->uiLocked = true;
    send(self->window.get(), "makeKeyAndVisible"_sel);
    // Lays the window out at once, so its views have their frames when this returns.
    send(self->window.get(), "layoutIfNeeded"_sel);
}

// The cover sheet goes away only once it is authenticated; the window under it becomes key.
void requestsUnlock(SBLockScreenManager* self, SEL) {
    // A request while unlocked, or before a face has matched, is ignored without any sign to the
    // caller.
    if (!self->uiLocked || !send<bool>(self->coverSheetViewController.get(), "isAuthenticated"_sel)) return;
    Ref<ui::UIViewController> cover(self->coverSheetViewController.get());
    // The controller hears that it is going before the window is hidden and that it has gone
    // after, so the two calls must stay on either side of the hiding.
    ui::beginAppearance(cover, false, true);
    send(self->window.get(), "setHidden:"_sel, true);
    ui::endAppearance(cover, false, true);
    self->uiLocked = false;
    // Takes the first visible window other than the cover sheet's, in the order ui::windows gives
    // them. If there is none, no window is made key here.
    for (id w : ui::windows())
        if (w != self->window.get() && !send<bool>(w, "isHidden"_sel)) {
            send(w, "makeKeyWindow"_sel);
            break;
        }
}

}  // namespace

// Ties the functions above to their selectors. The names with a leading underscore are the ones
// the pan recognizer, the notification center and the charging code send, so a name changed here
// must change there too.
void registerCoverSheet() {
    ClassDef<CSBatteryChargingView>("CSBatteryChargingView", "UIView")
        .method<initChargingView>("initWithFrame:")
        .method<layoutChargingView>("layoutSubviews")
        .ivar<&CSBatteryChargingView::batteryView>("_batteryView")
        .ivar<&CSBatteryChargingView::percentLabel>("_percentLabel");
    // Plain views under names of their own, with no methods added. The one further down that adds
    // a method is CSCoverSheetView.
    ClassDef<ui::UIView>("CSTodayPageView", "UIView");
    ClassDef<ui::UIView>("CSCameraPageView", "UIView");
    ClassDef<ui::UIView>("CSMainPageView", "UIView");
    ClassDef<ui::UIView>("CSCoverSheetView", "UIView").method<coverSheetViewGestureShouldBegin>("gestureRecognizerShouldBegin:");

    ClassDef<CSMainPageContentViewController>("CSMainPageContentViewController", "UIViewController")
        .method<initMainPage>("initWithNibName:bundle:")
        .method<loadMainPage>("loadView")
        .method<layoutMainPage>("viewDidLayoutSubviews")
        .method<startTimer>("startTimerWithDuration:")
        .method<mainTimerView>("timerView")
        .method<mainDateViewController>("dateViewController")
        .method<mainProminentController>("prominentDisplayViewController")
        .method<mainCombinedList>("combinedListViewController")
        .method<mainQuickActions>("quickActionsViewController");

    ClassDef<CSCoverSheetViewController>("CSCoverSheetViewController", "UIViewController")
        .method<initCoverSheet>("initWithNibName:bundle:")
        .method<loadCoverSheet>("loadView")
        .method<layoutCoverSheet>("viewDidLayoutSubviews")
        .method<coverSheetWillAppear>("viewWillAppear:")
        .method<coverSheetWillDisappear>("viewWillDisappear:")
        .method<isAuthenticated>("isAuthenticated")
        .method<setAuthenticated>("setAuthenticated:")
        .method<transitionChargingView>("_transitionChargingViewToVisible:showBattery:animated:")
        .method<transitionChargingSubtitle>("_transitionChargingDateSubtitleToVisible:animated:force:")
        .method<batteryStateChanged>("_batteryStateChanged:")
        .method<activateCameraPage>("activateCameraPage")
        .method<activateTodayViewPage>("activateTodayViewPage")
        .method<activateMainPage>("activateMainPage")
        .method<activePage>("activePage")
        .method<pageSwiped>("_handlePageSwipe:")
        .method<coverMainPage>("mainPageContentViewController")
        .method<coverProudLock>("proudLockViewController")
        .method<coverTeachableMoments>("teachableMomentsContainerView")
        .method<coverStatusBar>("statusBar")
        .method<coverChargingView>("chargingView");

    // One function stands behind three selectors, so each question can be given its own answer
    // later without changing the switch.
    ClassDef<SBMainDisplayPolicyAggregator>("SBMainDisplayPolicyAggregator", "NSObject")
        .method<allowsCapability>("allowsCapability:explanation:")
        .method<allowed>("_allowsCapabilityLockScreenCameraWithExplanation:")
        .method<allowed>("_allowsCapabilityLockScreenTodayViewWithExplanation:")
        .method<allowed>("_allowsCapabilityTodayViewWithExplanation:");

    ClassDef<ui::UIWindow>("SBCoverSheetWindow", "UIWindow");
    ClassDef<SBLockScreenManager>("SBLockScreenManager", "NSObject")
        .classMethod<sharedInstance>("sharedInstance")
        .method<initManager>("init")
        .method<managerCoverSheet>("coverSheetViewController")
        .method<managerAggregator>("policyAggregator")
        .method<managerWindow>("window")
        .method<isUILocked>("isUILocked")
        .method<lockUI>("lockUIFromSource:withOptions:")
        .method<requestsUnlock>("lockScreenViewControllerRequestsUnlock");
}

}  // namespace ls

// ---- the lock screen as the platform drives it ---------------------------------------------------------------

namespace lockscreen {

using namespace rt;

namespace {

// Goes through the manager each time and keeps no copy; the manager is made if this is the first
// request.
id coverSheet() { return send<id>(ls::manager(), "coverSheetViewController"_sel); }
id mainPage() { return send<id>(coverSheet(), "mainPageContentViewController"_sel); }

}  // namespace

void registerLockScreen() {
    // The cover sheet's class stands for the whole set, so later calls return here and nothing is
    // registered twice.
    if (lookUpClass("CSCoverSheetViewController")) return;
    // UIKit comes first because the classes below are built on its views and controllers.
    ui::registerUIKit();
    ls::registerDateView();
    ls::registerProminentDisplay();
    ls::registerProudLock();
    ls::registerTeachableMoments();
    ls::registerNotificationList();
    ls::registerQuickActions();
    // Comes last, so once the check at the top finds the cover sheet's class, the other groups
    // have been registered as well.
    ls::registerCoverSheet();
}

void presentLockScreen() {
    AutoreleasePool pool;
    // Makes this usable as the first call of all. Calling it while locked is harmless, since the
    // manager ignores a second lock.
    registerLockScreen();
    send(ls::manager(), "lockUIFromSource:withOptions:"_sel, 0L, static_cast<id>(nullptr));
}

bool isLocked() {
    // Lets the question be asked before the lock screen is registered, and without creating the
    // manager. The home screen's status bar code relies on this.
    if (!lookUpClass("SBLockScreenManager")) return false;
    AutoreleasePool pool;
    return send<bool>(ls::manager(), "isUILocked"_sel);
}

bool renderLockScreen(const std::string& hostPath) {
    // The manager's window is certain to exist only after a lock, so an unlocked device gives no
    // picture.
    if (!isLocked()) return false;
    AutoreleasePool pool;
    return ui::renderToPNG(send<id>(ls::manager(), "window"_sel), hostPath, device::screen().scale);
}

void matchFace(bool recognised) {
    if (!isLocked()) return;
    AutoreleasePool pool;
    // A match only marks the cover sheet as authenticated; it stays up until swipeUp. A failed
    // match updates the lock's display and leaves the flag alone.
    if (recognised) send(coverSheet(), "setAuthenticated:"_sel, true);
    else send(send<id>(coverSheet(), "proudLockViewController"_sel), "updateLockForBiometricMatchFailure"_sel);
}

void swipeUp() {
    AutoreleasePool pool;
    // The manager decides whether the sheet goes away, and nothing is returned. Call isLocked
    // afterwards to learn the outcome.
    send(ls::manager(), "lockScreenViewControllerRequestsUnlock"_sel);
}

bool swipeToCamera() {
    // False therefore means either that the device is not locked or that the policy refused the
    // camera.
    if (!isLocked()) return false;
    AutoreleasePool pool;
    return send<bool>(coverSheet(), "activateCameraPage"_sel);
}

Page shownPage() {
    // Without a lock screen showing, the answer is the main page, not an error.
    if (!isLocked()) return Page::main;
    AutoreleasePool pool;
    long page = send<long>(coverSheet(), "activePage"_sel);
    // Any value other than Today or camera is reported as the main page.
    return page == ls::pageToday ? Page::today : page == ls::pageCamera ? Page::camera : Page::main;
}

bool swipeToTodayView() {
    if (!isLocked()) return false;
    AutoreleasePool pool;
    return send<bool>(coverSheet(), "activateTodayViewPage"_sel);
}

rt::id addNotification(const std::string& app, const std::string& title, const std::string& message) {
    // A notification can be added before the device is first locked. The list belongs to the main
    // page's controller, which the manager makes when it is created.
    registerLockScreen();
    auto* cell = static_cast<ls::CSNotificationPlatterView*>(ls::makeView("CSNotificationPlatterView"));
    std::string upper = app;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes beyond ASCII. "Messages" becomes "MESSAGES".
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    send(cell->appLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(upper)));
    send(cell->titleLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(title)));
    send(cell->messageLabel.get(), "setText:"_sel, static_cast<id>(ns::makeString(message)));
    addNotificationView(cell);
    // The caller can pass this view to removeNotificationView to take the notification away again.
    return cell;
}

void addNotificationView(rt::id view) {
    registerLockScreen();
    // Sent to the list by message, so a view the caller made itself goes the same way as the cells
    // built in addNotification.
    send(send<id>(mainPage(), "combinedListViewController"_sel), "addNotificationView:"_sel, view);
}

void removeNotificationView(rt::id view) {
    registerLockScreen();
    send(send<id>(mainPage(), "combinedListViewController"_sel), "removeNotificationView:"_sel, view);
}

void startTimer(double seconds) {
    registerLockScreen();
    AutoreleasePool pool;
    // The device need not be locked, as the main page loads its view for the timer if it has to. A
    // countdown already running is replaced.
    send(mainPage(), "startTimerWithDuration:"_sel, seconds);
}

}  // namespace lockscreen
