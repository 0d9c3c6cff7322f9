// The tab bar controller and a view controller's tab bar item.
//
// A tab bar controller shows the view of its selected child above its tab
// bar; tapping a tab's button sends `_tabBarItemClicked:` to the controller,
// which selects that tab by message (`setSelectedIndex:`), so an app's own
// controller and hooks see every change of tab.
#include <algorithm>

#include "Device.h"
#include "Foundation.h"
#include "UIKit.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Changes of the shown tab pass through showSelected, which swaps the children's views, runs their
// appearance calls, then recolours the buttons and places the views. Taps and
// setSelectedViewController: reach it by way of the setSelectedIndex: message, while setting the
// controllers and loading the view call it directly. The bar's subviews are taken to be the tab
// buttons in the order of the children, so one index serves both. A selection can be recorded
// before the view exists; loadTabBarView then puts it on screen.
constexpr unsigned long kNotFound = 0x7fffffffffffffff;  // NSNotFound

Class cls(const char* name) { return lookUpClass(name); }

// ---- tabBarItem -------------------------------------------------------------------------

const char kTabBarItemKey = 0;

// Makes the item on first request, from the title the controller has at that moment, with no image
// and tag 0. The association retains it, so later calls return the same item until setTabBarItem
// replaces it.
id tabBarItem(id self, SEL) {
    id item = associatedObject(self, &kTabBarItemKey);
    if (!item) {
        item = autorelease(send<id>(send<id>(cls("UITabBarItem"), "alloc"_sel), "initWithTitle:image:tag:"_sel,
                                    send<id>(self, "title"_sel), static_cast<id>(nullptr), 0l));
        setAssociatedObject(self, &kTabBarItemKey, item, Association::retainNonatomic);
    }
    return item;
}
void setTabBarItem(id self, SEL, id item) { setAssociatedObject(self, &kTabBarItemKey, item, Association::retainNonatomic); }

// ---- UITabBarController ---------------------------------------------------------------------

struct TabBarController : ui::UIViewController {
    Ref<ui::UIView> tabBar;
    // Compared with the number of children before each use as an index, so kNotFound simply means
    // that no child is shown.
    unsigned long selectedIndex = kNotFound;
};

TabBarController* asTabBarController(id object) {
    return isKindOf(object, cls("UITabBarController")) ? static_cast<TabBarController*>(object) : nullptr;
}

// The bar's height: 49 points and the bottom safe area of the screen.
double tabBarHeight() {
    device::Screen s = device::screen();
    if (s.model == "iPad") return 65;
    return s.height <= 568 ? 49 : 83;
}

// In a 390 by 844 container the bar sits at y 761 with height 83 and the child gets the 761 points
// above it. It returns early while the controller has no view and skips a child whose view is not
// loaded, so placing never loads one.
void placeTabs(TabBarController* self) {
    if (!self->view) return;
    CGRect b = self->view->bounds();
    double h = tabBarHeight();
    send(self->tabBar.get(), "setFrame:"_sel, CGRectMake(0, b.size.height - h, b.size.width, h));
    if (self->selectedIndex < self->children.size()) {
        ui::UIViewController* shown = self->children[self->selectedIndex];
        if (shown->view) send(shown->view.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, b.size.height - h));
    }
}

// The selected tab's image and title in the tint colour, the others grey.
void colourButtons(TabBarController* self) {
    id buttons = send<id>(self->tabBar.get(), "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(buttons); ++i) {
        id colour = i == self->selectedIndex ? send<id>(cls("UIColor"), "systemBlueColor"_sel)
                                             : send<id>(cls("UIColor"), "colorWithWhite:alpha:"_sel, 0.56, 1.0);
        send(ns::objectAt(buttons, i), "setSelected:"_sel, i == self->selectedIndex);
        id parts = send<id>(ns::objectAt(buttons, i), "subviews"_sel);
        for (unsigned long p = 0; p < ns::count(parts); ++p) {
            id part = ns::objectAt(parts, p);
            // Labels take the colour as text colour; the other parts, such as the image, take it
            // as tint.
            if (isKindOf(part, cls("UILabel"))) send(part, "setTextColor:"_sel, colour);
            else send(part, "setTintColor:"_sel, colour);
        }
    }
}

// An index beyond the children selects nothing. Choosing the child already shown leaves views and
// appearance calls alone and only refreshes colours and frames. With notify false the swap makes
// no appearance calls.
void showSelected(TabBarController* self, unsigned long index, bool notify) {
    ui::UIViewController* old = self->selectedIndex < self->children.size() ? self->children[self->selectedIndex].get() : nullptr;
    ui::UIViewController* next = index < self->children.size() ? self->children[index].get() : nullptr;
    // Recorded before the appearance calls, so code that runs in them already reads the new
    // selection.
    self->selectedIndex = next ? index : kNotFound;
    if (old != next) {
        bool visible = notify && self->appearing;
        // Holds both controllers until the swap ends, since appearance code may drop them from the
        // children.
        Ref<ui::UIViewController> keepOld(old), keepNext(next);
        if (visible && old) ui::beginAppearance(old, false, false);
        if (old && old->view) old->view->removeFromSuperview();
        if (next && self->view) {
            // A child's view is loaded here only once the tab is selected and the container
            // exists, so unvisited tabs cost no view.
            ui::UIView* view = next->loadedView();
            if (visible) ui::beginAppearance(next, true, false);
            // Index 0 puts the child's view beneath the tab bar, which must stay on top.
            self->view->insertSubview(view, 0);
        }
        if (visible && old) ui::endAppearance(old, false, false);
        if (visible && next) ui::endAppearance(next, true, false);
    }
    colourButtons(self);
    placeTabs(self);
}

// The bar is made here and not with the view, so that tabs can be set before the view loads. The
// nib name and bundle are ignored.
id initTabBarController(TabBarController* self, SEL, id, id) {
    self->tabBar = static_cast<ui::UIView*>(autorelease(send<id>(cls("UITabBar"), "new"_sel)));
    send(self->tabBar.get(), "setBackgroundColor:"_sel, send<id>(cls("UIColor"), "colorWithWhite:alpha:"_sel, 0.97, 1.0));
    return self;
}

void loadTabBarView(TabBarController* self, SEL) {
    device::Screen s = device::screen();
    id view = autorelease(send<id>(send<id>(cls("UILayoutContainerView"), "alloc"_sel), "initWithFrame:"_sel,
                                   CGRectMake(0, 0, s.width, s.height)));
    send(view, "setBackgroundColor:"_sel, send<id>(cls("UIColor"), "whiteColor"_sel));
    send(self, "setView:"_sel, view);
    // Inserting at the current count puts the bar above whatever the container already holds.
    self->view->insertSubview(self->tabBar, self->view->subviews.size());
    unsigned long selected = self->selectedIndex;
    // Forgetting the selection makes showSelected see a change from nothing to the recorded tab.
    // Otherwise old and new would be the same child and its view would not be inserted.
    self->selectedIndex = kNotFound;
    showSelected(self, selected, false);
}

void setViewControllers(TabBarController* self, SEL, id list) {
    // Keeps the controller alive while the messages below run code of the children.
    Ref<TabBarController> keep(self);
    // A copy, because removing a child from its parent alters the list being walked.
    std::vector<Ref<ui::UIViewController>> old = self->children;
    // Must come before the removal: showSelected finds the outgoing child through the children,
    // takes its view out and ends its appearance.
    showSelected(self, kNotFound, true);
    for (auto& child : old) send(child.get(), "removeFromParentViewController"_sel);
    id items = send<id>(cls("NSMutableArray"), "array"_sel);
    for (unsigned long i = 0; i < ns::count(list); ++i) {
        id child = ns::objectAt(list, i);
        send(self, "addChildViewController:"_sel, child);
        send(items, "addObject:"_sel, send<id>(child, "tabBarItem"_sel));
    }
    send(self->tabBar.get(), "setItems:"_sel, items);
    // Read after setItems:, so that the action is added to the buttons of the new items. The first
    // tab is then selected, or none if the list is empty.
    id buttons = send<id>(self->tabBar.get(), "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(buttons); ++i)
        send(ns::objectAt(buttons, i), "addTarget:action:forControlEvents:"_sel, static_cast<id>(self),
             "_tabBarItemClicked:"_sel, static_cast<unsigned long>(UIControlEventTouchUpInside));
    showSelected(self, self->children.empty() ? kNotFound : 0, true);
}
// Ignores the animation flag and forwards by message, so an override of setViewControllers: sees
// this call too.
void setViewControllersAnimated(TabBarController* self, SEL, id list, bool) {
    send(self, "setViewControllers:"_sel, list);
}
id tabViewControllers(TabBarController* self, SEL) { return send<id>(self, "childViewControllers"_sel); }
id tabBarOf(TabBarController* self, SEL) { return self->tabBar; }
unsigned long selectedIndex(TabBarController* self, SEL) { return self->selectedIndex; }
void setSelectedIndex(TabBarController* self, SEL, unsigned long index) { showSelected(self, index, true); }
id selectedViewController(TabBarController* self, SEL) {
    return self->selectedIndex < self->children.size() ? self->children[self->selectedIndex].get() : nullptr;
}
// A controller that is not among the children leaves the selection as it is.
void setSelectedViewController(TabBarController* self, SEL, id controller) {
    for (unsigned long i = 0; i < self->children.size(); ++i)
        if (self->children[i].get() == controller) send(self, "setSelectedIndex:"_sel, i);
}
// Finds the tab by the button's position in the bar. A tap on the tab already selected still sends
// setSelectedIndex:, so overrides hear it although no view is swapped.
void tabBarItemClicked(TabBarController* self, SEL, id button) {
    id buttons = send<id>(self->tabBar.get(), "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(buttons); ++i)
        if (ns::objectAt(buttons, i) == button) send(self, "setSelectedIndex:"_sel, i);
}

// The controller's own view places the bar and the selected child's view.
void layoutContainer(ui::UIView* self, SEL) {
    // The frames are worked out again at each layout of the container, so they follow its bounds.
    // A container owned by another kind of controller is left alone.
    if (TabBarController* controller = asTabBarController(self->viewController.get())) placeTabs(controller);
}

}  // namespace

void registerTabBarController() {
    // Given a class instead of a name, this adds the two methods to the existing UIViewController,
    // so it must be registered earlier.
    ClassDef<ui::UIViewController>(cls("UIViewController"))
        .method<tabBarItem>("tabBarItem")
        .method<setTabBarItem>("setTabBarItem:");
    ClassDef<ui::UIView>("UILayoutContainerView", "UIView").method<layoutContainer>("layoutSubviews");
    ClassDef<TabBarController>("UITabBarController", "UIViewController")
        .method<initTabBarController>("initWithNibName:bundle:")
        .method<loadTabBarView>("loadView")
        .method<setViewControllers>("setViewControllers:")
        .method<setViewControllersAnimated>("setViewControllers:animated:")
        .method<tabViewControllers>("viewControllers")
        .method<tabBarOf>("tabBar")
        .method<selectedIndex>("selectedIndex")
        .method<setSelectedIndex>("setSelectedIndex:")
        .method<selectedViewController>("selectedViewController")
        .method<setSelectedViewController>("setSelectedViewController:")
        .method<tabBarItemClicked>("_tabBarItemClicked:");
}

}  // namespace ui
