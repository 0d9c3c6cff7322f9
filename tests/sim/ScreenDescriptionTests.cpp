// What the running device says of its screen and of every input: describe
// holds what a user can reach and no more, a touch answers the element it
// landed on and what it did, and under --compare each side takes the step
// on its own screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "Command.h"
#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

bool hasTrait(const json& element, const std::string& trait) {
    const json& traits = element["traits"];
    return std::find(traits.begin(), traits.end(), trait) != traits.end();
}

bool anyOfClass(const std::vector<json>& elements, const std::string& cls) {
    return std::any_of(elements.begin(), elements.end(), [&](const json& e) { return e["class"] == cls; });
}

json tapAt(RunningDevice& d, const json& point) {
    return d.take({{"request", "tap"}, {"x", point[0]}, {"y", point[1]}});
}

// The first step of a kind that a touch answered.
json stepOf(const json& did, const std::string& kind) {
    for (const json& step : did)
        if (step["kind"] == kind) return step;
    return json();
}

std::string slideLabel(RunningDevice& d, const std::string& device = "") {
    for (const json& e : d.elements(device))
        if (e["class"] == "_UIActionSlider") return e["label"];
    return "";
}

TEST(ScreenDescription, TheLockedDeviceHoldsNoHomeScreenIconAndTheHomeScreenNamesEachIcon) {
    TestDevice device;
    RunningDevice d(device.root().string());
    std::vector<json> locked = d.elements();
    EXPECT_FALSE(anyOfClass(locked, "SBIconView")) << "the icons lie under the lock screen";
    EXPECT_TRUE(d.shows("Swipe up to unlock"));
    d.unlock();
    json mail = d.element("Mail");
    EXPECT_EQ(mail["class"], "SBIconView");
    EXPECT_EQ(mail["identifier"], "com.apple.mobilemail");
    EXPECT_TRUE(hasTrait(mail, "button"));
    EXPECT_FALSE(d.shows("Swipe up to unlock"));
}

// The switcher covers the home screen; the App Library's page, once whole,
// leaves no dock over it, and the dock is back with the last page.
TEST(ScreenDescription, TheSwitcherAndTheAppLibraryLeaveOutWhatTheyCover) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    d.tap("Safari");
    d.take({{"request", "button"}, {"button", "home"}});
    d.take({{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}, {"duration", 1.2}});
    d.take({{"request", "advance"}, {"seconds", 1}});
    std::vector<json> switcher = d.elements();
    EXPECT_TRUE(anyOfClass(switcher, "SBFluidSwitcherItemContainer"));
    EXPECT_FALSE(anyOfClass(switcher, "SBIconView")) << "the home screen lies under the switcher";
    d.take({{"request", "button"}, {"button", "home"}});

    auto dockIcon = [&] { return d.take({{"request", "describe-point"}, {"x", 150}, {"y", 780}})["element"]; };
    EXPECT_EQ(dockIcon()["label"], "Safari");
    for (int i = 0; i < 3; ++i) d.take({{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}});
    ASSERT_TRUE(d.shows("Productivity"));
    EXPECT_FALSE(anyOfClass(d.elements(), "SBIconView")) << "no dock over the App Library";
    EXPECT_NE(dockIcon()["label"], "Safari");
    d.take({{"request", "swipe"}, {"x1", 100}, {"y1", 400}, {"x2", 300}, {"y2", 400}});
    EXPECT_EQ(dockIcon()["label"], "Safari");
}

// The bar's Apply and Back, the switch's value, and the alert Apply brings,
// which leaves the rows behind it out of reach.
TEST(ScreenDescription, ThePanesBarButtonsAndSwitchAreDescribedAndApplyIsTappedByItsLabel) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.openPane();
    json apply = d.element("Apply"), back = d.element("Back"), title = d.element("Ardent");
    EXPECT_TRUE(hasTrait(apply, "button")) << apply.dump();
    EXPECT_TRUE(hasTrait(back, "button")) << back.dump();
    EXPECT_TRUE(hasTrait(title, "header")) << title.dump();
    json toggle;
    for (const json& e : d.elements())
        if (e["class"] == "UISwitch" && e["label"] == "Enabled") toggle = e;
    ASSERT_TRUE(toggle.is_object());
    EXPECT_EQ(toggle["value"], "off");
    json flipped = tapAt(d, toggle["point"]);
    EXPECT_EQ(stepOf(flipped["did"], "control")["event"], "valueChanged") << flipped.dump();
    EXPECT_EQ(d.element("Enabled")["value"], "on");

    json tapped = d.take({{"request", "tap"}, {"label", "Apply"}});
    EXPECT_EQ(tapped["hit"]["label"], "Apply");
    EXPECT_EQ(stepOf(tapped["did"], "barButton")["title"], "Apply");
    EXPECT_TRUE(d.shows("Are you sure you want to respring?"));
    EXPECT_TRUE(hasTrait(d.element("Yes"), "button"));
    EXPECT_FALSE(d.shows("Home Screen")) << "the pane's rows are behind the alert";
    d.take({{"request", "alertAction"}, {"title", "No"}});
    EXPECT_TRUE(d.shows("Home Screen"));
    json popped = d.take({{"request", "tap"}, {"label", "Back"}});
    EXPECT_FALSE(stepOf(popped["did"], "back").is_null()) << popped.dump();
}

TEST(ScreenDescription, ATouchAnswersTheElementItLandedOnAndWhatItDid) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.unlock();
    json mail = d.take({{"request", "tap"}, {"label", "Mail"}});
    EXPECT_EQ(mail["hit"]["label"], "Mail");
    EXPECT_EQ(mail["hit"]["identifier"], "com.apple.mobilemail");
    EXPECT_EQ(stepOf(mail["did"], "gesture")["actions"][0], "_handleTap:") << mail.dump();
    json launched = stepOf(mail["did"], "launched");
    EXPECT_EQ(launched["process"], "MobileMail");
    EXPECT_EQ(launched["bundleIdentifier"], "com.apple.mobilemail");
    d.take({{"request", "button"}, {"button", "home"}});

    // Between the last row of icons and the dock lies nothing.
    json nothing = d.take({{"request", "tap"}, {"x", 200}, {"y", 720}});
    EXPECT_TRUE(nothing["hit"].is_null()) << nothing.dump();
    EXPECT_TRUE(nothing["did"].empty()) << nothing.dump();
    EXPECT_TRUE(d.take({{"request", "describe-point"}, {"x", 200}, {"y", 720}})["element"].is_null());
    EXPECT_EQ(d.take({{"request", "describe-point"}, {"x", 333}, {"y", 100}})["element"]["label"], "Mail");

    json swipe = d.take({{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}});
    EXPECT_FALSE(stepOf(swipe["did"], "scroll").is_null()) << swipe.dump();
    EXPECT_EQ(d.request({{"request", "describe-point"}, {"x", 500}, {"y", 10}})["ok"], false);
}

// The console's touches are the channel's: each answers the same element
// and the same steps, a launch and a touch on nothing among them.
TEST(ScreenDescription, TheConsolesTouchesAnswerAsTheChannelDoes) {
    TestDevice device;
    const std::vector<std::pair<std::string, json>> touches = {
        {"swipe({190, 840}, {190, 500})", {{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}}},
        {"tap(\"Mail\")", {{"request", "tap"}, {"label", "Mail"}}},
        {"tap(200, 720)", {{"request", "tap"}, {"x", 200}, {"y", 720}}},
    };
    std::string input;
    for (const auto& touch : touches) input += touch.first + "\n";
    CommandResult console = runArdsim(device.root().string(), {"console", "SpringBoard", "--json"}, input);
    ASSERT_EQ(console.status, 0) << console.err;
    std::istringstream printed(console.out);

    RunningDevice d(device.root().string());
    for (const auto& [source, request] : touches) {
        std::string line;
        ASSERT_TRUE(std::getline(printed, line)) << source << ": " << console.out;
        json fromConsole = json::parse(line), fromChannel = d.take(request);
        EXPECT_EQ(fromConsole["hit"], fromChannel["hit"]) << source;
        EXPECT_EQ(fromConsole["did"], fromChannel["did"]) << source;
        if (!request.contains("label")) continue;
        EXPECT_EQ(stepOf(fromConsole["did"], "launched")["process"], "MobileMail");
        d.take({{"request", "button"}, {"button", "home"}});  // the console's screen stays the home screen
    }
}

// Five columns on the tweaked side put Utilities elsewhere on the second
// page than on the stock one: a tap by its label finds it on each.
TEST(ScreenDescription, UnderCompareALabelTapIsFoundOnEachSideAndOpensTheFolderOnBoth) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}});
    RunningDevice d(device.root().string(), {"--compare"});
    d.unlock();
    d.take({{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}});
    json tweaked = d.element("Utilities"), stock = d.element("Utilities", "stock");
    ASSERT_TRUE(tweaked.is_object() && stock.is_object());
    EXPECT_NE(tweaked["frame"], stock["frame"]);
    json answer = d.take({{"request", "tap"}, {"label", "Utilities"}});
    ASSERT_EQ(answer["sides"].size(), 2u) << answer.dump();
    for (const json& side : answer["sides"]) EXPECT_EQ(side["hit"]["label"], "Utilities") << side.dump();
    EXPECT_TRUE(eventsNamed(answer, "launched").empty()) << answer.dump();
    EXPECT_EQ(d.state()["openFolder"], true);
    EXPECT_TRUE(d.element("Compass", "stock").is_object()) << "the stock folder is open too";
}

// The tweaked power-down screen steps to "slide to respring"; the stock one
// has no modes. The slide resprings both; neither powers off.
TEST(ScreenDescription, UnderCompareTheRespringSlideLeavesBothDevicesOn) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)}, {"kARDZuzedOde", boolean(true)}});
    RunningDevice d(device.root().string(), {"--compare"});
    d.unlock();
    d.take({{"request", "button"}, {"button", "side"}, {"duration", 3}});
    json slider;
    for (const json& e : d.elements())
        if (e["class"] == "_UIActionSlider") slider = e["frame"];
    ASSERT_TRUE(slider.is_array());
    double knobX = slider[0].get<double>() + slider[3].get<double>() / 2, y = slider[1].get<double>() + slider[3].get<double>() / 2;
    for (int i = 0; i < 5 && slideLabel(d) != "slide to respring"; ++i) {
        d.take({{"request", "tap"}, {"x", knobX}, {"y", y}});
        d.take({{"request", "advance"}, {"seconds", 1.1}});
    }
    ASSERT_EQ(slideLabel(d), "slide to respring");
    EXPECT_EQ(slideLabel(d, "stock"), "slide to power off");

    // A label one side lacks: that side says so, and is not touched.
    json powerOff = d.take({{"request", "tap"}, {"label", "slide to power off"}});
    EXPECT_NE(powerOff["sides"][0].value("missed", "").find("labelled 'slide to power off'"), std::string::npos) << powerOff.dump();
    EXPECT_EQ(powerOff["sides"][1]["hit"]["label"], "slide to power off");

    long before = d.state()["processes"][0]["pid"];
    json slide = d.take({{"request", "swipe"}, {"x1", knobX}, {"y1", y},
                         {"x2", slider[0].get<double>() + slider[2].get<double>() - 5}, {"y2", y}});
    EXPECT_EQ(eventsNamed(slide, "respring").size(), 1u) << slide.dump();
    EXPECT_TRUE(eventsNamed(slide, "poweroff").empty()) << slide.dump();
    for (const json& side : slide["sides"]) EXPECT_EQ(stepOf(side["did"], "control")["event"], "slideCompleted") << side.dump();
    json state = d.state();
    EXPECT_EQ(state["on"], true);
    EXPECT_NE(state["processes"][0]["pid"], before);
    EXPECT_FALSE(anyOfClass(d.elements("stock"), "_UIActionSlider")) << "the stock home screen started again too";
    EXPECT_TRUE(d.element("Swipe up to unlock", "stock").is_object()) << "and is on, at its lock screen";
}

}  // namespace
