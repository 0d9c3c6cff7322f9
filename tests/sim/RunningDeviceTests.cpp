// The running device as its clients meet it: every surface reached by
// touches and buttons on the channel only, the device acting on what its
// processes ask, and garbage on the channel answered with an error each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Command.h"
#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Whether a view with that label shows within the screen's width.
bool onScreen(RunningDevice& d, const std::string& label) {
    for (const json& e : d.elements())
        if (e["label"] == label && e["frame"][0].get<double>() >= 0 && e["frame"][0].get<double>() < 390) return true;
    return false;
}

json elementOfClass(RunningDevice& d, const std::string& cls) {
    for (const json& e : d.elements())
        if (e["class"] == cls) return e;
    return json();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long homePid(RunningDevice& d) { return d.state()["processes"][0]["pid"]; }

TEST(RunningDevice, MalformedRequestsEachGetAnErrorAndTheDeviceKeepsAnswering) {
    TestDevice device;
    RunningDevice d(device.root().string());
    const char* const garbage[] = {
        "",
        "not json at all",
        "[1, 2, 3]",
        "\"tap\"",
        "{\"x\": 10}",
        "{\"request\": 7}",
        "{\"request\": \"fly\"}",
        "{\"request\": \"tap\"}",
        "{\"request\": \"tap\", \"x\": \"ten\", \"y\": 10}",
        "{\"request\": \"tap\", \"x\": 1000, \"y\": 10}",
        "{\"request\": \"tap\", \"x\": -1, \"y\": 10}",
        "{\"request\": \"tap\", \"x\": 10, \"y\": 10, \"count\": 3}",
        "{\"request\": \"tap\", \"label\": \"Nothing Is Called This\"}",
        "{\"request\": \"touch\", \"phase\": \"up\", \"x\": 10, \"y\": 10}",
        "{\"request\": \"touch\", \"phase\": \"move\", \"x\": 10, \"y\": 10}",
        "{\"request\": \"touch\", \"phase\": \"sideways\", \"x\": 10, \"y\": 10}",
        "{\"request\": \"touch\", \"phase\": \"down\", \"x\": 10, \"y\": 10, \"after\": -5}",
        "{\"request\": \"swipe\", \"x1\": 10, \"y1\": 10, \"x2\": 10}",
        "{\"request\": \"button\", \"button\": \"volume\"}",
        "{\"request\": \"button\", \"button\": \"side\", \"duration\": \"long\"}",
        "{\"request\": \"face\", \"face\": \"sideways\"}",
        "{\"request\": \"advance\", \"seconds\": -1}",
        "{\"request\": \"device\", \"batteryLevel\": 140}",
        "{\"request\": \"device\", \"batteryState\": \"Melting\"}",
        "{\"request\": \"device\", \"timeZone\": \"Mars/Olympus\"}",
        "{\"request\": \"device\", \"wifi\": \"yes\"}",
        "{\"request\": \"device\", \"colour\": \"red\"}",
        "{\"request\": \"power\", \"action\": \"explode\"}",
        "{\"request\": \"alertAction\", \"title\": \"Yes\"}",
        "{\"request\": \"screenshot\", \"file\": 5}",
        "{\"request\": \"screenshot\", \"device\": \"both\"}",
        "{\"request\": \"screenshot\", \"device\": \"stock\"}",  // no stock device without --compare
        "{\"request\": \"clock\", \"realTime\": \"sometimes\"}",
        "{\"request\": \"boot\"}",
    };
    for (const char* line : garbage) {
        json answer = d.sendLine(line);
        ASSERT_TRUE(answer.is_object()) << line;
        EXPECT_EQ(answer["ok"], false) << line;
        std::string error = answer.value("error", "");
        EXPECT_FALSE(error.empty()) << line;
        EXPECT_EQ(error.find('\n'), std::string::npos) << line;
    }
    json overlong = d.sendLine(std::string(2 << 20, 'x'));
    EXPECT_EQ(overlong["ok"], false);
    // An id nested past any request's, which answering would echo.
    json deep = d.sendLine("{\"request\": \"state\", \"id\": " + std::string(200000, '[') + std::string(200000, ']') + "}");
    EXPECT_EQ(deep["ok"], false) << deep.dump();
    // A touch down, then a second one, is refused too; the first still ends.
    d.take({{"request", "touch"}, {"phase", "down"}, {"x", 10}, {"y", 10}});
    EXPECT_EQ(d.request({{"request", "touch"}, {"phase", "down"}, {"x", 20}, {"y", 20}})["ok"], false);
    d.take({{"request", "touch"}, {"phase", "up"}, {"x", 10}, {"y", 10}});
    json answer = d.request({{"request", "state"}, {"id", 42}});
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["id"], 42);
    EXPECT_EQ(answer["foreground"], "SpringBoard");
}

TEST(RunningDevice, AFolderOpensByATapAndClosesByATapBesideIt) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    EXPECT_FALSE(onScreen(d, "Utilities"));
    d.take({{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}});  // to the second page
    EXPECT_TRUE(onScreen(d, "Utilities"));
    EXPECT_FALSE(onScreen(d, "Calendar"));
    d.tap("Utilities");
    EXPECT_EQ(d.state()["openFolder"], true);
    d.take({{"request", "tap"}, {"x", 20}, {"y", 60}});
    EXPECT_EQ(d.state()["openFolder"], false);
}

TEST(RunningDevice, ASmallDragSpringsBackToItsPage) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.take({{"request", "swipe"}, {"x1", 200}, {"y1", 400}, {"x2", 170}, {"y2", 400}});
    EXPECT_TRUE(onScreen(d, "Calendar"));
    EXPECT_FALSE(onScreen(d, "Utilities"));
}

// Pulling down opens the search, pulling the first page right the Today
// view, unless the tweak turns them off.
TEST(RunningDevice, PullsOpenSearchAndTodayUnlessTheTweakRefusesThem) {
    for (bool refused : {false, true}) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDDisableSpotlight", boolean(refused)},
                              {"kARDDisableTodayViewHS", boolean(refused)}});
        RunningDevice d(device.root().string());
        d.unlock();
        d.take({{"request", "swipe"}, {"x1", 190}, {"y1", 300}, {"x2", 190}, {"y2", 600}});
        EXPECT_EQ(d.state()["search"], !refused) << refused;
        d.take({{"request", "button"}, {"button", "home"}});
        d.take({{"request", "swipe"}, {"x1", 50}, {"y1", 400}, {"x2", 330}, {"y2", 400}});
        EXPECT_EQ(d.state()["today"], !refused) << refused;
    }
}

TEST(RunningDevice, HoldingMailOffersCopyBundleIdWhichLeavesItOnThePasteboard) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDFTCopyBundleID", boolean(true)}});
    RunningDevice d(device.root().string());
    d.unlock();
    d.tap("Mail", 0.2);  // too short to be a hold: Mail opens
    EXPECT_EQ(d.state()["foreground"], "MobileMail");
    d.take({{"request", "button"}, {"button", "HOME"}});
    d.tap("Mail", 0.8);
    EXPECT_EQ(d.state()["contextMenu"], true);
    d.tap("Copy Bundle ID");
    json state = d.state();
    EXPECT_EQ(state["pasteboard"], "com.apple.mobilemail");
    EXPECT_EQ(state["contextMenu"], false);
}

TEST(RunningDevice, TappingAnIconStartsItsAppWithTheTweakAsItsFilterDecides) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    json answer = d.take({{"request", "tap"}, {"label", "Messages"}});
    auto launched = eventsNamed(answer, "launched");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0]["process"], "MobileSMS");
    EXPECT_EQ(launched[0]["injected"], true);  // the filter names UIKit, which every app loads
    json state = d.state();
    EXPECT_EQ(state["foreground"], "MobileSMS");
    ASSERT_EQ(state["processes"].size(), 2u);
    EXPECT_EQ(state["processes"][1]["bundleIdentifier"], "com.apple.MobileSMS");
    // The home gesture closes it.
    json home = d.take({{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 600}, {"duration", 0.2}});
    EXPECT_EQ(eventsNamed(home, "closed").size(), 1u);
    EXPECT_EQ(d.state()["foreground"], "SpringBoard");
}

TEST(RunningDevice, TheSideButtonBringsUpPowerDownWhenHeldAndLocksWhenPressed) {
    TestDevice device;
    RunningDevice d(device.root().string());
    EXPECT_EQ(d.state()["locked"], true);  // the device comes up locked
    d.unlock();
    EXPECT_EQ(d.state()["locked"], false);
    d.take({{"request", "button"}, {"button", "SIDE_BUTTON"}, {"duration", 2.5}});
    EXPECT_EQ(d.state()["powerDown"], true);
    EXPECT_TRUE(d.shows("slide to power off"));
    d.tap("Cancel");
    EXPECT_EQ(d.state()["powerDown"], false);
    d.take({{"request", "button"}, {"button", "side"}});
    EXPECT_EQ(d.state()["locked"], true);
    d.unlock();
    EXPECT_EQ(d.state()["locked"], false);
}

// Unlocking brings up the beta-expiry alert; the power-down screen held up
// after it stands over the alert, so its Cancel takes the tap and the alert
// is still there after.
TEST(RunningDevice, ThePowerDownScreenStandsOverAnAlertAndItsCancelCloses) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.take({{"request", "button"}, {"button", "side"}});
    d.unlock();
    ASSERT_TRUE(d.shows("iOS Beta Expiring"));
    d.take({{"request", "button"}, {"button", "side"}, {"duration", 2.5}});
    EXPECT_EQ(d.state()["powerDown"], true);
    d.tap("Cancel");
    EXPECT_EQ(d.state()["powerDown"], false);
    EXPECT_TRUE(d.shows("iOS Beta Expiring"));
}

TEST(RunningDevice, KnobTapsStepThroughTheFiveModesAndASlideActsOnTheShownOne) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDZuzedOde", boolean(true)}});
    RunningDevice d(device.root().string());
    d.unlock();
    d.take({{"request", "button"}, {"button", "side"}, {"duration", 3}});
    const std::vector<std::string> modes = {"slide to power off", "slide to reboot", "slide to respring",
                                            "slide to enter safe mode", "slide to refresh icons"};
    auto shownMode = [&] {
        for (const json& e : d.elements())
            for (const std::string& m : modes)
                if (e["label"] == m) return m;
        return std::string();
    };
    json slider = elementOfClass(d, "_UIActionSlider")["frame"];
    ASSERT_TRUE(slider.is_array());
    double knobX = slider[0].get<double>() + slider[3].get<double>() / 2, y = slider[1].get<double>() + slider[3].get<double>() / 2;
    std::vector<std::string> seen{shownMode()};
    for (int i = 0; i < 5; ++i) {
        d.take({{"request", "tap"}, {"x", knobX}, {"y", y}});
        d.take({{"request", "advance"}, {"seconds", 1.1}});  // the knob fades out, steps and fades back in
        seen.push_back(shownMode());
    }
    EXPECT_EQ(seen.front(), "slide to power off");
    EXPECT_EQ(seen.back(), seen.front());  // the fifth tap comes round again
    std::vector<std::string> distinct(seen.begin(), seen.end() - 1);
    std::sort(distinct.begin(), distinct.end());
    std::vector<std::string> expected = modes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(distinct, expected);
    while (shownMode() != "slide to respring") {
        d.take({{"request", "tap"}, {"x", knobX}, {"y", y}});
        d.take({{"request", "advance"}, {"seconds", 1.1}});
    }
    long before = homePid(d);
    json slide = d.take({{"request", "swipe"}, {"x1", knobX}, {"y1", y},
                         {"x2", slider[0].get<double>() + slider[2].get<double>() - 5}, {"y2", y}});
    EXPECT_EQ(eventsNamed(slide, "respring").size(), 1u) << slide.dump();
    EXPECT_NE(homePid(d), before);
}

TEST(RunningDevice, ThePanesApplyThenYesRestartsTheHomeScreenAndNoChangesNothing) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.openPane();
    json toggle = elementOfClass(d, "UISwitch")["frame"];  // "Enabled", the pane's first row
    ASSERT_TRUE(toggle.is_array());
    d.take({{"request", "tap"}, {"x", toggle[0].get<double>() + 20}, {"y", toggle[1].get<double>() + 15}});
    long before = homePid(d);
    d.tap("Apply");
    EXPECT_TRUE(d.shows("Are you sure you want to respring?"));
    json no = d.take({{"request", "alertAction"}, {"title", "No"}});
    EXPECT_TRUE(eventsNamed(no, "respring").empty());
    EXPECT_EQ(homePid(d), before);
    EXPECT_EQ(d.state()["foreground"], "Preferences");

    d.tap("Apply");
    json yes = d.take({{"request", "alertAction"}, {"title", "Yes"}});
    EXPECT_EQ(eventsNamed(yes, "respring").size(), 1u);
    EXPECT_NE(homePid(d), before);
    // The new home screen read the switch the pane wrote.
    CommandResult read = runArdsim(device.root().string(), {"defaults", "read", "com.quillworks.ardent4.prefs", "kARDEnabled"});
    EXPECT_EQ(read.out, "1\n");
}

// A list row picked by touch alone stores the value's integer, not its title.
TEST(RunningDevice, AListValueTappedInThePaneIsStoredAsItsInteger) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.openPane();
    d.scrollToAndTap("Home Screen");
    d.scrollToAndTap("App Library");
    d.scrollToAndTap("Style");
    EXPECT_TRUE(d.shows("Default"));
    d.tap("List");
    CommandResult read =
        runArdsim(device.root().string(), {"defaults", "read", "com.quillworks.ardent4.prefs", "kARDAppLibraryStyle"});
    EXPECT_EQ(read.out, "0\n");
}

TEST(RunningDevice, ABatteryChangeWhileTheLockScreenShowsMovesItsLabelAndPicture) {
    TestDevice device;
    RunningDevice d(device.root().string());
    std::string before = d.take({{"request", "screenshot"}})["png"];
    EXPECT_FALSE(d.shows("Charging: 50%"));
    d.take({{"request", "device"}, {"batteryLevel", 50}, {"batteryState", "Charging"}});
    EXPECT_TRUE(d.shows("Charging: 50%"));
    std::string after = d.take({{"request", "screenshot"}})["png"];
    EXPECT_EQ(after.rfind("iVBORw0KGgo", 0), 0u);  // a PNG
    EXPECT_NE(before, after);
    EXPECT_EQ(d.state()["device"]["batteryLevel"], 50);
}

// The carrier and an indicator, changed on the running device, show in its
// status bar at once and are still the device's after a respring.
TEST(RunningDevice, StatusBarFactsReachTheRunningHomeScreenAndItsNextStart) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    EXPECT_FALSE(d.shows("Harbour Net"));
    json answer = d.take({{"request", "device"}, {"operatorName", "Harbour Net"}, {"alarm", true}});
    EXPECT_EQ(answer["device"]["statusBar"]["serviceName"], "Harbour Net");
    EXPECT_EQ(answer["device"]["statusBar"]["alarm"], true);
    EXPECT_TRUE(d.shows("Harbour Net"));
    d.take({{"request", "power"}, {"action", "respring"}});
    json facts = d.state()["device"]["statusBar"];
    EXPECT_EQ(facts["serviceName"], "Harbour Net");
    EXPECT_EQ(facts["alarm"], true);
    EXPECT_EQ(facts["vpn"], false);
}

// Past the last page lies the App Library, its categories by name.
TEST(RunningDevice, SwipesPastTheLastPageReachTheAppLibrary) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    EXPECT_FALSE(onScreen(d, "Productivity"));
    for (int i = 0; i < 3; ++i) d.take({{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}});
    EXPECT_TRUE(onScreen(d, "Productivity"));
    EXPECT_TRUE(onScreen(d, "Social"));
    d.take({{"request", "button"}, {"button", "home"}});
    EXPECT_FALSE(onScreen(d, "Productivity"));
    EXPECT_TRUE(onScreen(d, "Calendar"));
}

// The home gesture that rests before it lets go opens the switcher; a quick one does not.
TEST(RunningDevice, TheHomeGestureHeldOpensTheSwitcher) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.take({{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}, {"duration", 0.2}});
    EXPECT_EQ(d.state()["switcher"], false);
    d.take({{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}, {"duration", 1.2}});
    EXPECT_EQ(d.state()["switcher"], true);
    d.take({{"request", "button"}, {"button", "home"}});
    EXPECT_EQ(d.state()["switcher"], false);
}

// Laid face down, the device locks when the system-wide module's face-down
// lock is on, and only then.
TEST(RunningDevice, FaceDownLocksOnlyWithTheFaceDownLockOn) {
    for (bool on : {false, true}) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDFaceDownLock", boolean(on)}});
        RunningDevice d(device.root().string());
        d.unlock();
        d.take({{"request", "face"}, {"face", "down"}});
        EXPECT_EQ(d.state()["locked"], on) << on;
    }
}

// A reboot starts every process again, with the device's boot time now.
TEST(RunningDevice, ARebootRestartsTheHomeScreenWithANewBootTime) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    json before = d.state();
    d.take({{"request", "advance"}, {"seconds", 30}});
    json reboot = d.take({{"request", "power"}, {"action", "reboot"}});
    EXPECT_EQ(eventsNamed(reboot, "reboot").size(), 1u);
    json after = d.state();
    EXPECT_GE(after["device"]["bootTime"].get<double>(), before["device"]["bootTime"].get<double>() + 30);
    EXPECT_NE(after["processes"][0]["pid"], before["processes"][0]["pid"]);
    EXPECT_EQ(after["locked"], true);  // a fresh start comes up locked
}

// Powered off, the device takes nothing but a boot, which starts it with a
// new boot time, as a reboot does.
TEST(RunningDevice, PowerOffEndsTheDeviceUntilItIsBootedAgain) {
    TestDevice device;
    RunningDevice d(device.root().string());
    double bootedBefore = d.state()["device"]["bootTime"];
    d.take({{"request", "advance"}, {"seconds", 30}});
    json off = d.take({{"request", "power"}, {"action", "poweroff"}});
    EXPECT_EQ(eventsNamed(off, "poweroff").size(), 1u);
    EXPECT_EQ(d.state()["on"], false);
    EXPECT_EQ(d.request({{"request", "describe"}})["ok"], false);
    d.take({{"request", "boot"}});
    EXPECT_EQ(d.state()["locked"], true);
    EXPECT_GE(d.state()["device"]["bootTime"].get<double>(), bootedBefore + 30);
    json safe = d.take({{"request", "power"}, {"action", "safemode"}});
    EXPECT_EQ(eventsNamed(safe, "safemode").size(), 1u);
    json state = d.state();
    EXPECT_EQ(state["processes"][0]["injected"], false);  // safe mode injects nothing
    EXPECT_EQ(state["device"]["safeMode"], true);
}

// The console's own functions are the channel's requests carried out in
// the console's process: the swipe unlocks, the hold brings up the context
// menu, the battery reaches the device state, the frame is written, and a
// view is tapped where it shows. A touch answers what it landed on and did,
// as the channel does.
TEST(RunningDevice, TheConsoleUsesTheDeviceThroughTheChannel) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDFTCopyBundleID", boolean(true)}});
    // The frame goes to the folder the console was started from.
    fs::path started = fs::current_path();
    fs::current_path(device.root());
    std::string shot = (fs::canonical(device.root()) / "shot.png").string();
    const std::vector<std::string> lines = {
        "swipe({190, 840}, {190, 600}, 0.2)",
        "press(\"Mail\", 0.8)",
        "tap(\"Copy Bundle ID\")",
        "[[UIPasteboard generalPasteboard] string]",
        "battery(50, \"Charging\")",
        "[[UIDevice currentDevice] batteryLevel]",
        "screenshot(\"shot.png\")",
        "swipe({300, 400}, {100, 400})",  // the second page makes its icon views once shown
        "folder = [choose(SBFolderIconImageView) objectAtIndex:0]",
        "swipe({100, 400}, {300, 400})",
        "tap(folder)",  // on the second page, off the screen
        "swipe({300, 400}, {100, 400})",
        "tap(folder)",
        "[[[SBIconController sharedInstance] iconManager] hasOpenFolder]",
        "alertAction(\"Yes\")",
    };
    std::string input;
    for (const std::string& line : lines) input += line + "\n";
    CommandResult result = runArdsim(device.root().string(), {"console", "SpringBoard", "--json"}, input);
    fs::current_path(started);
    EXPECT_EQ(result.status, 0);
    std::vector<json> printed;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) printed.push_back(json::parse(line, nullptr, false));
    ASSERT_EQ(printed.size(), lines.size() - 2) << result.out << result.err;  // the two failing lines print nothing
    EXPECT_EQ(printed[0]["did"][0]["gesture"], "unlock");
    EXPECT_EQ(printed[1]["hit"]["label"], "Mail");
    EXPECT_EQ(printed[1]["did"][0]["state"], "began");
    EXPECT_EQ(printed[2]["hit"]["label"], "Copy Bundle ID");
    EXPECT_EQ(printed[2]["did"][0]["actions"][0], "_itemTapped:");
    EXPECT_EQ(printed[3], "com.apple.mobilemail");
    EXPECT_EQ(printed[5], 0.5);
    EXPECT_EQ(printed[6], shot);
    EXPECT_EQ(printed[11]["hit"]["label"], "Utilities");
    EXPECT_EQ(printed[12], true);
    EXPECT_EQ(readFile(shot).rfind("\x89PNG", 0), 0u);
    EXPECT_NE(result.err.find("is off the 390.0 x 844.0 screen"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("error: no alert shows a button 'Yes'"), std::string::npos) << result.err;
}

}  // namespace
