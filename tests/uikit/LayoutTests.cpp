// Constraints: anchors make equality constraints, activation puts them in
// the nearest common ancestor, and each layout pass places the constrained
// views from the constants and the views' natural sizes.
#include "RunLoop.h"
#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

class LayoutTest : public UIKitTest {
protected:
    static id anchor(id v, const char* name) { return send<id>(v, name); }
    static id equal(id a, id b, double constant = 0) {
        return send<id>(a, "constraintEqualToAnchor:constant:"_sel, b, constant);
    }
    static void activate(id c) { send(c, "setActive:"_sel, true); }
    static id label(const char* text, double size) {
        id l = make("UILabel");
        send(l, "setText:"_sel, ns::str(text));
        send(l, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, size));
        send(l, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
        return l;
    }
    static CGSize natural(id v) { return send<CGSize>(v, "intrinsicContentSize"_sel); }

    // The lock-screen clock's arrangement: a date view holding a time
    // label, a date label, a weather label, and a battery row of a label
    // followed by a symbol.
    void SetUp() override {
        UIKitTest::SetUp();
        host = view("UIView", CGRectMake(0, 0, 390, 200));
        time = label("9:41 AM", 30);
        date = label("May 1, 2024", 25);
        weather = label("21°C", 30);
        battery = label("57%", 14);
        symbol = send<id>(make("UIImageView"), "initWithImage:"_sel,
                          send<id>(lookUpClass("UIImage"), "systemImageNamed:"_sel, ns::str("battery.75")));
        send(symbol, "setTranslatesAutoresizingMaskIntoConstraints:"_sel, false);
        for (id v : {time, date, weather, battery, symbol}) add(host, v);
    }

    void establish() {
        for (id c : {send<id>(anchor(battery, "heightAnchor"), "constraintEqualToConstant:"_sel, 14.0),
                     equal(anchor(battery, "leftAnchor"), anchor(host, "leftAnchor"), 8),
                     equal(anchor(symbol, "leftAnchor"), anchor(battery, "rightAnchor"), 5),
                     equal(anchor(time, "leftAnchor"), anchor(host, "leftAnchor"), 8),
                     equal(anchor(date, "leftAnchor"), anchor(host, "leftAnchor"), 8),
                     equal(anchor(weather, "rightAnchor"), anchor(host, "rightAnchor"), -8),
                     equal(anchor(time, "centerYAnchor"), anchor(host, "topAnchor"), 40),
                     equal(anchor(date, "centerYAnchor"), anchor(host, "topAnchor"), 80),
                     send<id>(anchor(weather, "centerYAnchor"), "constraintEqualToAnchor:"_sel, anchor(time, "centerYAnchor")),
                     equal(anchor(symbol, "topAnchor"), anchor(date, "bottomAnchor"), 10),
                     send<id>(anchor(battery, "centerYAnchor"), "constraintEqualToAnchor:"_sel, anchor(symbol, "centerYAnchor"))})
            activate(c);
    }

    id host, time, date, weather, battery, symbol;
};

// Every view lands where its constants say, at its natural size where no
// constraint gives it one.
TEST_F(LayoutTest, TheSolverPlacesViewsWhereTheConstantsSay) {
    establish();
    send(host, "layoutIfNeeded"_sel);
    CGRect t = frameOf(time), d = frameOf(date), w = frameOf(weather), b = frameOf(battery), s = frameOf(symbol);
    EXPECT_DOUBLE_EQ(t.origin.x, 8);
    EXPECT_DOUBLE_EQ(CGRectGetMidY(t), 40);
    EXPECT_EQ(t.size, natural(time));
    EXPECT_DOUBLE_EQ(CGRectGetMidY(d), 80);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(w), 390 - 8);
    EXPECT_DOUBLE_EQ(CGRectGetMidY(w), 40);
    EXPECT_EQ(w.size, natural(weather));
    EXPECT_DOUBLE_EQ(s.origin.y, CGRectGetMaxY(d) + 10);
    EXPECT_DOUBLE_EQ(s.origin.x, CGRectGetMaxX(b) + 5) << "placed after another view's edge";
    EXPECT_DOUBLE_EQ(b.origin.x, 8);
    EXPECT_DOUBLE_EQ(b.size.height, 14);
    EXPECT_DOUBLE_EQ(b.size.width, natural(battery).width);
    EXPECT_DOUBLE_EQ(CGRectGetMidY(b), CGRectGetMidY(s));
}

// New text means a new natural size, which the next pass follows.
TEST_F(LayoutTest, TheNextPassFollowsANewNaturalSize) {
    establish();
    send(host, "layoutIfNeeded"_sel);
    double before = frameOf(symbol).origin.x;
    send(battery, "setText:"_sel, ns::str("100%"));
    send(host, "layoutIfNeeded"_sel);
    EXPECT_GT(frameOf(symbol).origin.x, before);
    EXPECT_DOUBLE_EQ(frameOf(symbol).origin.x, CGRectGetMaxX(frameOf(battery)) + 5);
}

// In a shown window nobody calls for layout: a repeating timer changes the
// text, and the end of that run-loop turn lays the tree out again.
TEST_F(LayoutTest, ARepeatingTimerChangesTextAndTheTurnLaysItOut) {
    static id counted = nullptr;
    static int ticks = 0;
    counted = battery;
    Class c = allocateClassPair(lookUpClass("NSObject"), "Ticker");
    addMethod(c, "updateStuff"_sel, +[](id, SEL) {
        send(counted, "setText:"_sel, ns::str(std::string(size_t(++ticks), '8') + "%"));
    }, "v@:");
    registerClassPair(c);
    id window = view("UIWindow", CGRectMake(0, 0, 390, 844));
    add(window, host);
    send(window, "makeKeyAndVisible"_sel);
    establish();
    send(window, "layoutIfNeeded"_sel);
    send<id>(lookUpClass("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:"_sel, 1.0,
         make("Ticker"), "updateStuff"_sel, static_cast<id>(nullptr), true);
    std::vector<double> placed;
    for (int second = 0; second < 3; ++second) {
        ns::advanceClock(1.0);
        placed.push_back(frameOf(symbol).origin.x);
        EXPECT_DOUBLE_EQ(placed.back(), CGRectGetMaxX(frameOf(battery)) + 5);
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_LT(placed[0], placed[1]);
    EXPECT_LT(placed[1], placed[2]);
}

// Establishing the same set again leaves one set in force, in the common ancestor.
TEST_F(LayoutTest, ActivatingTheSameSetAgainLeavesOneSetInForce) {
    establish();
    unsigned long held = ns::count(send<id>(host, "constraints"_sel)) + ns::count(send<id>(battery, "constraints"_sel));
    EXPECT_EQ(held, 11u);
    id first = ns::objectAt(send<id>(host, "constraints"_sel), 0);
    establish();
    EXPECT_EQ(ns::count(send<id>(host, "constraints"_sel)) + ns::count(send<id>(battery, "constraints"_sel)), 11u);
    EXPECT_FALSE(send<bool>(first, "isActive"_sel)) << "the newer constraint took the older one's place";

    id again = ns::objectAt(send<id>(host, "constraints"_sel), 0);
    activate(again);
    EXPECT_EQ(ns::count(send<id>(host, "constraints"_sel)), 10u) << "activating an active constraint adds nothing";
}

// A constant-only constraint is held by its own view; removing constraints
// from a view's list deactivates them.
TEST_F(LayoutTest, ConstraintsHeldByAViewCanBeRemoved) {
    id height = send<id>(anchor(host, "heightAnchor"), "constraintEqualToConstant:"_sel, 300.0);
    id other = send<id>(anchor(host, "heightAnchor"), "constraintEqualToConstant:"_sel, 120.0);
    send(other, "setPriority:"_sel, 999.0f);
    activate(height);
    activate(other);
    EXPECT_EQ(ns::count(send<id>(host, "constraints"_sel)), 2u);
    EXPECT_EQ(send<double>(height, "constant"_sel), 300);
    id list = send<id>(host, "constraints"_sel);
    for (unsigned long i = 0; i < ns::count(list); ++i) {
        id c = ns::objectAt(list, i);
        if (send<double>(c, "constant"_sel) != 300) {
            send(c, "setActive:"_sel, false);
            send(host, "removeConstraint:"_sel, c);
        }
    }
    EXPECT_EQ(ns::count(send<id>(host, "constraints"_sel)), 1u);
    EXPECT_FALSE(send<bool>(other, "isActive"_sel));
    EXPECT_TRUE(send<bool>(height, "isActive"_sel));
}

// Views that keep their frames are not moved; a view leaving the tree takes
// its constraints with it.
TEST_F(LayoutTest, FramedViewsStayAndLeavingViewsDropTheirConstraints) {
    id framed = view("UIView", CGRectMake(1, 2, 3, 4));
    add(host, framed);
    establish();
    send(host, "layoutIfNeeded"_sel);
    EXPECT_EQ(frameOf(framed), CGRectMake(1, 2, 3, 4));
    send(time, "removeFromSuperview"_sel);
    EXPECT_EQ(ns::count(send<id>(host, "constraints"_sel)), 7u) << "the time's own and the weather's tie to it went";
}

TEST_F(LayoutTest, ViewsInDifferentTreesCannotBeConstrained) {
    id stranger = make("UIView");
    id c = equal(anchor(stranger, "leftAnchor"), anchor(host, "leftAnchor"), 0);
    EXPECT_THROW(activate(c), Exception);
    EXPECT_FALSE(send<bool>(c, "isActive"_sel));
}

}  // namespace
