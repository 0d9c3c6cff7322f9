// The stock apps on their own, without the tweak: what each shows at launch,
// how it answers taps, and the date formatter and date label they rely on.
#include "AppsFixture.h"

#include "Values.h"

namespace settingsapp_tests {
namespace {

// Each test hands stockApp a lambda that runs in a child process, where the app is booted with
// kARDEnabled set to false. The lambda's JSON is dumped to text there and parsed again in the
// parent, where the expectations run. Objects of the runtime exist only in the child, so a lambda
// has to turn what it reads into text, numbers or booleans before it returns.
class AppsPlatform : public AppTest {};

// ---- date formatting ----------------------------------------------------------------------------

id formatter() { return autorelease(send<id>(lookUpClass("NSDateFormatter"), "new"_sel)); }
// The moment is in seconds since 1970, UTC, like the fixture's constants: 1797608700 is 15:45:00
// on 18 December 2026.
id dateAt(double moment) { return ns::makeDate(moment); }

TEST_F(AppsPlatform, DateFormatterWritesStylesAndPatternsInTheDevicesLocale) {
    struct Case {
        const char* locale;
        std::string shortTime, am, pm, pattern;
    };
    // German uses the 24-hour clock, so its short time carries no marker, yet the AM and PM
    // symbols still have to answer. Korean puts its marker before the time. The pattern column
    // differs only in the weekday, because HH and the dot do not depend on the locale.
    const std::vector<Case> cases = {
        {"en_US", "3:45\u202fPM", "AM", "PM", "Friday 15.45"},
        {"de_DE", "15:45", "AM", "PM", "Freitag 15.45"},
        {"ko_KR", "오후 3:45", "오전", "오후", "금요일 15.45"},
    };
    for (const Case& c : cases) {
        // The locale is set by the second lambda, which inApp runs before the process boots, so
        // the app starts up in that language. A new child for each case keeps one locale from
        // reaching the next.
        json got = stockApp("MobilePhone", [&] {
            id styled = formatter();
            // Style 0 is no style and 1 is the short one, so only the time is written. The ul
            // suffix matters: argument types are part of the encoding a send is checked against,
            // and a plain int would be encoded differently.
            send(styled, "setDateStyle:"_sel, 0ul);
            send(styled, "setTimeStyle:"_sel, 1ul);
            id patterned = formatter();
            send(patterned, "setDateFormat:"_sel, ns::str("EEEE HH.mm"));
            // Given neither a style nor a pattern, this formatter is expected to write an empty
            // text, not some default format.
            id none = formatter();
            // The noDate entry goes through describe, which writes "nil" for no object, so a nil
            // answer stays distinct from the empty text expected under noStyles.
            return json{{"short", ns::text(send<id>(styled, "stringFromDate:"_sel, dateAt(kNow)))},
                        {"am", ns::text(send<id>(styled, "AMSymbol"_sel))},
                        {"pm", ns::text(send<id>(styled, "PMSymbol"_sel))},
                        {"pattern", ns::text(send<id>(patterned, "stringFromDate:"_sel, dateAt(kNow)))},
                        {"noStyles", ns::text(send<id>(none, "stringFromDate:"_sel, dateAt(kNow)))},
                        {"noDate", describe(send<id>(styled, "stringFromDate:"_sel, static_cast<id>(nullptr)))},
                        {"locale", ns::text(send<id>(send<id>(styled, "locale"_sel), "localeIdentifier"_sel))}};
        }, [&] { setLocale(c.locale); });
        EXPECT_EQ(got["short"], c.shortTime) << c.locale;
        EXPECT_EQ(got["am"], c.am) << c.locale;
        EXPECT_EQ(got["pm"], c.pm) << c.locale;
        EXPECT_EQ(got["pattern"], c.pattern) << c.locale;
        EXPECT_EQ(got["noStyles"], "") << c.locale;
        EXPECT_EQ(got["noDate"], "nil") << c.locale;
        EXPECT_EQ(got["locale"], c.locale);
    }
}

TEST_F(AppsPlatform, DateLabelNamesTheDayAsListsDo) {
    json got = stockApp("MobilePhone", [] {
        json texts = json::array();
        // One moment for each form of the label, measured from kNow: the same day gives the time,
        // the day before gives "Yesterday", three days back gives the weekday and ten days back
        // gives the date. Yesterday's moment lies 30 and a quarter hours back, so the calendar day
        // has to decide, not a span of 24 hours.
        for (double at : {kTodayAt1405, kYesterdayAt0930, kTuesdayAt1110, kDecember8At2015}) {
            id label = autorelease(send<id>(lookUpClass("UIDateLabel"), "new"_sel));
            send(label, "setDate:"_sel, dateAt(at));
            texts.push_back(ns::text(send<id>(label, "text"_sel)));
        }
        return texts;
    });
    EXPECT_EQ(got, json({"2:05\u202fPM", "Yesterday", "Tuesday", "12/8/26"}));
}

TEST_F(AppsPlatform, StringsSortAndCompareAsTheLanguageDoes) {
    json got = stockApp("Preferences", [] {
        // Compared by bytes, "Ärger" would land after "Zulu"; the language's order puts it between
        // "alpha" and "beta". "Alpha" and "alpha" compare as equal, so the expected order also
        // relies on equal strings staying in the order given here.
        id names = ns::array({ns::str("beta"), ns::str("Alpha"), ns::str("alpha"), ns::str("Ärger"), ns::str("Zulu")});
        id sorted = send<id>(names, "sortedArrayUsingSelector:"_sel, "localizedCaseInsensitiveCompare:"_sel);
        json order = json::array();
        for (unsigned long i = 0; i < ns::count(sorted); ++i) order.push_back(ns::text(ns::objectAt(sorted, i)));
        // Both occurrences must go: replacing just the first would leave "Cool.bundle".
        id replaced = send<id>(ns::str("Cool.bundle.bundle"), "stringByReplacingOccurrencesOfString:withString:"_sel,
                               ns::str(".bundle"), ns::str(""));
        return json{{"order", order},
                    {"same", send<long>(ns::str("ALPHA"), "localizedCaseInsensitiveCompare:"_sel, ns::str("alpha"))},
                    {"replaced", ns::text(replaced)}};
    });
    EXPECT_EQ(got["order"], json({"Alpha", "alpha", "Ärger", "beta", "Zulu"}));
    EXPECT_EQ(got["same"], 0);
    EXPECT_EQ(got["replaced"], "Cool");
}

// ---- Messages ---------------------------------------------------------------------------------------

TEST_F(AppsPlatform, MessagesListsConversationsWithBlueDotsAndOpensOneOnATap) {
    json got = stockApp("MobileSMS", [] {
        id nav = rootController();
        id list = send<id>(nav, "topViewController"_sel);
        id cells = send<id>(send<id>(list, "view"_sel), "visibleCells"_sel);
        json rows = json::array();
        for (unsigned long i = 0; i < ns::count(cells); ++i) {
            id cell = ns::objectAt(cells, i);
            // ivarObject answers nil for a name the cell lacks, and messages to nil answer zero,
            // so a missing dot view would show up as false and "nil" in the row, not as a failure
            // in the child.
            id dot = ivarObject(cell, "_unreadIndicatorImageView");
            rows.push_back({ns::text(send<id>(ivarObject(cell, "_fromLabel"), "text"_sel)), bool(send<id>(dot, "image"_sel)),
                            describe(send<id>(dot, "tintColor"_sel))});
        }
        // The rows are collected before this tap because it changes what the navigation controller
        // shows. Index 1 is Mom's row, and the top controller is asked for again afterwards, since
        // list still refers to the conversation list.
        bool tapped = ui::simulateTap(ns::objectAt(cells, 1));
        id shown = send<id>(nav, "topViewController"_sel);
        return json{{"list", className(list)},
                    {"rows", rows},
                    {"blue", describe(send<id>(lookUpClass("UIColor"), "systemBlueColor"_sel))},
                    {"tapped", tapped},
                    {"shown", className(shown)},
                    {"title", ns::text(send<id>(shown, "title"_sel))},
                    {"typingViews", viewsOfClass(send<id>(shown, "view"_sel), "CKTypingView").size()}};
    });
    EXPECT_EQ(got["list"], "CKConversationListController");
    // Asserted, not just expected, because the lines below index into the rows.
    ASSERT_EQ(got["rows"].size(), 5u);
    EXPECT_EQ(got["rows"][0], json({"Alex Chen", true, got["blue"]}));
    EXPECT_EQ(got["rows"][1], json({"Mom", true, got["blue"]}));
    EXPECT_EQ(got["rows"][2][0], "Jordan Reyes");
    EXPECT_FALSE(got["rows"][2][1]) << "a read conversation shows no dot";
    EXPECT_TRUE(got["tapped"]);
    EXPECT_EQ(got["shown"], "CKTranscriptController");
    EXPECT_EQ(got["title"], "Mom");
    EXPECT_EQ(got["typingViews"], 0) << "Mom is not typing";
}

// ---- Phone --------------------------------------------------------------------------------------------

// The first start opens on Keypad; a tab tapped is where the next start opens.
TEST_F(AppsPlatform, PhoneOpensOnKeypadAndThenOnTheTabChosenLast) {
    // Both launches use the fixture's one device. Nothing in the first child's memory outlives it,
    // so the second start can learn of the chosen tab only through what was kept on that device.
    auto launch = [&](bool tapRecents) {
        return stockApp("MobilePhone", [&] {
            id tabs = rootController();
            // Walks from the tab bar controller to the selected tab's navigation controller and
            // its top controller on each call, so the same lambda serves before and after the tap.
            auto selected = [&] {
                return send<long>(send<id>(send<id>(tabs, "selectedViewController"_sel), "topViewController"_sel), "tabViewType"_sel);
            };
            json look = {{"class", className(tabs)}, {"atStart", selected()}};
            if (tapRecents) {
                id buttons = send<id>(send<id>(tabs, "tabBar"_sel), "subviews"_sel);
                // The button's position and the tab's type are separate numberings: the button at
                // index 1 selects the tab of type 2, while Keypad, open at the first start, is
                // type 4.
                look["tapped"] = ui::simulateTap(ns::objectAt(buttons, 1));
                look["afterTap"] = selected();
            }
            return look;
        });
    };
    json first = launch(true);
    EXPECT_EQ(first["class"], "PhoneTabBarController");
    EXPECT_EQ(first["atStart"], 4);
    EXPECT_TRUE(first["tapped"]);
    EXPECT_EQ(first["afterTap"], 2);
    // Nothing is tapped in this launch, so 2 can come only from the earlier one; on a fresh device
    // it would be 4.
    EXPECT_EQ(launch(false)["atStart"], 2);
}

// ---- Safari ---------------------------------------------------------------------------------------------

TEST_F(AppsPlatform, SafariShowsTheTypedTextAndItsSuggestions) {
    json got = stockApp("MobileSafari", [] {
        id browser = rootController();
        id list = send<id>(browser, "completionListController"_sel);
        id cells = send<id>(send<id>(list, "tableView"_sel), "visibleCells"_sel);
        json texts = json::array();
        for (unsigned long i = 0; i < ns::count(cells); ++i)
            texts.push_back(ns::text(send<id>(send<id>(ns::objectAt(cells, i), "textLabel"_sel), "text"_sel)));
        // The test itself types nothing: the address text and the suggestions are what the browser
        // holds right after launch.
        return json{{"typed", ns::text(send<id>(ivarObject(browser, "_addressLabel"), "text"_sel))}, {"suggestions", texts}};
    });
    EXPECT_EQ(got["typed"], "how to keep");
    ASSERT_EQ(got["suggestions"].size(), 4u);
    EXPECT_EQ(got["suggestions"][0], "how to keep basil fresh");
}

// Each app's classes live only in its own process.
TEST_F(AppsPlatform, AppClassesExistOnlyInTheirOwnProcess) {
    // Boots the named app in its own child and looks up one telltale class of each of three apps,
    // giving an object of name to found or not.
    auto classes = [&](const char* process) {
        return stockApp(process, [] {
            json found = json::object();
            for (const char* name : {"CKConversationListStandardCell", "PhoneTabBarController", "SearchSuggestion"})
                found[name] = lookUpClass(name) != nullptr;
            return found;
        });
    };
    EXPECT_EQ(classes("MobileSMS"), json({{"CKConversationListStandardCell", true}, {"PhoneTabBarController", false}, {"SearchSuggestion", false}}));
    EXPECT_EQ(classes("MobilePhone"), json({{"CKConversationListStandardCell", false}, {"PhoneTabBarController", true}, {"SearchSuggestion", false}}));
    EXPECT_EQ(classes("MobileSafari"), json({{"CKConversationListStandardCell", false}, {"PhoneTabBarController", false}, {"SearchSuggestion", true}}));
    // The Settings app owns none of the three, so all must be absent here.
    EXPECT_EQ(classes("Preferences"), json({{"CKConversationListStandardCell", false}, {"PhoneTabBarController", false}, {"SearchSuggestion", false}}));
}

}  // namespace
}  // namespace settingsapp_tests
