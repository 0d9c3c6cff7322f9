// The Control Center overlay and how it is opened. The overlay controller's
// view (CCUIModularControlCenterOverlayView) holds, back to front, the dimmed
// backdrop over the whole screen, the header pocket (a darker band behind
// the status bar), Control Center's status bar (CCUIStatusBar) and the grid
// of modules. The view is pinned to the top and sides of Control Center's
// window and holds its own height (the screen's), and the header pocket is
// pinned inside it; the rest is placed by frame from the top, so it stands
// where it is whatever height the view has.
//
// SBControlCenterController shows the overlay in SBControlCenterWindow, above
// the home screen, whose status bar steps aside meanwhile.
#include "ControlCenter.h"
#include "ControlCenterParts.h"
#include "ControlCenterViews.h"
#include "Device.h"
#include "Foundation.h"
#include "HomeViews.h"
#include "SpringBoard.h"
#include "UIKit.h"
#include "Values.h"

namespace controlcenter {

using namespace rt;

namespace {

constexpr double kWindowLevel = 1100;  // above the status bar's window
constexpr double kStatusBarTop = 8;
// Added to the bar's top and height: 8 + 47 + 40 = 95, which ends the pocket 8 points above a grid
// that starts at 103.
constexpr double kPocketBelowStatusBar = 40;

// Kept apart from makeView because the overlay's controller is started with plain init. The result
// is owned by the caller, who has to autorelease or keep it.
id alloc(const char* cls) { return send<id>(lookUpClass(cls), "alloc"_sel); }
id makeView(const char* cls, CGRect frame = CGRectZero) { return autorelease(send<id>(alloc(cls), "initWithFrame:"_sel, frame)); }

void activate(id constraint) { send(constraint, "setActive:"_sel, true); }

// The name is the anchor's getter, such as "topAnchor", sent to the view as a selector.
id anchor(id view, const char* name) { return send<id>(view, selector(name)); }

// Ties the same edge of both views with no distance between. Auto Layout needs the two to share an
// ancestor when the constraint is activated, so the view must already be in its hierarchy.
void pin(id view, id to, const char* edge) { activate(send<id>(anchor(view, edge), "constraintEqualToAnchor:"_sel, anchor(to, edge))); }

// ---- CCUIStatusBar -----------------------------------------------------------------------------

id initCCStatusBar(CCUIStatusBar* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("CCUIStatusBar"), self, cmd, frame)) return nullptr;
    // The inner bar takes its first size from the frame given, and layoutCCStatusBar keeps it
    // filling the view afterwards.
    id bar = makeView("_UIStatusBar", CGRectMake(0, 0, frame.size.width, frame.size.height));
    self->statusBar = ui::asView(bar);
    send(self, "addSubview:"_sel, bar);
    return self;
}

void layoutCCStatusBar(CCUIStatusBar* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIStatusBar"), self, cmd);
    send(self->statusBar.get(), "setFrame:"_sel, send<CGRect>(self, "bounds"_sel));
}

id ccStatusBarContent(CCUIStatusBar* self, SEL) { return self->statusBar; }

// ---- the overlay's view ----------------------------------------------------------------------------

double gridHeight() {
    GridMetrics g = gridMetrics();
    // Five rows have four gaps, so the last spacing is taken off: 5 * 83 - 15 = 400 points with
    // full-size cells. The 5 must match the rows in kModules.
    return 5 * (g.cell + g.spacing) - g.spacing;
}

// The backdrop covers the screen and the modules stand below the status
// bar, measured from the top, whatever height the view has.
void layoutOverlayView(CCUIModularControlCenterOverlayView* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIModularControlCenterOverlayView"), self, cmd);
    auto* controller = static_cast<CCUIModularControlCenterOverlayViewController*>(self->controller.get());
    // The controller is linked just after the view is made, so a layout pass before that has
    // nothing to place.
    if (!controller) return;
    CGRect screen = screenBounds();
    double width = send<CGRect>(self, "bounds"_sel).size.width;
    // The frame comes from the screen and not from the view's bounds, so the backdrop does not
    // shrink or stretch with the view. The header pocket is left out of this method because its
    // constraints place it.
    send(controller->backgroundView.get(), "setFrame:"_sel, screen);
    send(controller->statusBar.get(), "setFrame:"_sel, CGRectMake(0, kStatusBarTop, width, statusBarHeight()));
    send(controller->collectionView.get(), "setFrame:"_sel, CGRectMake(0, gridMetrics().top, width, gridHeight()));
}

// ---- CCUIModularControlCenterOverlayViewController ---------------------------------------------------

void loadOverlayView(CCUIModularControlCenterOverlayViewController* self, SEL) {
    id view = makeView("CCUIModularControlCenterOverlayView", screenBounds());
    // Linked before the view is handed to the controller, so layouts from then on can find the
    // parts they place.
    static_cast<CCUIModularControlCenterOverlayView*>(view)->controller = self;
    send(self, "setView:"_sel, view);
}

// Builds the overlay: the backdrop, the header pocket pinned inside the
// view, the status bar and the modules; the view keeps the screen's height.
void overlayViewDidLoad(CCUIModularControlCenterOverlayViewController* self, SEL cmd) {
    sendSuper(lookUpClass("CCUIModularControlCenterOverlayViewController"), self, cmd);
    id view = send<id>(self, "view"_sel);
    CGRect screen = screenBounds();
    self->backgroundView = static_cast<MTMaterialView*>(
        send<id>(lookUpClass("MTMaterialView"), "materialViewWithRecipe:"_sel, long(kRecipeBackdrop)));
    self->headerPocketView = static_cast<CCUIHeaderPocketView*>(makeView("CCUIHeaderPocketView"));
    send(self->headerPocketView.get(), "setBackgroundColor:"_sel, static_cast<id>(ui::makeWhite(0, 0.3)));
    // The status bar gets a real frame at once, as its initialiser sizes the inner bar from it.
    // The collection starts at zero size and is framed by layoutOverlayView.
    self->statusBar = static_cast<CCUIStatusBar*>(
        makeView("CCUIStatusBar", CGRectMake(0, kStatusBarTop, screen.size.width, statusBarHeight())));
    self->collectionView = static_cast<CCUIModuleCollectionView*>(makeView("CCUIModuleCollectionView"));
    for (id sub : {static_cast<id>(self->backgroundView), static_cast<id>(self->headerPocketView),
                   static_cast<id>(self->statusBar), static_cast<id>(self->collectionView)})
        send(view, "addSubview:"_sel, sub);

    // Otherwise UIKit would turn the view's frame into constraints of its own, which would clash
    // with the height set here and the edges pinned in presentAnimated.
    send(view, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
    // Top and sides cannot be pinned yet, since they refer to the window. The height is fixed here
    // from the screen as it is when the view loads.
    activate(send<id>(anchor(view, "heightAnchor"), "constraintEqualToConstant:"_sel, screen.size.height));
    id pocket = self->headerPocketView;
    send(pocket, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
    for (const char* edge : {"topAnchor", "leadingAnchor", "trailingAnchor"}) pin(pocket, view, edge);
    // The pocket's bottom hangs from the view's top, not from its bottom, so the pocket stays as
    // high as the constant says, 95 points with a 47 point bar.
    activate(send<id>(anchor(pocket, "bottomAnchor"), "constraintEqualToAnchor:constant:"_sel, anchor(view, "topAnchor"),
                      kStatusBarTop + statusBarHeight() + kPocketBelowStatusBar));
    addDismissingGestures(self);
}

id overlayBackground(CCUIModularControlCenterOverlayViewController* self, SEL) { return self->backgroundView; }
id overlayPocket(CCUIModularControlCenterOverlayViewController* self, SEL) { return self->headerPocketView; }
id overlayStatusBar(CCUIModularControlCenterOverlayViewController* self, SEL) { return self->statusBar; }
id overlayCollection(CCUIModularControlCenterOverlayViewController* self, SEL) { return self->collectionView; }

// ---- SBControlCenterController ------------------------------------------------------------------------

Ref<SBControlCenterController>& sharedSlot() {
    // The slot is on the heap and never deleted, so no destructor releases the controller while
    // the process exits. Asking for the slot does not make a controller, which lets the queries
    // below test it first.
    static auto* shared = new Ref<SBControlCenterController>;
    return *shared;
}

id sharedController() {
    Ref<SBControlCenterController>& shared = sharedSlot();
    // The autorelease gives up the ownership that new returns, leaving the slot's Ref to keep the
    // controller alive.
    if (!shared) shared = static_cast<SBControlCenterController*>(autorelease(send<id>(lookUpClass("SBControlCenterController"), "new"_sel)));
    return shared;
}

// The window and the overlay are made at the first presentation: the
// overlay's view is loaded as the window takes it, then pinned to the
// window's top and sides.
void presentAnimated(SBControlCenterController* self, SEL, bool) {
    // A second call while presented changes nothing, so the home status bar is not hidden twice.
    // The animated argument is ignored and the change is immediate.
    if (self->presented) return;
    // This part runs once. Dismissing only hides the window, so later presentations show the same
    // overlay with its views as they were left.
    if (!self->window) {
        self->window = static_cast<SBControlCenterWindow*>(makeView("SBControlCenterWindow", screenBounds()));
        send(self->window.get(), "setWindowLevel:"_sel, kWindowLevel);
        send(self->window.get(), "setHidden:"_sel, false);
        id overlay = autorelease(send<id>(alloc("CCUIModularControlCenterOverlayViewController"), "init"_sel));
        self->overlayViewController = static_cast<CCUIModularControlCenterOverlayViewController*>(overlay);
        send(self->window.get(), "setRootViewController:"_sel, overlay);
        // The root view controller has to be set first, so that the view is inside the window when
        // the constraints between them are activated.
        id view = send<id>(overlay, "view"_sel);
        for (const char* edge : {"topAnchor", "leadingAnchor", "trailingAnchor"})
            pin(view, static_cast<id>(self->window), edge);
    }
    // Needed for later presentations, which skip the block above and find the window hidden by the
    // last dismissal.
    send(self->window.get(), "setHidden:"_sel, false);
    self->presented = true;
    setHomeStatusBarShown(false);
    // Settles the frames before returning, so a caller such as renderControlCenter can draw
    // straight away without waiting for a layout pass.
    send(self->window.get(), "layoutIfNeeded"_sel);
}

void dismissAnimated(SBControlCenterController* self, SEL, bool) {
    // This also covers a controller that has not been presented yet and so has no window.
    if (!self->presented) return;
    send(self->window.get(), "setHidden:"_sel, true);
    self->presented = false;
    setHomeStatusBarShown(true);
}

bool isPresented(SBControlCenterController* self, SEL) { return self->presented; }
id controllerWindow(SBControlCenterController* self, SEL) { return self->window; }
id controllerOverlay(SBControlCenterController* self, SEL) { return self->overlayViewController; }

id moduleContent(const char* identifier) {
    // Goes from the overlay to the collection, the container and its content container, and takes
    // the first subview. That is the whole content for the sliders, but for connectivity it would
    // be the platter. The overlay must have been presented once before there is anything to find.
    id collection = send<id>(overlayViewController(), "moduleCollectionView"_sel);
    id container = send<id>(collection, "containerViewForModuleIdentifier:"_sel, ns::str(identifier));
    return ns::objectAt(send<id>(send<id>(container, "contentContainerView"_sel), "subviews"_sel), 0);
}

}  // namespace

double statusBarHeight() {
    device::Screen screen = device::screen();
    // The iPad is tested first because its screen is also taller than 812 points and would
    // otherwise get 47. Of the others, a height of 844 gives 47 and one of 667 gives 20.
    if (screen.model == "iPad") return 24;
    return screen.height >= 812 ? 47 : 20;
}

CGRect screenBounds() { return send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel); }

bool presentControlCenter() {
    // Presenting hides the home screen's status bar, so without a launched home screen it is
    // refused. True also comes back when Control Center was already showing.
    if (!sb::homeScreenLaunched()) return false;
    AutoreleasePool pool;
    send(sharedController(), "presentAnimated:"_sel, false);
    return true;
}

void dismissControlCenter() {
    AutoreleasePool pool;
    // The slot is tested first so that a dismissal with nothing shown does not create the
    // controller.
    if (sharedSlot()) send(sharedController(), "dismissAnimated:"_sel, false);
}

bool controlCenterPresented() { return sharedSlot() && send<bool>(sharedController(), "isPresented"_sel); }

// A null window is turned away first, and the presented test makes sure the slot is filled before
// it is read. The match is by identity, so no other window passes.
bool showsOverApps(id window) { return window && controlCenterPresented() && window == sharedSlot()->window.get(); }

// Null until the first presentation; after a dismissal the overlay is still returned, as it is
// kept for the next time.
id overlayViewController() { return sharedSlot() ? sharedSlot()->overlayViewController.get() : nullptr; }

id brightnessSlider() { return moduleContent("brightness"); }
id volumeSlider() { return moduleContent("volume"); }

// Drawing has a side effect: it presents Control Center if needed and leaves it presented. The
// home window is listed ahead of Control Center's, in keeping with their window levels.
bool renderControlCenter(const std::string& hostPath) {
    if (!presentControlCenter()) return false;
    AutoreleasePool pool;
    id home = send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "window"_sel);
    return renderWindows({home, send<id>(sharedController(), "window"_sel)}, hostPath);
}

void registerOverlay() {
    ClassDef<CCUIStatusBar>("CCUIStatusBar", "UIView")
        .method<initCCStatusBar>("initWithFrame:")
        .method<layoutCCStatusBar>("layoutSubviews")
        .method<ccStatusBarContent>("statusBar")
        .ivar<&CCUIStatusBar::statusBar>("_statusBar");
    // Nothing is added to UIView here. The pocket's colour and constraints are set from
    // overlayViewDidLoad.
    ClassDef<CCUIHeaderPocketView>("CCUIHeaderPocketView", "UIView");
    ClassDef<CCUIModularControlCenterOverlayView>("CCUIModularControlCenterOverlayView", "UIView")
        .method<layoutOverlayView>("layoutSubviews");
    ClassDef<CCUIModularControlCenterOverlayViewController>("CCUIModularControlCenterOverlayViewController",
                                                            "UIViewController")
        .method<loadOverlayView>("loadView")
        .method<overlayViewDidLoad>("viewDidLoad")
        .method<overlayBackground>("backgroundView")
        .method<overlayPocket>("headerPocketView")
        .method<overlayStatusBar>("statusBar")
        .method<overlayCollection>("moduleCollectionView")
        .ivar<&CCUIModularControlCenterOverlayViewController::backgroundView>("_backgroundView")
        .ivar<&CCUIModularControlCenterOverlayViewController::headerPocketView>("_headerPocketView")
        .ivar<&CCUIModularControlCenterOverlayViewController::statusBar>("_statusBar")
        .ivar<&CCUIModularControlCenterOverlayViewController::collectionView>("_moduleCollectionView");
    ClassDef<SBControlCenterWindow>("SBControlCenterWindow", "UIWindow");
    // sharedInstance runs the same function the C++ entry points use, so both ways reach the one
    // controller in the slot.
    ClassDef<SBControlCenterController>("SBControlCenterController", "NSObject")
        .classMethod<sharedController>("sharedInstance")
        .method<presentAnimated>("presentAnimated:")
        .method<dismissAnimated>("dismissAnimated:")
        .method<isPresented>("isPresented")
        .method<controllerWindow>("window")
        .method<controllerOverlay>("overlayViewController");
}

void registerControlCenter() {
    // One of Control Center's own classes serves as the mark that registration has been done, so a
    // repeated call returns without defining the classes again.
    if (lookUpClass("CCUIBaseSliderView")) return;
    materials::registerMaterials();
    registerGlyphs();
    registerSliders();
    registerModules();
    registerOverlay();
    registerStatusBar();
    registerGestures();
}

}  // namespace controlcenter
