// Phone with the tweak: the tab it opens on, the tabs it shows, and the exact
// time of older calls in Recents, as the app reports and draws them.
#include "AppsFixture.h"

#include "Registration.h"
#include "Values.h"

namespace settingsapp_tests {
namespace {

id tabController() { return rootController(); }

long selectedType() {
    id nav = send<id>(tabController(), "selectedViewController"_sel);
    return send<long>(send<id>(nav, "topViewController"_sel), "tabViewType"_sel);
}

json tabTitles() {
    json titles = json::array();
    id items = send<id>(send<id>(tabController(), "tabBar"_sel), "items"_sel);
    for (unsigned long i = 0; i < ns::count(items); ++i) titles.push_back(ns::text(send<id>(ns::objectAt(items, i), "title"_sel)));
    return titles;
}

json phoneTabs() {
    return {{"current", send<long>(tabController(), "currentTabViewType"_sel)},
            {"default", send<long>(tabController(), "defaultTabViewType"_sel)},
            {"selected", selectedType()},
            {"titles", tabTitles()}};
}

// The tab chosen in an earlier run, as the app keeps it; 0 for none.
void savePhoneTab(long type) {
    ns::registerFoundation();
    AutoreleasePool pool;
    id defaults = autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel,
                                       ns::str(apps::kPhoneDefaultsSuite)));
    if (type) send(defaults, "setInteger:forKey:"_sel, type, ns::str(apps::kPhoneLastTabKey));
    else send(defaults, "removeObjectForKey:"_sel, ns::str(apps::kPhoneLastTabKey));
    send<bool>(defaults, "synchronize"_sel);
}

class Phone : public AppTest {};

// The app on its own opens on the tab chosen last (Contacts here), or else on Keypad.
TEST_F(Phone, DefaultTabOpensWhereItIsShownAndOtherwiseLeavesTheAppsChoice) {
    struct Case {
        const char* name;
        Settings settings;
        long saved;  // 0: no tab chosen before
        long current, defaultTab, selected;
    };
    const std::vector<Case> cases = {
        {"no choice, tab chosen before", {}, 3, 3, 4, 3},
        {"no choice, first start", {}, 0, 4, 4, 4},
        {"Recents", {{"kARDDefaultPhoneTab", integer(2)}}, 3, 2, 2, 2},
        {"Voicemail, which the app itself leaves out", {{"kARDDefaultPhoneTab", integer(5)}}, 3, 5, 5, 5},
        {"Recents hidden", {{"kARDDefaultPhoneTab", integer(2)}, {"kARDHideRecentsTab", boolean(true)}}, 3, 3, 2, 3},
        {"no choice, the app's own tab hidden", {{"kARDHideKeypadTab", boolean(true)}}, 0, 4, 4, 1},
        {"above 5", {{"kARDDefaultPhoneTab", integer(7)}}, 3, 3, 7, 3},
        {"negative", {{"kARDDefaultPhoneTab", integer(-1)}}, 3, 3, -1, 3},
        {"tweak off", {{"kARDEnabled", boolean(false)}, {"kARDDefaultPhoneTab", integer(2)}}, 3, 3, 4, 3},
    };
    for (const Case& c : cases) {
        json got = inApp("MobilePhone", c.settings, phoneTabs, [&] { savePhoneTab(c.saved); });
        EXPECT_EQ(got["current"], c.current) << c.name;
        EXPECT_EQ(got["default"], c.defaultTab) << c.name;
        EXPECT_EQ(got["selected"], c.selected) << c.name;
    }
}

TEST_F(Phone, EachTabShowsExactlyWhenItsHideSettingIsOff) {
    struct Case {
        const char* name;
        Settings settings;
        json titles;
    };
    const std::vector<Case> cases = {
        {"tweak off: the app leaves Voicemail out", {{"kARDEnabled", boolean(false)}},
         {"Favorites", "Recents", "Contacts", "Keypad"}},
        {"nothing hidden: all five", {}, {"Favorites", "Recents", "Contacts", "Keypad", "Voicemail"}},
        {"Favorites and Keypad hidden", {{"kARDHideFavoritesTab", boolean(true)}, {"kARDHideKeypadTab", boolean(true)}},
         {"Recents", "Contacts", "Voicemail"}},
        {"Recents, Contacts and Voicemail hidden",
         {{"kARDHideRecentsTab", boolean(true)}, {"kARDHideContactsTab", boolean(true)}, {"kARDHideVoicemailTab", boolean(true)}},
         {"Favorites", "Keypad"}},
    };
    for (const Case& c : cases) EXPECT_EQ(inApp("MobilePhone", c.settings, phoneTabs)["titles"], c.titles) << c.name;
}

// ---- exact time in Recents ------------------------------------------------------------------

void writeCalls() {
    writePlist(apps::kRecentCallsPath, [] {
        id calls = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
        for (double at : {kTodayAt1405, kYesterdayAt0930, kTuesdayAt1110, kDecember8At2015}) {
            id call = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
            send(call, "setObject:forKey:"_sel, ns::str("Alex Chen"), ns::str("name"));
            send(call, "setObject:forKey:"_sel, ns::str("mobile"), ns::str("label"));
            send(call, "setObject:forKey:"_sel, static_cast<id>(ns::makeDate(at)), ns::str("date"));
            send(calls, "addObject:"_sel, call);
        }
        return calls;
    });
}

// Recents, opened with a tap on its tab (the second).
id recentsCells() {
    ui::simulateTap(ns::objectAt(send<id>(send<id>(tabController(), "tabBar"_sel), "subviews"_sel), 1));
    send(ui::keyWindow(), "layoutIfNeeded"_sel);
    id nav = send<id>(tabController(), "selectedViewController"_sel);
    return send<id>(send<id>(send<id>(nav, "topViewController"_sel), "tableView"_sel), "visibleCells"_sel);
}

json dateLabels() {
    json labels = json::array();
    id cells = recentsCells();
    for (unsigned long i = 0; i < ns::count(cells); ++i) {
        id label = send<id>(ns::objectAt(cells, i), "callerDateLabel"_sel);
        labels.push_back({ns::text(send<id>(label, "text"_sel)), send<long>(label, "numberOfLines"_sel),
                          send<long>(label, "textAlignment"_sel)});
    }
    return labels;
}

// Another layout pass of every cell, as scrolling or rotating would bring.
json dateLabelsAfterAnotherPass() {
    dateLabels();
    id cells = recentsCells();
    for (unsigned long i = 0; i < ns::count(cells); ++i) send(ns::objectAt(cells, i), "setNeedsLayout"_sel);
    send(ui::keyWindow(), "layoutIfNeeded"_sel);
    return dateLabels();
}

constexpr long kRight = 2;

// Calls of today (14:05), yesterday (09:30), Tuesday (11:10) and 8 December
// (20:15), seen on Friday 18 December at 15:45.
TEST_F(Phone, OlderCallsGainTheirTimeOnASecondLineInTheLocalesClock) {
    struct Case {
        const char* locale;
        json labels;  // text, lines, alignment
    };
    const std::vector<Case> cases = {
        {"en_US",
         {{"2:05\u202fPM", 1, kRight}, {"Yesterday\n9:30 AM", 2, kRight}, {"Tuesday\n11:10 AM", 2, kRight},
          {"12/8/26\n8:15 PM", 2, kRight}}},
        {"de_DE",
         {{"14:05", 1, kRight}, {"Gestern\n09:30", 2, kRight}, {"Dienstag\n11:10", 2, kRight}, {"08.12.26\n20:15", 2, kRight}}},
        {"ko_KR",
         {{"오후 2:05", 1, kRight}, {"어제\n9:30 오전", 2, kRight}, {"화요일\n11:10 오전", 2, kRight},
          {"26. 12. 8.\n8:15 오후", 2, kRight}}},
        // Its clock writes "14.05": no ":", so calls of today gain the time as well.
        {"fi_FI",
         {{"14.05\n14:05", 2, kRight}, {"Eilen\n09:30", 2, kRight}, {"tiistai\n11:10", 2, kRight},
          {"8.12.2026\n20:15", 2, kRight}}},
    };
    for (const Case& c : cases) {
        json got = inApp("MobilePhone", {{"kARDShowExactTime", boolean(true)}}, dateLabelsAfterAnotherPass, [&] {
            setLocale(c.locale);
            writeCalls();
        });
        EXPECT_EQ(got, c.labels) << c.locale;
    }
}

TEST_F(Phone, WithExactTimeOffRecentsShowTheirDaysAlone) {
    json got = inApp("MobilePhone", {}, dateLabels, writeCalls);
    json wanted = {{"2:05\u202fPM", 1, kRight}, {"Yesterday", 1, kRight}, {"Tuesday", 1, kRight}, {"12/8/26", 1, kRight}};
    EXPECT_EQ(got, wanted);
}

// A call the history keeps without a date has no time to add: its label stays
// as the app drew it, and laying the row out does not fail.
TEST_F(Phone, ACallWithoutADateKeepsItsLabelAsTheAppDrewIt) {
    json got = inApp("MobilePhone", {{"kARDShowExactTime", boolean(true)}}, dateLabelsAfterAnotherPass, [] {
        writePlist(apps::kRecentCallsPath, [] {
            id call = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
            send(call, "setObject:forKey:"_sel, ns::str("Unknown"), ns::str("name"));
            return ns::array({call});
        });
    });
    EXPECT_EQ(got, json({{"", 1, kRight}}));
}

// Drawn: the date column of yesterday's row holds two lines of text with the
// setting on and one without.
TEST_F(Phone, RenderedOlderCallShowsTwoLinesInItsDateColumn) {
    auto bandsOfYesterday = [&](Settings settings) {
        std::string path = pngPath("recents");
        json column = inApp("MobilePhone", std::move(settings), [&] {
            id label = send<id>(ns::objectAt(recentsCells(), 1), "callerDateLabel"_sel);
            CGRect f = send<CGRect>(label, "convertRect:toView:"_sel, send<CGRect>(label, "bounds"_sel), static_cast<id>(nullptr));
            EXPECT_TRUE(apps::renderPhone(path));
            return json{f.origin.x, f.origin.y, f.size.width, f.size.height};
        }, writeCalls);
        Picture picture(path, device::screenForProfile("iphone")->scale);
        EXPECT_TRUE(picture.ok());
        double x = column[0], y = column[1], w = column[2], h = column[3];
        return picture.inkBands(x, x + w, y + 1, y + h - 1, {255, 255, 255});
    };
    EXPECT_EQ(bandsOfYesterday({}).size(), 1u);
    EXPECT_EQ(bandsOfYesterday({{"kARDShowExactTime", boolean(true)}}).size(), 2u);
}

}  // namespace
}  // namespace settingsapp_tests
