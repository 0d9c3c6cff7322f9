// The home screen's surfaces on the stock platform: opening a folder, the
// App Library's pods and search, the overlays the pages pull in, the
// floating dock, and the render of each.
#include <filesystem>
#include <fstream>

#include "HomeExtrasFixture.h"
#include "springboard/HomeScreenTest.h"

namespace home_extras {
namespace {

using springboard_tests::HomeScreenTest;

class Surfaces : public HomeScreenTest {};

// A tap on the folder's icon opens it over the page: the blur, then the
// folder view with its platter, title and one list per folder page, each in
// the window; a tap on the blur closes it.
TEST_F(Surfaces, AFolderOpensOnATapAndClosesOnATapBeside) {
    json r = onHomeScreen([] {
        json out{{"opened", springboard::openFolder("Utilities")}};
        Ref<> folder = send<id>(iconManager(), "openedFolderController"_sel);  // kept past its closing
        id folderView = send<id>(folder.get(), "folderView"_sel);
        id list = ns::objectAt(send<id>(folderView, "iconListViews"_sel), 0);
        out["page"] = send<long>(rootFolderView(), "currentPageIndex"_sel);
        out["title"] = ns::text(send<id>(send<id>(folderView, "titleTextField"_sel), "text"_sel));
        out["location"] = ns::text(send<id>(list, "iconLocation"_sel));
        out["icons"] = ns::count(send<id>(list, "iconViews"_sel));
        for (id part : {send<id>(folder.get(), "backgroundView"_sel), send<id>(folderView, "backgroundView"_sel),
                        send<id>(folderView, "titleTextField"_sel)})
            out["inWindow"].push_back(send<id>(part, "window"_sel) != nullptr);
        out["closed"] = springboard::closeFolder();
        out["blurInWindow"] = send<id>(send<id>(folder.get(), "backgroundView"_sel), "window"_sel) != nullptr;
        return out;
    });
    EXPECT_EQ(r, json({{"opened", true}, {"page", 1}, {"title", "Utilities"}, {"location", "SBIconLocationFolder"}, {"icons", 4},
                       {"inWindow", {true, true, true}}, {"closed", true}, {"blurInWindow", false}}));
}

int searchAppearances = 0;
Orig<void(bool)> searchWillAppearOrig;
void countSearchAppearance(id self, SEL cmd, bool animated) {
    ++searchAppearances;
    searchWillAppearOrig(self, cmd, animated);
}

// The App Library's controllers hear of its appearance when it scrolls into
// view, not when the home screen appears; each pod belongs to a pod folder
// controller, whose view passes touches through.
TEST_F(Surfaces, TheAppLibraryAppearsWhenScrolledToWithAPodControllerForEachPod) {
    json r = onHomeScreen(
        [] {
            json out{{"atLaunch", searchAppearances}};
            out["shown"] = springboard::showAppLibrary();
            out["afterShowing"] = searchAppearances;
            springboard::scrollHomeScreen(0);
            out["visibleOnFirstPage"] = send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel);
            id pods = send<id>(libraryController(), "podFolderControllers"_sel);
            out["pods"] = ns::count(pods);
            out["lists"] = ns::count(send<id>(libraryController(), "iconListViews"_sel));
            id pod = ns::objectAt(pods, 0);
            out["title"] = ns::text(send<id>(pod, "categoryTitle"_sel));
            out["owner"] = springboard_tests::className(send<id>(send<id>(pod, "view"_sel), "_viewControllerForAncestor"_sel));
            out["passThrough"] = isKindOf(send<id>(pod, "view"_sel), lookUpClass("SBFTouchPassThroughView"));
            out["iconClass"] = springboard_tests::className(ns::objectAt(send<id>(send<id>(pod, "iconListView"_sel), "iconViews"_sel), 0));
            return out;
        },
        [] { hook("SBHLibrarySearchController", "viewWillAppear:", countSearchAppearance, searchWillAppearOrig); });
    EXPECT_EQ(r["atLaunch"], 0);
    EXPECT_TRUE(r["shown"]);
    EXPECT_EQ(r["afterShowing"], 1);
    EXPECT_FALSE(r["visibleOnFirstPage"]);
    EXPECT_EQ(r["pods"], r["lists"]);
    EXPECT_EQ(r["title"], "Social");
    EXPECT_EQ(r["owner"], "SBHLibraryPodFolderController");
    EXPECT_TRUE(r["passThrough"]);
    EXPECT_EQ(r["iconClass"], "_SBHLibraryPodIconView");
}

// A tap on the search field activates the search and takes the keyboard;
// the list has a letter over each group of at least three apps, and typing
// narrows it; Cancel leaves the search inactive and the App Library shown.
TEST_F(Surfaces, TheAppLibrarySearchListsEveryAppByLetter) {
    json r = onHomeScreen([] {
        id search = librarySearch();
        json out{{"tapped", springboard::tapAppLibrarySearchField()}, {"active", send<bool>(search, "isActive"_sel)}};
        auto strings = [](id list) {
            json all = json::array();
            for (unsigned long i = 0; i < ns::count(list); ++i) all.push_back(ns::text(ns::objectAt(list, i)));
            return all;
        };
        out["headers"] = strings(send<id>(search, "sectionHeaderTitles"_sel));
        out["all"] = ns::count(send<id>(search, "resultBundleIdentifiers"_sel)) ==
                     ns::count(send<id>(send<id>(iconController(), "model"_sel), "leafIcons"_sel));
        springboard::typeInAppLibrarySearch("MAP");
        out["typed"] = strings(send<id>(search, "resultBundleIdentifiers"_sel));
        out["cancelled"] = springboard::cancelAppLibrarySearch();
        out["activeAfter"] = send<bool>(search, "isActive"_sel);
        out["editingAfter"] = send<bool>(search, "isSearchFieldEditing"_sel);
        out["textAfter"] = ns::text(send<id>(send<id>(search, "searchBar"_sel), "text"_sel));
        out["stillShown"] = send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel);
        return out;
    });
    EXPECT_EQ(r["headers"], json({"C", "F", "M", "P", "S", "T"}));
    EXPECT_TRUE(r["all"]) << "every app, once";
    EXPECT_EQ(r["typed"], json({"com.apple.Maps"}));
    for (const char* key : {"tapped", "active", "cancelled", "stillShown"}) EXPECT_TRUE(r[key]) << key;
    EXPECT_FALSE(r["activeAfter"]);
    EXPECT_FALSE(r["editingAfter"]);
    EXPECT_EQ(r["textAfter"], "");
}

// Dismissing the home screen's overlays takes away the Today view and the
// search and scrolls back from the App Library to the last page.
TEST_F(Surfaces, DismissingTheOverlaysLeavesThePages) {
    json r = onHomeScreen([] {
        json out{{"today", springboard::pullInTodayView()}, {"search", springboard::pullDownSearch()},
                 {"library", springboard::showAppLibrary()}};
        send(iconController(), "dismissHomeScreenOverlay"_sel);
        out["after"] = {send<bool>(iconManager(), "isTodayOverlayPresented"_sel), send<bool>(iconManager(), "isSpotlightPresented"_sel),
                        send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel)};
        out["page"] = send<long>(rootFolderView(), "currentPageIndex"_sel);
        return out;
    });
    EXPECT_EQ(r, json({{"today", true}, {"search", true}, {"library", true}, {"after", {false, false, false}}, {"page", 1}}));
}

// A tablet's dock floats: its platter has a background of its own and,
// after its icons, the App Library's button, which shows the App Library.
TEST_F(Surfaces, ATabletsFloatingDockOffersTheAppLibrary) {
    json r = onHomeScreen(
        [] {
            id dock = send<id>(rootFolderView(), "dockView"_sel);
            id button = send<id>(dock, "libraryPodIconView"_sel);
            json out{{"class", springboard_tests::className(dock)},
                     {"background", send<id>(send<id>(dock, "mainPlatterView"_sel), "backgroundView"_sel) != nullptr},
                     {"icons", ns::count(send<id>(send<id>(dock, "dockListView"_sel), "iconViews"_sel))}};
            out["buttonRightOfIcons"] = frameOf(button)[0].get<double>() >
                                        frameOf(send<id>(dock, "dockListView"_sel))[0].get<double>() +
                                            frameOf(send<id>(dock, "dockListView"_sel))[2].get<double>();
            ui::simulateTap(button);
            out["library"] = send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel);
            return out;
        },
        [] { device::state().profile = "ipad"; });
    EXPECT_EQ(r, json({{"class", "SBFloatingDockView"}, {"background", true}, {"icons", 4}, {"buttonRightOfIcons", true},
                       {"library", true}}));
}

// Each render brings its surface up and draws a screen unlike the home
// screen; before the home screen is launched there is nothing to draw.
TEST_F(Surfaces, EachSurfaceRendersOverTheHomeScreen) {
    std::string folder = (device.root() / "x.png").string();
    json r = onHomeScreen([&] {
        using Render = bool (*)(const std::string&);
        std::pair<const char*, Render> renders[] = {{"folder", springboard::renderOpenFolder},
                                                     {"today", springboard::renderTodayView},
                                                     {"search", springboard::renderSearchPullDown},
                                                     {"menu", springboard::renderIconContextMenu},
                                                     {"library", springboard::renderAppLibrary},
                                                     {"category", springboard::renderAppLibraryCategory}};
        json out;
        std::string base = (device::root() / "home.png").string();
        springboard::renderHomeScreen(base);
        for (auto [name, render] : renders) {
            std::string path = (device::root() / (std::string(name) + ".png")).string();
            out[name] = render(path);
            std::ifstream a(base, std::ios::binary), b(path, std::ios::binary);
            out[std::string(name) + "Differs"] = std::string(std::istreambuf_iterator<char>(a), {}) !=
                                                 std::string(std::istreambuf_iterator<char>(b), {});
            send(iconController(), "dismissHomeScreenOverlay"_sel);
            springboard::closeFolder();
            springboard::dismissContextMenu();
            springboard::closeAppLibraryCategory();
        }
        return out;
    });
    for (const char* name : {"folder", "today", "search", "menu", "library", "category"}) {
        EXPECT_TRUE(r[name]) << name;
        EXPECT_TRUE(r[std::string(name) + "Differs"]) << name;
    }
    json before = withClasses([&] {
        return json{springboard::renderOpenFolder(folder), springboard::renderAppLibrary(folder),
                    springboard::renderIconContextMenu(folder), springboard::renderSearchPullDown(folder)};
    });
    EXPECT_EQ(before, json({false, false, false, false}));
}

}  // namespace
}  // namespace home_extras
