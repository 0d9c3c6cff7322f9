// View controllers, navigation, bar items and alerts as the platform keeps
// them. Appearance calls (viewWillAppear: and the rest) and view loading go
// by message, so a page controller's own overrides and the products' hooks
// see every one.
#pragma once

#include <vector>

#include "Block.h"
#include "ClassDef.h"
#include "UIView.h"
#include "WeakRef.h"

namespace ui {

struct UIBarButtonItem;

struct UINavigationItem : rt::Object {
    rt::Ref<> title;
    rt::Ref<UIBarButtonItem> rightBarButtonItem;
    rt::Ref<UIBarButtonItem> leftBarButtonItem;
};

struct UIViewController : UIResponder {
    rt::Ref<UIView> view;
    rt::Ref<> title;
    rt::Ref<UINavigationItem> navigationItem;
    Weak<UIViewController> parent;
    std::vector<rt::Ref<UIViewController>> children;
    rt::Ref<UIViewController> presented;
    Weak<UIViewController> presenting;
    bool appearing = false;  // between viewWillAppear: and viewWillDisappear:

    UIView* loadedView();  // the view, loaded by message when not yet loaded
};

struct UINavigationBar : UIView {
    Weak<UIViewController> navigationController;
    rt::Ref<UIColor> barTintColor;
    void drawContent(cairo_t* cr) override;
};

struct UINavigationController : UIViewController {
    rt::Ref<UINavigationBar> navigationBar;
    UIViewController* top() const { return children.empty() ? nullptr : children.back().get(); }
};

struct UIBarButtonItem : rt::Object {
    rt::Ref<> title;
    rt::Ref<UIImage> image;
    long style = 0;
    Weak<> target;
    rt::SEL action = nullptr;
    rt::Ref<UIColor> tintColor;
    bool enabled = true;
};

struct UIAlertAction : rt::Object {
    rt::Ref<> title;
    long style = 0;
    rt::Ref<rt::BlockObject> handler;
    bool enabled = true;
};

struct UIAlertController : UIViewController {
    rt::Ref<> message;
    long preferredStyle = 1;
    std::vector<rt::Ref<UIAlertAction>> actions;
};

// Tells a controller (and the child it shows) that its view appears or
// disappears, by message, as the device does around a transition.
void beginAppearance(UIViewController* controller, bool appearing, bool animated);
void endAppearance(UIViewController* controller, bool appearing, bool animated);

// Sends a target-action message, with the sender when the method takes one.
void sendAction(rt::id target, rt::SEL action, rt::id sender);

void registerViewControllers();

// What a navigation bar shows of its top item, each part a label laid out
// at its frame in the bar's own coordinates: the back button when there is
// somewhere to go, the title and the right button.
struct NavigationBarPart {
    enum Kind { title, rightButton, back } kind;
    rt::Ref<UILabel> label;
    CGRect frame;
    bool enabled;
};
std::vector<NavigationBarPart> navigationBarParts(UINavigationBar* bar);

// A tap on a navigation bar at a point of its own: its right-hand third
// presses the top item's right button, its left-hand third goes back.
bool tapNavigationBar(UINavigationBar* bar, CGPoint point);

}  // namespace ui
