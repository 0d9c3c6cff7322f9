// Accessibility: what each view tells a reader of the screen, and which
// views a user can reach. Every view answers accessibilityLabel,
// accessibilityValue, accessibilityTraits, accessibilityIdentifier and
// isAccessibilityElement by message, each class for itself (a label its
// text, a switch on or off, a slider its value, a control its state), and
// keeps what was set on it over its own answer; a container that draws its
// parts itself (the navigation bar) answers accessibilityElements, made of
// UIAccessibilityElement objects. The views inside an element are part of it.
//
// The screen's elements are those of the shown windows, back to front, that
// a touch could reach somewhere: where a window in front takes the touch,
// a view in front takes it and shows something there, or a view in front
// fills it nearly opaquely, an element is not there for the user; nor is
// anything behind a modal view (an alert, a context menu, an open folder).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "Device.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

// A fill at least this opaque hides what is behind it from the user.
constexpr double kHidingOpacity = 0.75;

// ---- what was set on an object ------------------------------------------------------

const char labelKey = 0, valueKey = 0, traitsKey = 0, identifierKey = 0, elementKey = 0, elementsKey = 0, modalKey = 0;

id stored(id self, const char& key) { return associatedObject(self, &key); }

id storedLabel(Object* self, SEL) { return stored(self, labelKey); }
void setLabel(Object* self, SEL, id label) { setAssociatedObject(self, &labelKey, label, Association::copyNonatomic); }
id storedValue(Object* self, SEL) { return stored(self, valueKey); }
void setValue(Object* self, SEL, id value) { setAssociatedObject(self, &valueKey, value, Association::copyNonatomic); }
id storedIdentifier(Object* self, SEL) { return stored(self, identifierKey); }
void setIdentifier(Object* self, SEL, id identifier) {
    setAssociatedObject(self, &identifierKey, identifier, Association::copyNonatomic);
}
unsigned long storedTraits(Object* self, SEL) { return send<unsigned long>(stored(self, traitsKey), "unsignedIntegerValue"_sel); }
void setTraits(Object* self, SEL, unsigned long traits) {
    setAssociatedObject(self, &traitsKey, ns::makeInteger((long long)traits), Association::retainNonatomic);
}
bool flag(id self, const char& key) { return send<bool>(stored(self, key), "boolValue"_sel); }
void setIsElement(Object* self, SEL, bool is) {
    setAssociatedObject(self, &elementKey, ns::makeBool(is), Association::retainNonatomic);
}
bool storedIsModal(Object* self, SEL) { return flag(self, modalKey); }
void setIsModal(Object* self, SEL, bool modal) {
    setAssociatedObject(self, &modalKey, ns::makeBool(modal), Association::retainNonatomic);
}
id storedElements(Object* self, SEL) { return stored(self, elementsKey); }
void setElements(Object* self, SEL, id elements) {
    setAssociatedObject(self, &elementsKey, elements, Association::retainNonatomic);
}

// What was set, or else the class's own answer.
id labelOr(id self, id own) { return stored(self, labelKey) ? stored(self, labelKey) : own; }
id valueOr(id self, id own) { return stored(self, valueKey) ? stored(self, valueKey) : own; }
bool isElementOr(id self, bool own) { return stored(self, elementKey) ? flag(self, elementKey) : own; }
unsigned long traitsOr(id self, unsigned long own) { return stored(self, traitsKey) ? storedTraits(self, nullptr) : own; }

// ---- the answers of each class ------------------------------------------------------

// A view read out only for the label given it stays a container: what it
// holds is read out too. Any other element holds the views inside it.
bool listedForItsLabelOnly(id view) {
    static IMP plain = methodImplementation(cls("UIView"), "isAccessibilityElement"_sel);
    return !stored(view, elementKey) && methodImplementation(classOf(view), "isAccessibilityElement"_sel) == plain;
}

// A view's frame in screen points.
CGRect screenRect(UIView* view) {
    CGRect frame = convertRect(view->bounds(), view, nullptr);
    if (UIWindow* window = view->window()) {
        frame.origin.x += window->frame().origin.x;
        frame.origin.y += window->frame().origin.y;
    }
    return frame;
}
CGRect viewFrame(UIView* self, SEL) { return screenRect(self); }

bool labelIsElement(UILabel* self, SEL) { return isElementOr(self, !ns::stringValue(send<id>(self, "text"_sel)).empty()); }
id labelLabel(UILabel* self, SEL) { return labelOr(self, send<id>(self, "text"_sel)); }
unsigned long labelTraits(UILabel* self, SEL) { return traitsOr(self, UIAccessibilityTraitStaticText); }

// The texts of the labels a view shows, as one label.
void collectTexts(UIView* view, std::string& out) {
    for (auto& sub : std::vector<Ref<UIView>>(view->subviews)) {
        if (send<bool>(sub.get(), "isHidden"_sel)) continue;
        std::string text = isKindOf(sub.get(), cls("UILabel")) ? ns::stringValue(send<id>(sub.get(), "text"_sel)) : "";
        if (!text.empty()) out += (out.empty() ? "" : ", ") + text;
        collectTexts(sub, out);
    }
}
// What was set, or else the texts of the labels the view shows.
id labelOrTexts(UIView* self) {
    if (id label = stored(self, labelKey)) return label;
    std::string texts;
    collectTexts(self, texts);
    return texts.empty() ? nullptr : static_cast<id>(ns::makeString(texts));
}
// A plain view is an element when it is made one, or given a label to be read out by.
bool viewIsElement(UIView* self, SEL) { return isElementOr(self, !ns::stringValue(stored(self, labelKey)).empty()); }
// A view made an element is read out by the texts it shows.
id viewLabel(UIView* self, SEL) { return stored(self, elementKey) ? labelOrTexts(self) : stored(self, labelKey); }
bool controlIsElement(UIControl* self, SEL) { return isElementOr(self, true); }
id controlLabel(UIControl* self, SEL) { return labelOrTexts(self); }
// A control's kind, with its state: dimmed when not enabled, and selected.
template <unsigned long kind>
unsigned long controlTraits(UIControl* self, SEL) {
    unsigned long traits = traitsOr(self, kind);
    if (!send<bool>(self, "isEnabled"_sel)) traits |= UIAccessibilityTraitNotEnabled;
    if (send<bool>(self, "isSelected"_sel)) traits |= UIAccessibilityTraitSelected;
    return traits;
}

id switchValue(UIControl* self, SEL) { return valueOr(self, ns::makeString(send<bool>(self, "isOn"_sel) ? "on" : "off")); }
id sliderValue(UIControl* self, SEL) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(send<float>(self, "value"_sel)));
    return valueOr(self, ns::makeString(text));
}
id fieldValue(UIControl* self, SEL) { return valueOr(self, send<id>(self, "text"_sel)); }
id fieldLabel(UIControl* self, SEL) { return labelOr(self, send<id>(self, "placeholder"_sel)); }
id segmentedValue(UIControl* self, SEL) {
    long selected = send<long>(self, "selectedSegmentIndex"_sel);
    return valueOr(self, selected < 0 ? nullptr : send<id>(self, "titleForSegmentAtIndex:"_sel, (unsigned long)selected));
}
id actionSliderLabel(UIControl* self, SEL) { return labelOr(self, send<id>(self, "trackText"_sel)); }

// ---- elements a container makes ------------------------------------------------------

struct AccessibilityElement : Object {
    Weak<> container;
    CGRect frameInContainer{};
};

id initElement(AccessibilityElement* self, SEL, id container) {
    self->container = container;
    return self;
}
id elementContainer(AccessibilityElement* self, SEL) { return self->container.get(); }
CGRect elementFrameInContainer(AccessibilityElement* self, SEL) { return self->frameInContainer; }
void setElementFrameInContainer(AccessibilityElement* self, SEL, CGRect frame) { self->frameInContainer = frame; }
bool elementIsElement(AccessibilityElement* self, SEL) { return isElementOr(self, true); }
CGRect elementFrame(AccessibilityElement* self, SEL) {
    UIView* container = asView(self->container.get());
    if (!container) return self->frameInContainer;
    CGRect in = screenRect(container);
    return CGRectMake(in.origin.x + self->frameInContainer.origin.x, in.origin.y + self->frameInContainer.origin.y,
                      self->frameInContainer.size.width, self->frameInContainer.size.height);
}

id makeElement(id container, const std::string& label, unsigned long traits, CGRect frame) {
    id element = autorelease(send<id>(send<id>(cls("UIAccessibilityElement"), "alloc"_sel), "initWithAccessibilityContainer:"_sel, container));
    send(element, "setAccessibilityLabel:"_sel, static_cast<id>(ns::makeString(label)));
    send(element, "setAccessibilityTraits:"_sel, traits);
    send(element, "setAccessibilityFrameInContainerSpace:"_sel, frame);
    return element;
}

// The bar's back button, its title as a header and its right button.
id navigationBarElements(UINavigationBar* self, SEL) {
    if (id set = stored(self, elementsKey)) return set;
    std::vector<Ref<>> elements;
    for (const NavigationBarPart& part : navigationBarParts(self)) {
        std::string text = ns::stringValue(part.label->text);
        if (text.empty()) continue;
        unsigned long traits = part.kind == NavigationBarPart::title ? UIAccessibilityTraitHeader : UIAccessibilityTraitButton;
        if (!part.enabled) traits |= UIAccessibilityTraitNotEnabled;
        elements.emplace_back(makeElement(self, part.kind == NavigationBarPart::back ? "Back" : text, traits, part.frame));
    }
    return ns::makeArray(std::move(elements));
}

// ---- the screen as a user meets it ---------------------------------------------------

// An element found on the way through the windows, with where it shows.
struct Candidate {
    Ref<> object;
    UIView* view;  // the element's own view, or its container's
    int order;     // of that view, in the order the screen is painted
    CGRect frame;
    CGRect visible;  // the part of the frame inside the screen and every clipping view
};

struct Cover {
    int order;
    UIView* view;
    CGRect rect;
};

struct ScreenWalk {
    std::vector<Candidate> candidates;
    std::unordered_map<UIView*, int> order;
    std::vector<Cover> opaque;
    UIView* modal = nullptr;  // the last view painted that hides everything behind it
    int next = 0;
};

CGRect intersection(CGRect a, CGRect b) {
    double x = std::max(a.origin.x, b.origin.x), y = std::max(a.origin.y, b.origin.y);
    double right = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b)), bottom = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return right > x && bottom > y ? CGRectMake(x, y, right - x, bottom - y) : CGRectZero;
}

bool contains(CGRect r, CGPoint p) {
    return r.size.width > 0 && p.x >= r.origin.x && p.y >= r.origin.y && p.x < CGRectGetMaxX(r) && p.y < CGRectGetMaxY(r);
}

bool inside(UIView* view, UIView* ancestor) { return view == ancestor || view->isDescendantOf(ancestor); }

// A view and everything under it, in the order the renderer paints them.
// `offset` takes a point of the view's own coordinates to the screen.
void walk(UIView* view, CGPoint offset, CGRect clip, double opacity, bool insideElement, ScreenWalk& s) {
    if (send<bool>(view, "isHidden"_sel)) return;
    double alpha = send<double>(view, "alpha"_sel);
    if (alpha < 0.01) return;
    opacity *= alpha;
    int order = s.next++;
    s.order[view] = order;
    CGRect b = view->bounds();
    CGRect frame = CGRectMake(offset.x + b.origin.x, offset.y + b.origin.y, b.size.width, b.size.height);
    CGRect visible = intersection(frame, clip);
    if (!insideElement) {
        if (send<bool>(view, "isAccessibilityElement"_sel)) {
            s.candidates.push_back({view, view, order, frame, visible});
            insideElement = !listedForItsLabelOnly(view);
        } else if (id parts = send<id>(view, "accessibilityElements"_sel)) {
            for (unsigned long i = 0; i < ns::count(parts); ++i) {
                id part = ns::objectAt(parts, i);
                if (asView(part) || !send<bool>(part, "isAccessibilityElement"_sel)) continue;
                CGRect partFrame = send<CGRect>(part, "accessibilityFrame"_sel);
                s.candidates.push_back({part, view, order, partFrame, intersection(partFrame, clip)});
            }
        }
    }
    if (send<bool>(view, "accessibilityViewIsModal"_sel)) s.modal = view;
    const UIColor* background = asColor(send<id>(view, "backgroundColor"_sel));
    if (background && background->alpha * opacity >= kHidingOpacity) s.opaque.push_back({order, view, visible});
    CGRect inner = view->layer().masksToBounds ? visible : clip;
    for (auto& sub : std::vector<Ref<UIView>>(view->subviews)) {
        CGRect f = sub->frame(), sb = sub->bounds();
        walk(sub, {offset.x + f.origin.x - sb.origin.x, offset.y + f.origin.y - sb.origin.y}, inner, opacity, insideElement, s);
    }
}

// Shown windows back to front, as they are painted.
ScreenWalk walkScreen(const WindowFilter& only = {}) {
    layoutWindows();
    device::Screen screen = device::screen();
    CGRect all = CGRectMake(0, 0, screen.width, screen.height);
    std::vector<UIWindow*> shown;
    for (id w : windows())
        if (!send<bool>(w, "isHidden"_sel) && (!only || only(w)))
            shown.push_back(static_cast<UIWindow*>(w));
    std::stable_sort(shown.begin(), shown.end(), [](UIWindow* a, UIWindow* b) { return a->windowLevel < b->windowLevel; });
    ScreenWalk s;
    for (UIWindow* w : shown) walk(w, w->frame().origin, all, 1, false, s);
    if (UIView* modal = s.modal) {
        int from = s.order[modal];
        std::erase_if(s.candidates, [&](const Candidate& c) { return c.order < from && !inside(c.view, modal); });
    }
    return s;
}

// Whether a view that takes a touch hides an element behind it: a window
// over the element's does, and so does a view that shows something there
// (a background, an image, something read out); a clear view laid over
// others to catch their touches does not.
bool hides(UIView* hit, const Candidate& c) {
    if (hit->window() != c.view->window()) return true;
    const UIColor* background = asColor(send<id>(hit, "backgroundColor"_sel));
    if (background && background->alpha >= kHidingOpacity) return true;
    if (isKindOf(hit, cls("UIImageView")) && send<id>(hit, "image"_sel)) return true;
    return send<bool>(hit, "isAccessibilityElement"_sel) || send<id>(hit, "accessibilityElements"_sel);
}

// Whether a touch at p reaches the candidate, given what the hit test found there.
bool reaches(const ScreenWalk& s, const Candidate& c, CGPoint p, UIView* hit) {
    if (!contains(c.visible, p)) return false;
    if (hit && !inside(hit, c.view) && !c.view->isDescendantOf(hit)) {
        auto found = s.order.find(hit);
        if (found != s.order.end() && found->second > c.order && hides(hit, c)) return false;
    }
    for (const Cover& cover : s.opaque)
        if (cover.order > c.order && contains(cover.rect, p) && !inside(cover.view, c.view)) return false;
    return true;
}

// The point a touch reaches the candidate at: its middle when that is free, else the first free point of a grid over it.
std::optional<CGPoint> reachablePoint(const ScreenWalk& s, const Candidate& c) {
    const CGRect& r = c.visible;
    if (r.size.width <= 0 || r.size.height <= 0) return std::nullopt;
    auto at = [&](double fx, double fy) { return CGPoint{r.origin.x + r.size.width * fx, r.origin.y + r.size.height * fy}; };
    std::vector<CGPoint> tries{at(0.5, 0.5)};
    for (double fy : {1 / 6.0, 0.5, 5 / 6.0})
        for (double fx : {1 / 6.0, 0.5, 5 / 6.0})
            if (fx != 0.5 || fy != 0.5) tries.push_back(at(fx, fy));
    for (CGPoint p : tries)
        if (reaches(s, c, p, asView(hitTestScreen(p)))) return p;
    return std::nullopt;
}

std::string text(id object) { return ns::stringValue(object); }

AccessibleElement described(const Candidate& c, CGPoint point) {
    id o = c.object;
    return {c.object,
            className(classOf(o)),
            text(send<id>(o, "accessibilityLabel"_sel)),
            text(send<id>(o, "accessibilityValue"_sel)),
            text(send<id>(o, "accessibilityIdentifier"_sel)),
            send<unsigned long>(o, "accessibilityTraits"_sel),
            c.frame,
            point};
}

// The messages every view and element answers, kept as set (each answers
// its label and whether it is an element for itself).
template <class C>
void defineStoredAnswers(ClassDef<C> def) {
    def.template method<setLabel>("setAccessibilityLabel:")
        .template method<storedValue>("accessibilityValue")
        .template method<setValue>("setAccessibilityValue:")
        .template method<storedIdentifier>("accessibilityIdentifier")
        .template method<setIdentifier>("setAccessibilityIdentifier:")
        .template method<storedTraits>("accessibilityTraits")
        .template method<setTraits>("setAccessibilityTraits:")
        .template method<setIsElement>("setIsAccessibilityElement:")
        .template method<storedElements>("accessibilityElements")
        .template method<setElements>("setAccessibilityElements:");
}

}  // namespace

std::vector<AccessibleElement> accessibleElements(const WindowFilter& only) {
    AutoreleasePool pool;
    ScreenWalk s = walkScreen(only);
    std::vector<AccessibleElement> out;
    for (const Candidate& c : s.candidates)
        if (auto point = reachablePoint(s, c)) out.push_back(described(c, *point));
    return out;
}

std::optional<AccessibleElement> accessibleElementAt(CGPoint p) {
    AutoreleasePool pool;
    ScreenWalk s = walkScreen();
    UIView* hit = asView(hitTestScreen(p));
    for (auto c = s.candidates.rbegin(); c != s.candidates.rend(); ++c)
        if (reaches(s, *c, p, hit)) return described(*c, p);
    return std::nullopt;
}

std::vector<std::string> accessibilityTraitNames(unsigned long traits) {
    static const std::pair<unsigned long, const char*> names[] = {
        {UIAccessibilityTraitButton, "button"},        {UIAccessibilityTraitLink, "link"},
        {UIAccessibilityTraitImage, "image"},          {UIAccessibilityTraitSelected, "selected"},
        {UIAccessibilityTraitKeyboardKey, "keyboardKey"}, {UIAccessibilityTraitStaticText, "staticText"},
        {UIAccessibilityTraitNotEnabled, "notEnabled"}, {UIAccessibilityTraitSearchField, "searchField"},
        {UIAccessibilityTraitAdjustable, "adjustable"}, {UIAccessibilityTraitHeader, "header"},
    };
    std::vector<std::string> out;
    for (const auto& [bit, name] : names)
        if (traits & bit) out.push_back(name);
    return out;
}

void registerAccessibility() {
    defineStoredAnswers(ClassDef<UIView>(cls("UIView")));
    ClassDef<UIView>(cls("UIView"))
        .method<viewFrame>("accessibilityFrame")
        .method<viewIsElement>("isAccessibilityElement")
        .method<viewLabel>("accessibilityLabel")
        .method<storedIsModal>("accessibilityViewIsModal")
        .method<setIsModal>("setAccessibilityViewIsModal:");
    ClassDef<UILabel>(cls("UILabel"))
        .method<labelIsElement>("isAccessibilityElement")
        .method<labelLabel>("accessibilityLabel")
        .method<labelTraits>("accessibilityTraits");
    ClassDef<UIControl>(cls("UIControl"))
        .method<controlIsElement>("isAccessibilityElement")
        .method<controlLabel>("accessibilityLabel")
        .method<controlTraits<UIAccessibilityTraitButton>>("accessibilityTraits");
    ClassDef<UIControl>(cls("UISwitch")).method<switchValue>("accessibilityValue");
    ClassDef<UIControl>(cls("UISlider"))
        .method<sliderValue>("accessibilityValue")
        .method<controlTraits<UIAccessibilityTraitAdjustable>>("accessibilityTraits");
    ClassDef<UIControl>(cls("UITextField"))
        .method<fieldValue>("accessibilityValue")
        .method<fieldLabel>("accessibilityLabel")
        .method<controlTraits<UIAccessibilityTraitNone>>("accessibilityTraits");
    ClassDef<UIControl>(cls("UISegmentedControl"))
        .method<segmentedValue>("accessibilityValue")
        .method<controlTraits<UIAccessibilityTraitNone>>("accessibilityTraits");
    ClassDef<UIControl>(cls("_UIActionSlider")).method<actionSliderLabel>("accessibilityLabel");
    ClassDef<UINavigationBar>(cls("UINavigationBar")).method<navigationBarElements>("accessibilityElements");

    auto element = ClassDef<AccessibilityElement>("UIAccessibilityElement", "NSObject");
    defineStoredAnswers(element);
    element.method<initElement>("initWithAccessibilityContainer:")
        .method<storedLabel>("accessibilityLabel")
        .method<elementContainer>("accessibilityContainer")
        .method<elementFrameInContainer>("accessibilityFrameInContainerSpace")
        .method<setElementFrameInContainer>("setAccessibilityFrameInContainerSpace:")
        .method<elementFrame>("accessibilityFrame")
        .method<elementIsElement>("isAccessibilityElement");
}

}  // namespace ui
