// Gesture recognisers and simulated taps, animations on the device clock,
// and appearance proxies.
#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "Block.h"
#include "RunLoop.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

UIGestureRecognizer* asRecognizer(id object) {
    static Class c = nullptr;
    if (!c) c = cls("UIGestureRecognizer");
    return isKindOf(object, c) ? static_cast<UIGestureRecognizer*>(object) : nullptr;
}

// ---- recognisers -------------------------------------------------------------------

id initWithTarget(UIGestureRecognizer* self, SEL, id target, SEL action) {
    if (action) self->targets.push_back({Weak<>(target), action});
    return self;
}
void addRecognizerTarget(UIGestureRecognizer* self, SEL, id target, SEL action) {
    self->targets.push_back({Weak<>(target), action});
}
// A null target or action matches all: null for both clears the list, null for the action alone
// drops every action of that target. All matching entries go, since addTarget:action: does not
// look for duplicates.
void removeRecognizerTarget(UIGestureRecognizer* self, SEL, id target, SEL action) {
    std::erase_if(self->targets, [&](const UIGestureRecognizer::Target& t) {
        return (!target || t.target.get() == target) && (!action || t.action == action);
    });
}
id recognizerView(UIGestureRecognizer* self, SEL) { return self->view.target(); }
long recognizerState(UIGestureRecognizer* self, SEL) { return self->state; }
bool recognizerEnabled(UIGestureRecognizer* self, SEL) { return self->enabled; }
void setRecognizerEnabled(UIGestureRecognizer* self, SEL, bool e) { self->enabled = e; }
id recognizerDelegate(UIGestureRecognizer* self, SEL) { return self->delegate.get(); }
void setRecognizerDelegate(UIGestureRecognizer* self, SEL, id d) { self->delegate = d; }
unsigned long tapsRequired(UITapGestureRecognizer* self, SEL) { return self->numberOfTapsRequired; }
void setTapsRequired(UITapGestureRecognizer* self, SEL, unsigned long n) { self->numberOfTapsRequired = n; }
unsigned long touchesRequired(UITapGestureRecognizer* self, SEL) { return self->numberOfTouchesRequired; }
double minimumPressDuration(UILongPressGestureRecognizer* self, SEL) { return self->minimumPressDuration; }
void setMinimumPressDuration(UILongPressGestureRecognizer* self, SEL, double d) { self->minimumPressDuration = d; }
// Points are kept in the window's coordinates; a view asks in its own.
CGPoint inViewOf(UIGestureRecognizer* self, CGPoint p, id view) {
    UIView* in = asView(view);
    // The window is the space the stored location is in. With no view asked for, the point goes
    // back in window coordinates.
    UIView* from = self->view.get() ? static_cast<UIView*>(self->view.get()->window()) : nullptr;
    return in ? convertPoint(p, from, in) : p;
}
CGPoint locationInView(UIGestureRecognizer* self, SEL, id view) { return inViewOf(self, self->location, view); }
CGPoint translationInView(UIGestureRecognizer* self, SEL, id) { return self->translation; }
void setTranslationInView(UIGestureRecognizer* self, SEL, CGPoint t, id) { self->translation = t; }
CGPoint velocityInView(UIGestureRecognizer* self, SEL, id) { return self->velocity; }
void setTouchesRequired(UITapGestureRecognizer* self, SEL, unsigned long n) { self->numberOfTouchesRequired = n; }

// A recogniser belongs to one view at a time, so it leaves the old view's list before joining this
// one; adding it where it already is changes nothing.
void addGestureRecognizer(UIView* self, SEL, id recognizer) {
    UIGestureRecognizer* r = asRecognizer(recognizer);
    if (!r || r->view.get() == self) return;
    // The old view's list may hold the last reference; without this one, the erase below could
    // free r before it is pushed.
    Ref<UIGestureRecognizer> keep(r);
    if (UIView* old = r->view.get())
        std::erase_if(old->gestureRecognizers, [r](const Ref<UIGestureRecognizer>& k) { return k.get() == r; });
    self->gestureRecognizers.push_back(keep);
    r->view = self;
}
void removeGestureRecognizer(UIView* self, SEL, id recognizer) {
    UIGestureRecognizer* r = asRecognizer(recognizer);
    if (!r || r->view.get() != self) return;
    Ref<UIGestureRecognizer> keep(r);
    std::erase_if(self->gestureRecognizers, [r](const Ref<UIGestureRecognizer>& k) { return k.get() == r; });
    r->view = nullptr;
}
id gestureRecognizers(UIView* self, SEL) {
    std::vector<Ref<>> items(self->gestureRecognizers.begin(), self->gestureRecognizers.end());
    return ns::makeArray(std::move(items));
}
bool shouldBegin(UIView*, SEL, id) { return true; }

// Whether a tap recogniser on a view takes a tap of that many touches-down.
bool takesTap(UIView* view, UIGestureRecognizer* r, unsigned long taps) {
    // The count has to match exactly: a recogniser wanting 2 taps ignores a tap of 1 and one of 3.
    // The view and then the delegate are asked only after that, and either can refuse; a missing
    // delegate, or one without the method, counts as consent.
    if (!r->enabled || !isKindOf(r, cls("UITapGestureRecognizer"))) return false;
    if (static_cast<UITapGestureRecognizer*>(r)->numberOfTapsRequired != taps) return false;
    if (!send<bool>(view, "gestureRecognizerShouldBegin:"_sel, static_cast<id>(r))) return false;
    id delegate = r->delegate.get();
    SEL ask = "gestureRecognizerShouldBegin:"_sel;
    return !delegate || !respondsTo(delegate, ask) || send<bool>(delegate, ask, static_cast<id>(r));
}

// A view that takes text (a text field, a search bar) becomes the first
// responder when tapped, and the keyboard comes up.
bool editsOnTap(UIView* view) {
    return send<bool>(view, "canBecomeFirstResponder"_sel) && send<bool>(view, "becomeFirstResponder"_sel);
}

// A control under the tap acts: a switch flips, every control reports the touch.
bool controlTakesTap(UIView* view) {
    if (!isKindOf(view, cls("UIControl"))) return false;
    auto* control = static_cast<UIControl*>(view);
    if (!control->enabled) return false;
    // The actions run outside code that may remove the control, which is still used after the
    // first of them.
    Ref<UIControl> keep(control);
    if (isKindOf(control, cls("UISwitch"))) {
        // The switch changes before the event goes out, so a handler reading it finds the new
        // state. Value changed comes before touch up inside.
        send(control, "setOn:animated:"_sel, !static_cast<UISwitch*>(control)->on, true);
        control->sendActions(UIControlEventValueChanged);
    }
    control->sendActions(UIControlEventTouchUpInside);
    return true;
}

// ---- animations ----------------------------------------------------------------------

bool animationsEnabled = true;

// The new values take effect at once; the completion runs on the device
// clock when the animation would have ended.
void animate(double delay, double duration, BlockObject* animations, BlockObject* completion) {
    callBlock<void>(animations);
    if (!completion) return;
    Ref<BlockObject> done(completion);
    // The captured reference keeps the block alive until the clock gets there. Negative times
    // count as 0, so delay 0.5 and duration 0.3 give 0.8, while delay -1 gives 0.3. Even a total
    // of 0 is scheduled rather than called here. The block is told true, as for an animation that
    // finished.
    ns::scheduleAfter(std::max(0.0, delay) + std::max(0.0, duration), [done] { callBlock<void>(done.get(), true); });
}

// The selectors name the duration first while animate takes the delay first, so these wrappers
// reorder them. Options, damping and velocity are accepted without effect, as no in-between values
// are made.
void animateWithDuration(double d, BlockObject* a) { animate(0, d, a, nullptr); }
void animateWithCompletion(double d, BlockObject* a, BlockObject* c) { animate(0, d, a, c); }
void animateWithDelay(double d, double delay, unsigned long, BlockObject* a, BlockObject* c) { animate(delay, d, a, c); }
void animateWithSpring(double d, double delay, double, double, unsigned long, BlockObject* a, BlockObject* c) {
    animate(delay, d, a, c);
}
void transitionWithView(id, double d, unsigned long, BlockObject* a, BlockObject* c) { animate(0, d, a, c); }
void performWithoutAnimation(BlockObject* a) { callBlock<void>(a); }
bool areAnimationsEnabled() { return animationsEnabled; }
void setAnimationsEnabled(bool e) { animationsEnabled = e; }

// ---- appearance proxies ------------------------------------------------------------------

// What a class's appearance proxy was told, for instances inside the given
// containers (innermost first; none: everywhere).
struct UIAppearance : Object {
    Class target = nullptr;
    std::vector<Class> containers;
    // Keyed by getter name, such as "onTintColor". Null is not stored: setting it erases the key.
    std::unordered_map<std::string, Ref<>> values;
};

std::vector<Ref<UIAppearance>>& proxies() {
    static auto* all = new std::vector<Ref<UIAppearance>>;
    return *all;
}

// The same class and the same containers, in the same order, give the same proxy, so settings made
// in separate calls gather in one place.
id proxyFor(Class target, std::vector<Class> containers) {
    for (auto& p : proxies())
        if (p->target == target && p->containers == containers) return p;
    Ref<UIAppearance> p = Ref<UIAppearance>::adopt(static_cast<UIAppearance*>(allocInstance(cls("_UIAppearance"))));
    p->target = target;
    p->containers = std::move(containers);
    proxies().push_back(p);
    return p;
}

// self is the class the message was sent to, so [UISwitch appearance], though defined on UIView,
// targets UISwitch and not UIView.
id appearance(ClassObject* self, SEL) { return proxyFor(self, {}); }
id appearanceWhenContained(ClassObject* self, SEL, id classes) {
    std::vector<Class> containers;
    // An argument that is not an array leaves containers empty, which means everywhere. An item is
    // a class when its own isa is a metaclass; others are skipped.
    if (ns::isArray(classes))
        for (auto& item : static_cast<ns::NSArray*>(classes)->items)
            if (item && item->isa->isMetaclass) containers.push_back(static_cast<Class>(item.get()));
    return proxyFor(self, std::move(containers));
}

// "setOnTintColor:" keeps a value for "onTintColor".
std::string propertyOfSetter(SEL setter) {
    std::string name = selectorName(setter);
    // Cuts "set" in front and ":" at the end: of the 15 characters in "setOnTintColor:", the 11
    // from position 3 are kept. The proxy registers only setters of that shape.
    name = name.substr(3, name.size() - 4);
    if (!name.empty()) name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}
void proxySet(UIAppearance* self, SEL cmd, id value) {
    std::string property = propertyOfSetter(cmd);
    if (value) self->values[property] = value;
    else self->values.erase(property);
}
id proxyGet(UIAppearance* self, SEL cmd) {
    auto it = self->values.find(selectorName(cmd));
    return it == self->values.end() ? nullptr : it->second.get();
}

// Containers match innermost first, going up through views and the
// controllers whose views they are.
bool contained(UIView* view, const std::vector<Class>& containers) {
    // next counts the containers matched so far. One view can match one at most, and views that
    // match none are passed over, so {A, B} needs an A with a B somewhere further out. The search
    // starts at the superview, so the view is not its own container; an empty list matches at
    // once.
    size_t next = 0;
    for (UIView* v = view->superview; v && next < containers.size(); v = v->superview) {
        UIViewController* vc = v->viewController.get();
        if (isKindOf(v, containers[next]) || (vc && isKindOf(vc, containers[next]))) ++next;
    }
    return next == containers.size();
}

int classDepth(Class c) {
    int depth = 0;
    for (; c; c = c->superclass) ++depth;
    return depth;
}

}  // namespace

void UIGestureRecognizer::fire() {
    Ref<UIGestureRecognizer> keep(this);
    auto snapshot = targets;
    if (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded) {
        std::vector<std::string> sent;
        for (auto& t : snapshot)
            if (t.target) sent.push_back(selectorName(t.action));
        noteTouchEffect({"gesture", className(classOf(this)), state == UIGestureRecognizerStateBegan ? "began" : "ended", sent});
    }
    for (auto& t : snapshot) sendAction(t.target.get(), t.action, this);
}

bool simulateTap(id target, unsigned long taps) {
    AutoreleasePool pool;
    for (Ref<UIView> v = asView(target); v; v = v->superview) {
        for (auto& r : std::vector<Ref<UIGestureRecognizer>>(v->gestureRecognizers)) {
            if (!takesTap(v, r, taps)) continue;
            r->state = UIGestureRecognizerStateEnded;
            r->fire();
            r->state = 0;
            return true;
        }
        if (taps == 1 && (editsOnTap(v) || controlTakesTap(v))) return true;
    }
    return false;
}

bool simulateTapAt(id window, CGPoint point, unsigned long taps) {
    AutoreleasePool pool;
    id hit = send<id>(window, "hitTest:withEvent:"_sel, point, static_cast<id>(nullptr));
    return hit && simulateTap(hit, taps);
}

id appearanceValue(UIView* view, const std::string& property) {
    if (proxies().empty()) return nullptr;
    UIAppearance* best = nullptr;
    // Pairs compare the container count first and class depth second: one container around UIView
    // outranks none around UISwitch. On a tie the proxy made earlier stays, as the test is
    // strictly greater.
    auto rank = [](UIAppearance* p) { return std::pair(p->containers.size(), classDepth(p->target)); };
    for (auto& p : proxies()) {
        if (!p->values.count(property) || !isKindOf(view, p->target) || !contained(view, p->containers)) continue;
        if (!best || rank(p) > rank(best)) best = p;
    }
    return best ? best->values[property].get() : nullptr;
}

void registerGestures() {
    // Order matters: the superclass has to exist before the classes naming it. The pan recogniser
    // needs no storage of its own and so reuses the base struct.
    ClassDef<UIGestureRecognizer>("UIGestureRecognizer", "NSObject")
        .method<initWithTarget>("initWithTarget:action:")
        .method<addRecognizerTarget>("addTarget:action:")
        .method<removeRecognizerTarget>("removeTarget:action:")
        .method<recognizerView>("view")
        .method<recognizerState>("state")
        .method<recognizerEnabled>("isEnabled")
        .method<setRecognizerEnabled>("setEnabled:")
        .method<recognizerDelegate>("delegate")
        .method<setRecognizerDelegate>("setDelegate:")
        .method<locationInView>("locationInView:");
    ClassDef<UITapGestureRecognizer>("UITapGestureRecognizer", "UIGestureRecognizer")
        .method<tapsRequired>("numberOfTapsRequired")
        .method<setTapsRequired>("setNumberOfTapsRequired:")
        .method<touchesRequired>("numberOfTouchesRequired")
        .method<setTouchesRequired>("setNumberOfTouchesRequired:");
    ClassDef<UILongPressGestureRecognizer>("UILongPressGestureRecognizer", "UIGestureRecognizer")
        .method<minimumPressDuration>("minimumPressDuration")
        .method<setMinimumPressDuration>("setMinimumPressDuration:");
    ClassDef<UIGestureRecognizer>("UIPanGestureRecognizer", "UIGestureRecognizer")
        .method<translationInView>("translationInView:")
        .method<setTranslationInView>("setTranslation:inView:")
        .method<velocityInView>("velocityInView:");

    ClassDef<UIView>(cls("UIView"))
        .method<addGestureRecognizer>("addGestureRecognizer:")
        .method<removeGestureRecognizer>("removeGestureRecognizer:")
        .method<gestureRecognizers>("gestureRecognizers")
        .method<shouldBegin>("gestureRecognizerShouldBegin:")
        .classMethod<animateWithDuration>("animateWithDuration:animations:")
        .classMethod<animateWithCompletion>("animateWithDuration:animations:completion:")
        .classMethod<animateWithDelay>("animateWithDuration:delay:options:animations:completion:")
        .classMethod<animateWithSpring>(
            "animateWithDuration:delay:usingSpringWithDamping:initialSpringVelocity:options:animations:completion:")
        .classMethod<transitionWithView>("transitionWithView:duration:options:animations:completion:")
        .classMethod<performWithoutAnimation>("performWithoutAnimation:")
        .classMethod<areAnimationsEnabled>("areAnimationsEnabled")
        .classMethod<setAnimationsEnabled>("setAnimationsEnabled:");
}

void registerAppearance() {
    // Has to be registered before proxyFor makes its first instance.
    auto proxy = ClassDef<UIAppearance>("_UIAppearance", "NSObject");
    for (const char* property : {"onTintColor", "thumbTintColor", "tintColor", "backgroundColor", "textColor",
                                 "barTintColor", "font"}) {
        // "onTintColor" becomes "setOnTintColor:", the form propertyOfSetter undoes. Both
        // accessors work from the selector they are called by, so a further object-valued property
        // needs just its name in the list.
        std::string setter = std::string("set") + char(std::toupper(property[0])) + (property + 1) + ":";
        proxy.method<proxyGet>(property);
        proxy.method<proxySet>(setter.c_str());
    }
    ClassDef<UIView>(cls("UIView"))
        .classMethod<appearance>("appearance")
        .classMethod<appearanceWhenContained>("appearanceWhenContainedInInstancesOfClasses:");
}

}  // namespace ui
