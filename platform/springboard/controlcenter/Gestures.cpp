// How a finger opens and closes Control Center.
//
// Opening: the home screen keeps a system-gesture window above every other
// (SBSystemGestureWindow) over the top-right edge of the screen, the right
// third of the status bar's strip, that takes a touch there while Control
// Center is closed. Its edge pan (SBScreenEdgePanGestureRecognizer) presents
// Control Center as soon as the finger moves down from there.
//
// Closing: on the overlay's view, a pan that ends more than 40 points above
// where it began, or a tap outside every module, dismisses it. A slider's own
// pan comes first, since it lies nearer the finger.
#include <cmath>

#include "ControlCenter.h"
#include "ControlCenterParts.h"
#include "ControlCenterViews.h"
#include "HomeViews.h"
#include "UIGestureRecognizer.h"
#include "UIKit.h"
#include "Values.h"

namespace controlcenter {

using namespace rt;

namespace {

constexpr double kGestureWindowLevel = 1200;  // above Control Center's own window
constexpr double kEdgeShare = 1.0 / 3;         // of the screen's width, at the right
constexpr double kDismissingRise = 40;         // points

id alloc(const char* cls) { return send<id>(lookUpClass(cls), "alloc"_sel); }

id makeRecognizer(const char* cls, id target, const char* action) {
    return autorelease(send<id>(alloc(cls), "initWithTarget:action:"_sel, target, selector(action)));
}

CGPoint translationOf(id recognizer) { return send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(nullptr)); }

// ---- opening ---------------------------------------------------------------------------------

CGRect openingEdge() {
    double width = screenBounds().size.width;
    return CGRectMake(width * (1 - kEdgeShare), 0, width * kEdgeShare, statusBarHeight());
}

id hitGestureWindow(ui::UIWindow* self, SEL, CGPoint p, id) {
    if (controlCenterPresented() || !send<bool>(self, "pointInside:withEvent:"_sel, p, static_cast<id>(nullptr))) return nullptr;
    return self;
}

// Down and more down than sideways: Control Center comes.
void edgePanned(ui::UIWindow*, SEL, id recognizer) {
    long state = send<long>(recognizer, "state"_sel);
    CGPoint moved = translationOf(recognizer);
    if ((state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged) && moved.y > std::abs(moved.x))
        presentControlCenter();
}

Ref<ui::UIWindow>& gestureWindow() {
    static auto* kept = new Ref<ui::UIWindow>;
    return *kept;
}

// ---- closing ------------------------------------------------------------------------------------

// Whether a point of the window lies on one of the modules.
bool onAModule(CCUIModularControlCenterOverlayViewController* overlay, CGPoint inWindow) {
    for (auto& module : overlay->collectionView->modules) {
        CGRect frame = ui::convertRect(module->bounds(), module, nullptr);
        if (CGRectContainsPoint(frame, inWindow)) return true;
    }
    return false;
}

bool overlayMayBegin(CCUIModularControlCenterOverlayViewController* self, SEL, id recognizer) {
    if (!isKindOf(recognizer, lookUpClass("UITapGestureRecognizer"))) return true;
    return !onAModule(self, static_cast<ui::UIGestureRecognizer*>(recognizer)->location);
}

void overlayTapped(CCUIModularControlCenterOverlayViewController*, SEL, id) { dismissControlCenter(); }

void overlayPanned(CCUIModularControlCenterOverlayViewController*, SEL, id recognizer) {
    if (send<long>(recognizer, "state"_sel) == UIGestureRecognizerStateEnded && translationOf(recognizer).y < -kDismissingRise)
        dismissControlCenter();
}

}  // namespace

void addDismissingGestures(id overlayController) {
    id view = send<id>(overlayController, "view"_sel);
    id tap = makeRecognizer("UITapGestureRecognizer", overlayController, "_dismissalTapped:");
    send(tap, "setDelegate:"_sel, overlayController);
    send(view, "addGestureRecognizer:"_sel, tap);
    send(view, "addGestureRecognizer:"_sel, makeRecognizer("UIPanGestureRecognizer", overlayController, "_dismissalPanned:"));
}

void armPresentationGesture() {
    if (gestureWindow()) return;
    AutoreleasePool pool;
    id window = autorelease(send<id>(alloc("SBSystemGestureWindow"), "initWithFrame:"_sel, openingEdge()));
    gestureWindow() = static_cast<ui::UIWindow*>(window);
    send(window, "setWindowLevel:"_sel, kGestureWindowLevel);
    send(window, "addGestureRecognizer:"_sel, makeRecognizer("SBScreenEdgePanGestureRecognizer", window, "_edgePanned:"));
    send(window, "setHidden:"_sel, false);
}

bool opensFrom(id window) { return window && window == gestureWindow().get(); }

void registerGestures() {
    ClassDef<ui::UIWindow>("SBSystemGestureWindow", "UIWindow")
        .method<hitGestureWindow>("hitTest:withEvent:")
        .method<edgePanned>("_edgePanned:");
    ClassDef<ui::UIGestureRecognizer>("SBScreenEdgePanGestureRecognizer", "UIPanGestureRecognizer");
    ClassDef<CCUIModularControlCenterOverlayViewController>(lookUpClass("CCUIModularControlCenterOverlayViewController"))
        .method<overlayMayBegin>("gestureRecognizerShouldBegin:")
        .method<overlayTapped>("_dismissalTapped:")
        .method<overlayPanned>("_dismissalPanned:");
}

}  // namespace controlcenter
