// The power-down screen: SBPowerDownViewController shows an SBPowerDownView
// over the home screen, with the power-off action slider near the top, a
// cancel button near the bottom and an idle timer. The view is the slider's
// delegate and tells its own delegate, the controller, what happened: a
// completed slide powers the device off; the cancel button and the idle
// timer close the screen. Every step goes by message, so a hook on any of
// them sees it.
#include <cmath>

#include "Device.h"
#include "Foundation.h"
#include "SystemParts.h"
#include "SystemSurfaces.h"
#include "UIKit.h"

namespace sys {

using namespace rt;

namespace {

constexpr double kSliderTop = 96;
constexpr double kSliderHeight = 76;
constexpr double kSliderMargin = 20;
constexpr double kCancelWidth = 120;
constexpr double kCancelHeight = 44;
// Measured from the screen's bottom edge to the button's top, not to its lower edge: with a height
// of 44, the button ends 76 points above the bottom.
constexpr double kCancelBottom = 120;

// The delegate is weak because the controller owns this view; a strong reference back would keep
// both alive for good.
struct SBPowerDownView : ui::UIView {
    Ref<ui::UIView> actionSlider;
    Ref<ui::UIView> cancelButton;
    Ref<> idleTimer;
    ui::Weak<> delegate;
};

// Holds the view under its own type, so the functions below can reach the slider and the cancel
// button without a cast.
struct SBPowerDownViewController : ui::UIViewController {
    Ref<SBPowerDownView> powerDownView;
};

// The screen's own window, over alerts: holding the side button brings it up
// whatever shows.
constexpr double kPowerDownWindowLevel = 2100;

// Made when the screen is first presented, then kept and only hidden between uses.
Ref<ui::UIWindow>& powerDownWindow() {
    static auto* window = new Ref<ui::UIWindow>;
    return *window;
}

// Filled exactly while the screen is open. Presenting, dismissing, rendering and the accessors all
// decide by it.
Ref<SBPowerDownViewController>& openController() {
    static auto* open = new Ref<SBPowerDownViewController>;
    return *open;
}

// The class these methods are defined on, as the superclass calls need it. The object's own class
// would be wrong for a subclass.
Class viewClass() { return lookUpClass("SBPowerDownView"); }

// ---- SBPowerDownView -------------------------------------------------------------------

void invalidateIdleTimer(SBPowerDownView* self) {
    Ref<> timer = std::move(self->idleTimer);
    send(timer.get(), "invalidate"_sel);
}

void resetIdleTimer(SBPowerDownView* self, SEL) {
    // The old timer has to go first; otherwise it would still fire at its own time and close the
    // screen early. The new one fires once.
    invalidateIdleTimer(self);
    self->idleTimer = send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:"_sel,
                               systemsurfaces::kPowerDownIdleTimeout, static_cast<id>(self), "_idleTimerFired"_sel,
                               static_cast<id>(nullptr), false);
}

// The stock knob: the power symbol in red on the white knob.
void showPowerOffKnob(id slider) {
    id knobImage = ns::ivar(slider, "_knobImageView");
    id symbol = send<id>(lookUpClass("UIImage"), "systemImageNamed:"_sel, ns::str("power"));
    // Template rendering makes the image take the view's tint; without it the red set on the next
    // line wouldn't show.
    send(knobImage, "setImage:"_sel, send<id>(symbol, "imageWithRenderingMode:"_sel, long(UIImageRenderingModeAlwaysTemplate)));
    send(knobImage, "setTintColor:"_sel, colour("systemRedColor"));
}

// Builds the parts and connects them. The slider gets a first frame from the given width, but the
// cancel button has none until layoutSubviews places it.
id initPowerDownView(SBPowerDownView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(viewClass(), self, cmd, frame)) return nullptr;
    send(self, "setBackgroundColor:"_sel, whiteColour(0, 0.7));

    id slider = makeView("_UIActionSlider", CGRectMake(kSliderMargin, kSliderTop, frame.size.width - 2 * kSliderMargin, kSliderHeight));
    send(slider, "setTrackText:"_sel, ns::str("slide to power off"));
    send(slider, "setDelegate:"_sel, static_cast<id>(self));
    showPowerOffKnob(slider);
    self->actionSlider = ui::asView(slider);
    send(self, "addSubview:"_sel, slider);

    id cancel = send<id>(lookUpClass("UIButton"), "buttonWithType:"_sel, 0L);
    send(cancel, "setTitle:forState:"_sel, ns::str("Cancel"), static_cast<unsigned long>(UIControlStateNormal));
    send(cancel, "setTitleColor:forState:"_sel, colour("whiteColor"), static_cast<unsigned long>(UIControlStateNormal));
    id title = send<id>(cancel, "titleLabel"_sel);
    send(title, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    send(title, "setFont:"_sel, systemFont(17));
    send(cancel, "setBackgroundColor:"_sel, whiteColour(1, 0.25));
    // Half the height, 22 points, turns the short sides into half circles.
    send(send<id>(cancel, "layer"_sel), "setCornerRadius:"_sel, kCancelHeight / 2);
    // The selector must match the name registered in registerPowerDown, since the tap is delivered
    // by that name.
    send(cancel, "addTarget:action:forControlEvents:"_sel, static_cast<id>(self), "_cancelButtonTapped"_sel,
         static_cast<unsigned long>(UIControlEventTouchUpInside));
    self->cancelButton = ui::asView(cancel);
    send(self, "addSubview:"_sel, cancel);
    return self;
}

void layoutPowerDownView(SBPowerDownView* self, SEL cmd) {
    sendSuper(viewClass(), self, cmd);
    CGRect b = self->bounds();
    send(self->actionSlider.get(), "setFrame:"_sel,
         CGRectMake(kSliderMargin, kSliderTop, b.size.width - 2 * kSliderMargin, kSliderHeight));
    // Rounding keeps the button on whole points: on a width of 375, (375 - 120) / 2 = 127.5
    // becomes 128.
    send(self->cancelButton.get(), "setFrame:"_sel,
         CGRectMake(std::round((b.size.width - kCancelWidth) / 2), b.size.height - kCancelBottom, kCancelWidth, kCancelHeight));
}

// The idle timer runs while the screen is in a window.
void powerDownViewDidMoveToWindow(SBPowerDownView* self, SEL cmd) {
    sendSuper(viewClass(), self, cmd);
    // Goes by message when the view enters a window. Leaving it, as in dismissPowerDown, stops the
    // timer, so it can't fire for a closed screen.
    if (self->window()) send(self, "_resetIdleTimer"_sel);
    else invalidateIdleTimer(self);
}

void powerDownSliderDidCompleteSlide(SBPowerDownView* self, SEL, id) {
    // The delegate's answer closes the screen and may drop the last other reference to this view,
    // so it is held until the message returns.
    Ref<> keep(self);
    send(self->delegate.get(), "powerDownViewDidCompleteSlide:"_sel, static_cast<id>(self));
}

// The one way out for both the cancel button and the idle timer. The timer is stopped before the
// delegate hears of it, so a tap just before the timeout doesn't lead to a second request.
void requestCancel(SBPowerDownView* self) {
    Ref<> keep(self);
    invalidateIdleTimer(self);
    send(self->delegate.get(), "powerDownViewRequestCancel:"_sel, static_cast<id>(self));
}

void idleTimerFired(SBPowerDownView* self, SEL) { requestCancel(self); }
void cancelButtonTapped(SBPowerDownView* self, SEL) { requestCancel(self); }

id powerDownDelegate(SBPowerDownView* self, SEL) { return self->delegate.get(); }
void setPowerDownDelegate(SBPowerDownView* self, SEL, id delegate) { self->delegate = delegate; }
id actionSlider(SBPowerDownView* self, SEL) { return self->actionSlider; }

// ---- SBPowerDownViewController -----------------------------------------------------------

void loadPowerDownView(SBPowerDownViewController* self, SEL) {
    id view = makeView("SBPowerDownView", screenBounds());
    send(view, "setDelegate:"_sel, static_cast<id>(self));
    self->powerDownView = static_cast<SBPowerDownView*>(view);
    send(self, "setView:"_sel, view);
}

// The stock power-off: the device is asked to shut down, and the screen goes.
void powerDownViewDidCompleteSlide(SBPowerDownViewController* self, SEL, id) {
    Ref<> keep(self);
    // The request is queued with its time and then saved, in that order, so that the saved state
    // contains it before the screen goes.
    device::state().powerRequests.push_back({"poweroff", device::now()});
    device::saveState();
    systemsurfaces::dismissPowerDown();
}

void powerDownViewRequestCancel(SBPowerDownViewController* self, SEL, id) {
    Ref<> keep(self);
    systemsurfaces::dismissPowerDown();
}

id controllerPowerDownView(SBPowerDownViewController* self, SEL) {
    // Asking for the view first makes UIKit run loadView if it hasn't yet; before that the field
    // is null.
    send<id>(self, "view"_sel);
    return self->powerDownView;
}

}  // namespace

// The selectors here are the ones the timer, the button, the slider and the delegate calls use, so
// a renamed one must change in both places. The ivar entries register the fields under their
// underscored names.
void registerPowerDown() {
    ClassDef<SBPowerDownView>("SBPowerDownView", "UIView")
        .method<initPowerDownView>("initWithFrame:")
        .method<layoutPowerDownView>("layoutSubviews")
        .method<powerDownViewDidMoveToWindow>("didMoveToWindow")
        .method<powerDownSliderDidCompleteSlide>("actionSliderDidCompleteSlide:")
        .method<resetIdleTimer>("_resetIdleTimer")
        .method<idleTimerFired>("_idleTimerFired")
        .method<cancelButtonTapped>("_cancelButtonTapped")
        .method<powerDownDelegate>("delegate")
        .method<setPowerDownDelegate>("setDelegate:")
        .method<actionSlider>("actionSlider")
        .ivar<&SBPowerDownView::actionSlider>("_actionSlider")
        .ivar<&SBPowerDownView::cancelButton>("_cancelButton")
        .ivar<&SBPowerDownView::idleTimer>("_idleTimer");
    ClassDef<SBPowerDownViewController>("SBPowerDownViewController", "UIViewController")
        .method<loadPowerDownView>("loadView")
        .method<powerDownViewDidCompleteSlide>("powerDownViewDidCompleteSlide:")
        .method<powerDownViewRequestCancel>("powerDownViewRequestCancel:")
        .method<controllerPowerDownView>("powerDownView")
        .ivar<&SBPowerDownViewController::powerDownView>("_powerDownView");
}

}  // namespace sys

namespace systemsurfaces {

using namespace rt;

// Does nothing while the screen is open, so a repeated call neither stacks a second view nor
// restarts the idle timer.
void presentPowerDown() {
    if (sys::openController()) return;
    AutoreleasePool pool;
    auto* controller = static_cast<sys::SBPowerDownViewController*>(sys::fresh("SBPowerDownViewController"));
    // The slot takes its reference before the view loads, so the controller stays alive after the
    // pool has drained.
    sys::openController() = controller;
    id view = send<id>(controller, "view"_sel);
    Ref<ui::UIWindow>& window = sys::powerDownWindow();
    if (!window) window = sys::windowAtLevel(sys::kPowerDownWindowLevel);
    send(window.get(), "setHidden:"_sel, false);
    // The appearance calls enclose the insertion, so the controller hears that it will appear
    // before its view is in the window, and that it has appeared only after the layout is done.
    ui::beginAppearance(controller, true, true);
    send(view, "setFrame:"_sel, send<CGRect>(window.get(), "bounds"_sel));
    send(window.get(), "addSubview:"_sel, view);
    send(window.get(), "layoutIfNeeded"_sel);
    ui::endAppearance(controller, true, true);
}

id powerDownController() { return sys::openController(); }

// Reads the fields directly and loads nothing: null while the screen is closed or its view isn't
// loaded. The cancel button's accessor works the same way.
id powerDownSlider() {
    auto* controller = sys::openController().get();
    return controller && controller->powerDownView ? controller->powerDownView->actionSlider.get() : nullptr;
}

id powerDownCancelButton() {
    auto* controller = sys::openController().get();
    return controller && controller->powerDownView ? controller->powerDownView->cancelButton.get() : nullptr;
}

void dismissPowerDown() {
    // Emptying the slot first makes a nested or repeated dismissal return at the next check. The
    // local reference keeps the controller alive through the closing appearance calls.
    Ref<sys::SBPowerDownViewController> controller = std::move(sys::openController());
    if (!controller) return;
    AutoreleasePool pool;
    ui::beginAppearance(controller, false, true);
    // Taking the view out of its window also stops the idle timer, through didMoveToWindow.
    if (controller->powerDownView) sys::takeOff(controller->powerDownView);
    send(sys::powerDownWindow().get(), "setHidden:"_sel, true);
    ui::endAppearance(controller, false, true);
}

// Draws the power-down window rather than the whole screen, and returns false when the screen
// isn't open.
bool renderPowerDown(const std::string& hostPath) {
    if (!sys::openController()) return false;
    AutoreleasePool pool;
    return sys::renderHostUnder(sys::powerDownWindow(), hostPath);
}

}  // namespace systemsurfaces
