// UIView, UIWindow and UIScreen: geometry kept in the layer, the view tree
// with its window notifications, layout passes, coordinate conversion and
// hit-testing.
#include "UIView.h"

#include <algorithm>
#include <cstdio>

#include "Device.h"
#include "NSLayoutConstraint.h"
#include "RunLoop.h"
#include "UIKitPlatform.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Keeps a tree of views and a matching tree of layers, and answers the messages sent to views,
// windows and the screen. The free functions are message implementations that registerViews binds
// to selectors; many only forward to the C++ members further down. Position, size, hidden state
// and opacity live in the layer, the subview list and superview link in the view. insertSubview
// and removeFromSuperview change both trees together and send the move notices around the change.
// setNeedsLayout marks a view and, inside a window, schedules layoutWindows, which walks down
// through layoutSubtree.
std::vector<Ref<UIView>> snapshot(const std::vector<Ref<UIView>>& views) { return views; }

// An override of willMoveToWindow: may change the tree, so the view is held and the loop runs over
// a copy of its subviews; changing the live list would invalidate the iterator.
void sendWillMoveToWindow(UIView* view, UIWindow* window) {
    Ref<UIView> keep(view);
    send(view, "willMoveToWindow:"_sel, static_cast<id>(window));
    for (auto& sub : snapshot(view->subviews)) sendWillMoveToWindow(sub, window);
}

// Parents first, as the device tells a tree that joined or left a window.
void sendDidMoveToWindow(UIView* view) {
    Ref<UIView> keep(view);
    send(view, "didMoveToWindow"_sel);
    for (auto& sub : snapshot(view->subviews)) sendDidMoveToWindow(sub);
}

// The caller must make sure there is a superview and hold its own reference: the parent's list may
// own the last one, and the view is still used after it is erased from there.
void detachFromSuperview(UIView* view) {
    UIView* parent = view->superview;
    dropConstraintsLeaving(view);
    std::erase_if(parent->subviews, [view](const Ref<UIView>& v) { return v.get() == view; });
    view->layer().removeFromSuperlayer();
    view->superview = nullptr;
    parent->setNeedsLayout();
}

// Layout of windows happens once per run-loop turn, however often it is asked for.
void scheduleWindowLayout() {
    static bool pending = false;
    if (pending) return;
    pending = true;
    ns::scheduleAfter(0, [] {
        // Cleared before the pass, so that a setNeedsLayout made during layout can schedule
        // another turn instead of being swallowed.
        pending = false;
        layoutWindows();
    });
}

// The distance from a view's origin to its tree's root, and that root.
CGPoint offsetToRoot(UIView* view, UIView** root) {
    // Each step turns a point of v into a point of its superview. A frame origin of (10, 20) with
    // a bounds origin of (0, 50) adds (10, -30). The root's own frame and bounds are not counted,
    // so the result is in the root's coordinates.
    CGPoint offset{0, 0};
    UIView* v = view;
    while (v && v->superview) {
        CGRect f = v->frame(), b = v->bounds();
        offset.x += f.origin.x - b.origin.x;
        offset.y += f.origin.y - b.origin.y;
        v = v->superview;
    }
    if (root) *root = v;
    return offset;
}

// Allocated once and never freed, so it can still be used while static objects are being destroyed
// at process exit.
Weak<UIWindow>& keyWindowRef() {
    static auto* key = new Weak<UIWindow>;
    return *key;
}

bool parallaxEffectsEnabled = true;

// ---- UIView methods ------------------------------------------------------------

id initWithFrame(UIView* self, SEL, CGRect frame) {
    send(self, "setFrame:"_sel, frame);
    return self;
}
// Goes through initWithFrame: by message, so a subclass that overrides only that one is set up by
// a plain init too.
id initView(UIView* self, SEL) { return send<id>(self, "initWithFrame:"_sel, CGRectZero); }
Class layerClass() { return lookUpClass("CALayer"); }

CGRect frame(UIView* self, SEL) { return self->frame(); }
void setFrame(UIView* self, SEL, CGRect f) { self->setFrameDirectly(f); }
CGRect bounds(UIView* self, SEL) { return self->bounds(); }
void setBounds(UIView* self, SEL, CGRect b) {
    CGSize old = self->layer().bounds.size;
    self->layer().bounds = b;
    // A new origin alone, as when content scrolls, leaves the subviews' frames valid, so only a
    // new size asks for layout.
    if (!(old == b.size)) self->setNeedsLayout();
}
CGPoint center(UIView* self, SEL) { return self->layer().position; }
void setCenter(UIView* self, SEL, CGPoint c) { self->layer().position = c; }
bool isHidden(UIView* self, SEL) { return self->layer().hidden; }
void setHidden(UIView* self, SEL, bool hidden) { self->layer().hidden = hidden; }
double alpha(UIView* self, SEL) { return self->layer().opacity; }
void setAlpha(UIView* self, SEL, double a) { self->layer().opacity = a; }
id backgroundColor(UIView* self, SEL) { return self->backgroundColor; }
void setBackgroundColor(UIView* self, SEL, id c) { self->backgroundColor = const_cast<UIColor*>(asColor(c)); }
// The view's own colour wins, then the appearance proxy's, then whatever the superview answers,
// and at the top of the tree a shared blue. A proxy value for this view therefore beats a tint set
// on an ancestor.
id tintColor(UIView* self, SEL) {
    if (self->tintColor) return self->tintColor;
    if (id fromProxy = appearanceValue(self, "tintColor")) return fromProxy;
    if (self->superview) return send<id>(self->superview, "tintColor"_sel);
    static Ref<UIColor> systemBlue = makeColor(0, 122 / 255.0, 1);
    return systemBlue;
}
void setTintColor(UIView* self, SEL, id c) { self->tintColor = const_cast<UIColor*>(asColor(c)); }
bool clipsToBounds(UIView* self, SEL) { return self->layer().masksToBounds; }
void setClipsToBounds(UIView* self, SEL, bool clips) { self->layer().masksToBounds = clips; }
id viewLayer(UIView* self, SEL) { return &self->layer(); }
id superview(UIView* self, SEL) { return self->superview; }
id subviews(UIView* self, SEL) {
    std::vector<Ref<>> items(self->subviews.begin(), self->subviews.end());
    return ns::makeArray(std::move(items));
}
id window(UIView* self, SEL) { return self->window(); }
void addSubview(UIView* self, SEL, id view) {
    if (UIView* v = asView(view)) self->insertSubview(v, self->subviews.size());
}
void insertSubviewAtIndex(UIView* self, SEL, id view, long index) {
    if (UIView* v = asView(view)) self->insertSubview(v, size_t(std::max(0L, index)));
}
long indexOf(UIView* self, UIView* sub) {
    for (size_t i = 0; i < self->subviews.size(); ++i)
        if (self->subviews[i].get() == sub) return long(i);
    return -1;
}
// With subviews A, B, C, putting A above C finds C at 2, lowers that to 1 because A sits before
// it, and inserts at 2 of the remaining B, C, giving B, C, A. A sibling that is not a subview here
// puts the view in front.
void insertSubviewAbove(UIView* self, SEL, id view, id sibling) {
    UIView* v = asView(view);
    long at = indexOf(self, asView(sibling));
    if (!v) return;
    if (at >= 0 && v->superview == self && indexOf(self, v) < at) --at;  // v leaves its old place first
    self->insertSubview(v, at < 0 ? self->subviews.size() : size_t(at + 1));
}
// With A, B, C, putting A below C inserts at 1 of the remaining B, C, giving B, A, C. An unknown
// sibling puts the view at the back.
void insertSubviewBelow(UIView* self, SEL, id view, id sibling) {
    UIView* v = asView(view);
    long at = indexOf(self, asView(sibling));
    if (!v) return;
    if (at >= 0 && v->superview == self && indexOf(self, v) < at) --at;
    self->insertSubview(v, at < 0 ? 0 : size_t(at));
}
void bringSubviewToFront(UIView* self, SEL, id view) {
    UIView* v = asView(view);
    if (v && v->superview == self) self->insertSubview(v, self->subviews.size());
}
void sendSubviewToBack(UIView* self, SEL, id view) {
    UIView* v = asView(view);
    if (v && v->superview == self) self->insertSubview(v, 0);
}
void removeFromSuperview(UIView* self, SEL) { self->removeFromSuperview(); }
bool isDescendantOfView(UIView* self, SEL, id view) { return self->isDescendantOf(asView(view)); }
// Searches depth first, the receiver before its subviews and those from back to front, so the
// first match in that order wins when tags repeat.
id viewWithTag(UIView* self, SEL, long tag) {
    if (self->tag == tag) return self;
    for (auto& sub : self->subviews)
        if (id found = send<id>(sub.get(), "viewWithTag:"_sel, tag)) return found;
    return nullptr;
}
long tag(UIView* self, SEL) { return self->tag; }
void setTag(UIView* self, SEL, long t) { self->tag = t; }
// Empty bodies for the move notices, which are sent to views whether or not their class overrides
// them; setNeedsDisplay shares the second.
void noticeView(UIView*, SEL, id) {}
void notice(UIView*, SEL) {}

void layoutSubviews(UIView* self, SEL) { placeConstrainedSubviews(self); }
void setNeedsLayout(UIView* self, SEL) { self->setNeedsLayout(); }
void layoutIfNeeded(UIView* self, SEL) { layoutSubtree(self); }
CGSize sizeThatFits(UIView* self, SEL, CGSize size) { return self->fittingSize(size); }
void sizeToFit(UIView* self, SEL) {
    CGSize size = send<CGSize>(self, "sizeThatFits:"_sel, self->bounds().size);
    CGRect f = self->frame();
    send(self, "setFrame:"_sel, CGRect{f.origin, size});
}
CGSize intrinsicContentSize(UIView* self, SEL) { return self->naturalSize(); }
void invalidateIntrinsicContentSize(UIView* self, SEL) { self->invalidateIntrinsicContentSize(); }
bool translatesMask(UIView* self, SEL) { return self->translatesAutoresizingMaskIntoConstraints; }
void setTranslatesMask(UIView* self, SEL, bool t) {
    self->translatesAutoresizingMaskIntoConstraints = t;
    // The superview is marked, not this view, because a view's constrained subviews are placed in
    // the superview's layoutSubviews.
    if (self->superview) self->superview->setNeedsLayout();
}
id viewControllerForAncestor(UIView* self, SEL) {
    for (UIView* v = self; v; v = v->superview)
        if (UIViewController* vc = v->viewController.get()) return vc;
    return nullptr;
}
// A controller stands in the chain between its own view and that view's superview.
id nextResponder(UIView* self, SEL) {
    if (UIViewController* vc = self->viewController.get()) return vc;
    return self->superview;
}
CGPoint convertPointTo(UIView* self, SEL, CGPoint p, id view) { return convertPoint(p, self, asView(view)); }
CGPoint convertPointFrom(UIView* self, SEL, CGPoint p, id view) { return convertPoint(p, asView(view), self); }
CGRect convertRectTo(UIView* self, SEL, CGRect r, id view) { return convertRect(r, self, asView(view)); }
CGRect convertRectFrom(UIView* self, SEL, CGRect r, id view) { return convertRect(r, asView(view), self); }
// The right and bottom edges are outside: a view 100 wide from 0 takes x = 0 but not x = 100, so
// neighbours never share an edge point and an empty view contains none.
bool pointInside(UIView* self, SEL, CGPoint p, id) {
    CGRect b = self->bounds();
    return p.x >= b.origin.x && p.y >= b.origin.y && p.x < CGRectGetMaxX(b) && p.y < CGRectGetMaxY(b);
}
// The point is in this view's own coordinates. A part of a subview that lies outside this view's
// bounds cannot be hit, because pointInside:withEvent: is asked here before the subviews are. They
// are then tried from last to first, the last being in front.
id hitTest(UIView* self, SEL, CGPoint p, id event) {
    if (!self->userInteractionEnabled || send<bool>(self, "isHidden"_sel) || send<double>(self, "alpha"_sel) < 0.01)
        return nullptr;
    if (!send<bool>(self, "pointInside:withEvent:"_sel, p, event)) return nullptr;
    for (auto it = self->subviews.rbegin(); it != self->subviews.rend(); ++it) {
        UIView* sub = *it;
        CGRect f = sub->frame(), b = sub->bounds();
        // For a subview with frame origin (10, 20) and bounds origin (0, 50), the point (15, 30)
        // becomes (5, 60).
        CGPoint inner{p.x - f.origin.x + b.origin.x, p.y - f.origin.y + b.origin.y};
        if (id hit = send<id>(sub, "hitTest:withEvent:"_sel, inner, event)) return hit;
    }
    return self;
}
bool isUserInteractionEnabled(UIView* self, SEL) { return self->userInteractionEnabled; }
void setUserInteractionEnabled(UIView* self, SEL, bool e) { self->userInteractionEnabled = e; }
long contentMode(UIView* self, SEL) { return self->contentMode; }
void setContentMode(UIView* self, SEL, long m) { self->contentMode = m; }

// Drops trailing zeros and keeps six significant digits: 320.0 gives "320" and 0.5 gives "0.5".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

id viewDescription(UIView* self, SEL) {
    CGRect f = self->frame();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(self));
    std::string text = "<" + std::string(className(classOf(self))) + ": " + address + "; frame = (" +
                       number(f.origin.x) + " " + number(f.origin.y) + "; " + number(f.size.width) + " " +
                       number(f.size.height) + ")";
    if (self->layer().hidden) text += "; hidden = YES";
    if (self->layer().opacity != 1) text += "; alpha = " + number(self->layer().opacity);
    if (auto* label = dynamic_cast<UILabel*>(self)) text += "; text = '" + ns::stringValue(label->text) + "'";
    return ns::makeString(text + ">");
}

void setShouldEnableParallax(bool enabled) { parallaxEffectsEnabled = enabled; }
bool shouldEnableParallax() { return parallaxEffectsEnabled; }

// ---- UIWindow ----------------------------------------------------------------------

// Windows start hidden, until made key and visible.
id initWindowWithFrame(UIWindow* self, SEL, CGRect frame) {
    send(self, "setFrame:"_sel, frame);
    self->layer().hidden = true;
    return self;
}
id initWindow(UIWindow* self, SEL) {
    device::Screen s = device::screen();
    return send<id>(self, "initWithFrame:"_sel, CGRectMake(0, 0, s.width, s.height));
}
// A window that comes to be shown has its root controller appear around it.
void makeKeyAndVisible(UIWindow* self, SEL) {
    keyWindowRef() = self;
    Ref<UIViewController> root = self->rootViewController;
    // Worked out before setHidden:, which clears the state it depends on. The controller is told
    // before and after the window is shown, and a window already visible only becomes key without
    // a second appearance.
    bool appears = self->layer().hidden && root;
    if (appears) beginAppearance(root, true, false);
    send(self, "setHidden:"_sel, false);
    if (appears) endAppearance(root, true, false);
    showApplicationStatusBar(self);
}
void makeKeyWindow(UIWindow* self, SEL) { keyWindowRef() = self; }
bool isKeyWindow(UIWindow* self, SEL) { return keyWindowRef().get() == self; }
double windowLevel(UIWindow* self, SEL) { return self->windowLevel; }
void setWindowLevel(UIWindow* self, SEL, double level) { self->windowLevel = level; }

// ---- UIScreen ----------------------------------------------------------------------

id mainScreen() {
    static Ref<> screen = Ref<>::adopt(allocInstance(lookUpClass("UIScreen")));
    return screen;
}
CGRect screenBounds(UIScreen*, SEL) {
    device::Screen s = device::screen();
    return CGRectMake(0, 0, s.width, s.height);
}
CGRect screenNativeBounds(UIScreen*, SEL) {
    device::Screen s = device::screen();
    return CGRectMake(0, 0, s.width * s.scale, s.height * s.scale);
}
double screenScale(UIScreen*, SEL) { return device::screen().scale; }

}  // namespace

// ---- UIView in C++ -------------------------------------------------------------------

UIView::~UIView() {
    // A subview may outlive this view through other references, and its superview link would then
    // dangle.
    for (auto& sub : subviews) sub->superview = nullptr;
}

// Created on first use, so that layerClass can be answered by the object's actual class; a class
// that answers none gets a plain CALayer. The layer's link back to the view is set here.
CALayer& UIView::layer() {
    if (!layer_) {
        Class cls = send<Class>(classOf(this), "layerClass"_sel);
        layer_ = Ref<CALayer>::adopt(asLayer(allocInstance(cls ? cls : lookUpClass("CALayer"))));
        layer_->view = this;
    }
    return *layer_;
}

// Moving a view without resizing it needs no layout, since its subviews are placed relative to it.
void UIView::setFrameDirectly(CGRect f) {
    CGSize old = layer().bounds.size;
    layer().setFrame(f);
    if (!(old == f.size)) setNeedsLayout();
}

// A window is its own window. The downcast holds because UIWindow's constructor is what sets
// isWindow.
UIWindow* UIView::window() const {
    for (const UIView* v = this; v; v = v->superview)
        if (v->isWindow) return static_cast<UIWindow*>(const_cast<UIView*>(v));
    return nullptr;
}

// A view counts as its own descendant, which insertSubview relies on to refuse adding a view to
// itself.
bool UIView::isDescendantOf(const UIView* ancestor) const {
    if (!ancestor) return false;
    for (const UIView* v = this; v; v = v->superview)
        if (v == ancestor) return true;
    return false;
}

// Puts a subview's layer right above the layer of the subview before it.
void UIView::placeSubviewLayer(size_t index) {
    // The view must already stand at index in subviews. Layers may also have been added directly,
    // so positions in the two lists can differ: with sublayers X, a and a new view B after A, a is
    // found at 1 and b goes in at 2. Index 0 goes beneath them all.
    auto& sublayers = layer().sublayers;
    size_t at = 0;
    if (index > 0) {
        CALayer* previous = &subviews[index - 1]->layer();
        for (size_t i = 0; i < sublayers.size(); ++i)
            if (sublayers[i].get() == previous) at = i + 1;
    }
    layer().addSublayer(&subviews[index]->layer(), at);
}

void UIView::insertSubview(UIView* view, size_t index) {
    if (!view || isDescendantOf(view)) return;  // a view cannot hold itself or an ancestor
    // Erasing the view from its old parent's list could otherwise release the last reference while
    // it is being moved.
    Ref<UIView> keep(view);
    if (view->superview == this) {
        // Reordering among the same superview's subviews tells nobody.
        std::erase_if(subviews, [view](const Ref<UIView>& v) { return v.get() == view; });
        view->layer().removeFromSuperlayer();
        // Clamped after the erase: bringing one of three subviews to the front asks for index 3,
        // but only two remain, so it becomes 2.
        index = std::min(index, subviews.size());
        subviews.insert(subviews.begin() + long(index), keep);
        placeSubviewLayer(index);
        setNeedsLayout();
        return;
    }
    // Both windows are read before anything moves, because the view's old one can no longer be
    // found once it is detached. A move within one window sends no window notices.
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    send(view, "willMoveToSuperview:"_sel, static_cast<id>(this));
    if (oldWindow != newWindow) sendWillMoveToWindow(view, newWindow);
    // Asked again here, since an override of the notices just sent may already have taken the view
    // out.
    if (view->superview) detachFromSuperview(view);
    index = std::min(index, subviews.size());
    subviews.insert(subviews.begin() + long(index), keep);
    placeSubviewLayer(index);
    view->superview = this;
    setNeedsLayout();
    send(view, "didMoveToSuperview"_sel);
    if (oldWindow != newWindow) sendDidMoveToWindow(view);
}

// Mirrors insertSubview: the will notices go out while the view is still in the tree, the did
// notices once it has left, and the window ones only if it was in a window.
void UIView::removeFromSuperview() {
    if (!superview) return;
    Ref<UIView> keep(this);
    UIWindow* oldWindow = window();
    send(this, "willMoveToSuperview:"_sel, static_cast<id>(nullptr));
    if (oldWindow) sendWillMoveToWindow(this, nullptr);
    detachFromSuperview(this);
    send(this, "didMoveToSuperview"_sel);
    if (oldWindow) sendDidMoveToWindow(this);
}

// Outside a window only the flag is set. When the tree later joins one, insertSubview marks the
// new parent, and the pass that schedules finds the older flags on its way down.
void UIView::setNeedsLayout() {
    needsLayout = true;
    if (window()) scheduleWindowLayout();
}

void UIView::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    // The superview sized and placed this view by its natural size, so it has to lay out again as
    // well.
    if (superview) superview->setNeedsLayout();
}

// Every window of the process, oldest first: a frame finds its windows here
// rather than among all live objects.
namespace {
// Holds plain pointers that keep no window alive; the constructor adds a window and the destructor
// takes it out.
std::vector<UIWindow*>& windowRegistry() {
    static auto* all = new std::vector<UIWindow*>;
    return *all;
}
}  // namespace

UIWindow::UIWindow() {
    isWindow = true;
    windowRegistry().push_back(this);
}
UIWindow::~UIWindow() { std::erase(windowRegistry(), this); }

// Gives null for an object of another class, which callers use to ignore it. The class is looked
// up again until found, so a call before registration does not fix a null for good.
UIView* asView(id object) {
    static Class cls = nullptr;
    if (!cls) cls = lookUpClass("UIView");
    return isKindOf(object, cls) ? static_cast<UIView*>(object) : nullptr;
}

// The flag is cleared first, so a request made during layoutSubviews survives for a later pass.
// Parents go before children: a subview resized by its parent is marked and then laid out in this
// same walk. Clean views are walked through too, because a flag is never passed up to ancestors.
void layoutSubtree(UIView* view) {
    Ref<UIView> keep(view);
    if (view->needsLayout) {
        view->needsLayout = false;
        Ref<UIViewController> controller(view->viewController.get());
        if (controller) send(controller.get(), "viewWillLayoutSubviews"_sel);
        send(view, "layoutSubviews"_sel);
        if (controller) send(controller.get(), "viewDidLayoutSubviews"_sel);
    }
    for (auto& sub : snapshot(view->subviews)) layoutSubtree(sub);
}

// Goes up to the root and down again; a null view stands for root coordinates. With offsets of
// (10, 20) for from and (0, 50) for to, the point (5, 5) becomes (15, -25).
CGPoint convertPoint(CGPoint p, UIView* from, UIView* to) {
    UIView* fromRoot = nullptr;
    UIView* toRoot = nullptr;
    CGPoint up = from ? offsetToRoot(from, &fromRoot) : CGPoint{0, 0};
    CGPoint down = to ? offsetToRoot(to, &toRoot) : CGPoint{0, 0};
    return {p.x + up.x - down.x, p.y + up.y - down.y};
}

// The conversion only shifts points, so the size carries over unchanged.
CGRect convertRect(CGRect r, UIView* from, UIView* to) { return {convertPoint(r.origin, from, to), r.size}; }

UIColor* effectiveTint(UIView* view) { return const_cast<UIColor*>(asColor(send<id>(view, "tintColor"_sel))); }

std::vector<id> windows() {
    std::vector<id> out;
    // A window being torn down stays in the registry until its destructor runs, and must not be
    // handed out.
    for (UIWindow* w : windowRegistry())
        if (!(w->flags & kDeallocating)) out.push_back(w);
    return out;
}
id keyWindow() { return keyWindowRef().get(); }

// The pool releases what layout autoreleases in this pass. windows() returns a copy, so windows
// created meanwhile do not disturb the loop; hidden windows keep their flags.
void layoutWindows() {
    AutoreleasePool pool;
    for (id w : windows())
        if (!static_cast<UIView*>(w)->layer().hidden) layoutSubtree(static_cast<UIView*>(w));
}

// Superclasses are named by string, so each is registered before its subclasses. UIWindow replaces
// the two initialisers and inherits UIView's other methods.
void registerViews() {
    ClassDef<UIResponder>("UIResponder", "NSObject");
    ClassDef<UIView>("UIView", "UIResponder")
        .classMethod<layerClass>("layerClass")
        .classMethod<setShouldEnableParallax>("_setShouldEnableUIKitParallaxEffects:")
        .classMethod<shouldEnableParallax>("_shouldEnableUIKitParallaxEffects")
        .method<initWithFrame>("initWithFrame:")
        .method<initView>("init")
        .method<frame>("frame")
        .method<setFrame>("setFrame:")
        .method<bounds>("bounds")
        .method<setBounds>("setBounds:")
        .method<center>("center")
        .method<setCenter>("setCenter:")
        .method<isHidden>("isHidden")
        .method<setHidden>("setHidden:")
        .method<alpha>("alpha")
        .method<setAlpha>("setAlpha:")
        .method<backgroundColor>("backgroundColor")
        .method<setBackgroundColor>("setBackgroundColor:")
        .method<tintColor>("tintColor")
        .method<setTintColor>("setTintColor:")
        .method<clipsToBounds>("clipsToBounds")
        .method<setClipsToBounds>("setClipsToBounds:")
        .method<viewLayer>("layer")
        .method<superview>("superview")
        .method<subviews>("subviews")
        .method<window>("window")
        .method<addSubview>("addSubview:")
        .method<insertSubviewAtIndex>("insertSubview:atIndex:")
        .method<insertSubviewAbove>("insertSubview:aboveSubview:")
        .method<insertSubviewBelow>("insertSubview:belowSubview:")
        .method<bringSubviewToFront>("bringSubviewToFront:")
        .method<sendSubviewToBack>("sendSubviewToBack:")
        .method<removeFromSuperview>("removeFromSuperview")
        .method<isDescendantOfView>("isDescendantOfView:")
        .method<viewWithTag>("viewWithTag:")
        .method<tag>("tag")
        .method<setTag>("setTag:")
        .method<noticeView>("willMoveToSuperview:")
        .method<notice>("didMoveToSuperview")
        .method<noticeView>("willMoveToWindow:")
        .method<notice>("didMoveToWindow")
        .method<layoutSubviews>("layoutSubviews")
        .method<setNeedsLayout>("setNeedsLayout")
        .method<layoutIfNeeded>("layoutIfNeeded")
        .method<notice>("setNeedsDisplay")
        .method<sizeThatFits>("sizeThatFits:")
        .method<sizeToFit>("sizeToFit")
        .method<intrinsicContentSize>("intrinsicContentSize")
        .method<invalidateIntrinsicContentSize>("invalidateIntrinsicContentSize")
        .method<translatesMask>("translatesAutoresizingMaskIntoConstraints")
        .method<setTranslatesMask>("setTranslatesAutoresizingMaskIntoConstraints:")
        .method<viewControllerForAncestor>("_viewControllerForAncestor")
        .method<nextResponder>("nextResponder")
        .method<convertPointTo>("convertPoint:toView:")
        .method<convertPointFrom>("convertPoint:fromView:")
        .method<convertRectTo>("convertRect:toView:")
        .method<convertRectFrom>("convertRect:fromView:")
        .method<pointInside>("pointInside:withEvent:")
        .method<hitTest>("hitTest:withEvent:")
        .method<isUserInteractionEnabled>("isUserInteractionEnabled")
        .method<setUserInteractionEnabled>("setUserInteractionEnabled:")
        .method<contentMode>("contentMode")
        .method<setContentMode>("setContentMode:")
        .method<viewDescription>("description");

    ClassDef<UIWindow>("UIWindow", "UIView")
        .method<initWindowWithFrame>("initWithFrame:")
        .method<initWindow>("init")
        .method<makeKeyAndVisible>("makeKeyAndVisible")
        .method<makeKeyWindow>("makeKeyWindow")
        .method<isKeyWindow>("isKeyWindow")
        .method<windowLevel>("windowLevel")
        .method<setWindowLevel>("setWindowLevel:");

    ClassDef<UIScreen>("UIScreen", "NSObject")
        .classMethod<mainScreen>("mainScreen")
        .method<screenBounds>("bounds")
        .method<screenNativeBounds>("nativeBounds")
        .method<screenScale>("scale")
        .method<screenScale>("nativeScale");
}

}  // namespace ui
