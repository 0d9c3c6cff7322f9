// Home-screen behaviour with the tweak: hidden apps kept off every icon
// list, the search pull-down and the Today view stopped, the dock's
// background and the page dots gone.
#include "HomeExtrasFixture.h"

namespace home_extras {
namespace {

constexpr const char* kMail = "com.apple.mobilemail";    // on the first page
constexpr const char* kPhone = "com.apple.mobilephone";  // in the dock
constexpr const char* kCompass = "com.apple.compass";    // in the Utilities folder
constexpr const char* kMaps = "com.apple.Maps";

class HomeBehaviour : public HomeExtras {};

id iconFor(const char* bundle) {
    return send<id>(send<id>(iconController(), "model"_sel), "applicationIconForBundleIdentifier:"_sel, ns::str(bundle));
}

// Every icon list model the home screen has: pages, dock, folder pages, App Library pods.
std::vector<id> allListModels() {
    std::vector<id> models{send<id>(dockListView(), "model"_sel)};
    id pages = send<id>(rootFolderView(), "iconListViews"_sel);
    for (unsigned long p = 0; p < ns::count(pages); ++p) {
        id model = send<id>(ns::objectAt(pages, p), "model"_sel);
        models.push_back(model);
        id icons = send<id>(model, "icons"_sel);
        for (unsigned long i = 0; i < ns::count(icons); ++i)
            if (send<bool>(ns::objectAt(icons, i), "isFolderIcon"_sel)) {
                id lists = send<id>(send<id>(ns::objectAt(icons, i), "folder"_sel), "lists"_sel);
                for (unsigned long l = 0; l < ns::count(lists); ++l) models.push_back(ns::objectAt(lists, l));
            }
    }
    id pods = send<id>(libraryController(), "iconListViews"_sel);
    for (unsigned long p = 0; p < ns::count(pods); ++p) models.push_back(send<id>(ns::objectAt(pods, p), "model"_sel));
    return models;
}

// Where the apps are placed, and what a fresh list does with them.
json placement() {
    json out;
    std::vector<id> models = allListModels();
    for (const char* app : {kMail, kPhone, kCompass}) {
        int lists = 0;
        for (id model : models) lists += send<bool>(model, "containsIcon:"_sel, iconFor(app));
        out["lists"][app] = lists;
    }
    int emptyPods = 0;
    id pods = send<id>(libraryController(), "iconListViews"_sel);
    for (unsigned long p = 0; p < ns::count(pods); ++p) emptyPods += ns::count(send<id>(ns::objectAt(pods, p), "icons"_sel)) == 0;
    out["emptyPods"] = emptyPods;
    for (const char* app : {kMail, kMaps}) {
        id fresh = autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                        static_cast<id>(nullptr), 4u | 6u << 16));
        id inserted = send<id>(fresh, "insertIcon:atIndex:options:"_sel, iconFor(app), 0ul, 0ul);
        id added = send<id>(fresh, "addIcon:asDirty:"_sel, iconFor(app), true);
        out["fresh"][app] = {{"inserted", inserted != nullptr}, {"added", added != nullptr},
                             {"count", send<unsigned long>(fresh, "numberOfIcons"_sel)}};
    }
    return out;
}

// Only an app on the list, with the setting on, is kept off: off the page,
// the dock, its folder and the App Library, and out of a fresh list.
TEST_F(HomeBehaviour, HiddenAppsArePlacedInNoIconList) {
    struct Case {
        const char* what;
        Settings settings;
        bool hidesMail;
    };
    const Case cases[] = {
        {"on, with the list", {{"kARDHideApps", boolean(true)}, {"kARDHiddenApps", strings({kMail, kPhone, kCompass})}}, true},
        {"off, with the list", {{"kARDHideApps", boolean(false)}, {"kARDHiddenApps", strings({kMail, kPhone, kCompass})}}, false},
        {"on, no list", {{"kARDHideApps", boolean(true)}}, false},
        {"on, an empty list", {{"kARDHideApps", boolean(true)}, {"kARDHiddenApps", strings({})}}, false},
    };
    for (const Case& c : cases) {
        json got = withTweak(c.settings, placement);
        for (const char* app : {kMail, kPhone, kCompass}) {
            if (c.hidesMail) EXPECT_EQ(got["lists"][app], 0) << c.what << ": " << app;
            else EXPECT_EQ(got["lists"][app], 2) << c.what << ": " << app << " on the home screen and in the App Library";
        }
        json mail = got["fresh"][kMail];
        EXPECT_EQ(mail["inserted"], !c.hidesMail) << c.what;
        EXPECT_EQ(mail["added"], false) << c.what << ": a list holds an icon once";
        EXPECT_EQ(mail["count"], c.hidesMail ? 0 : 1) << c.what;
        EXPECT_EQ(got["fresh"][kMaps], json({{"inserted", true}, {"added", false}, {"count", 1}})) << c.what;
        EXPECT_EQ(got["emptyPods"], 0) << c.what << ": no pod is made for an app kept off";
    }
}

// Disabled, the Today view opens neither on a pull of the first page nor
// when asked directly, and the root folder view ignores overscroll there.
TEST_F(HomeBehaviour, TheTodayViewIsNeverPresented) {
    auto look = [] {
        json out{{"ignores", send<unsigned long>(rootFolderView(), "ignoresOverscrollOnFirstPageOrientations"_sel)},
                 {"pulled", springboard::pullInTodayView()}};
        send(iconManager(), "presentTodayOverlay"_sel);
        out["asked"] = send<bool>(iconManager(), "isTodayOverlayPresented"_sel);
        out["view"] = send<id>(iconManager(), "todayViewController"_sel) != nullptr;
        return out;
    };
    EXPECT_EQ(withTweak({{"kARDDisableTodayViewHS", boolean(true)}}, look),
              json({{"ignores", 1}, {"pulled", false}, {"asked", false}, {"view", false}}));
    EXPECT_EQ(withTweak(kStock, look), json({{"ignores", 0}, {"pulled", true}, {"asked", true}, {"view", true}}));
}

// Disabled, every recogniser of the search scroll view is refused, so the
// pull-down opens nothing; the page scroll and the Today pull are unaffected.
TEST_F(HomeBehaviour, TheSearchPullDownNeverBegins) {
    auto look = [] {
        id scroll = send<id>(rootFolderView(), "searchScrollView"_sel);
        id recognizers = send<id>(scroll, "gestureRecognizers"_sel);
        json answers = json::array();
        for (unsigned long i = 0; i < ns::count(recognizers); ++i)
            answers.push_back(send<bool>(scroll, "gestureRecognizerShouldBegin:"_sel, ns::objectAt(recognizers, i)));
        return json{{"answers", answers},
                    {"pulled", springboard::pullDownSearch()},
                    {"today", springboard::pullInTodayView()}};
    };
    json got = withTweak({{"kARDDisableSpotlight", boolean(true)}}, look);
    json stock = withTweak(kStock, look);
    ASSERT_FALSE(stock["answers"].empty());
    EXPECT_EQ(got["answers"], json(std::vector<bool>(stock["answers"].size(), false)));
    EXPECT_EQ(stock["answers"], json(std::vector<bool>(stock["answers"].size(), true)));
    EXPECT_FALSE(got["pulled"]);
    EXPECT_TRUE(stock["pulled"]);
    EXPECT_TRUE(got["today"]);
}

// The phone's dock gets no background view, even one set later; a tablet's
// floating dock installs each and hides it.
TEST_F(HomeBehaviour, TheDockHasNoBackground) {
    auto look = [] {
        id dock = send<id>(rootFolderView(), "dockView"_sel);
        id holder = respondsTo(dock, "mainPlatterView"_sel) ? send<id>(dock, "mainPlatterView"_sel) : dock;
        auto state = [&] {
            id background = send<id>(holder, "backgroundView"_sel);
            return json{{"present", background != nullptr},
                        {"hidden", background && hidden(background)},
                        {"inView", background && send<id>(background, "superview"_sel) == holder}};
        };
        json out{{"launched", state()}};
        send(holder, "setBackgroundView:"_sel, autorelease(send<id>(lookUpClass("UIView"), "new"_sel)));
        out["setAgain"] = state();
        return out;
    };
    json gone{{"present", false}, {"hidden", false}, {"inView", false}};
    json hiddenBackground{{"present", true}, {"hidden", true}, {"inView", true}};
    json shown{{"present", true}, {"hidden", false}, {"inView", true}};
    Settings hide{{"kARDHideDockBG", boolean(true)}};
    EXPECT_EQ(onProfile("iphone", hide, look), json({{"launched", gone}, {"setAgain", gone}}));
    EXPECT_EQ(onProfile("ipad", hide, look), json({{"launched", hiddenBackground}, {"setAgain", hiddenBackground}}));
    for (const char* profile : {"iphone", "ipad"})
        EXPECT_EQ(onProfile(profile, kStock, look), json({{"launched", shown}, {"setAgain", shown}})) << profile;
}

// The page control stays hidden and never places its dots, through scrolls
// and a request to show it.
TEST_F(HomeBehaviour, ThePageDotsStayHiddenAndUnplaced) {
    auto look = [] {
        id dots = send<id>(rootFolderView(), "pageControl"_sel);
        springboard::scrollHomeScreen(1);
        send(dots, "setHidden:"_sel, false);
        send(dots, "setNeedsLayout"_sel);
        send(dots, "layoutIfNeeded"_sel);
        json placed = json::array();
        id subviews = send<id>(dots, "subviews"_sel);
        for (unsigned long i = 0; i < ns::count(subviews); ++i)
            placed.push_back(send<CGRect>(ns::objectAt(subviews, i), "frame"_sel).origin.x > 0);
        return json{{"hidden", hidden(dots)}, {"placed", placed}};
    };
    EXPECT_EQ(withTweak({{"kARDHidePageDots", boolean(true)}}, look), json({{"hidden", true}, {"placed", {false, false}}}));
    EXPECT_EQ(withTweak(kStock, look), json({{"hidden", false}, {"placed", {true, true}}}));
}

// Drawn, the dock's place between its icons and the page dots' place show
// the wallpaper, as beside them; the stock home screen draws both there.
TEST_F(HomeBehaviour, RenderedTheDockAndPageDotsLeaveTheWallpaper) {
    std::string out = pathFor("home.png");
    auto scenario = [&] {
        springboard::renderHomeScreen(out);
        id dots = send<id>(rootFolderView(), "pageControl"_sel);
        return json{{"dock", frameOf(send<id>(rootFolderView(), "dockView"_sel))},
                    {"dot", frameOf(ns::objectAt(send<id>(dots, "subviews"_sel), 0))},
                    {"dots", frameOf(dots)}};
    };
    for (bool tweaked : {true, false}) {
        json got = withTweak(tweaked ? Settings{{"kARDHideDockBG", boolean(true)}, {"kARDHidePageDots", boolean(true)}} : kStock,
                             scenario);
        Screen screen(out);
        ASSERT_TRUE(screen.ok());
        const json& dock = got["dock"];
        // Just inside the dock's top edge, between its first two icons; and just above the dock.
        double x = dock[0].get<double>() + dock[2].get<double>() / 4, y = dock[1].get<double>() + 4;
        int dockChange = screen.at(x, y).distance(screen.at(x, dock[1].get<double>() - 3));
        // The first dot's place: in the stock drawing a grey dot, 7 points wide, at the centre's left.
        const json& dots = got["dots"];
        double dotX = tweaked ? dots[0].get<double>() + dots[2].get<double>() / 2 - 8 : got["dot"][0].get<double>() + 3.5;
        double dotY = dots[1].get<double>() + dots[3].get<double>() / 2;
        int dotChange = screen.at(dotX, dotY).distance(screen.at(dotX, dotY - 9));
        if (tweaked) {
            EXPECT_LE(dockChange, 3);
            EXPECT_LE(dotChange, 3);
        } else {
            EXPECT_GT(dockChange, 15);
            EXPECT_GT(dotChange, 15);
        }
    }
}

}  // namespace
}  // namespace home_extras
