// Messages with the tweak: the typing indicator's bubble and dots, and the
// unread dot, in the colours of their settings, as the app reports and draws them.
#include "AppsFixture.h"

namespace settingsapp_tests {
namespace {

using testing_device::text;

// The conversation list's cells, once the list is laid out.
id listCells() {
    id list = send<id>(rootController(), "topViewController"_sel);
    return send<id>(send<id>(list, "view"_sel), "visibleCells"_sel);
}

// Opens the conversation someone types in (the first row) by tapping it.
id openTypingIndicator() {
    ui::simulateTap(ns::objectAt(listCells(), 0));
    send(ui::keyWindow(), "layoutIfNeeded"_sel);
    std::vector<id> found = viewsOfClass(ui::keyWindow(), "CKTypingView");
    return found.empty() ? nullptr : found[0];
}

json typingColours() {
    id layer = send<id>(openTypingIndicator(), "layer"_sel);
    return {{"class", className(layer)},
            {"bubble", describe(send<id>(layer, "bubbleColor"_sel))},
            {"dots", describe(send<id>(layer, "thinkingDotColor"_sel))}};
}

class Messages : public AppTest {};

// Each hex text is turned into a colour when the indicator asks for one; a
// text the support library cannot read gives no colour, passed on as such.
TEST_F(Messages, TypingIndicatorTakesTheColoursOfItsTexts) {
    json stock = stockApp("MobileSMS", typingColours);
    ASSERT_EQ(stock["class"], "IMTypingIndicatorLayer");
    struct Case {
        const char* name;
        Settings settings;
        json bubble, dots;  // hex texts, "stock", or null for no colour
    };
    const std::vector<Case> cases = {
        {"upper case", {{"kARDCustomTyping", boolean(true)}, {"kARDTypingBubble", text("#3F4C6B")}, {"kARDTypingDots", text("#FFCC00")}},
         "#3F4C6B", "#FFCC00"},
        {"lower case", {{"kARDCustomTyping", boolean(true)}, {"kARDTypingBubble", text("#3f4c6b")}, {"kARDTypingDots", text("#ffcc00")}},
         "#3F4C6B", "#FFCC00"},
        {"defaults", {{"kARDCustomTyping", boolean(true)}}, "#333333", "#FFFFFF"},
        {"unreadable", {{"kARDCustomTyping", boolean(true)}, {"kARDTypingBubble", text("#3g4c6b")}, {"kARDTypingDots", text("FFCC00")}},
         nullptr, nullptr},
        {"switch off", {{"kARDTypingBubble", text("#3F4C6B")}, {"kARDTypingDots", text("#FFCC00")}}, "stock", "stock"},
    };
    for (const Case& c : cases) {
        json got = inApp("MobileSMS", c.settings, [&] {
            json look = typingColours();
            for (const char* part : {"bubble", "dots"}) {
                const json& want = part == std::string("bubble") ? c.bubble : c.dots;
                look[std::string(part) + "Wanted"] = want.is_null() ? "nil"
                                                     : want == "stock" ? stock[part].get<std::string>()
                                                                       : hexColour(want.get<std::string>().c_str());
            }
            return look;
        });
        EXPECT_EQ(got["bubble"], got["bubbleWanted"]) << c.name;
        EXPECT_EQ(got["dots"], got["dotsWanted"]) << c.name;
    }
}

// The drawn indicator: its balloon and its dots in the chosen colours.
TEST_F(Messages, RenderedTypingIndicatorShowsTheChosenColours) {
    auto drawn = [&](Settings settings) {
        std::string path = pngPath("conversation");
        json frame = inApp("MobileSMS", std::move(settings), [&] {
            id typing = openTypingIndicator();
            CGRect f = send<CGRect>(typing, "convertRect:toView:"_sel, send<CGRect>(typing, "bounds"_sel), static_cast<id>(nullptr));
            EXPECT_TRUE(apps::renderConversation(path));
            return json{f.origin.x, f.origin.y, f.size.width, f.size.height};
        });
        Picture picture(path, device::screenForProfile("iphone")->scale);
        EXPECT_TRUE(picture.ok());
        // The dots sit on the balloon's middle line, 13 points apart; between two is balloon.
        double balloonLeft = frame[0].get<double>() + 6, width = frame[2].get<double>() - 6;
        double middle = frame[1].get<double>() + (frame[3].get<double>() - 6) / 2;
        double centre = balloonLeft + width / 2;
        return std::pair(picture.at(centre + 6.5, middle), picture.at(centre, middle));
    };
    auto [stockBalloon, stockDot] = drawn({{"kARDEnabled", boolean(false)}});
    EXPECT_TRUE(stockBalloon.near({233, 233, 235})) << stockBalloon;
    EXPECT_TRUE(stockDot.near({142, 142, 147})) << stockDot;
    auto [balloon, dot] = drawn({{"kARDCustomTyping", boolean(true)}, {"kARDTypingBubble", text("#E0301E")},
                                 {"kARDTypingDots", text("#1E5BE0")}});
    EXPECT_TRUE(balloon.near({0xE0, 0x30, 0x1E})) << balloon;
    EXPECT_TRUE(dot.near({0x1E, 0x5B, 0xE0})) << dot;
}

// Each row: whether its conversation is unread, whether its dot shows, and the dot's tint.
json unreadDots() {
    json rows = json::array();
    id cells = listCells();
    for (unsigned long i = 0; i < ns::count(cells); ++i) {
        id cell = ns::objectAt(cells, i);
        id dot = ivarObject(cell, "_unreadIndicatorImageView");
        rows.push_back({{"unread", bool(send<id>(dot, "image"_sel))}, {"tint", describe(send<id>(dot, "tintColor"_sel))}});
    }
    return {{"rows", rows}, {"blue", describe(send<id>(lookUpClass("UIColor"), "systemBlueColor"_sel))},
            {"orange", hexColour("#FF6900")}, {"green", hexColour("#00A86B")}};
}

TEST_F(Messages, UnreadDotTakesItsColourOnlyWhileCustomUnreadIsOn) {
    struct Case {
        const char* name;
        Settings settings;
        const char* wanted;  // which colour the unread rows' dots take
    };
    const std::vector<Case> cases = {
        {"custom colour", {{"kARDCustomUnread", boolean(true)}, {"kARDUnreadColor", text("#00a86b")}}, "green"},
        {"default colour", {{"kARDCustomUnread", boolean(true)}}, "orange"},
        {"switch off", {{"kARDUnreadColor", text("#00A86B")}}, "blue"},
        {"tweak off", {{"kARDEnabled", boolean(false)}, {"kARDCustomUnread", boolean(true)}}, "blue"},
    };
    for (const Case& c : cases) {
        json got = inApp("MobileSMS", c.settings, unreadDots);
        int unread = 0;
        for (const json& row : got["rows"]) {
            if (!row["unread"]) continue;
            ++unread;
            EXPECT_EQ(row["tint"], got[c.wanted]) << c.name;
        }
        EXPECT_EQ(unread, 2) << c.name;
        EXPECT_FALSE(got["rows"][2]["unread"]) << c.name << ": a read conversation shows no dot";
    }
}

TEST_F(Messages, RenderedUnreadDotIsDrawnInTheChosenColour) {
    auto dotColour = [&](Settings settings) {
        std::string path = pngPath("list");
        json centre = inApp("MobileSMS", std::move(settings), [&] {
            id dot = ivarObject(ns::objectAt(listCells(), 0), "_unreadIndicatorImageView");
            CGRect f = send<CGRect>(dot, "convertRect:toView:"_sel, send<CGRect>(dot, "bounds"_sel), static_cast<id>(nullptr));
            EXPECT_TRUE(apps::renderMessages(path));
            return json{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
        });
        Picture picture(path, device::screenForProfile("iphone")->scale);
        return picture.at(centre[0].get<double>(), centre[1].get<double>());
    };
    EXPECT_TRUE(dotColour({{"kARDEnabled", boolean(false)}}).near({0, 122, 255}));
    Colour custom = dotColour({{"kARDCustomUnread", boolean(true)}, {"kARDUnreadColor", text("#FF6900")}});
    EXPECT_TRUE(custom.near({0xFF, 0x69, 0x00})) << custom;
}

}  // namespace
}  // namespace settingsapp_tests
