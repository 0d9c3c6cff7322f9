// Typing on the running device, by requests and touches only: a tap on a
// text field brings the keyboard, the text and key requests and the
// keyboard's own keys type into it, and the pane stores a text row's value
// when return ends its editing.
#include <gtest/gtest.h>

#include "Command.h"
#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

json elementOfClass(RunningDevice& d, const std::string& cls) {
    for (const json& e : d.elements())
        if (e["class"] == cls) return e;
    return json();
}

TEST(Typing, TextTypedIntoTheCarrierTextRowIsStoredOnReturn) {
    TestDevice device;
    RunningDevice d(device.root().string());
    auto keyboardShows = [&d] { return elementOfClass(d, "UIKeyboard").is_object(); };
    auto stored = [&device] {
        return runArdsim(device.root().string(), {"defaults", "read", "com.quillworks.ardent4.prefs", "kARDCarrierText"}).out;
    };
    EXPECT_EQ(d.request({{"request", "text"}, {"text", "x"}})["ok"], false);  // nothing is being edited
    d.openPane();
    d.scrollToAndTap("Status Bar");
    EXPECT_FALSE(keyboardShows());
    d.tap("Carrier Text");
    EXPECT_TRUE(keyboardShows());
    d.take({{"request", "text"}, {"text", "Café"}});
    d.take({{"request", "key"}, {"key", "delete"}});  // a character of two bytes
    EXPECT_EQ(elementOfClass(d, "UITextField")["value"], "Caf");
    EXPECT_EQ(stored(), "");  // stored only when the editing ends
    d.take({{"request", "key"}, {"key", "return"}});
    EXPECT_FALSE(keyboardShows());
    EXPECT_EQ(stored(), "Caf\n");

    // The keyboard's keys, touched: shift, then letters; return.
    d.tap("Carrier Text");
    for (const char* key : {"shift", "h", "i", "return"}) d.tap(key);
    EXPECT_EQ(stored(), "CafHi\n");
    EXPECT_EQ(d.request({{"request", "key"}, {"key", "return"}})["ok"], false);
    EXPECT_EQ(d.request({{"request", "key"}, {"key", "escape"}})["ok"], false);
}

// The console's type and key are the channel's text and key requests.
TEST(Typing, TheConsoleTypesIntoTheSearchField) {
    TestDevice device;
    const std::vector<std::string> lines = {
        "swipe({190, 840}, {190, 600}, 0.2)",
        "swipe({195, 300}, {195, 600}, 0.3)",  // the search pulled down, its field edited
        "type(\"Mai\")",
        "key(\"delete\")",
        "[[[choose(SBHomeScreenSpotlightViewController) objectAtIndex:0] searchBar] text]",
        "key(\"enter\")",
    };
    std::string input;
    for (const std::string& line : lines) input += line + "\n";
    CommandResult result = runArdsim(device.root().string(), {"console", "SpringBoard"}, input);
    EXPECT_TRUE(result.out.ends_with("\n\"Ma\"\n")) << result.out;  // after what the swipes did
    EXPECT_NE(result.err.find("'key' is return or delete"), std::string::npos) << result.err;
}

}  // namespace
