// One finger on the screen, from touch-down through moves to touch-up, as
// the device delivers it: the topmost window's hit test finds the view; then
// the recognisers on that view and its ancestors, the scroll views and the
// controls under the finger decide what the touch was. A press-and-hold
// recogniser begins on the device clock once its minimum duration passes
// without the finger moving; a finger that moves past the slop becomes a pan
// (of a pan recogniser, a scroll view, a slider); one that lifts without
// either is a tap, a double tap when it follows another closely.
#include <algorithm>
#include <cmath>

#include "RunLoop.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "UIViewController.h"

namespace ui {

using namespace rt;

namespace {

constexpr double kSlop = 10;               // points a finger may wander and still tap or hold
constexpr double kDoubleTapInterval = 0.35;  // seconds between the taps of a double tap
constexpr double kDoubleTapDistance = 40;
constexpr double kSlideCompletes = 0.8;  // of an action slider's track

Class cls(const char* name) { return lookUpClass(name); }

struct Finger {
    bool down = false;
    unsigned long generation = 0;  // tells a hold timer whether its touch is still the one down
    CGPoint start{}, last{};
    double lastTime = 0;
    Ref<UIView> hit;
    Ref<UIGestureRecognizer> hold;  // waiting, or begun when holding
    bool holding = false;
    unsigned long holdTimer = 0;
    bool moved = false;
    // What follows a moving finger: at most one of these.
    Ref<UIGestureRecognizer> pan;
    Ref<UIScrollView> scroll;
    CGPoint scrollStart{};
    bool horizontal = true;
    Ref<UIControl> slider;  // a UISlider or an action slider
};

struct LastTap {
    CGPoint at{};
    double time = -1e9;
    unsigned long count = 0;
};

Finger& finger() {
    static auto* f = new Finger;
    return *f;
}
LastTap& lastTap() {
    static auto* t = new LastTap;
    return *t;
}

std::vector<TouchEffect>& effects() {
    static auto* e = new std::vector<TouchEffect>;
    return *e;
}

double distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool mayBegin(UIView* view, UIGestureRecognizer* r) {
    if (!r->enabled) return false;
    if (!send<bool>(view, "gestureRecognizerShouldBegin:"_sel, static_cast<id>(r))) return false;
    id delegate = r->delegate.get();
    SEL ask = "gestureRecognizerShouldBegin:"_sel;
    return !delegate || !respondsTo(delegate, ask) || send<bool>(delegate, ask, static_cast<id>(r));
}

// The first recogniser of that kind on the view or an ancestor that may begin.
UIGestureRecognizer* recognizerAbove(UIView* view, const char* kind) {
    Class c = cls(kind);
    for (UIView* v = view; v; v = v->superview)
        for (auto& r : std::vector<Ref<UIGestureRecognizer>>(v->gestureRecognizers))
            if (isKindOf(r.get(), c) && mayBegin(v, r)) return r;
    return nullptr;
}

void tell(UIGestureRecognizer* r, long state) {
    Ref<UIGestureRecognizer> keep(r);
    r->state = state;
    r->fire();
    if (state >= UIGestureRecognizerStateEnded) r->state = UIGestureRecognizerStatePossible;
}

// Visible windows, the one in front first: by level, then the newest.
std::vector<UIWindow*> windowsInFront() {
    std::vector<UIWindow*> shown;
    for (id w : windows())
        if (!send<bool>(w, "isHidden"_sel)) shown.push_back(static_cast<UIWindow*>(w));
    std::stable_sort(shown.begin(), shown.end(), [](UIWindow* a, UIWindow* b) { return a->windowLevel < b->windowLevel; });
    std::reverse(shown.begin(), shown.end());
    return shown;
}

bool scrollsAlong(UIScrollView* s, bool horizontal) {
    if (!s->scrollEnabled) return false;
    CGSize b = s->bounds().size;
    return horizontal ? s->contentSize.width > b.width : s->contentSize.height > b.height;
}

// The slider a moving finger drags, when the touch began on one.
UIControl* sliderAbove(UIView* view) {
    for (UIView* v = view; v; v = v->superview)
        if ((isKindOf(v, cls("UISlider")) || isKindOf(v, cls("_UIActionSlider"))) && static_cast<UIControl*>(v)->enabled)
            return static_cast<UIControl*>(v);
    return nullptr;
}

// A UISlider takes the value under the finger.
void slideTo(UIControl* slider, CGPoint inWindow, unsigned long events) {
    if (!isKindOf(slider, cls("UISlider"))) return;
    CGPoint p = convertPoint(inWindow, nullptr, slider);
    double width = slider->bounds().size.width;
    if (width <= 0) return;
    float low = send<float>(slider, "minimumValue"_sel), high = send<float>(slider, "maximumValue"_sel);
    float value = low + float(std::clamp(p.x / width, 0.0, 1.0)) * (high - low);
    Ref<UIControl> keep(slider);
    send(slider, "setValue:"_sel, value);
    slider->sendActions(events);
}

// Once past the slop: the first of a drag of a slider, a pan recogniser or a
// scroll view that can move that way, from the touched view up, follows.
void beginPan(Finger& f, CGPoint p) {
    f.horizontal = std::abs(p.x - f.start.x) >= std::abs(p.y - f.start.y);
    if (UIControl* s = sliderAbove(f.hit); s && f.horizontal) {
        f.slider = s;
        return;
    }
    Class panClass = cls("UIPanGestureRecognizer");
    for (UIView* v = f.hit; v; v = v->superview) {
        for (auto& r : std::vector<Ref<UIGestureRecognizer>>(v->gestureRecognizers)) {
            if (!isKindOf(r.get(), panClass)) continue;
            r->translation = {p.x - f.start.x, p.y - f.start.y};  // asked before it begins, as it is on the device
            if (!mayBegin(v, r)) continue;
            f.pan = r;
            tell(f.pan, UIGestureRecognizerStateBegan);
            return;
        }
        if (isKindOf(v, cls("UIScrollView")) && scrollsAlong(static_cast<UIScrollView*>(v), f.horizontal)) {
            f.scroll = static_cast<UIScrollView*>(v);
            f.scrollStart = send<CGPoint>(v, "contentOffset"_sel);
            return;
        }
    }
}

// The offset a scroll view follows the finger to, along its one axis.
CGPoint followed(const Finger& f, CGPoint p) {
    CGPoint offset = f.scrollStart;
    if (f.horizontal) offset.x -= p.x - f.start.x;
    else offset.y -= p.y - f.start.y;
    return offset;
}

// Where a scroll view comes to rest once let go: inside its content, on a
// whole page when it pages (the next one when the drag went a fifth of the way).
CGPoint restingOffset(UIScrollView* s, CGPoint from, CGPoint offset, bool horizontal) {
    CGSize b = s->bounds().size;
    double page = horizontal ? b.width : b.height;
    double extent = horizontal ? s->contentSize.width : s->contentSize.height;
    double at = horizontal ? offset.x : offset.y, began = horizontal ? from.x : from.y;
    double last = std::max(0.0, extent - page);
    if (s->pagingEnabled && page > 0) {
        double startPage = std::round(began / page), moved = (at - began) / page;
        double target = startPage + (std::abs(moved) >= 0.2 ? (moved > 0 ? 1 : -1) : 0);
        at = target * page;
    }
    at = std::clamp(at, 0.0, last);
    return horizontal ? CGPoint{at, offset.y} : CGPoint{offset.x, at};
}

void moveTo(Finger& f, CGPoint p, double elapsed) {
    if (f.holding) {
        f.hold->location = p;
        tell(f.hold, UIGestureRecognizerStateChanged);
        return;
    }
    if (f.pan) {
        f.pan->location = p;
        f.pan->translation = {p.x - f.start.x, p.y - f.start.y};
        if (elapsed > 0) f.pan->velocity = {(p.x - f.last.x) / elapsed, (p.y - f.last.y) / elapsed};
        tell(f.pan, UIGestureRecognizerStateChanged);
    } else if (f.scroll) {
        send(f.scroll.get(), "setContentOffset:"_sel, followed(f, p));
    } else if (f.slider) {
        slideTo(f.slider, p, UIControlEventValueChanged);
    }
}

void endPan(Finger& f, CGPoint p) {
    if (f.pan) {
        f.pan->location = p;
        f.pan->translation = {p.x - f.start.x, p.y - f.start.y};
        tell(f.pan, UIGestureRecognizerStateEnded);
    } else if (f.scroll) {
        UIScrollView* s = f.scroll;
        send(s, "setContentOffset:"_sel, restingOffset(s, f.scrollStart, followed(f, p), f.horizontal));
        noteTouchEffect({"scroll", className(classOf(s)), "", {}});
        id delegate = s->delegate.get();
        SEL ended = "scrollViewDidEndDragging:willDecelerate:"_sel;
        if (delegate && respondsTo(delegate, ended)) send(delegate, ended, static_cast<id>(s), false);
    } else if (f.slider && isKindOf(f.slider.get(), cls("_UIActionSlider"))) {
        double track = f.slider->bounds().size.width;
        if (track > 0 && (p.x - f.start.x) >= kSlideCompletes * (track - f.slider->bounds().size.height))
            completeActionSlide(f.slider);
    } else if (f.slider) {
        slideTo(f.slider, p, UIControlEventValueChanged);
    }
}

// A segmented control picks the segment under the finger.
bool pickSegment(UIView* hit, CGPoint inWindow) {
    for (UIView* v = hit; v; v = v->superview) {
        if (!isKindOf(v, cls("UISegmentedControl"))) continue;
        auto* control = static_cast<UIControl*>(v);
        long segments = send<long>(v, "numberOfSegments"_sel);
        double width = v->bounds().size.width;
        if (!control->enabled || segments <= 0 || width <= 0) return false;
        CGPoint p = convertPoint(inWindow, nullptr, v);
        long index = std::clamp(long(p.x / (width / double(segments))), 0L, segments - 1);
        Ref<UIControl> keep(control);
        send(v, "setSelectedSegmentIndex:"_sel, index);
        control->sendActions(UIControlEventValueChanged);
        return true;
    }
    return false;
}

void tapAt(Finger& f, CGPoint p) {
    LastTap& last = lastTap();
    double now = ns::deviceNow();
    bool second = now - last.time <= kDoubleTapInterval && distance(last.at, p) <= kDoubleTapDistance && last.count == 1;
    last = {p, now, second ? 2ul : 1ul};
    if (UIControl* s = sliderAbove(f.hit); s && isKindOf(s, cls("UISlider"))) return slideTo(s, p, UIControlEventValueChanged);
    if (pickSegment(f.hit, p)) return;
    if (isKindOf(f.hit.get(), cls("UINavigationBar")) &&
        tapNavigationBar(static_cast<UINavigationBar*>(f.hit.get()), convertPoint(p, nullptr, f.hit)))
        return;
    for (UIView* v = f.hit; v; v = v->superview)
        for (auto& r : v->gestureRecognizers) r->location = p;
    if (second && simulateTap(f.hit, 2)) return;
    simulateTap(f.hit, 1);
}

void startHoldTimer(Finger& f) {
    auto* hold = static_cast<UILongPressGestureRecognizer*>(recognizerAbove(f.hit, "UILongPressGestureRecognizer"));
    if (!hold) return;
    f.hold = hold;
    unsigned long generation = f.generation;
    f.holdTimer = ns::scheduleAfter(hold->minimumPressDuration, [generation] {
        Finger& now = finger();
        if (!now.down || now.generation != generation || now.moved || !now.hold) return;
        AutoreleasePool pool;
        now.holding = true;
        now.hold->location = now.last;
        tell(now.hold, UIGestureRecognizerStateBegan);
    });
}

void lift(Finger& f) {
    if (f.holdTimer) ns::cancelScheduled(f.holdTimer);
    unsigned long generation = f.generation;
    f = Finger{};
    f.generation = generation;
}

}  // namespace

std::string deliverTouch(TouchPhase phase, CGPoint p) {
    AutoreleasePool pool;
    Finger& f = finger();
    double now = ns::deviceNow();
    if (phase == TouchPhase::down) {
        if (f.down) return "a finger is already down; lift it first";
        lift(f);
        ++f.generation;
        f.down = true;
        f.start = f.last = p;
        f.lastTime = now;
        effects().clear();
        f.hit = asView(hitTestScreen(p));
        if (f.hit) startHoldTimer(f);
        return "";
    }
    if (!f.down) return phase == TouchPhase::up ? "a touch-up with no touch down" : "a touch move with no touch down";
    if (!f.hit) {
        if (phase == TouchPhase::up) lift(f);
        return "";
    }
    Ref<UIView> keep = f.hit;
    if (!f.moved && !f.holding && distance(p, f.start) > kSlop) {
        f.moved = true;
        beginPan(f, p);
    }
    if (f.moved || f.holding) moveTo(f, p, now - f.lastTime);
    f.last = p;
    f.lastTime = now;
    if (phase == TouchPhase::moved) return "";
    if (f.holding) tell(f.hold, UIGestureRecognizerStateEnded);
    else if (f.moved) endPan(f, p);
    else tapAt(f, p);
    lift(f);
    return "";
}

bool touchIsDown() { return finger().down; }

id hitTestScreen(CGPoint p) {
    for (UIWindow* w : windowsInFront()) {
        CGRect frame = w->frame();
        if (id hit = send<id>(w, "hitTest:withEvent:"_sel, CGPoint{p.x - frame.origin.x, p.y - frame.origin.y},
                              static_cast<id>(nullptr)))
            return hit;
    }
    return nullptr;
}

const std::vector<TouchEffect>& touchEffects() { return effects(); }

// Only while a finger is on the screen; a control that goes on sending the
// same actions as it is dragged counts once.
void noteTouchEffect(TouchEffect effect) {
    if (!finger().down) return;
    std::vector<TouchEffect>& all = effects();
    auto same = [&](const TouchEffect& e) {
        return e.kind == effect.kind && e.className == effect.className && e.detail == effect.detail && e.actions == effect.actions;
    };
    if (!all.empty() && same(all.back())) return;
    all.push_back(std::move(effect));
}

}  // namespace ui
