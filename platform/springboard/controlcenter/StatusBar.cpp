// The home screen's status bar and the breadcrumb back to the app one came
// from (see StatusBar.h).
//
// The status bar shows the device's facts as every status bar does (the UI
// framework's statusBarData). It is made at the first turn of the run loop
// once the home screen is up (or when it is first asked for), so that
// everything loaded into the process before the home screen came up sees it
// made.

#include "ControlCenter.h"
#include "ControlCenterParts.h"
#include "ControlCenterViews.h"
#include "Device.h"
#include "Foundation.h"
#include "HomeViews.h"
#include "RunLoop.h"
#include "StatusBar.h"
#include "UIKit.h"
#include "lockscreen/LockScreen.h"
#include "Values.h"

namespace controlcenter {

using namespace rt;

namespace {

// Keeps one window above the home screen with the status bar and a breadcrumb label in it, and
// remembers which app was opened last. ensureHomeStatusBar builds the window once and gives null
// until the home screen has launched. openApplication hands the remembered entity to the
// breadcrumb provider as the previous one, writes the label from its answer and only then
// remembers the new entity; returnToHomeScreen clears both. The classes are looked up by name, so
// registerStatusBar has to run before an app is opened.
constexpr double kWindowLevel = 1000;

id alloc(const char* cls) { return send<id>(lookUpClass(cls), "alloc"_sel); }

// ---- the home screen's status bar -----------------------------------------------------------------------

struct HomeStatusBar {
    // All three stay null until ensureHomeStatusBar fills them together.
    Ref<ui::UIWindow> window;
    Ref<> statusBar;      // UIStatusBar_Modern
    Ref<ui::UILabel> breadcrumb;
};

HomeStatusBar& home() {
    // Allocated once and not deleted, so the reference stays good for the life of the process and
    // no destructor runs at exit.
    static auto* kept = new HomeStatusBar;
    return *kept;
}

id ensureHomeStatusBar() {
    HomeStatusBar& bar = home();
    // A bar already built is returned as it is. Before launch the null Ref is returned and nothing
    // is stored, so a later call can still build it.
    if (bar.statusBar || !sb::homeScreenLaunched()) return bar.statusBar;
    AutoreleasePool pool;
    CGRect frame = CGRectMake(0, 0, screenBounds().size.width, statusBarHeight());
    id window = autorelease(send<id>(alloc("UIWindow"), "initWithFrame:"_sel, frame));
    send(window, "setWindowLevel:"_sel, kWindowLevel);
    id modern = autorelease(send<id>(alloc("UIStatusBar_Modern"), "initWithFrame:"_sel, frame));
    // The empty frame is enough here, as showBreadcrumb sizes and places the label whenever its
    // text changes.
    id breadcrumb = autorelease(send<id>(alloc("SBStatusBarBreadcrumbView"), "initWithFrame:"_sel, CGRectZero));
    send(breadcrumb, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 12.0));
    send(breadcrumb, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(breadcrumb, "setHidden:"_sel, true);
    // The Refs take hold of the objects before the pool drains, as the autoreleased references do
    // not outlast this function.
    bar.window = static_cast<ui::UIWindow*>(window);
    bar.statusBar = modern;
    bar.breadcrumb = static_cast<ui::UILabel*>(breadcrumb);
    send(window, "addSubview:"_sel, modern);
    // Added after the bar, so it draws on top of it.
    send(window, "addSubview:"_sel, breadcrumb);
    send(window, "setHidden:"_sel, false);
    send(window, "layoutIfNeeded"_sel);
    // Reached only on the call that builds the bar, since later calls return at the check above.
    armPresentationGesture();
    return modern;
}

// Under the time at the leading edge, as small as it is.
void showBreadcrumb(const std::string& text) {
    // Without a bar there is no label to write, so the text is dropped.
    if (!ensureHomeStatusBar()) return;
    id label = home().breadcrumb;
    send(label, "setText:"_sel, ns::str(text));
    // The label has to take its text's size before the bounds are read for the frame.
    send(label, "sizeToFit"_sel);
    CGSize size = send<CGRect>(label, "bounds"_sel).size;
    // The label's lower edge meets the bar's: with a bar 47 points high and a label 15 high, y is
    // 32. The left inset is 20 points on screens wider than 380 and 8 on the others.
    send(label, "setFrame:"_sel, CGRectMake(screenBounds().size.width > 380 ? 20 : 8, statusBarHeight() - size.height,
                                            size.width, size.height));
    // Empty text hides the label, which is how a breadcrumb is taken away and what
    // statusBarBreadcrumb checks.
    send(label, "setHidden:"_sel, text.empty());
}

// ---- workspace transitions and the breadcrumb provider ----------------------------------------------------

struct SceneEntity : Object {
    // The same struct backs two registered classes, the scene entity and the scene handle.
    Ref<> application;
};

struct TransitionContext : Object {
    // Null when the app is opened from the home screen.
    Ref<> previousEntity;
};

id initWithApplication(SceneEntity* self, SEL, id application) {
    self->application = application;
    return self;
}
id entityApplication(SceneEntity* self, SEL) { return self->application; }
id sceneIdentifier(SceneEntity* self, SEL) {
    // For com.apple.MobileSMS this gives "sceneID:com.apple.MobileSMS".
    return ns::makeString("sceneID:" + ns::stringValue(send<id>(self->application.get(), "bundleIdentifier"_sel)));
}

id previousEntity(TransitionContext* self, SEL) { return self->previousEntity; }
void setPreviousEntity(TransitionContext* self, SEL, id entity) { self->previousEntity = entity; }

id bundleOf(id entity) { return send<id>(send<id>(entity, "application"_sel), "bundleIdentifier"_sel); }

// A way back is offered when the scene comes up from another app, not from
// the home screen and not from itself.
bool shouldAddBreadcrumb(id, SEL, id activating, id, id context) {
    id previous = send<id>(context, "previousEntity"_sel);
    // The checks run in this order so that a null previous entity is not asked for its app. Going
    // from Messages to Safari gives true, from Messages to Messages false.
    return previous && bundleOf(previous) && !ns::equal(bundleOf(previous), bundleOf(activating));
}

// The entity of the app opened last, or null on the home screen.
Ref<>& foregroundEntity() {
    static auto* kept = new Ref<>;
    return *kept;
}

}  // namespace

id homeStatusBar() { return ensureHomeStatusBar(); }

// The lock screen's own status bar too, while the device is locked.
void setHomeStatusBarShown(bool shown) {
    // Does not build the window; when there is none yet, there is nothing to hide.
    if (home().window) send(home().window.get(), "setHidden:"_sel, !shown);
    // isLocked is false while the lock screen's classes are not registered, so the lookup below is
    // reached only when the manager exists.
    if (!lockscreen::isLocked()) return;
    id manager = send<id>(lookUpClass("SBLockScreenManager"), "sharedInstance"_sel);
    send(send<id>(send<id>(manager, "coverSheetViewController"_sel), "statusBar"_sel), "setHidden:"_sel, !shown);
}

bool openApplication(const std::string& bundleIdentifier) {
    AutoreleasePool pool;
    id app = send<id>(send<id>(lookUpClass("SBApplicationController"), "sharedInstance"_sel),
                      "applicationWithBundleIdentifier:"_sel, ns::str(bundleIdentifier));
    // Returns before anything is changed, so the breadcrumb and the remembered app stay as they
    // were.
    if (!app) return false;
    id entity = autorelease(send<id>(alloc("SBDeviceApplicationSceneEntity"), "initWithApplication:"_sel, app));
    id handle = autorelease(send<id>(alloc("SBDeviceApplicationSceneHandle"), "initWithApplication:"_sel, app));
    id context = autorelease(send<id>(lookUpClass("SBWorkspaceApplicationSceneTransitionContext"), "new"_sel));
    // The entity still remembered here is the app being left. Storing the new one first would make
    // the app its own predecessor, and no breadcrumb would be added.
    send(context, "setPreviousEntity:"_sel, foregroundEntity().get());
    // Asked by message, so whatever method the provider class has for this selector decides.
    bool breadcrumb = send<bool>(lookUpClass("SBDeviceApplicationSceneStatusBarBreadcrumbProvider"),
                                 "_shouldAddBreadcrumbToActivatingSceneEntity:sceneHandle:withTransitionContext:"_sel,
                                 entity, handle, context);
    id previousApp = send<id>(foregroundEntity().get(), "application"_sel);
    // Leaving Messages gives "◀ Messages". The empty string takes down a breadcrumb left from an
    // earlier opening.
    showBreadcrumb(breadcrumb && previousApp ? "◀ " + ns::stringValue(send<id>(previousApp, "displayName"_sel)) : "");
    foregroundEntity() = entity;
    return true;
}

void returnToHomeScreen() {
    dismissControlCenter();
    // With no entity remembered, the next app opened gets no way back.
    foregroundEntity() = nullptr;
    showBreadcrumb("");
}

std::string statusBarBreadcrumb() {
    id label = home().breadcrumb;
    // A hidden label may still hold text, so being hidden counts as no breadcrumb. Asking does not
    // build the bar.
    if (!label || send<bool>(label, "isHidden"_sel)) return "";
    return ns::stringValue(send<id>(label, "text"_sel));
}

bool renderStatusBar(const std::string& hostPath) {
    if (!ensureHomeStatusBar()) return false;
    AutoreleasePool pool;
    id homeWindow = send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "window"_sel);
    // The windows are drawn in list order, the status bar over the home screen, and the picture is
    // cut off at the bar's height.
    return renderWindows({homeWindow, home().window.get()}, hostPath, statusBarHeight());
}

void registerStatusBar() {
    ClassDef<ui::UILabel>("SBStatusBarBreadcrumbView", "UILabel");
    ClassDef<SceneEntity>("SBDeviceApplicationSceneEntity", "NSObject")
        .method<initWithApplication>("initWithApplication:")
        .method<entityApplication>("application")
        .method<sceneIdentifier>("sceneIdentifier");
    ClassDef<SceneEntity>("SBDeviceApplicationSceneHandle", "NSObject")
        .method<initWithApplication>("initWithApplication:")
        .method<entityApplication>("application")
        .method<sceneIdentifier>("sceneIdentifier");
    ClassDef<TransitionContext>("SBWorkspaceApplicationSceneTransitionContext", "NSObject")
        .method<previousEntity>("previousEntity")
        .method<setPreviousEntity>("setPreviousEntity:");
    ClassDef<Object>("SBDeviceApplicationSceneStatusBarBreadcrumbProvider", "NSObject")
        .classMethod<shouldAddBreadcrumb>("_shouldAddBreadcrumbToActivatingSceneEntity:sceneHandle:withTransitionContext:");

    // Runs from the run loop rather than during registration. If the home screen is not up by
    // then, nothing is built and the next caller that needs the bar builds it.
    ns::scheduleAfter(0, [] { ensureHomeStatusBar(); });
}

}  // namespace controlcenter
