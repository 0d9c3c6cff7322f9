// Accessibility: what each kind of view answers of itself, which elements
// of the shown windows a user can reach, the navigation bar's parts as
// elements, and what a touch reports it did.
#include <algorithm>

#include "UIKitTest.h"
#include "Values.h"

using namespace uikit_tests;

namespace {

// Builds small view trees in a window by message sends and compares them with what the ui
// functions report as reachable. The fixture makes one shown window for each test; tests add views
// to it, then read the result through elements(), which described() searches by object and
// labels() reduces to text. Both call elements() afresh, so a check made after a change sees the
// new state. Touch tests send a down and an up through touch() and then read ui::touchEffects().
class AccessibilityTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        window = view("UIWindow", CGRectMake(0, 0, 390, 844));
        // The reachable elements are those of shown windows, so the window is shown before a test
        // adds anything to it.
        send(window, "makeKeyAndVisible"_sel);
    }

    static id label(const char* text, CGRect frame) {
        id l = view("UILabel", frame);
        send(l, "setText:"_sel, static_cast<id>(ns::str(text)));
        return l;
    }
    static id filled(CGRect frame, double alpha) {
        id v = view("UIView", frame);
        send(v, "setBackgroundColor:"_sel, color(1, 1, 1, alpha));
        return v;
    }
    // Matches by object identity, not by label, so views with equal or empty labels are still told
    // apart. No value means the object is not among the reachable elements.
    static std::optional<ui::AccessibleElement> described(id object) {
        for (const ui::AccessibleElement& e : elements())
            if (e.object.get() == object) return e;
        return std::nullopt;
    }
    // The elements of this test's own windows, not the status bar the application shows above them.
    static std::vector<ui::AccessibleElement> elements() {
        std::vector<ui::AccessibleElement> out;
        for (const ui::AccessibleElement& e : ui::accessibleElements()) {
            // An element is either a view or an object standing for part of one, like a button
            // drawn by the navigation bar. The second kind is asked for its container, so that
            // there is a view whose window can be checked.
            id v = ui::asView(e.object) ? e.object.get() : send<id>(e.object.get(), "accessibilityContainer"_sel);
            if (!isKindOf(send<id>(v, "window"_sel), lookUpClass("UIStatusBarWindow"))) out.push_back(e);
        }
        return out;
    }
    // Keeps the order of elements(), so comparing with a list checks the order as well as which
    // elements are there.
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const ui::AccessibleElement& e : elements()) out.push_back(e.label);
        return out;
    }
    static bool listed(const char* text) {
        std::vector<std::string> all = labels();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // A target whose actions do nothing, for controls and recognisers to name.
    static id target() {
        // The runtime keeps a registered class for the life of the process, so a later call finds
        // it by name and does not make it a second time.
        if (!lookUpClass("A11yTarget")) {
            Class c = allocateClassPair(lookUpClass("NSObject"), "A11yTarget");
            // The encoding reads: returns void, takes self, the selector and one object, the
            // sender. The plus sign turns the lambda into the plain function pointer a method
            // needs, so it can capture nothing.
            addMethod(c, "pressed:"_sel, +[](id, SEL, id) {}, "v@:@");
            registerClassPair(c);
        }
        return make("A11yTarget");
    }
    // A down and an up at the same point, with no move between, make a tap. An empty string from
    // deliverTouch is the expected answer. A failed ASSERT_EQ leaves only this helper: the up is
    // skipped after a failed down, but the calling test goes on.
    static void touch(CGPoint p) {
        ASSERT_EQ(ui::deliverTouch(ui::TouchPhase::down, p), "");
        ASSERT_EQ(ui::deliverTouch(ui::TouchPhase::up, p), "");
    }

    id window = nullptr;
};

// Each kind answers its own label, value and traits, and what was set on a
// view stands over them; a label with no text is no element.
TEST_F(AccessibilityTest, EachKindOfViewDescribesItselfAndWhatIsSetStandsOverIt) {
    // The frames in this test do not overlap, so no view is left out for being covered and only
    // what each one answers of itself is judged.
    id text = label("Hello", CGRectMake(10, 110, 100, 20));
    id on = view("UISwitch", CGRectMake(10, 140, 51, 31));
    send(on, "setOn:"_sel, true);
    id off = view("UISwitch", CGRectMake(100, 140, 51, 31));
    id slider = view("UISlider", CGRectMake(10, 180, 200, 30));
    send(slider, "setValue:"_sel, 0.25f);
    id field = view("UITextField", CGRectMake(10, 220, 200, 30));
    // With both set, the placeholder is expected as the label and the typed text as the value.
    send(field, "setPlaceholder:"_sel, static_cast<id>(ns::str("Search")));
    send(field, "setText:"_sel, static_cast<id>(ns::str("tea")));
    id button = send<id>(lookUpClass("UIButton"), "buttonWithType:"_sel, 0L);
    send(button, "setFrame:"_sel, CGRectMake(10, 260, 80, 40));
    send(button, "setTitle:forState:"_sel, static_cast<id>(ns::str("Go")), 0ul);
    // A disabled button stays an element: it keeps its button trait and gains notEnabled.
    send(button, "setEnabled:"_sel, false);
    // A bare UIControl, not a UIButton, is expected to answer the button trait too.
    id chosen = view("UIControl", CGRectMake(100, 260, 80, 40));
    send(chosen, "setSelected:"_sel, true);
    id named = label("Shown text", CGRectMake(10, 310, 100, 20));
    send(named, "setAccessibilityLabel:"_sel, static_cast<id>(ns::str("Read out")));
    send(named, "setAccessibilityIdentifier:"_sel, static_cast<id>(ns::str("greeting")));
    // Traits that are set replace the view's own and do not add to them: the label is expected to
    // answer header alone, without staticText.
    send(named, "setAccessibilityTraits:"_sel, (unsigned long)UIAccessibilityTraitHeader);
    id empty = label("", CGRectMake(10, 340, 100, 20));
    for (id v : {text, on, off, slider, field, button, chosen, named, empty}) add(window, v);

    struct Case {
        id view;
        std::string label, value, identifier;
        std::vector<std::string> traits;
    };
    // Each row holds the view, its label, value and identifier, then its trait names in the order
    // accessibilityTraitNames gives them. The empty label has no row, as it must not be found at
    // all.
    const Case cases[] = {
        {text, "Hello", "", "", {"staticText"}},
        {on, "", "on", "", {"button"}},
        {off, "", "off", "", {"button"}},
        {slider, "", "0.25", "", {"adjustable"}},
        {field, "Search", "tea", "", {}},
        {button, "Go", "", "", {"button", "notEnabled"}},
        {chosen, "", "", "", {"button", "selected"}},
        {named, "Read out", "", "greeting", {"header"}},
    };
    for (const Case& c : cases) {
        auto e = described(c.view);
        // The value is printed beside the label because several rows have no label; the two
        // switches differ only by "on" and "off".
        ASSERT_TRUE(e) << c.label << c.value;
        EXPECT_EQ(e->label, c.label);
        EXPECT_EQ(e->value, c.value) << c.label;
        EXPECT_EQ(e->identifier, c.identifier) << c.label;
        EXPECT_EQ(ui::accessibilityTraitNames(e->traits), c.traits) << c.label << c.value;
    }
    EXPECT_FALSE(described(empty));
    // Nine views were added and eight rows stand, so this also shows that neither the window nor a
    // view inside one of these is listed.
    EXPECT_EQ(elements().size(), std::size(cases));
}

// Views inside an element are part of it; an opaque view in front hides
// what it covers, a clear one laid over to catch touches does not; a view
// clipped away is not there; an element half covered is reached where it shows.
TEST_F(AccessibilityTest, WhatIsCoveredClippedOrInsideAnElementIsLeftOut) {
    // The title must come up once, as the button's own label, and not again for whatever draws it
    // inside.
    id button = send<id>(lookUpClass("UIButton"), "buttonWithType:"_sel, 0L);
    send(button, "setFrame:"_sel, CGRectMake(10, 110, 80, 40));
    send(button, "setTitle:forState:"_sel, static_cast<id>(ns::str("Inside")), 0ul);
    add(window, button);
    add(window, label("Behind", CGRectMake(10, 200, 100, 20)));
    // Added after the label, so painted over it: the cover spans x 0 to 200 and y 190 to 230, the
    // label x 10 to 110 and y 200 to 220, which leaves nothing of it showing.
    add(window, filled(CGRectMake(0, 190, 200, 40), 1));
    add(window, label("Caught", CGRectMake(10, 300, 100, 20)));
    // Lies wholly over "Caught" but has no background colour, so the label is still seen through
    // it although the recogniser would take the touch.
    id catcher = view("UIView", CGRectMake(0, 290, 390, 40));
    send(catcher, "addGestureRecognizer:"_sel, send<id>(make("UITapGestureRecognizer"), "initWithTarget:action:"_sel, target(), "pressed:"_sel));
    add(window, catcher);
    id half = label("Half", CGRectMake(10, 400, 100, 20));
    add(window, half);
    // Covers x 0 to 60 of a label that spans 10 to 110, which leaves 60 to 110 free. An alpha of
    // 0.9 is enough to count as a cover.
    add(window, filled(CGRectMake(0, 390, 60, 40), 0.9));
    id clip = view("UIView", CGRectMake(0, 500, 100, 40));
    send(clip, "setClipsToBounds:"_sel, true);
    // Placed at y 150 in a parent only 40 high that clips, so no part of it is drawn.
    add(clip, label("Clipped", CGRectMake(0, 150, 100, 20)));
    add(window, clip);

    EXPECT_EQ(labels(), (std::vector<std::string>{"Inside", "Caught", "Half"}));
    auto halfElement = described(half);
    ASSERT_TRUE(halfElement);
    // The point must be one where a touch would arrive. The middle of the whole label, x 60, is
    // right at the cover's edge, so the bound is taken from the part left free.
    EXPECT_GE(halfElement->point.x, 60) << "reached where no cover lies";
    EXPECT_EQ(ui::accessibleElementAt({70, 410})->label, "Half");
    // The same label is an element, yet asking at x 30 finds nothing, since lookup by point goes
    // by what is in front there.
    EXPECT_FALSE(ui::accessibleElementAt({30, 410})) << "the cover is in front there";
    EXPECT_FALSE(ui::accessibleElementAt({300, 700}));
}

// A window in front that takes touches hides the one behind; a modal view
// hides what was painted before it, not what it holds or what is in front.
TEST_F(AccessibilityTest, AWindowInFrontOrAModalViewPutsWhatIsBehindOutOfReach) {
    add(window, label("Back window", CGRectMake(10, 110, 100, 20)));
    id front = view("UIWindow", CGRectMake(0, 0, 390, 844));
    // A higher level puts this window in front of the fixture's, which keeps the default level.
    send(front, "setWindowLevel:"_sel, 10.0);
    send(front, "setHidden:"_sel, false);
    add(front, label("Front window", CGRectMake(10, 100, 100, 20)));
    // The front window has no background colour here; filling the screen and taking touches is
    // enough to hide the one behind.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Front window"}));
    send(front, "setUserInteractionEnabled:"_sel, false);
    // The list runs from back to front. The two labels overlap only from y 110 to 120, so the back
    // one still shows down to 130.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Back window", "Front window"})) << "a window that takes no touch is looked through";
    // Takes the second window away, so the modal checks below concern the first window alone.
    send(front, "setHidden:"_sel, true);

    // The sheet starts at y 300 and the "Back window" label ends at 130, so it is the modal flag
    // and not covering that puts the label out of reach.
    id sheet = view("UIView", CGRectMake(0, 300, 390, 544));
    send(sheet, "setAccessibilityViewIsModal:"_sel, true);
    add(sheet, label("In the sheet", CGRectMake(10, 10, 100, 20)));
    add(window, sheet);
    // Added after the sheet and outside its frame: it stays in reach because it is painted later.
    add(window, label("Over the sheet", CGRectMake(10, 60, 100, 20)));
    EXPECT_EQ(labels(), (std::vector<std::string>{"In the sheet", "Over the sheet"}));
}

// The bar's back button, title and right button are elements where it draws
// them; a touch on each does what the bar does there.
TEST_F(AccessibilityTest, TheNavigationBarsPartsAreElementsThatATouchPresses) {
    // The first controller has no title, and the back button leading to it is expected to read
    // "Back".
    id first = make("UIViewController"), second = make("UIViewController");
    send(second, "setTitle:"_sel, static_cast<id>(ns::str("Layout")));
    id apply = send<id>(make("UIBarButtonItem"), "initWithTitle:style:target:action:"_sel, ns::str("Apply"),
                        long(UIBarButtonItemStylePlain), target(), "pressed:"_sel);
    send(send<id>(second, "navigationItem"_sel), "setRightBarButtonItem:"_sel, apply);
    id nav = send<id>(make("UINavigationController"), "initWithRootViewController:"_sel, first);
    send(nav, "pushViewController:animated:"_sel, second, false);
    send(window, "setRootViewController:"_sel, nav);

    std::vector<ui::AccessibleElement> parts;
    // The bar's parts are not views, so their class name picks them out from the views listed with
    // them.
    for (const ui::AccessibleElement& e : ui::accessibleElements())
        if (e.className == "UIAccessibilityElement") parts.push_back(e);
    // Stops the test here when a part is missing, as the lines below index all three.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].label, "Back");
    EXPECT_EQ(parts[1].label, "Layout");
    EXPECT_EQ(ui::accessibilityTraitNames(parts[1].traits), std::vector<std::string>{"header"});
    EXPECT_EQ(parts[2].label, "Apply");
    EXPECT_EQ(ui::accessibilityTraitNames(parts[2].traits), std::vector<std::string>{"button"});
    EXPECT_LT(parts[0].frame.origin.x, parts[1].frame.origin.x);
    EXPECT_LT(parts[1].frame.origin.x, parts[2].frame.origin.x);
    // The point an element gives must lead back to that element, which is what lets the touches
    // below use it.
    EXPECT_EQ(ui::accessibleElementAt(parts[2].point)->label, "Apply");

    touch(parts[2].point);
    // The effects are those of the latest touch alone: after the back button is pressed below, the
    // first entry is already "back" and "Apply" is gone.
    ASSERT_EQ(ui::touchEffects().size(), 1u);
    EXPECT_EQ(ui::touchEffects()[0].kind, "barButton");
    EXPECT_EQ(ui::touchEffects()[0].detail, "Apply");
    EXPECT_EQ(ui::touchEffects()[0].actions, std::vector<std::string>{"pressed:"});
    touch(parts[0].point);
    EXPECT_EQ(ui::touchEffects().at(0).kind, "back");
    EXPECT_EQ(send<id>(nav, "topViewController"_sel), first);

    // The item stays on the second controller's navigationItem while that controller is off the
    // stack, so pushing it again brings the same item back, now disabled. The right button is the
    // last part listed, hence back().
    send(apply, "setEnabled:"_sel, false);
    send(nav, "pushViewController:animated:"_sel, second, false);
    EXPECT_EQ(ui::accessibilityTraitNames(elements().back().traits),
              (std::vector<std::string>{"button", "notEnabled"}));
}

// Each tab is a button named by its item, the chosen one selected.
TEST_F(AccessibilityTest, TabBarButtonsAreNamedByTheirItemsAndTheChosenOneIsSelected) {
    std::vector<Ref<>> children;
    for (const char* title : {"Recents", "Contacts"}) {
        id child = make("UIViewController");
        id item = autorelease(send<id>(send<id>(lookUpClass("UITabBarItem"), "alloc"_sel), "initWithTitle:image:tag:"_sel,
                                       static_cast<id>(ns::str(title)), static_cast<id>(nullptr), 0L));
        send(child, "setTabBarItem:"_sel, item);
        children.emplace_back(child);
    }
    id tabs = autorelease(send<id>(send<id>(lookUpClass("UITabBarController"), "alloc"_sel), "initWithNibName:bundle:"_sel,
                                   static_cast<id>(nullptr), static_cast<id>(nullptr)));
    send(tabs, "setViewControllers:"_sel, static_cast<id>(ns::makeArray(children)));
    send(window, "setRootViewController:"_sel, tabs);
    // Reads the elements anew at each call, so the same lambda serves before and after the
    // selection changes.
    auto tabButtons = [] {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (const ui::AccessibleElement& e : elements())
            if (e.className == "UITabBarButton") out.push_back({e.label, ui::accessibilityTraitNames(e.traits)});
        return out;
    };
    using Tabs = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // No index has been set yet, so the first tab is expected to be chosen by default.
    EXPECT_EQ(tabButtons(), (Tabs{{"Recents", {"button", "selected"}}, {"Contacts", {"button"}}}));
    // Indexes count from zero, so 1 is "Contacts"; "Recents" must lose its selected trait in the
    // same step.
    send(tabs, "setSelectedIndex:"_sel, 1ul);
    EXPECT_EQ(tabButtons(), (Tabs{{"Recents", {"button"}}, {"Contacts", {"button", "selected"}}}));
}

// A touch reports each control that sent its actions and each recogniser
// that ended, from its touch-down on; one on nothing reports nothing.
TEST_F(AccessibilityTest, ATouchReportsTheActionsItSent) {
    id button = send<id>(lookUpClass("UIButton"), "buttonWithType:"_sel, 0L);
    send(button, "setFrame:"_sel, CGRectMake(10, 110, 80, 40));
    // The action is tied to touch up inside only, so the touch-down sends nothing and one tap
    // leaves exactly one effect.
    send(button, "addTarget:action:forControlEvents:"_sel, target(), "pressed:"_sel, (unsigned long)UIControlEventTouchUpInside);
    add(window, button);
    id pad = view("UIView", CGRectMake(10, 200, 80, 80));
    send(pad, "addGestureRecognizer:"_sel, send<id>(make("UITapGestureRecognizer"), "initWithTarget:action:"_sel, target(), "pressed:"_sel));
    add(window, pad);

    // The middle of the button: 10 + 80 / 2 = 50 across and 110 + 40 / 2 = 130 down.
    touch({50, 130});
    ASSERT_EQ(ui::touchEffects().size(), 1u);
    EXPECT_EQ(ui::touchEffects()[0].kind, "control");
    EXPECT_EQ(ui::touchEffects()[0].className, "UIButton");
    EXPECT_EQ(ui::touchEffects()[0].detail, "touchUpInside");
    EXPECT_EQ(ui::touchEffects()[0].actions, std::vector<std::string>{"pressed:"});
    touch({50, 240});
    ASSERT_EQ(ui::touchEffects().size(), 1u);
    EXPECT_EQ(ui::touchEffects()[0].kind, "gesture");
    EXPECT_EQ(ui::touchEffects()[0].className, "UITapGestureRecognizer");
    EXPECT_EQ(ui::touchEffects()[0].detail, "ended");
    // Only the bare window lies here. The empty list also shows that the effects of the touch
    // before are not carried over.
    touch({300, 600});
    EXPECT_TRUE(ui::touchEffects().empty());
}

}  // namespace
