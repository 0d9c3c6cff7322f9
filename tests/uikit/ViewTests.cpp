// Views: the tree and its layers, window notifications, layout passes,
// inherited tint, coordinates, hit-testing, screens and descriptions.
#include <algorithm>
#include <regex>

#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

class ViewTest : public UIKitTest {};

// The hook's replacement is a plain function and cannot capture a test's variables, so it records
// into this list shared by the process. The pointers are not retained and serve only for
// comparing.
std::vector<id>& windowMoves() {
    static std::vector<id> moves;
    return moves;
}
// Filled in by hook() with the implementation it replaces; the recorder calls through it so that
// the view still behaves as before.
Orig<void()> didMoveToWindowOrig;
void recordDidMoveToWindow(id self, SEL cmd) {
    didMoveToWindowOrig(self, cmd);
    // Recording comes after the original returns. If the original itself passed the message on to
    // subviews, children would be listed before their parents.
    windowMoves().push_back(self);
}

std::vector<id>& layouts() {
    static std::vector<id> passes;
    return passes;
}
Orig<void()> layoutSubviewsOrig;
void recordLayoutSubviews(id self, SEL cmd) {
    layoutSubviewsOrig(self, cmd);
    // Recorded on the way out, so a parent listed before its child has finished its own
    // layoutSubviews before the child's ended.
    layouts().push_back(self);
}

// Index 0 is the rearmost subview; the array is fetched anew on each call, so the answer follows
// changes to the tree.
id subviewAt(id v, unsigned long i) { return ns::objectAt(send<id>(v, "subviews"_sel), i); }

// Subviews keep their order, and their layers follow it among the sublayers.
TEST_F(ViewTest, SubviewsKeepOrderAndTheirLayersFollow) {
    id parent = view("UIView", CGRectMake(0, 0, 100, 100));
    id a = make("UIView"), b = make("UIView"), c = make("UIView");
    add(parent, a);
    add(parent, b);
    // From a, b the insertion makes c, a, b; bringing a to the front then gives c, b, a.
    send(parent, "insertSubview:atIndex:"_sel, c, 0L);
    send(parent, "bringSubviewToFront:"_sel, a);
    std::vector<id> order = {subviewAt(parent, 0), subviewAt(parent, 1), subviewAt(parent, 2)};
    EXPECT_EQ(order, (std::vector<id>{c, b, a}));
    id sublayers = send<id>(send<id>(parent, "layer"_sel), "sublayers"_sel);
    // The layers are compared by identity, so each must be the view's own layer at the same index
    // as its view.
    for (unsigned long i = 0; i < 3; ++i) EXPECT_EQ(ns::objectAt(sublayers, i), send<id>(order[i], "layer"_sel));
    EXPECT_EQ(send<id>(a, "superview"_sel), parent);

    // The fixture's pool still holds b, so it can be asked about its parents after the removal.
    send(b, "removeFromSuperview"_sel);
    EXPECT_EQ(ns::count(send<id>(parent, "subviews"_sel)), 2u);
    EXPECT_EQ(send<id>(b, "superview"_sel), nullptr);
    EXPECT_EQ(send<id>(send<id>(b, "layer"_sel), "superlayer"_sel), nullptr);
}

// Joining a window tells every view of the tree, parents first; joining a
// view outside any window tells nobody; leaving tells them again.
TEST_F(ViewTest, DidMoveToWindowReachesTheWholeTreeThroughDispatch) {
    // The hook goes on UIView and the tree below includes a UILabel, so the label is recorded only
    // if its message reaches UIView's implementation.
    ASSERT_TRUE(hook(lookUpClass("UIView"), "didMoveToWindow"_sel, recordDidMoveToWindow, didMoveToWindowOrig));
    id window = view("UIWindow", CGRectMake(0, 0, 100, 100));
    id outer = make("UIView"), inner = make("UILabel");
    add(outer, inner);
    EXPECT_TRUE(windowMoves().empty());

    add(window, outer);
    EXPECT_EQ(windowMoves(), (std::vector<id>{outer, inner}));
    EXPECT_EQ(send<id>(inner, "window"_sel), window);

    // Cleared so that the next check sees only the messages sent on leaving.
    windowMoves().clear();
    send(outer, "removeFromSuperview"_sel);
    EXPECT_EQ(windowMoves(), (std::vector<id>{outer, inner}));
    EXPECT_EQ(send<id>(inner, "window"_sel), nullptr);
}

// A layout pass lays out only what needs it: new views, views told so, and
// views whose size changed; a move alone is not a reason.
TEST_F(ViewTest, LayoutPassesRunWhereLayoutIsNeeded) {
    ASSERT_TRUE(hook(lookUpClass("UIView"), "layoutSubviews"_sel, recordLayoutSubviews, layoutSubviewsOrig));
    id parent = view("UIView", CGRectMake(0, 0, 100, 100));
    id child = view("UIView", CGRectMake(0, 0, 10, 10));
    add(parent, child);
    send(parent, "layoutIfNeeded"_sel);
    // Both views are new and so both need layout, the parent going first.
    EXPECT_EQ(layouts(), (std::vector<id>{parent, child}));

    layouts().clear();
    send(parent, "layoutIfNeeded"_sel);
    EXPECT_TRUE(layouts().empty());

    send(child, "setFrame:"_sel, CGRectMake(5, 5, 10, 10));
    send(parent, "layoutIfNeeded"_sel);
    EXPECT_TRUE(layouts().empty()) << "moving without resizing needs no layout";

    // The width grows from 10 to 20, so the child needs layout. The pass starts at the parent,
    // which needs none itself, and must still go down through it.
    send(child, "setFrame:"_sel, CGRectMake(5, 5, 20, 10));
    send(parent, "layoutIfNeeded"_sel);
    EXPECT_EQ(layouts(), (std::vector<id>{child}));

    layouts().clear();
    // This marks the parent alone. Its layout leaves the child's size as it was, so the child is
    // not laid out again.
    send(parent, "setNeedsLayout"_sel);
    send(parent, "layoutIfNeeded"_sel);
    EXPECT_EQ(layouts(), (std::vector<id>{parent}));
}

// Tint comes down the tree while a view has none of its own.
TEST_F(ViewTest, TintIsInheritedWhileUnset) {
    id top = make("UIView"), middle = make("UIView"), leaf = make("UIImageView");
    add(top, middle);
    add(middle, leaf);
    // With no tint set in the tree the leaf gets the system blue; its green of 122 / 255 prints
    // with six digits as 0.478431.
    EXPECT_EQ(ns::text(ns::description(send<id>(leaf, "tintColor"_sel))), "UIExtendedSRGBColorSpace 0 0.478431 1 1");
    id red = color(1, 0, 0), green = color(0, 1, 0);
    // The leaf is asked again straight after each change, with no layout pass between, so a tint
    // cached in the leaf would have to be refreshed at once.
    send(top, "setTintColor:"_sel, red);
    EXPECT_EQ(send<id>(leaf, "tintColor"_sel), red);
    send(middle, "setTintColor:"_sel, green);
    EXPECT_EQ(send<id>(leaf, "tintColor"_sel), green);
    // Null takes away the view's own tint instead of storing an empty one, so the search from the
    // leaf goes past middle to top and finds red again.
    send(middle, "setTintColor:"_sel, static_cast<id>(nullptr));
    EXPECT_EQ(send<id>(leaf, "tintColor"_sel), red);
}

// Geometry lives in the layer: frame, centre and bounds move together.
TEST_F(ViewTest, FrameCentreAndBoundsAgreeWithTheLayer) {
    id v = view("UIView", CGRectMake(10, 20, 100, 50));
    // The centre is the origin plus half the size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(send<CGPoint>(v, "center"_sel), CGPointMake(60, 45));
    EXPECT_EQ(send<CGRect>(v, "bounds"_sel), CGRectMake(0, 0, 100, 50));
    send(v, "setCenter:"_sel, CGPointMake(100, 100));
    // Moving the centre keeps the size, so the origin becomes 100 - 50 and 100 - 25.
    EXPECT_EQ(frameOf(v), CGRectMake(50, 75, 100, 50));
    EXPECT_EQ(send<CGPoint>(send<id>(v, "layer"_sel), "position"_sel), CGPointMake(100, 100));
    send(v, "setHidden:"_sel, true);
    send(v, "setAlpha:"_sel, 0.25);
    EXPECT_TRUE(send<bool>(send<id>(v, "layer"_sel), "isHidden"_sel));
    // The layer's opacity is a float although the view's alpha is a double, so it must be read
    // back as a float; 0.25 is exact in both.
    EXPECT_FLOAT_EQ(send<float>(send<id>(v, "layer"_sel), "opacity"_sel), 0.25f);
}

TEST_F(ViewTest, PointsConvertBetweenViewsAndHitTestingFindsTheTopmost) {
    id window = view("UIWindow", CGRectMake(0, 0, 300, 300));
    send(window, "makeKeyAndVisible"_sel);  // a hidden window takes no touches
    id a = view("UIView", CGRectMake(100, 50, 100, 100));
    id b = view("UIView", CGRectMake(10, 20, 30, 30));
    id cover = view("UIView", CGRectMake(100, 50, 20, 20));
    add(window, a);
    add(a, b);
    add(window, cover);
    // In the window b starts at (100 + 10, 50 + 20), so its point (1, 1) is (111, 71) there.
    EXPECT_EQ(send<CGPoint>(b, "convertPoint:toView:"_sel, CGPointMake(1, 1), window), CGPointMake(111, 71));
    // A null view stands for the window's coordinates: (111 - 100, 71 - 50) is (11, 21) in a.
    EXPECT_EQ(send<CGPoint>(a, "convertPoint:fromView:"_sel, CGPointMake(111, 71), static_cast<id>(nullptr)),
              CGPointMake(11, 21));
    auto hit = [&](double x, double y) {
        return send<id>(window, "hitTest:withEvent:"_sel, CGPointMake(x, y), static_cast<id>(nullptr));
    };
    // In a this point is (15, 25), inside b, and it lies below cover, which ends at y = 70.
    EXPECT_EQ(hit(115, 75), b);
    // Both a and cover contain this point, and cover wins because it was added later and so lies
    // in front. Once hidden it is passed over, and a takes the hit.
    EXPECT_EQ(hit(105, 55), cover);
    send(cover, "setHidden:"_sel, true);
    EXPECT_EQ(hit(105, 55), a);
    EXPECT_EQ(hit(5, 5), window);
}

// The nearest controller up the tree, the view's own included.
TEST_F(ViewTest, ViewControllerForAncestorIsTheNearestController) {
    id controller = make("UIViewController");
    // This root is the controller's view and hides the fixture's folder of the same name for the
    // rest of the test.
    id root = send<id>(controller, "view"_sel);
    id child = make("UIView");
    add(root, child);
    EXPECT_EQ(send<id>(child, "_viewControllerForAncestor"_sel), controller);
    EXPECT_EQ(send<id>(root, "_viewControllerForAncestor"_sel), controller);
    // A view outside any controller's tree gives null.
    EXPECT_EQ(send<id>(make("UIView"), "_viewControllerForAncestor"_sel), nullptr);
}

// The main screen follows the device profile.
TEST_F(ViewTest, MainScreenFollowsTheDeviceProfile) {
    // The bounds are in points and the scale turns them into pixels: 390 by 844 at 3 is 1170 by
    // 2532.
    struct Case { const char* profile; CGRect bounds; double scale; };
    const Case cases[] = {
        {"iphone", CGRectMake(0, 0, 390, 844), 3},
        {"iphone-se", CGRectMake(0, 0, 320, 568), 2},
        {"ipad", CGRectMake(0, 0, 820, 1180), 2},
    };
    for (const Case& c : cases) {
        device::state().profile = c.profile;
        // The screen is asked for again after each change of profile, so its size cannot be fixed
        // at first use.
        id screen = send<id>(lookUpClass("UIScreen"), "mainScreen"_sel);
        EXPECT_EQ(send<CGRect>(screen, "bounds"_sel), c.bounds) << c.profile;
        EXPECT_EQ(send<double>(screen, "scale"_sel), c.scale) << c.profile;
    }
}

TEST_F(ViewTest, DescriptionsReadAsThePlatformsDo) {
    id v = view("UIView", CGRectMake(0, 0, 390, 844));
    // The address differs from run to run, so it is matched as hex digits. The brackets are
    // escaped because a regex would take them for a group, and regex_match demands that the whole
    // text fit.
    EXPECT_TRUE(std::regex_match(ns::text(ns::description(v)), std::regex("<UIView: 0x[0-9a-f]+; frame = \\(0 0; 390 844\\)>")))
        << ns::text(ns::description(v));
    id c = color(63 / 255.0, 76 / 255.0, 107 / 255.0);
    // Components print with six digits and no trailing zeros: 63 / 255 is 0.247059 and an alpha of
    // one is just 1.
    EXPECT_EQ(ns::text(ns::description(c)), "UIExtendedSRGBColorSpace 0.247059 0.298039 0.419608 1");
    id w = send<id>(lookUpClass("UIColor"), "whiteColor"_sel);
    // A grey colour has a single white component besides alpha, so two numbers follow the name
    // instead of four.
    EXPECT_EQ(ns::text(ns::description(w)), "UIExtendedGrayColorSpace 1 1");
}

// Components come back through out-parameters; the system colours are the platform's.
TEST_F(ViewTest, ColoursGiveTheirComponents) {
    // The starting value of -1 matches none of the expected components, so one the call failed to
    // write would show.
    double r = -1, g = -1, b = -1, a = -1;
    id orange = send<id>(lookUpClass("UIColor"), "systemOrangeColor"_sel);
    EXPECT_TRUE(send<bool>(orange, "getRed:green:blue:alpha:"_sel, &r, &g, &b, &a));
    EXPECT_DOUBLE_EQ(r, 1);
    EXPECT_DOUBLE_EQ(g, 149 / 255.0);
    EXPECT_DOUBLE_EQ(b, 0);
    EXPECT_DOUBLE_EQ(a, 1);
    id faded = send<id>(orange, "colorWithAlphaComponent:"_sel, 0.5);
    EXPECT_DOUBLE_EQ(send<double>(faded, "alphaComponent"_sel), 0.5);
    // The new alpha replaces the old one. Were it multiplied in, 0.5 * 1.0 would stay 0.5 and the
    // colour would not equal the original.
    EXPECT_TRUE(ns::isEqual(send<id>(faded, "colorWithAlphaComponent:"_sel, 1.0), orange));
    EXPECT_EQ(ns::text(ns::description(send<id>(lookUpClass("UIColor"), "clearColor"_sel))), "UIExtendedGrayColorSpace 0 0");
}

// Weak back-references read nothing once their object is gone.
TEST_F(ViewTest, AViewOutlivingItsSuperviewHasNone) {
    // The Ref keeps the child alive through the inner block and past the end of its parent.
    Ref<> child = make("UIView");
    {
        // As the innermost pool it takes the parent, so the parent's last reference goes when this
        // block ends, while the child is still attached.
        AutoreleasePool inner;
        id parent = make("UIView");
        add(parent, child);
    }
    EXPECT_EQ(send<id>(child, "superview"_sel), nullptr);
    EXPECT_EQ(send<id>(send<id>(child, "layer"_sel), "superlayer"_sel), nullptr);
}

bool sawItselfAmongWindows = false;
Orig<void()> windowDeallocOrig;
void recordWindowsInDealloc(id self, SEL cmd) {
    // The list is taken before the original dealloc runs, because afterwards the window no longer
    // exists.
    std::vector<id> shown = ui::windows();
    sawItselfAmongWindows = std::find(shown.begin(), shown.end(), self) != shown.end();
    windowDeallocOrig(self, cmd);
}

// The process's windows are its live windows, subclasses among them, oldest
// first; one let go leaves them, already while its dealloc runs.
TEST_F(ViewTest, WindowsAreTheLiveWindowsOldestFirst) {
    // Windows from elsewhere in the process may still be alive, so the test counts them first and
    // looks only at those after them. This works because new windows are listed last.
    size_t before = ui::windows().size();
    auto made = [&] {
        std::vector<id> all = ui::windows();
        return std::vector<id>(all.begin() + long(before), all.end());
    };
    id first = view("UIWindow", CGRectMake(0, 0, 10, 10));
    // A plain view is made between the windows to show that it does not enter the list.
    view("UIView", CGRectMake(0, 0, 10, 10));
    // This window is not autoreleased: the test owns its reference, so the release below runs
    // dealloc at once instead of when the pool drains.
    id second = send<id>(send<id>(lookUpClass("UITextEffectsWindow"), "alloc"_sel), "initWithFrame:"_sel, CGRectMake(0, 0, 10, 10));
    id third = view("UIWindow", CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(made(), (std::vector<id>{first, second, third}));

    ASSERT_TRUE(hook(lookUpClass("UITextEffectsWindow"), "dealloc"_sel, recordWindowsInDealloc, windowDeallocOrig));
    // Set to true beforehand, so the check below also fails if the hooked dealloc never runs.
    sawItselfAmongWindows = true;
    release(second);
    EXPECT_FALSE(sawItselfAmongWindows);
    EXPECT_EQ(made(), (std::vector<id>{first, third}));
}

}  // namespace
