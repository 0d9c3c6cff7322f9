// Taps and recognisers, appearance proxies, the pasteboard, the device's
// battery, animations on the device clock, and the framework's private
// status bar and action slider.
#include "RunLoop.h"
#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

class InteractionTest : public UIKitTest {
protected:
    static int& taps() {
        static int n = 0;
        return n;
    }
    static id tapTarget() {
        if (!lookUpClass("TapTarget")) {
            Class c = allocateClassPair(lookUpClass("NSObject"), "TapTarget");
            addMethod(c, "knobTapped"_sel, +[](id, SEL) { ++taps(); }, "v@:");
            registerClassPair(c);
        }
        return make("TapTarget");
    }
    static id recognizer(id target, unsigned long needed) {
        id r = send<id>(make("UITapGestureRecognizer"), "initWithTarget:action:"_sel, target, "knobTapped"_sel);
        send(r, "setNumberOfTapsRequired:"_sel, needed);
        return r;
    }
};

Orig<bool(id)> shouldBeginOrig;
bool refuse(id, SEL, id) { return false; }

// A tap reaches the recogniser on the view or an ancestor that wants that many taps.
TEST_F(InteractionTest, ASimulatedTapDeliversToTheRecogniserThatWantsIt) {
    id target = tapTarget();
    id knob = view("UIView", CGRectMake(0, 0, 50, 50));
    id inner = make("UIView");
    add(knob, inner);
    send(knob, "addGestureRecognizer:"_sel, recognizer(target, 1));
    EXPECT_EQ(send<id>(ns::objectAt(send<id>(knob, "gestureRecognizers"_sel), 0), "view"_sel), knob);

    EXPECT_TRUE(ui::simulateTap(inner));
    EXPECT_EQ(taps(), 1);
    EXPECT_FALSE(ui::simulateTap(inner, 2)) << "no recogniser wants a double tap";
    EXPECT_EQ(taps(), 1);

    ASSERT_TRUE(hook(lookUpClass("UIView"), "gestureRecognizerShouldBegin:"_sel, refuse, shouldBeginOrig));
    EXPECT_FALSE(ui::simulateTap(inner));
    EXPECT_EQ(taps(), 1) << "a view refusing the recogniser stops it";
}

// A tap on a switch flips it and sends its value-changed action.
TEST_F(InteractionTest, ATapFlipsASwitch) {
    id window = view("UIWindow", CGRectMake(0, 0, 200, 200));
    send(window, "makeKeyAndVisible"_sel);
    id toggle = view("UISwitch", CGRectMake(10, 10, 10, 10));
    EXPECT_EQ(frameOf(toggle).size, CGSizeMake(51, 31));
    add(window, toggle);
    EXPECT_TRUE(ui::simulateTapAt(window, CGPointMake(20, 20)));
    EXPECT_TRUE(send<bool>(toggle, "isOn"_sel));
}

// The proxy for switches inside a controller's views gives them its colour
// until they have one of their own; clearing it takes it away.
TEST_F(InteractionTest, AppearanceWhenContainedColoursSwitchesInside) {
    id page = make("UIViewController");
    id inside = make("UISwitch"), outside = make("UISwitch");
    id holder = make("UIView");
    add(send<id>(page, "view"_sel), holder);
    add(holder, inside);
    id proxy = send<id>(lookUpClass("UISwitch"), "appearanceWhenContainedInInstancesOfClasses:"_sel,
                        ns::array({classOf(page)}));
    EXPECT_EQ(send<id>(lookUpClass("UISwitch"), "appearanceWhenContainedInInstancesOfClasses:"_sel,
                       ns::array({classOf(page)})),
              proxy);
    id tint = color(0.247, 0.298, 0.42);
    send(proxy, "setOnTintColor:"_sel, tint);
    EXPECT_EQ(send<id>(proxy, "onTintColor"_sel), tint);
    EXPECT_EQ(send<id>(inside, "onTintColor"_sel), tint);
    EXPECT_EQ(send<id>(outside, "onTintColor"_sel), nullptr);

    id own = color(1, 0, 0);
    send(inside, "setOnTintColor:"_sel, own);
    EXPECT_EQ(send<id>(inside, "onTintColor"_sel), own);
    send(inside, "setOnTintColor:"_sel, static_cast<id>(nullptr));
    send(proxy, "setOnTintColor:"_sel, static_cast<id>(nullptr));
    EXPECT_EQ(send<id>(inside, "onTintColor"_sel), nullptr);
}

// The general pasteboard keeps its string in the device root, so another
// process of the same device reads it.
TEST_F(InteractionTest, TheGeneralPasteboardKeepsItsString) {
    id board = send<id>(lookUpClass("UIPasteboard"), "generalPasteboard"_sel);
    EXPECT_EQ(send<id>(board, "string"_sel), nullptr);
    send(board, "setString:"_sel, ns::str("com.apple.mobilesafari"));
    EXPECT_EQ(ns::text(send<id>(board, "string"_sel)), "com.apple.mobilesafari");
    EXPECT_TRUE(fs::exists(root / "var/mobile/Library/Caches/com.apple.UIKit.pboard/general"));
}

// With monitoring on, the device reports the battery and posts when its state changes.
TEST_F(InteractionTest, BatteryMonitoringReportsAndNotifies) {
    id dev = send<id>(lookUpClass("UIDevice"), "currentDevice"_sel);
    EXPECT_EQ(send<long>(dev, "batteryState"_sel), UIDeviceBatteryStateUnknown);
    EXPECT_FLOAT_EQ(send<float>(dev, "batteryLevel"_sel), -1);
    send(dev, "setBatteryMonitoringEnabled:"_sel, true);
    EXPECT_EQ(send<long>(dev, "batteryState"_sel), UIDeviceBatteryStateUnplugged);
    EXPECT_FLOAT_EQ(send<float>(dev, "batteryLevel"_sel), 0.8f);

    static int posted = 0;
    Class c = allocateClassPair(lookUpClass("NSObject"), "BatteryWatcher");
    addMethod(c, "updateBattery"_sel, +[](id, SEL) { ++posted; }, "v@:");
    registerClassPair(c);
    id watcher = make("BatteryWatcher");
    id center = send<id>(lookUpClass("NSNotificationCenter"), "defaultCenter"_sel);
    send(center, "addObserver:selector:name:object:"_sel, watcher, "updateBattery"_sel,
         ns::str(UIDeviceBatteryStateDidChangeNotification), static_cast<id>(nullptr));
    ui::batteryFactsChanged();
    EXPECT_EQ(posted, 0) << "nothing changed";
    device::state().batteryState = "Charging";
    ui::batteryFactsChanged();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(send<long>(dev, "batteryState"_sel), UIDeviceBatteryStateCharging);
    send(center, "removeObserver:"_sel, watcher);
}

// New values take effect at once; completions run when the device clock
// reaches the end of the animation, and may start the next one.
TEST_F(InteractionTest, AnimationsCompleteOnTheDeviceClock) {
    id v = make("UIView");
    std::vector<std::pair<double, bool>> done;
    double start = device::now();
    Class viewClass = lookUpClass("UIView");
    send(viewClass, "animateWithDuration:animations:completion:"_sel, 0.45,
         makeBlock<void()>([v] { send(v, "setAlpha:"_sel, 0.0); }),
         makeBlock<void(bool)>([&, viewClass](bool finished) {
             done.emplace_back(device::now() - start, finished);
             send(viewClass, "animateWithDuration:animations:completion:"_sel, 0.1, makeBlock<void()>([] {}),
                  makeBlock<void(bool)>([&](bool f) { done.emplace_back(device::now() - start, f); }));
         }));
    EXPECT_EQ(send<double>(v, "alpha"_sel), 0);
    ns::advanceClock(0.4);
    EXPECT_TRUE(done.empty());
    ns::advanceClock(0.2);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NEAR(done[0].first, 0.45, 1e-6);
    EXPECT_NEAR(done[1].first, 0.55, 1e-6);
    EXPECT_TRUE(done[0].second && done[1].second);
}

// The status bar's items apply updates by message, so a hook on one item
// class keeps that indicator away while the others still show.
Orig<id(id, id)> alarmApplyOrig;
id noAlarm(id, SEL, id, id) { return nullptr; }

TEST_F(InteractionTest, StatusBarItemsApplyTheirUpdatesByMessage) {
    ASSERT_TRUE(hook(lookUpClass("_UIStatusBarIndicatorAlarmItem"), "applyUpdate:toDisplayItem:"_sel, noAlarm,
                     alarmApplyOrig));
    id modern = view("UIStatusBar_Modern", CGRectMake(0, 0, 390, 47));
    id bar = send<id>(modern, "statusBar"_sel);
    ASSERT_NE(bar, nullptr);
    id data = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
    for (const char* key : {"alarm", "location", "bluetooth"})
        send(data, "setObject:forKey:"_sel, ns::boolNumber(true), ns::str(key));
    send(data, "setObject:forKey:"_sel, ns::str("Ardent Mobile"), ns::str("serviceName"));
    send(bar, "setData:"_sel, data);
    send(modern, "layoutIfNeeded"_sel);

    // Whether the view below the bar whose description holds the text shows:
    // neither it nor anything between it and the bar is hidden.
    std::function<int(id, const std::string&)> find = [&](id parent, const std::string& text) -> int {
        id views = send<id>(parent, "subviews"_sel);
        for (unsigned long i = 0; i < ns::count(views); ++i) {
            id v = ns::objectAt(views, i);
            std::string d = ns::text(ns::description(v));
            if (isKindOf(v, lookUpClass("UIImageView"))) d += ns::text(ns::description(send<id>(v, "image"_sel)));
            int below = d.find(text) != std::string::npos ? 1 : find(v, text);
            if (below != 0) return send<bool>(v, "isHidden"_sel) ? -1 : below;
        }
        return 0;
    };
    auto shown = [&](const std::string& text) {
        int found = find(bar, text);
        if (found == 0) ADD_FAILURE() << "no view shows " << text;
        return found > 0;
    };
    EXPECT_FALSE(shown("system: alarm.fill"));
    EXPECT_TRUE(shown("system: location.fill"));
    EXPECT_TRUE(shown("text = 'Ardent Mobile'"));
}

// The action slider's knob takes the taps its recogniser wants; completing
// the slide tells its delegate.
TEST_F(InteractionTest, ActionSliderKnobAndSlide) {
    static int completed = 0;
    Class c = allocateClassPair(lookUpClass("NSObject"), "SlideWatcher");
    addMethod(c, "actionSliderDidCompleteSlide:"_sel, +[](id, SEL, id) { ++completed; }, "v@:@");
    registerClassPair(c);
    id watcher = make("SlideWatcher");
    id slider = view("_UIActionSlider", CGRectMake(0, 0, 300, 60));
    send(slider, "setDelegate:"_sel, watcher);
    send(slider, "setTrackText:"_sel, ns::str("slide to power off"));
    EXPECT_EQ(ns::text(send<id>(slider, "trackText"_sel)), "slide to power off");
    id knob = ivarObject(slider, "_knobView");
    ASSERT_NE(knob, nullptr);
    EXPECT_NE(ivarObject(slider, "_knobImageView"), nullptr);
    send(knob, "addGestureRecognizer:"_sel, recognizer(tapTarget(), 1));
    EXPECT_TRUE(ui::simulateTap(knob));
    EXPECT_EQ(taps(), 1);
    ui::completeActionSlide(slider);
    EXPECT_EQ(completed, 1);
}

}  // namespace
