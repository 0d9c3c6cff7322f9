// The apps of the running device and its switcher, through the channel only:
// every app opened runs on in a process of its own, the switcher shows a card
// for each, a tap on a card brings its app back, a card swiped up ends its
// process; and the lock screen's pages turned by a swipe sideways.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

void holdHomeGesture(RunningDevice& d) {
    d.take({{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}, {"duration", 1.2}});
    d.take({{"request", "advance"}, {"seconds", 1}});  // the cards settle
}

void goHome(RunningDevice& d) { d.take({{"request", "button"}, {"button", "home"}}); }

// The switcher's cards, left to right.
std::vector<json> cards(RunningDevice& d) {
    std::vector<json> found;
    for (const json& e : d.elements())
        if (e["class"] == "SBFluidSwitcherItemContainer") found.push_back(e);
    std::sort(found.begin(), found.end(), [](const json& a, const json& b) { return a["frame"][0] < b["frame"][0]; });
    return found;
}

std::vector<std::string> cardNames(RunningDevice& d) {
    std::vector<std::string> names;
    for (const json& card : cards(d)) names.push_back(card["label"]);
    return names;
}

// The middle of the part of a card that shows on the screen.
json centreOnScreen(const json& card) {
    double left = std::max(0.0, card["frame"][0].get<double>()), right = std::min(390.0, card["frame"][0].get<double>() + card["frame"][2].get<double>());
    return {(left + right) / 2, card["frame"][1].get<double>() + card["frame"][3].get<double>() / 2};
}

json cardNamed(RunningDevice& d, const std::string& name) {
    for (const json& card : cards(d))
        if (card["label"] == name) return card;
    return json();
}

// Each process running, by name: its pid and whether it is in front.
std::map<std::string, json> processes(RunningDevice& d) {
    std::map<std::string, json> found;
    json state = d.state();
    for (const json& p : state["processes"]) found[p["name"]] = p;
    return found;
}

bool alive(long pid) { return kill(pid_t(pid), 0) == 0; }

// An ended process is gone once the device has reaped it, by its next requests.
bool reapedSoon(RunningDevice& d, long pid) {
    for (int i = 0; i < 100 && alive(pid); ++i) {
        d.state();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !alive(pid);
}

void openThreeApps(RunningDevice& d) {
    d.unlock();
    for (const char* app : {"Messages", "Settings", "Safari"}) {
        goHome(d);
        d.tap(app);
    }
}

TEST(LiveSwitcher, EachAppOpenedRunsOnAndTheSwitcherBringsOneBackOrEndsIt) {
    TestDevice device;
    RunningDevice d(device.root().string());
    openThreeApps(d);
    std::map<std::string, json> running = processes(d);
    ASSERT_EQ(running.size(), 4u);
    for (const char* name : {"SpringBoard", "MobileSMS", "Preferences", "MobileSafari"}) {
        ASSERT_TRUE(running.count(name)) << name;
        EXPECT_TRUE(alive(running[name]["pid"])) << name;
        EXPECT_EQ(running[name]["foreground"], std::string(name) == "MobileSafari") << name;
    }
    // Left for the switcher, each app's last frame.
    EXPECT_TRUE(std::filesystem::is_regular_file(device.hostPath("/var/mobile/Library/SplashBoard/Snapshots/com.apple.MobileSMS/last.png")));

    // The most recent on the right, the older ones to the left where the row
    // scrolls to; a drag sideways ends nothing.
    holdHomeGesture(d);
    EXPECT_EQ(cardNames(d), (std::vector<std::string>{"Settings", "Safari"}));
    json sideways = d.take({{"request", "swipe"}, {"x1", 50}, {"y1", 400}, {"x2", 350}, {"y2", 400}});
    EXPECT_TRUE(eventsNamed(sideways, "terminated").empty());
    EXPECT_EQ(cardNames(d), (std::vector<std::string>{"Messages", "Settings", "Safari"}));

    // A tap on the second brings back the same process.
    json at = centreOnScreen(cardNamed(d, "Settings"));
    json back = d.take({{"request", "tap"}, {"x", at[0]}, {"y", at[1]}});
    auto resumed = eventsNamed(back, "resumed");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0]["bundleIdentifier"], "com.apple.Preferences");
    EXPECT_TRUE(eventsNamed(back, "launched").empty());
    EXPECT_EQ(d.state()["foreground"], "Preferences");
    EXPECT_EQ(d.state()["switcher"], false);
    EXPECT_EQ(processes(d)["Preferences"]["pid"], running["Preferences"]["pid"]);

    // A swipe up on a card ends its app.
    holdHomeGesture(d);
    EXPECT_EQ(cardNames(d), (std::vector<std::string>{"Safari", "Settings"}));
    at = centreOnScreen(cardNamed(d, "Safari"));
    json up = d.take({{"request", "swipe"}, {"x1", at[0]}, {"y1", at[1]}, {"x2", at[0]}, {"y2", 80}});
    auto terminated = eventsNamed(up, "terminated");
    ASSERT_EQ(terminated.size(), 1u);
    EXPECT_EQ(terminated[0]["process"], "MobileSafari");
    EXPECT_EQ(terminated[0]["reason"], "switcher");
    EXPECT_EQ(cardNames(d), (std::vector<std::string>{"Messages", "Settings"}));
    EXPECT_EQ(processes(d).count("MobileSafari"), 0u);
    EXPECT_TRUE(reapedSoon(d, running["MobileSafari"]["pid"]));
    EXPECT_FALSE(std::filesystem::exists(device.hostPath("/var/mobile/Library/SplashBoard/Snapshots/com.apple.mobilesafari/last.png")));

    // Opened again, it starts anew.
    goHome(d);
    json again = d.take({{"request", "tap"}, {"label", "Safari"}});
    EXPECT_EQ(eventsNamed(again, "launched").size(), 1u);
}

// Swiping away the last card leaves the switcher for the home screen.
TEST(LiveSwitcher, TheLastCardSwipedAwayClosesTheSwitcher) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.tap("Messages");
    holdHomeGesture(d);
    json at = centreOnScreen(cardNamed(d, "Messages"));
    EXPECT_EQ(eventsNamed(d.take({{"request", "swipe"}, {"x1", at[0]}, {"y1", at[1]}, {"x2", at[0]}, {"y2", 80}}), "terminated").size(), 1u);
    d.take({{"request", "advance"}, {"seconds", 1}});
    json state = d.state();
    EXPECT_EQ(state["switcher"], false);
    EXPECT_EQ(state["foreground"], "SpringBoard");
    EXPECT_EQ(state["processes"].size(), 1u);
}

// However many apps are opened, no more than eight run: the one longest out
// of sight is ended first, and says why.
TEST(LiveSwitcher, OpeningManyAppsEndsTheOneLongestOutOfSight) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    std::vector<json> ended;
    for (const char* app : {"Messages", "Calendar", "Photos", "Camera", "Mail", "Clock", "Settings", "Phone", "Safari"}) {
        goHome(d);
        json answer = d.take({{"request", "tap"}, {"label", app}});
        for (const json& e : eventsNamed(answer, "terminated")) ended.push_back(e);
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["process"], "MobileSMS");
    EXPECT_EQ(ended[0]["reason"], "memory");
    EXPECT_EQ(processes(d).size(), 9u);  // the home screen and eight apps
}

// The switcher module's settings act on the live cards: the names stay
// hidden once the cards settle, and so does the suggestion banner.
TEST(LiveSwitcher, TheSwitcherModuleTrimsTheLiveCards) {
    for (bool trimmed : {false, true}) {
        TestDevice device;
        device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDHideAppName", boolean(trimmed)},
                              {"kARDHideAppSuggestion", boolean(trimmed)}});
        RunningDevice d(device.root().string());
        d.unlock();
        d.tap("Messages");
        holdHomeGesture(d);
        bool name = false, banner = false;
        for (const json& e : d.elements()) {
            name |= e["class"] == "UILabel" && e["label"] == "Messages";
            banner |= e["class"] == "SBSwitcherAppSuggestionBannerView";
        }
        EXPECT_EQ(cardNames(d), std::vector<std::string>{"Messages"}) << trimmed;
        EXPECT_EQ(name, !trimmed) << trimmed;
        EXPECT_EQ(banner, !trimmed) << trimmed;
    }
}

// A swipe right on the lock screen opens its Today view, unless the tweak
// keeps the Today view from the lock screen; a swipe left goes back, and
// from the main page on to the camera.
TEST(LiveLockScreen, ASwipeRightOpensTheTodayViewUnlessTheTweakTurnsItOff) {
    auto sideways = [](RunningDevice& d, double from, double to) {
        d.take({{"request", "swipe"}, {"x1", from}, {"y1", 420}, {"x2", to}, {"y2", 420}});
        json state = d.state();
        return json{state["today"], state["camera"]};
    };
    for (bool off : {false, true}) {
        TestDevice device;
        if (off) device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDDisableTodayViewLS", boolean(true)}});
        RunningDevice d(device.root().string());
        EXPECT_EQ(sideways(d, 60, 330), json({!off, false})) << off;
        if (off) continue;
        EXPECT_EQ(sideways(d, 330, 60), json({false, false}));
        EXPECT_EQ(sideways(d, 330, 60), json({false, true}));
        EXPECT_EQ(sideways(d, 60, 330), json({false, false}));
        EXPECT_EQ(sideways(d, 60, 90), json({false, false}));  // too short to turn the page
    }
}

}  // namespace
