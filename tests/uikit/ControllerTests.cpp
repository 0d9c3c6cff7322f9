// View controllers: loading their views, appearance, nested navigation,
// bar button items and alerts.
#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

// Drives view controllers by message sends and checks the order in which they hear of loading,
// appearance and layout. The pages are of a class made at run time, TestPage, whose methods append
// their names to the list events() returns. Tests concerned with one step clear that list just
// before it, then compare the whole list, so an extra or misplaced call fails as well as a missing
// one. Alerts and bar button items are worked through ui functions that stand in for the user's
// press.
class ControllerTest : public UIKitTest {
protected:
    // Static because the page methods are plain functions that capture nothing and cannot reach a
    // fixture object.
    static std::vector<std::string>& events() {
        static std::vector<std::string> e;
        return e;
    }
    // A page controller class made at run time, recording what it hears.
    static Class pageClass() {
        // The class outlives the test that made it, so a later call in the same process returns
        // the one already registered.
        if (Class c = lookUpClass("TestPage")) return c;
        Class c = allocateClassPair(lookUpClass("UIViewController"), "TestPage");
        addMethod(c, "loadView"_sel, +[](id self, SEL) {
            events().push_back("loadView");
            // An override of loadView has to set the view itself, since it replaces the inherited
            // method that would.
            send(self, "setView:"_sel, make("UIView"));
        }, "v@:");
        addMethod(c, "viewDidLoad"_sel, +[](id, SEL) { events().push_back("viewDidLoad"); }, "v@:");
        addMethod(c, "viewWillAppear:"_sel, +[](id, SEL, bool) { events().push_back("viewWillAppear"); }, "v@:B");
        addMethod(c, "viewDidAppear:"_sel, +[](id, SEL, bool) { events().push_back("viewDidAppear"); }, "v@:B");
        addMethod(c, "viewWillDisappear:"_sel, +[](id, SEL, bool) { events().push_back("viewWillDisappear"); }, "v@:B");
        addMethod(c, "viewDidLayoutSubviews"_sel, +[](id, SEL) { events().push_back("viewDidLayoutSubviews"); }, "v@:");
        addMethod(c, "apply:"_sel, +[](id, SEL, id sender) {
            // Records the sender's class, which lets a test tell that the pressed item was passed
            // and not some other object.
            events().push_back("apply:" + std::string(className(classOf(sender))));
        }, "v@:@");
        registerClassPair(c);
        return c;
    }
    // "new" returns an object the caller owns; autorelease hands that ownership to the pool, so
    // tests need not release pages.
    static id page() { return autorelease(send<id>(pageClass(), "new"_sel)); }
    static id window() {
        id w = make("UIWindow");
        return w;
    }
};

// The view loads on first use, by the controller's own loadView, then viewDidLoad.
TEST_F(ControllerTest, TheViewLoadsOnceOnFirstUse) {
    id vc = page();
    // Asks without loading, so it has to come before the first "view" message.
    EXPECT_FALSE(send<bool>(vc, "isViewLoaded"_sel));
    id v = send<id>(vc, "view"_sel);
    EXPECT_EQ(send<id>(vc, "view"_sel), v);
    EXPECT_EQ(events(), (std::vector<std::string>{"loadView", "viewDidLoad"}));
    id plain = send<id>(make("UIViewController"), "view"_sel);
    EXPECT_EQ(send<CGRect>(plain, "frame"_sel), CGRectMake(0, 0, 390, 844)) << "a plain view fills the screen";
}

// A window's root appears when the window is shown; its layout passes tell it.
TEST_F(ControllerTest, ARootControllerAppearsWithItsWindow) {
    id w = window();
    id vc = page();
    send(w, "setRootViewController:"_sel, vc);
    // Drops whatever setting the root recorded. As the list below holds no loadView, the view must
    // have been loaded by then.
    events().clear();
    send(w, "makeKeyAndVisible"_sel);
    EXPECT_EQ(events(), (std::vector<std::string>{"viewWillAppear", "viewDidAppear"}));
    EXPECT_EQ(send<id>(send<id>(vc, "view"_sel), "window"_sel), w);
    EXPECT_EQ(ui::keyWindow(), w);
    events().clear();
    // Layout is a separate pass: showing the window gave only the two appearance calls.
    ui::layoutWindows();
    EXPECT_EQ(events(), (std::vector<std::string>{"viewDidLayoutSubviews"}));
}

// Pushing hands appearance from the old top to the new one; a controller's
// navigation controller is the nearest, and nested ones climb to the outermost.
TEST_F(ControllerTest, NavigationNestsAndPassesAppearanceOn) {
    id w = window();
    id first = page(), second = page();
    // Builds outer around inner around first, so each controller's nearest navigation controller
    // is one level up and the outermost has none.
    id inner = send<id>(make("UINavigationController"), "initWithRootViewController:"_sel, first);
    id outer = send<id>(make("UINavigationController"), "initWithRootViewController:"_sel, inner);
    send(w, "setRootViewController:"_sel, outer);
    send(w, "makeKeyAndVisible"_sel);
    EXPECT_EQ(send<id>(first, "navigationController"_sel), inner);
    EXPECT_EQ(send<id>(inner, "navigationController"_sel), outer);
    EXPECT_EQ(send<id>(outer, "navigationController"_sel), nullptr);

    events().clear();
    send(inner, "pushViewController:animated:"_sel, second, true);
    // The new page's view is loaded before the old page hears that it will disappear. The push is
    // animated, yet viewDidAppear is already recorded when the call returns. TestPage does not
    // override viewDidDisappear:, so that call would leave no trace here.
    EXPECT_EQ(events(), (std::vector<std::string>{"loadView", "viewDidLoad", "viewWillDisappear", "viewWillAppear",
                                                  "viewDidAppear"}));
    EXPECT_EQ(send<id>(inner, "topViewController"_sel), second);
    EXPECT_EQ(send<id>(send<id>(second, "view"_sel), "window"_sel), w);
    // The page underneath stays on the stack, but its view is taken out of the window.
    EXPECT_EQ(send<id>(send<id>(first, "view"_sel), "window"_sel), nullptr);
    // Popping returns the controller that was removed, not the one now on top.
    EXPECT_EQ(send<id>(inner, "popViewControllerAnimated:"_sel, false), second);
    EXPECT_EQ(send<id>(inner, "topViewController"_sel), first);
}

// A bar button item keeps title, style, target and action; pressing it sends the action.
TEST_F(ControllerTest, BarButtonItemsSendTheirActionToTheirTarget) {
    id vc = page();
    id item = send<id>(make("UIBarButtonItem"), "initWithTitle:style:target:action:"_sel, ns::str("Apply"),
                       long(UIBarButtonItemStylePlain), vc, "apply:"_sel);
    send(send<id>(vc, "navigationItem"_sel), "setRightBarButtonItem:"_sel, item);
    id right = send<id>(send<id>(vc, "navigationItem"_sel), "rightBarButtonItem"_sel);
    EXPECT_EQ(right, item);
    EXPECT_EQ(ns::text(send<id>(right, "title"_sel)), "Apply");
    // The plain style has the value 0.
    EXPECT_EQ(send<long>(right, "style"_sel), 0);
    EXPECT_EQ(send<id>(right, "target"_sel), vc);
    EXPECT_EQ(send<SEL>(right, "action"_sel), "apply:"_sel);
    events().clear();
    EXPECT_TRUE(ui::pressBarButtonItem(item));
    EXPECT_EQ(events(), (std::vector<std::string>{"apply:UIBarButtonItem"}));
}

// A presented alert is recorded; choosing an action dismisses it and runs its handler.
TEST_F(ControllerTest, AlertsAreRecordedAndTheirActionsRunTheirHandlers) {
    id w = window();
    id vc = page();
    send(w, "setRootViewController:"_sel, vc);
    send(w, "makeKeyAndVisible"_sel);
    id alert = send<id>(lookUpClass("UIAlertController"), "alertControllerWithTitle:message:preferredStyle:"_sel,
                        ns::str("Are You Sure?"), ns::str("Are you sure you want to respring?"),
                        long(UIAlertControllerStyleAlert));
    // The handler holds this by reference, so it may only run while the test does; both choices
    // below are made inside it.
    int yes = 0;
    auto action = [](const char* title, BlockObject* handler) {
        return send<id>(lookUpClass("UIAlertAction"), "actionWithTitle:style:handler:"_sel, ns::str(title),
                        long(UIAlertActionStyleDefault), handler);
    };
    // An action may have no handler: choosing "No" later only dismisses the alert.
    send(alert, "addAction:"_sel, action("No", nullptr));
    send(alert, "addAction:"_sel, action("Yes", makeBlock<void(id)>([&yes](id a) {
             EXPECT_EQ(ns::text(send<id>(a, "title"_sel)), "Yes");
             ++yes;
         })));
    send(vc, "presentViewController:animated:completion:"_sel, alert, true, static_cast<BlockObject*>(nullptr));

    ASSERT_EQ(ui::presentedAlerts(), (std::vector<id>{alert}));
    EXPECT_EQ(ns::text(send<id>(alert, "title"_sel)), "Are You Sure?");
    EXPECT_EQ(ns::text(send<id>(alert, "message"_sel)), "Are you sure you want to respring?");
    EXPECT_EQ(ns::count(send<id>(alert, "actions"_sel)), 2u);
    EXPECT_EQ(send<id>(vc, "presentedViewController"_sel), alert);
    EXPECT_EQ(send<id>(send<id>(alert, "view"_sel), "window"_sel), w);

    // A title that matches no action returns false and leaves the alert up, which is why "No" can
    // still be chosen next.
    EXPECT_FALSE(ui::chooseAlertAction(alert, "Maybe"));
    EXPECT_TRUE(ui::chooseAlertAction(alert, "No"));
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(send<id>(vc, "presentedViewController"_sel), nullptr);

    // Choosing "No" dismissed the alert, so the same object can be presented again with its
    // actions kept.
    send(vc, "presentViewController:animated:completion:"_sel, alert, true, static_cast<BlockObject*>(nullptr));
    EXPECT_TRUE(ui::chooseAlertAction(alert, "Yes"));
    EXPECT_EQ(yes, 1);
    // The record is a history, not a list of what is up now: one alert shown twice counts twice,
    // even after it was dismissed.
    EXPECT_EQ(ui::presentedAlerts().size(), 2u);
}

}  // namespace
