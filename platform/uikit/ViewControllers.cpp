// UIViewController with view loading, appearance, containment and
// presentation; UINavigationController and its bar; bar button items;
// alert controllers and their actions; a window's root controller.
#include <cairo.h>

#include <algorithm>

#include "Device.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

// The class is looked up on the first call and kept in a static, and a lookup that finds nothing
// is tried again next time. Objects of other classes come back as nullptr, which callers such as
// addChild, present and push take as a reason to do nothing.
UIViewController* asController(id object) {
    static Class c = nullptr;
    if (!c) c = cls("UIViewController");
    return isKindOf(object, c) ? static_cast<UIViewController*>(object) : nullptr;
}

UINavigationController* asNavigation(UIViewController* vc) {
    static Class c = nullptr;
    if (!c) c = cls("UINavigationController");
    return isKindOf(vc, c) ? static_cast<UINavigationController*>(vc) : nullptr;
}

// Strong references in the order of presentation. An alert is added by present and stays after
// dismiss, so whoever reads the record finds dismissed alerts in it too, and one presented twice
// appears twice.
std::vector<Ref<UIAlertController>>& alertRecord() {
    static auto* record = new std::vector<Ref<UIAlertController>>;
    return *record;
}

// The height of the status bar above a full-screen bar, by device.
double statusBarHeight() {
    device::Screen s = device::screen();
    if (s.model == "iPad") return 24;
    // A height of 568 still gives 20 and 569 already gives 47; the iPad has been answered above,
    // whatever its height.
    return s.height <= 568 ? 20 : 47;
}

CGRect screenRect() {
    device::Screen s = device::screen();
    return CGRectMake(0, 0, s.width, s.height);
}

// The children a container shows, which see its appearance calls too.
std::vector<Ref<UIViewController>> shownChildren(UIViewController* vc) {
    // A navigation controller shows only its top child, so the covered ones get no appearance
    // calls. The result holds references of its own, so a caller can walk it while the messages it
    // sends change the real list of children.
    if (UINavigationController* nav = asNavigation(vc))
        return nav->top() ? std::vector<Ref<UIViewController>>{nav->top()} : std::vector<Ref<UIViewController>>{};
    return vc->children;
}

// ---- UIViewController ----------------------------------------------------------------

id initController(UIViewController* self, SEL) {
    // Plain init goes on to initWithNibName:bundle: by message, so a subclass that overrides only
    // the longer initialiser is still set up. UINavigationController depends on this: its bar is
    // made there.
    return send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr));
}
// Both arguments are ignored: no nib is read, and the view comes later from loadView.
id initWithNib(UIViewController* self, SEL, id, id) { return self; }
id controllerView(UIViewController* self, SEL) { return self->loadedView(); }
// The old view's link back is cleared before the new one is set, so a replaced view no longer
// names this controller. That link is weak while the controller holds its view strongly, which
// keeps the two from owning each other.
void setControllerView(UIViewController* self, SEL, id view) {
    if (self->view) self->view->viewController = nullptr;
    self->view = asView(view);
    if (self->view) self->view->viewController = self;
}
bool isViewLoaded(UIViewController* self, SEL) { return self->view; }
id viewIfLoaded(UIViewController* self, SEL) { return self->view; }
void loadViewIfNeeded(UIViewController* self, SEL) { self->loadedView(); }
// Stores through setControllerView, which takes a reference of its own; the autorelease gives up
// the one from alloc. The navigation and alert controllers call this function directly as the
// first step of their own loadView.
void loadView(UIViewController* self, SEL) {
    id view = autorelease(send<id>(send<id>(cls("UIView"), "alloc"_sel), "initWithFrame:"_sel, screenRect()));
    setControllerView(self, nullptr, view);
}
// Empty on purpose: these answer for controllers that override nothing, and give an override's
// call to super something to reach.
void controllerNotice(UIViewController*, SEL) {}
void controllerAnimatedNotice(UIViewController*, SEL, bool) {}
id navigationItem(UIViewController* self, SEL) {
    // Made at the first request, starting with the title the controller has at that moment. Later
    // calls to setControllerTitle pass a new title on to the item, but a title set on the item
    // does not travel back to the controller.
    if (!self->navigationItem) {
        self->navigationItem = makeInstance<UINavigationItem>("UINavigationItem");
        self->navigationItem->title = self->title;
    }
    return self->navigationItem;
}
id controllerTitle(UIViewController* self, SEL) { return self->title; }
void setControllerTitle(UIViewController* self, SEL, id title) {
    // Copying means that a mutable string changed later by its owner leaves the title as it was.
    // The copy arrives already owned, so the autorelease balances it once the field has its own
    // reference.
    self->title = autorelease(send<id>(title, "copy"_sel));
    if (self->navigationItem) self->navigationItem->title = self->title;
}
id navigationController(UIViewController* self, SEL) {
    // The walk starts at the parent, so a navigation controller asked this question names the one
    // around it, not itself. With nested ones the nearest wins.
    for (UIViewController* p = self->parent.get(); p; p = p->parent.get())
        if (UINavigationController* nav = asNavigation(p)) return nav;
    return nullptr;
}
id parentController(UIViewController* self, SEL) { return self->parent.get(); }
id childControllers(UIViewController* self, SEL) {
    // A snapshot: the array handed out does not follow later changes to the children.
    std::vector<Ref<>> items(self->children.begin(), self->children.end());
    return ns::makeArray(std::move(items));
}
void addChild(UIViewController* self, SEL, id child) {
    UIViewController* c = asController(child);
    // Adding a child again to the same parent does nothing, so its place in the list is kept and
    // no notice is sent.
    if (!c || c->parent.get() == self) return;
    Ref<UIViewController> keep(c);
    // Sent while the child still has its former parent. That parent is read only afterwards, so a
    // change made by the handler is taken into account.
    send(c, "willMoveToParentViewController:"_sel, static_cast<id>(self));
    if (UIViewController* old = c->parent.get())
        std::erase_if(old->children, [c](const Ref<UIViewController>& k) { return k.get() == c; });
    // The child leaves its old list before joining this one, so it is held by one parent at a
    // time; keep holds it in between, when the old list may have had the last strong reference.
    self->children.push_back(keep);
    c->parent = self;
}
void removeFromParent(UIViewController* self, SEL) {
    UIViewController* p = self->parent.get();
    if (!p) return;
    // The parent's list may hold the last strong reference, and self is still needed below to
    // clear the link and to send the notice.
    Ref<UIViewController> keep(self);
    std::erase_if(p->children, [self](const Ref<UIViewController>& k) { return k.get() == self; });
    self->parent = nullptr;
    // The notice goes out once both links are cut, so a handler that asks for parentViewController
    // already gets nothing.
    send(self, "didMoveToParentViewController:"_sel, static_cast<id>(nullptr));
}
void controllerParentNotice(UIViewController*, SEL, id) {}

UIWindow* windowFor(UIViewController* vc) {
    // Climbs from the controller through its parents until one has a loaded view that is in a
    // window; views are not loaded for the search. The key window is the fallback, and present
    // copes when there is none either.
    for (UIViewController* c = vc; c; c = c->parent.get())
        if (c->view)
            if (UIWindow* w = c->view->window()) return w;
    return static_cast<UIWindow*>(keyWindow());
}

void present(UIViewController* self, SEL, id controller, bool animated, BlockObject* completion) {
    UIViewController* vc = asController(controller);
    if (!vc || self->presented || vc->presenting) return;  // one presentation at a time, as on the device
    Ref<UIViewController> keep(vc);
    // The presenter holds the presented controller strongly and the link back is weak, so the pair
    // does not keep itself alive.
    self->presented = vc;
    vc->presenting = self;
    if (isKindOf(vc, cls("UIAlertController"))) alertRecord().emplace_back(static_cast<UIAlertController*>(vc));
    UIWindow* window = windowFor(self);
    // Loading comes before beginAppearance so that viewDidLoad is sent ahead of viewWillAppear:.
    vc->loadedView();
    beginAppearance(vc, true, animated);
    if (window) {
        // The view is asked for again because a viewWillAppear: handler may have replaced it. It
        // is inserted last among the window's subviews, above the root controller's view, which
        // goes in at index 0.
        UIView* view = vc->loadedView();
        send(view, "setFrame:"_sel, window->bounds());
        window->insertSubview(view, window->subviews.size());
    }
    // With no window the view is not inserted, yet the appearance calls and the completion still
    // run. All of it happens before present returns; the animated flag is only passed along.
    endAppearance(vc, true, animated);
    callBlock<void>(completion);
}

void dismiss(UIViewController* self, SEL, bool animated, BlockObject* completion) {
    // Works from either end: if A presents B, dismissing on A or on B removes B. If B has itself
    // presented C, dismissing on B removes C and leaves B in place.
    UIViewController* from = self->presented ? self : self->presenting.get();
    if (!from || !from->presented) return;
    // A reference of its own, since clearing from->presented below may drop the last other one.
    Ref<UIViewController> vc = from->presented;
    beginAppearance(vc, false, animated);
    if (vc->view) vc->view->removeFromSuperview();
    endAppearance(vc, false, animated);
    // The links are cut after viewDidDisappear:, so handlers can still ask who presented them, but
    // before the completion, which may therefore present something new from the same controller
    // without being turned away by the check in present.
    vc->presenting = nullptr;
    from->presented = nullptr;
    callBlock<void>(completion);
}
id presentedController(UIViewController* self, SEL) { return self->presented; }
// Dark status-bar content, for the light screens controllers show unless they say otherwise.
long preferredStatusBarStyle(UIViewController*, SEL) { return 0; }
id presentingController(UIViewController* self, SEL) { return self->presenting.get(); }

// ---- UINavigationController -----------------------------------------------------------

CGRect contentFrame(UINavigationController* nav) {
    CGRect b = nav->loadedView()->bounds();
    // The bar's top plus its height of 44, the same figure loadNavigationView gives the bar; the
    // two must change together. In a view 844 high with the bar at 47, content starts at 91 and is
    // 753 high. The max keeps a very short view from giving a negative height.
    double top = nav->navigationBar->frame().origin.y + 44;
    return CGRectMake(0, top, b.size.width, std::max(0.0, b.size.height - top));
}

void showTop(UINavigationController* nav) {
    UIViewController* top = nav->top();
    // Before the navigation controller's view is loaded there is nowhere to put the content, so
    // nothing happens; loadNavigationView calls this again once there is.
    if (!top || !nav->view) return;
    UIView* view = top->loadedView();
    send(view, "setFrame:"_sel, contentFrame(nav));
    // Index 0 puts the content behind the bar, which is a sibling in the same view.
    nav->view->insertSubview(view, 0);
}

id initNavigation(UINavigationController* self, SEL, id, id) {
    // Registered for initWithNibName:bundle:, which plain init reaches as well, so the bar exists
    // before any push. push and contentFrame use it without a check.
    self->navigationBar = makeInstance<UINavigationBar>("UINavigationBar");
    self->navigationBar->navigationController = self;
    return self;
}
id initWithRoot(UINavigationController* self, SEL, id root) {
    // Goes by message and carries on with whatever init returned. The controller is not appearing
    // yet, so this first push sends no appearance calls; the root gets its calls when the
    // navigation controller does.
    id me = send<id>(self, "init"_sel);
    send(me, "pushViewController:animated:"_sel, root, false);
    return me;
}
void loadNavigationView(UINavigationController* self, SEL) {
    loadView(self, nullptr);
    CGRect b = self->view->bounds();
    // The bar needs its frame before showTop runs, because contentFrame works out the content's
    // top from it.
    send(self->navigationBar.get(), "setFrame:"_sel, CGRectMake(0, statusBarHeight(), b.size.width, 44));
    self->view->insertSubview(self->navigationBar, self->view->subviews.size());
    showTop(self);
}
void push(UINavigationController* self, SEL, id controller, bool animated) {
    UIViewController* vc = asController(controller);
    // A controller already on the stack is refused, so each one appears there once.
    if (!vc || std::any_of(self->children.begin(), self->children.end(), [vc](auto& c) { return c.get() == vc; }))
        return;
    // Taken before addChild, after which top() is the new controller.
    Ref<UIViewController> old(self->top());
    bool visible = self->appearing;
    if (self->view) vc->loadedView();  // a view appears only once it is loaded
    // Appearance calls are sent only while the navigation controller itself is between its own
    // will-appear and will-disappear. The order is: old will disappear, new will appear, views
    // swapped, old did disappear, new did appear.
    if (visible && old) beginAppearance(old, false, animated);
    addChild(self, nullptr, vc);
    if (visible) beginAppearance(vc, true, animated);
    if (old && old->view) old->view->removeFromSuperview();
    showTop(self);
    if (visible && old) endAppearance(old, false, animated);
    if (visible) endAppearance(vc, true, animated);
    self->navigationBar->setNeedsLayout();
}
id pop(UINavigationController* self, SEL, bool animated) {
    // The root stays: with fewer than two children there is nothing to go back to, and the answer
    // is nil.
    if (self->children.size() < 2) return nullptr;
    Ref<UIViewController> old(self->top());
    bool visible = self->appearing;
    if (visible) beginAppearance(old, false, animated);
    if (old->view) old->view->removeFromSuperview();
    // From here top() is the controller beneath. The reference in old keeps the popped one alive
    // for its viewDidDisappear: and for the return value.
    removeFromParent(old, nullptr);
    UIViewController* top = self->top();
    // The controller beneath may have no view yet, for instance when two were pushed before the
    // navigation controller's own view was loaded. Loading here puts its viewDidLoad ahead of
    // viewWillAppear:.
    top->loadedView();
    if (visible) beginAppearance(top, true, animated);
    showTop(self);
    if (visible) endAppearance(old, false, animated);
    if (visible) endAppearance(top, true, animated);
    // The local reference ends with this function, so the caller is given an autoreleased one.
    return autorelease(retain(old.get()));
}
id viewControllers(UINavigationController* self, SEL) { return childControllers(self, nullptr); }
id topController(UINavigationController* self, SEL) { return self->top(); }
id navigationBar(UINavigationController* self, SEL) { return self->navigationBar; }

id barTintColor(UINavigationBar* self, SEL) { return self->barTintColor; }
void setBarTintColor(UINavigationBar* self, SEL, id c) { self->barTintColor = const_cast<UIColor*>(asColor(c)); }

// ---- items -----------------------------------------------------------------------------

id initItemWithTitle(UINavigationItem* self, SEL, id title) {
    self->title = title;
    return self;
}
id itemTitle(UINavigationItem* self, SEL) { return self->title; }
void setItemTitle(UINavigationItem* self, SEL, id t) { self->title = t; }
id rightItem(UINavigationItem* self, SEL) { return self->rightBarButtonItem; }
id leftItem(UINavigationItem* self, SEL) { return self->leftBarButtonItem; }
// Anything that is not a bar button item becomes nullptr, so setting such an object as the right
// or left item clears that button.
UIBarButtonItem* asBarItem(id object) {
    return isKindOf(object, cls("UIBarButtonItem")) ? static_cast<UIBarButtonItem*>(object) : nullptr;
}
void setRightItem(UINavigationItem* self, SEL, id item) { self->rightBarButtonItem = asBarItem(item); }
void setRightItemAnimated(UINavigationItem* self, SEL, id item, bool) { setRightItem(self, nullptr, item); }
void setLeftItem(UINavigationItem* self, SEL, id item) { self->leftBarButtonItem = asBarItem(item); }

id initBarItem(UIBarButtonItem* self, SEL, id title, long style, id target, SEL action) {
    self->title = autorelease(send<id>(title, "copy"_sel));
    self->style = style;
    // Held weakly: the item does not keep its target alive, and once the target is gone
    // pressBarButtonItem reports that nothing was pressed.
    self->target = target;
    self->action = action;
    return self;
}
id initBarItemWithImage(UIBarButtonItem* self, SEL, id image, long style, id target, SEL action) {
    self->image = asImage(image);
    self->style = style;
    self->target = target;
    self->action = action;
    return self;
}
id barItemTitle(UIBarButtonItem* self, SEL) { return self->title; }
void setBarItemTitle(UIBarButtonItem* self, SEL, id t) { self->title = autorelease(send<id>(t, "copy"_sel)); }
long barItemStyle(UIBarButtonItem* self, SEL) { return self->style; }
void setBarItemStyle(UIBarButtonItem* self, SEL, long s) { self->style = s; }
id barItemTarget(UIBarButtonItem* self, SEL) { return self->target.get(); }
void setBarItemTarget(UIBarButtonItem* self, SEL, id t) { self->target = t; }
SEL barItemAction(UIBarButtonItem* self, SEL) { return self->action; }
void setBarItemAction(UIBarButtonItem* self, SEL, SEL a) { self->action = a; }
id barItemImage(UIBarButtonItem* self, SEL) { return self->image; }
id barItemTint(UIBarButtonItem* self, SEL) { return self->tintColor; }
void setBarItemTint(UIBarButtonItem* self, SEL, id c) { self->tintColor = const_cast<UIColor*>(asColor(c)); }
bool barItemEnabled(UIBarButtonItem* self, SEL) { return self->enabled; }
void setBarItemEnabled(UIBarButtonItem* self, SEL, bool e) { self->enabled = e; }

// ---- alerts -------------------------------------------------------------------------------

id alertWithTitle(id title, id message, long style) {
    // The result is autoreleased, so the caller must keep it or present it. The box is not built
    // here but in loadAlertView, when the view is first asked for.
    auto* alert = static_cast<UIAlertController*>(autorelease(send<id>(cls("UIAlertController"), "new"_sel)));
    alert->title = autorelease(send<id>(title, "copy"_sel));
    alert->message = autorelease(send<id>(message, "copy"_sel));
    alert->preferredStyle = style;
    return alert;
}
void addAction(UIAlertController* self, SEL, id action) {
    // Objects of other classes are ignored. Rows are made when the view loads, so an action added
    // after that gets no row, though chooseAlertAction can still find it by title.
    if (isKindOf(action, cls("UIAlertAction"))) self->actions.emplace_back(static_cast<UIAlertAction*>(action));
}
id alertActions(UIAlertController* self, SEL) {
    std::vector<Ref<>> items(self->actions.begin(), self->actions.end());
    return ns::makeArray(std::move(items));
}
id alertMessage(UIAlertController* self, SEL) { return self->message; }
void setAlertMessage(UIAlertController* self, SEL, id m) { self->message = autorelease(send<id>(m, "copy"_sel)); }
long alertStyle(UIAlertController* self, SEL) { return self->preferredStyle; }

// Centred and with no limit on lines; navigationBarParts sets one line afterwards. The label is
// autoreleased, so it must be inserted or held. The colour may be null when the caller fills it in
// later, as the action rows do.
UILabel* alertLabel(id text, UIFont* font, UIColor* color) {
    auto* label = static_cast<UILabel*>(autorelease(send<id>(cls("UILabel"), "new"_sel)));
    label->text = text;
    label->font = font;
    label->textColor = color;
    label->textAlignment = 1;
    label->numberOfLines = 0;
    return label;
}

// The alert's box: title, message and a row of actions, centred over a dimmed screen.
void loadAlertView(UIAlertController* self, SEL) {
    loadView(self, nullptr);
    UIView* screen = self->view;
    CGRect b = screen->bounds();
    screen->backgroundColor = makeWhite(0, 0.2);
    // Tells assistive technology to pass over the views beside this one, so only the alert is read
    // out.
    send(screen, "setAccessibilityViewIsModal:"_sel, true);
    auto* box = static_cast<UIView*>(autorelease(send<id>(cls("UIView"), "new"_sel)));
    box->backgroundColor = makeWhite(0.97, 1);
    box->layer().cornerRadius = 14;
    // Clips the square-cornered rows and separators to the rounded box.
    box->layer().masksToBounds = true;
    const double width = 270, inner = width - 32;
    double y = 20;
    // y runs down the box as the next free position. With a title 20 high and a message 16 high,
    // the title sits at 20, the message at 44, and y ends at 64; the 16 added after the loop
    // starts the actions at 80.
    for (auto [text, font] : {std::pair<id, UIFont*>{self->title, systemFont(17, true)},
                              std::pair<id, UIFont*>{self->message, systemFont(13)}}) {
        // An absent or empty text takes no space, not even the gap of 4.
        if (ns::stringValue(text).empty()) continue;
        UILabel* label = alertLabel(text, font, makeWhite(0));
        CGSize size = label->textSize(inner);
        label->setFrameDirectly(CGRectMake(16, y, inner, size.height));
        box->insertSubview(label, box->subviews.size());
        y += size.height + 4;
    }
    y += 16;
    size_t n = self->actions.size();
    // Exactly two actions share one row, each 135 wide. Any other number is stacked at full width,
    // 44 apart.
    bool sideBySide = n == 2;
    double rowWidth = sideBySide ? width / 2 : width;
    for (size_t i = 0; i < n; ++i) {
        UIAlertAction* action = self->actions[i];
        // Style 1 is UIKit's cancel style, set in bold; style 2 is the destructive one, set in
        // red. The others take the tint colour.
        bool bold = action->style == 1;
        UILabel* label = alertLabel(action->title, systemFont(17, bold), nullptr);
        label->textColor = action->style == 2 ? makeColor(1, 59 / 255.0, 48 / 255.0) : effectiveTint(box);
        double x = sideBySide ? rowWidth * double(i) : 0;
        double rowY = sideBySide ? y : y + 44 * double(i);
        auto* separator = static_cast<UIView*>(autorelease(send<id>(cls("_UIInterfaceActionVibrantSeparatorView"), "new"_sel)));
        separator->backgroundColor = makeWhite(0.8);
        separator->setFrameDirectly(CGRectMake(x, rowY, rowWidth, 0.5));
        box->insertSubview(separator, box->subviews.size());
        label->setFrameDirectly(CGRectMake(x, rowY, rowWidth, 44));
        // The index ties the row to its action and is what actionViewTapped reads back. It stays
        // right because actions are only ever appended.
        label->tag = long(i);
        send(label, "setAccessibilityTraits:"_sel, (unsigned long)UIAccessibilityTraitButton);
        // A disabled action's row gets a recogniser as well; enabled is checked when the tap
        // arrives, so switching it after the view has loaded still counts.
        id tap = autorelease(send<id>(send<id>(cls("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                      static_cast<id>(self), "_actionViewTapped:"_sel));
        send(label, "addGestureRecognizer:"_sel, tap);
        box->insertSubview(label, box->subviews.size());
    }
    // With y at 80, two actions give a height of 124 and three give 212. On a screen of 390 by 844
    // the box of 124 lands at (60, 360).
    double height = y + (sideBySide ? 44 : 44 * double(n));
    box->setFrameDirectly(CGRectMake((b.size.width - width) / 2, (b.size.height - height) / 2, width, height));
    screen->insertSubview(box, 0);
}

id actionWithTitle(id title, long style, BlockObject* handler) {
    auto* action = makeInstance<UIAlertAction>("UIAlertAction");
    action->title = autorelease(send<id>(title, "copy"_sel));
    action->style = style;
    action->handler = handler;
    return action;
}
id actionTitle(UIAlertAction* self, SEL) { return self->title; }
long actionStyle(UIAlertAction* self, SEL) { return self->style; }
bool actionEnabled(UIAlertAction* self, SEL) { return self->enabled; }
void setActionEnabled(UIAlertAction* self, SEL, bool e) { self->enabled = e; }

// ---- a window's root --------------------------------------------------------------------

id rootController(UIWindow* self, SEL) { return self->rootViewController; }
// Swaps the root in the order push uses: old will disappear, new will appear, old did disappear,
// new did appear. A hidden window makes the swap without these calls. Something that is not a
// controller, nil included, leaves the window without a root.
void setRootController(UIWindow* self, SEL, id controller) {
    Ref<UIViewController> old = self->rootViewController;
    UIViewController* vc = asController(controller);
    if (old.get() == vc) return;
    bool visible = !self->layer().hidden;
    if (visible && old) beginAppearance(old, false, false);
    if (old && old->view) old->view->removeFromSuperview();
    self->rootViewController = vc;
    if (vc) {
        // Loaded before the appearance calls, so viewDidLoad comes first. Index 0 keeps the root's
        // view under anything present has put on the window.
        UIView* view = vc->loadedView();
        if (visible) beginAppearance(vc, true, false);
        send(view, "setFrame:"_sel, self->bounds());
        self->insertSubview(view, 0);
    }
    if (visible && old) endAppearance(old, false, false);
    if (visible && vc) endAppearance(vc, true, false);
}

}  // namespace

UIView* UIViewController::loadedView() {
    if (!view) {
        // loadView and viewDidLoad may be anyone's overrides; this reference keeps the controller
        // alive while they run.
        Ref<UIViewController> keep(this);
        send(this, "loadView"_sel);
        // An override of loadView that sets no view gets a plain one of screen size, so callers
        // can use the result without a check.
        if (!view) loadView(this, nullptr);
        // Sent once the view is set, so a viewDidLoad that asks for the view gets it at once. A
        // loadView override has no such cover: asking for the view before setting it leads back
        // here and sends loadView again.
        send(this, "viewDidLoad"_sel);
    }
    return view;
}

void beginAppearance(UIViewController* vc, bool appearing, bool animated) {
    Ref<UIViewController> keep(vc);
    // The flag changes before the message, so a push or pop made from the handler already sees the
    // new state. The controller is told first, then the children it shows, down the tree.
    vc->appearing = appearing;
    send(vc, appearing ? "viewWillAppear:"_sel : "viewWillDisappear:"_sel, animated);
    for (auto& child : shownChildren(vc)) beginAppearance(child, appearing, animated);
}

void endAppearance(UIViewController* vc, bool appearing, bool animated) {
    // Leaves the appearing flag alone: beginAppearance has set it, so it is already true during
    // viewDidAppear: and false during viewDidDisappear:.
    Ref<UIViewController> keep(vc);
    send(vc, appearing ? "viewDidAppear:"_sel : "viewDidDisappear:"_sel, animated);
    for (auto& child : shownChildren(vc)) endAppearance(child, appearing, animated);
}

void sendAction(id target, SEL action, id sender) {
    if (!target || !action) return;
    const char* found = methodTypeEncoding(classOf(target), action);
    // A method that is not found gives an empty string, which matches none of the cases and ends
    // in the last branch.
    std::string_view types = found ? found : "";
    // The encoding lists the return type, the receiver, the selector and then the arguments: v@:@
    // returns nothing and takes one object, @@:@ returns an object and takes one. Each branch
    // calls with the matching signature, and returned objects are dropped. The comparison is
    // exact, so a method of any other shape is called without the sender.
    if (types == "v@:@") send(target, action, sender);
    else if (types == "@@:@") send<id>(target, action, sender);
    else if (types == "@@:") send<id>(target, action);
    else send(target, action);  // no argument, or a failure that names the method
}

bool pressBarButtonItem(id object) {
    UIBarButtonItem* item = asBarItem(object);
    // False means nothing was pressed: not a bar item, disabled, or without a living target.
    if (!item || !item->enabled || !item->target) return false;
    // Noted before the action is sent, because the action may change the item's title or take the
    // item off the bar.
    noteTouchEffect({"barButton", className(classOf(item)), ns::stringValue(item->title), {selectorName(item->action)}});
    sendAction(item->target.get(), item->action, item);
    return true;
}

namespace {

// The alert goes, then the action's handler runs.
bool takeAction(UIAlertController* alert, size_t index) {
    // Dismissal drops the presenter's reference, and the handler may change the list of actions,
    // so both objects are held until the end. The index must be in range; both callers see to
    // that.
    Ref<UIAlertController> keep(alert);
    Ref<UIAlertAction> action = alert->actions[index];
    // Sent to the alert itself, which dismiss resolves to its presenter. The presenter is free
    // again before the handler runs, so a handler can present the next alert.
    send(alert, "dismissViewControllerAnimated:completion:"_sel, true, static_cast<BlockObject*>(nullptr));
    callBlock<void>(action->handler.get(), static_cast<id>(action.get()));
    return true;
}

// A tap on an action's row: the row's tag is the action's place.
void actionViewTapped(UIAlertController* self, SEL, id recognizer) {
    UIView* row = asView(send<id>(recognizer, "view"_sel));
    // The tag is checked at both ends before it is used as an index. A row whose action is
    // disabled ignores the tap and the alert stays up.
    if (!row || row->tag < 0 || size_t(row->tag) >= self->actions.size() || !self->actions[size_t(row->tag)]->enabled) return;
    takeAction(self, size_t(row->tag));
}

}  // namespace

bool tapNavigationBar(UINavigationBar* bar, CGPoint p) {
    auto* nav = static_cast<UINavigationController*>(bar->navigationController.get());
    UIViewController* top = nav ? nav->top() : nullptr;
    if (!top) return false;
    double width = bar->bounds().size.width;
    // Asked by message, so a controller that overrides navigationItem decides what the bar acts
    // on.
    auto* item = static_cast<UINavigationItem*>(send<id>(top, "navigationItem"_sel));
    // On a bar 390 wide, x above 260 presses the right button and x below 130 goes back; the
    // middle does nothing. The thirds apply however wide the drawn labels are. A right-hand tap
    // without a right button returns false.
    if (p.x > width * 2 / 3 && item->rightBarButtonItem) return pressBarButtonItem(item->rightBarButtonItem.get());
    if (p.x < width / 3 && nav->children.size() > 1) {
        noteTouchEffect({"back", className(classOf(nav)), "", {"popViewControllerAnimated:"}});
        // Goes by message so that overrides of the pop see it. The tap counts as handled whatever
        // the pop returns.
        send<id>(nav, "popViewControllerAnimated:"_sel, true);
        return true;
    }
    return false;
}

std::vector<id> presentedAlerts() {
    std::vector<id> out;
    // Plain pointers, kept valid by the references in the record.
    for (auto& a : alertRecord()) out.push_back(a.get());
    return out;
}

bool chooseAlertAction(id object, std::string_view title) {
    if (!isKindOf(object, cls("UIAlertController"))) return false;
    auto* alert = static_cast<UIAlertController*>(object);
    for (size_t i = 0; i < alert->actions.size(); ++i)
        if (ns::stringValue(alert->actions[i]->title) == title && alert->actions[i]->enabled) return takeAction(alert, i);
    return false;
}

std::vector<NavigationBarPart> navigationBarParts(UINavigationBar* bar) {
    auto* nav = static_cast<UINavigationController*>(bar->navigationController.get());
    UIViewController* top = nav ? nav->top() : nullptr;
    // No parts when the bar has no navigation controller or the stack is empty.
    if (!top) return {};
    CGRect b = bar->bounds();
    auto* item = static_cast<UINavigationItem*>(send<id>(top, "navigationItem"_sel));
    UIColor* tint = effectiveTint(bar);
    std::vector<NavigationBarPart> parts;
    // Centred at x, starting there, or ending there: as the alignment says.
    auto place = [&](NavigationBarPart::Kind kind, const std::string& text, UIFont* font, UIColor* color, double x,
                     long alignment, bool enabled) {
        // The labels are made anew on each call and never join the bar's subviews, so they carry
        // the titles, tint and enabled state of this moment.
        UILabel* label = alertLabel(ns::str(text), font, color);
        label->numberOfLines = 1;
        CGSize size = label->textSize(0);
        // For a text 60 wide: alignment 1 at x 195 starts at 165, alignment 2 at x 374 starts at
        // 314, and any other value starts at x itself.
        double left = alignment == 1 ? x - size.width / 2 : alignment == 2 ? x - size.width : x;
        // The label's own frame sits at the origin and only gives it a size; its place in the bar
        // is in the part's frame, which the drawing code applies as a translation.
        label->setFrameDirectly(CGRectMake(0, 0, size.width, size.height));
        parts.push_back({kind, label, CGRectMake(left, (b.size.height - size.height) / 2, size.width, size.height), enabled});
    };
    if (nav->children.size() > 1) place(NavigationBarPart::back, "‹ Back", systemFont(17), tint, 8, 0, true);
    std::string title = ns::stringValue(item->title);
    // An item without a title falls back to the controller's, asked by message so that an override
    // of title counts. If that is empty too, the title part is still there with empty text.
    if (title.empty()) title = ns::stringValue(send<id>(top, "title"_sel));
    place(NavigationBarPart::title, title, systemFont(17, true), makeWhite(0), b.size.width / 2, 1, true);
    // Style 2, UIKit's done style, is set in bold. The item's own tint goes before the bar's, and
    // the text ends 16 short of the bar's right edge.
    if (UIBarButtonItem* right = item->rightBarButtonItem)
        place(NavigationBarPart::rightButton, ns::stringValue(right->title), systemFont(17, right->style == 2),
              right->tintColor ? right->tintColor.get() : tint, b.size.width - 16, 2, right->enabled);
    return parts;
}

// The bar of a navigation controller: the top item's title, its right
// button in the tint colour, and a back button when there is somewhere to go.
void UINavigationBar::drawContent(cairo_t* cr) {
    CGRect b = bounds();
    UIColor* fill = barTintColor ? barTintColor.get() : makeWhite(0.97, 0.94);
    cairo_set_source_rgba(cr, fill->red, fill->green, fill->blue, fill->alpha);
    // A bar at the top of the screen stands behind the status bar too.
    double above = std::max(0.0, convertRect(b, this, nullptr).origin.y);
    // A bar 47 below the top of the tree, under a status bar of 47, fills from -47 with a height
    // of 91. One placed lower than the status bar's height belongs to other content and fills only
    // its own bounds.
    double reach = above <= statusBarHeight() ? above : 0;
    cairo_rectangle(cr, 0, -reach, b.size.width, b.size.height + reach);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    // A hairline along the bottom edge, kept within the bar's bounds.
    cairo_rectangle(cr, 0, b.size.height - 0.33, b.size.width, 0.33);
    cairo_fill(cr);
    for (const NavigationBarPart& part : navigationBarParts(this)) {
        cairo_save(cr);
        // A label draws from its own origin, so the context is moved to the part's place and
        // restored, or the offsets would add up from one part to the next.
        cairo_translate(cr, part.frame.origin.x, part.frame.origin.y);
        part.label->drawContent(cr);
        cairo_restore(cr);
    }
}

void registerViewControllers() {
    // The empty implementations are registered so that the appearance, layout and parent notices
    // can be sent to a controller that overrides none of them.
    ClassDef<UIViewController>("UIViewController", "UIResponder")
        .method<initController>("init")
        .method<initWithNib>("initWithNibName:bundle:")
        .method<controllerView>("view")
        .method<setControllerView>("setView:")
        .method<isViewLoaded>("isViewLoaded")
        .method<viewIfLoaded>("viewIfLoaded")
        .method<loadViewIfNeeded>("loadViewIfNeeded")
        .method<loadView>("loadView")
        .method<controllerNotice>("viewDidLoad")
        .method<controllerAnimatedNotice>("viewWillAppear:")
        .method<controllerAnimatedNotice>("viewDidAppear:")
        .method<controllerAnimatedNotice>("viewWillDisappear:")
        .method<controllerAnimatedNotice>("viewDidDisappear:")
        .method<controllerNotice>("viewWillLayoutSubviews")
        .method<controllerNotice>("viewDidLayoutSubviews")
        .method<navigationItem>("navigationItem")
        .method<controllerTitle>("title")
        .method<preferredStatusBarStyle>("preferredStatusBarStyle")
        .method<setControllerTitle>("setTitle:")
        .method<navigationController>("navigationController")
        .method<parentController>("parentViewController")
        .method<childControllers>("childViewControllers")
        .method<addChild>("addChildViewController:")
        .method<removeFromParent>("removeFromParentViewController")
        .method<controllerParentNotice>("willMoveToParentViewController:")
        .method<controllerParentNotice>("didMoveToParentViewController:")
        .method<present>("presentViewController:animated:completion:")
        .method<dismiss>("dismissViewControllerAnimated:completion:")
        .method<presentedController>("presentedViewController")
        .method<presentingController>("presentingViewController");

    ClassDef<UINavigationBar>("UINavigationBar", "UIView")
        .method<barTintColor>("barTintColor")
        .method<setBarTintColor>("setBarTintColor:");

    // Replacing initWithNibName:bundle: and loadView is enough to hook into the inherited init and
    // loadedView, since both reach them by message.
    ClassDef<UINavigationController>("UINavigationController", "UIViewController")
        .method<initNavigation>("initWithNibName:bundle:")
        .method<initWithRoot>("initWithRootViewController:")
        .method<loadNavigationView>("loadView")
        .method<push>("pushViewController:animated:")
        .method<pop>("popViewControllerAnimated:")
        .method<viewControllers>("viewControllers")
        .method<topController>("topViewController")
        .method<topController>("visibleViewController")
        .method<navigationBar>("navigationBar");

    ClassDef<UINavigationItem>("UINavigationItem", "NSObject")
        .method<initItemWithTitle>("initWithTitle:")
        .method<itemTitle>("title")
        .method<setItemTitle>("setTitle:")
        .method<rightItem>("rightBarButtonItem")
        .method<setRightItem>("setRightBarButtonItem:")
        .method<setRightItemAnimated>("setRightBarButtonItem:animated:")
        .method<leftItem>("leftBarButtonItem")
        .method<setLeftItem>("setLeftBarButtonItem:");

    // Has no methods here and exists as the superclass named by UIBarButtonItem.
    ClassDef<Object>("UIBarItem", "NSObject");
    ClassDef<UIBarButtonItem>("UIBarButtonItem", "UIBarItem")
        .method<initBarItem>("initWithTitle:style:target:action:")
        .method<initBarItemWithImage>("initWithImage:style:target:action:")
        .method<barItemTitle>("title")
        .method<setBarItemTitle>("setTitle:")
        .method<barItemStyle>("style")
        .method<setBarItemStyle>("setStyle:")
        .method<barItemTarget>("target")
        .method<setBarItemTarget>("setTarget:")
        .method<barItemAction>("action")
        .method<setBarItemAction>("setAction:")
        .method<barItemImage>("image")
        .method<barItemTint>("tintColor")
        .method<setBarItemTint>("setTintColor:")
        .method<barItemEnabled>("isEnabled")
        .method<setBarItemEnabled>("setEnabled:");

    ClassDef<UIAlertController>("UIAlertController", "UIViewController")
        .classMethod<alertWithTitle>("alertControllerWithTitle:message:preferredStyle:")
        .method<addAction>("addAction:")
        .method<alertActions>("actions")
        .method<actionViewTapped>("_actionViewTapped:")
        .method<alertMessage>("message")
        .method<setAlertMessage>("setMessage:")
        .method<alertStyle>("preferredStyle")
        .method<loadAlertView>("loadView");

    ClassDef<UIAlertAction>("UIAlertAction", "NSObject")
        .classMethod<actionWithTitle>("actionWithTitle:style:handler:")
        .method<actionTitle>("title")
        .method<actionStyle>("style")
        .method<actionEnabled>("isEnabled")
        .method<setActionEnabled>("setEnabled:");

    // Adds to a class that is looked up rather than defined here, so UIWindow must already be
    // registered when this runs.
    ClassDef<UIWindow>(cls("UIWindow"))
        .method<rootController>("rootViewController")
        .method<setRootController>("setRootViewController:");
}

}  // namespace ui
