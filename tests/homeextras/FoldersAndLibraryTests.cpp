// Folders and the App Library with the tweak: the parts of an opened folder
// and the folder icon's backdrop hidden each on its own setting; the App
// Library removed, shown as its search list, or stripped of pod backgrounds
// and category titles, as the user meets them.
#include "HomeExtrasFixture.h"

namespace home_extras {
namespace {

constexpr const char* kFolder = "Utilities";  // on the second page, four apps

id folderIconView() {
    id views = send<id>(shownPage(1), "iconViews"_sel);
    for (unsigned long i = 0; i < ns::count(views); ++i)
        if (send<bool>(send<id>(ns::objectAt(views, i), "icon"_sel), "isFolderIcon"_sel)) return ns::objectAt(views, i);
    return nullptr;
}

id folderIconBackdrop() { return send<id>(send<id>(folderIconView(), "iconImageView"_sel), "backgroundView"_sel); }

// ---- folders ---------------------------------------------------------------------------

class Folders : public HomeExtras {};

// Whether each part shows once the folder is open.
json folderParts() {
    springboard::openFolder(kFolder);
    id folder = send<id>(iconManager(), "openedFolderController"_sel);
    id folderView = send<id>(folder, "folderView"_sel);
    return {{"open", folder != nullptr},
            {"background", hidden(send<id>(folderView, "backgroundView"_sel))},
            {"blur", hidden(send<id>(folder, "backgroundView"_sel))},
            {"title", hidden(send<id>(folderView, "titleTextField"_sel))},
            {"icon", hidden(folderIconBackdrop())},
            {"iconAlpha", send<double>(folderIconBackdrop(), "alpha"_sel)}};
}

// Each setting hides its own part and no other.
TEST_F(Folders, EachSettingHidesItsOwnPart) {
    struct Case {
        const char* key;
        std::string part;
    };
    for (const Case& c : {Case{"kARDHideFolderBG", "background"}, Case{"kARDHideFolderBlur", "blur"},
                          Case{"kARDHideFolderIcon", "icon"}, Case{"kARDHideFolderTitle", "title"}}) {
        json got = withTweak({{c.key, boolean(true)}}, folderParts);
        ASSERT_TRUE(got["open"]) << c.key;
        for (const char* part : {"background", "blur", "title", "icon"}) EXPECT_EQ(got[part], part == c.part) << c.key << ": " << part;
        EXPECT_EQ(got["iconAlpha"], c.part == "icon" ? 0.0 : 1.0) << c.key;
    }
    json stock = withTweak(kStock, folderParts);
    for (const char* part : {"background", "blur", "title", "icon"}) EXPECT_FALSE(stock[part]) << part;
}

// The backdrop is hidden again on the icon's next layout pass after the
// platform shows it; the small icons and the image view itself are the platform's.
TEST_F(Folders, TheFolderIconLosesItsBackdropOnEveryLayoutPassAndNothingElse) {
    auto look = [] {
        id imageView = send<id>(folderIconView(), "iconImageView"_sel);
        json minis = json::array();
        id subviews = send<id>(imageView, "subviews"_sel);
        for (unsigned long i = 0; i < ns::count(subviews); ++i)
            if (ns::objectAt(subviews, i) != folderIconBackdrop()) minis.push_back(frameOf(ns::objectAt(subviews, i)));
        json out{{"frame", frameOf(imageView)}, {"hidden", hidden(imageView)}, {"alpha", send<double>(imageView, "alpha"_sel)},
                 {"minis", minis}, {"backdropFrame", frameOf(folderIconBackdrop())}};
        send(folderIconBackdrop(), "setAlpha:"_sel, 1.0);
        send(folderIconBackdrop(), "setHidden:"_sel, false);
        send(imageView, "setNeedsLayout"_sel);
        send(imageView, "layoutIfNeeded"_sel);
        out["hiddenAgain"] = hidden(folderIconBackdrop());
        out["alphaAgain"] = send<double>(folderIconBackdrop(), "alpha"_sel);
        return out;
    };
    json got = withTweak({{"kARDHideFolderIcon", boolean(true)}}, look);
    json stock = withTweak(kStock, look);
    EXPECT_TRUE(got["hiddenAgain"]);
    EXPECT_EQ(got["alphaAgain"], 0.0);
    EXPECT_FALSE(stock["hiddenAgain"]);
    for (const char* same : {"frame", "hidden", "alpha", "minis", "backdropFrame"}) EXPECT_EQ(got[same], stock[same]) << same;
    EXPECT_EQ(got["minis"].size(), 4u);
}

// With every part hidden, the opened folder's empty lower rows show the
// page behind it as it was; the stock folder covers it with blur and platter.
TEST_F(Folders, RenderedWithEveryPartHiddenTheFolderLeavesThePageUncovered) {
    std::string page = pathFor("page.png"), open = pathFor("open.png");
    auto scenario = [&] {
        springboard::scrollHomeScreen(1);
        drawScreen(page);
        springboard::openFolder(kFolder);
        drawScreen(open);
        id platter = send<id>(send<id>(send<id>(iconManager(), "openedFolderController"_sel), "folderView"_sel), "backgroundView"_sel);
        return frameOf(platter);
    };
    Settings all{{"kARDHideFolderBG", boolean(true)}, {"kARDHideFolderBlur", boolean(true)},
                 {"kARDHideFolderTitle", boolean(true)}};
    for (bool tweaked : {true, false}) {
        json platter = withTweak(tweaked ? all : kStock, scenario);
        Screen before(page), after(open);
        ASSERT_TRUE(before.ok() && after.ok());
        // The last of three rows of the folder's grid is empty: four apps fill one and a bit.
        double x = platter[0].get<double>() + platter[2].get<double>() / 2;
        double y = platter[1].get<double>() + platter[3].get<double>() * 5 / 6;
        int change = after.at(x, y).distance(before.at(x, y));
        if (tweaked) EXPECT_LE(change, 2) << "the page shows through";
        else EXPECT_GT(change, 20) << "the stock folder covers the page";
    }
}

// ---- the App Library ----------------------------------------------------------------------

class AppLibrary : public HomeExtras {};

id firstPod() { return ns::objectAt(send<id>(libraryController(), "podFolderControllers"_sel), 0); }

json titles(id list) {
    json out = json::array();
    for (unsigned long i = 0; i < ns::count(list); ++i) out.push_back(ns::text(ns::objectAt(list, i)));
    return out;
}

// Whether each piece of the first pod reports itself hidden, and whether
// its layer was last told to hide.
json podPieces() {
    id pod = firstPod();
    id list = send<id>(pod, "iconListView"_sel);
    id icon = ns::objectAt(send<id>(list, "iconViews"_sel), 0);
    json out{{"iconElements", send<bool>(icon, "allIconElementsButLabelHidden"_sel)}};
    std::pair<const char*, id> pieces[] = {
        {"list", list}, {"folderView", send<id>(pod, "podFolderView"_sel)}, {"icon", icon}, {"passThrough", send<id>(pod, "view"_sel)}};
    for (auto [name, view] : pieces) {
        out[name] = hidden(view);
        out[std::string(name) + "Layer"] = send<bool>(send<id>(view, "layer"_sel), "isHidden"_sel);
    }
    return out;
}

void askPodPiecesToShow() {
    id pod = firstPod();
    id list = send<id>(pod, "iconListView"_sel);
    id icon = ns::objectAt(send<id>(list, "iconViews"_sel), 0);
    for (id view : {list, send<id>(pod, "podFolderView"_sel), icon, send<id>(pod, "view"_sel)}) send(view, "setHidden:"_sel, false);
    send(icon, "setAllIconElementsButLabelHidden:"_sel, false);
}

// The user's road through the App Library: it comes into view, the pieces
// are asked to show, the field is tapped and typed in, the search is
// dismissed while typing, then again without typing.
json libraryRoad() {
    json out;
    out["shown"] = springboard::showAppLibrary();
    id search = librarySearch();
    out["activeOnAppearing"] = send<bool>(search, "isActive"_sel);
    out["editingOnAppearing"] = send<bool>(search, "isSearchFieldEditing"_sel);
    out["pods"] = podPieces();
    askPodPiecesToShow();
    out["podsAskedToShow"] = podPieces();
    out["libraryView"] = hidden(send<id>(libraryController(), "view"_sel));
    out["searchView"] = hidden(send<id>(search, "view"_sel));
    out["minimum"] = send<unsigned long>(send<id>(libraryController(), "appLibrarySettings"_sel),
                                         "minimumNumberOfIconsToShowSectionHeaderInDeweySearch"_sel);
    out["tapEditing"] = springboard::tapAppLibrarySearchField();
    out["headers"] = titles(send<id>(search, "sectionHeaderTitles"_sel));
    springboard::typeInAppLibrarySearch("ca");
    out["found"] = titles(send<id>(search, "resultBundleIdentifiers"_sel));
    springboard::cancelAppLibrarySearch();
    out["afterCancelWhileTyping"] = send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel);
    send(search, "setActive:"_sel, true);
    out["editingWhenActivated"] = send<bool>(search, "isSearchFieldEditing"_sel);
    send<bool>(send<id>(search, "searchBar"_sel), "resignFirstResponder"_sel);
    springboard::cancelAppLibrarySearch();
    out["afterCancel"] = send<bool>(rootFolderView(), "isTrailingCustomViewVisible"_sel);
    out["pageAfterCancel"] = send<long>(rootFolderView(), "currentPageIndex"_sel);
    return out;
}

// Styles other than 0 leave every step of the road as the platform takes it.
TEST_F(AppLibrary, StylesOtherThanTheListAreThePlatformsOwn) {
    json stock = withTweak(kStock, libraryRoad);
    EXPECT_TRUE(stock["shown"]);
    EXPECT_FALSE(stock["activeOnAppearing"]);
    EXPECT_EQ(stock["minimum"], 3);
    EXPECT_TRUE(stock["afterCancel"]) << "the platform keeps the App Library after a search";
    for (long style : {1L, 2L})
        EXPECT_EQ(withTweak({{"kARDAppLibraryStyle", integer(style)}}, libraryRoad), stock) << "style " << style;
}

TEST_F(AppLibrary, ListStyleOpensStraightIntoTheSearchListWithThePodsHiddenForGood) {
    json got = withTweak({{"kARDAppLibraryStyle", integer(0)}}, libraryRoad);
    json stock = withTweak(kStock, libraryRoad);
    EXPECT_TRUE(got["activeOnAppearing"]);
    EXPECT_FALSE(got["editingOnAppearing"]) << "activating ends editing at once";
    EXPECT_FALSE(got["editingWhenActivated"]);
    for (const json& pieces : {got["pods"], got["podsAskedToShow"]})
        for (const char* piece : {"list", "folderView", "icon", "iconElements", "passThrough"}) EXPECT_TRUE(pieces[piece]) << piece;
    for (const char* piece : {"listLayer", "folderViewLayer", "iconLayer", "passThroughLayer"}) {
        EXPECT_TRUE(got["podsAskedToShow"][piece]) << piece << ": asked to show, it hides";
        EXPECT_FALSE(stock["podsAskedToShow"][piece]) << piece;
    }
    for (const char* piece : {"list", "folderView", "icon", "iconElements", "passThrough"}) EXPECT_FALSE(stock["pods"][piece]);
    EXPECT_FALSE(got["libraryView"]) << "a pass-through view no pod controller owns keeps its state";
    EXPECT_FALSE(got["searchView"]);
    EXPECT_EQ(got["minimum"], 1);
    EXPECT_GT(got["headers"].size(), stock["headers"].size()) << "every letter has its header";
    EXPECT_EQ(got["found"], stock["found"]);
    EXPECT_TRUE(got["tapEditing"]);
    EXPECT_TRUE(got["afterCancelWhileTyping"]) << "dismissed while typing, the App Library stays";
    EXPECT_FALSE(got["afterCancel"]) << "dismissed otherwise, the App Library goes";
    EXPECT_EQ(got["pageAfterCancel"], 1) << "back on the last page";
}

// Rendered in list style the App Library shows the list where the pods stood.
TEST_F(AppLibrary, RenderedListStyleShowsTheListInsteadOfPods) {
    std::string out = pathFor("library.png");
    auto scenario = [&] {
        springboard::renderAppLibrary(out);
        id pod = send<id>(firstPod(), "podFolderView"_sel);
        return json{{"pod", frameOf(send<id>(pod, "titleLabel"_sel))},
                    {"list", frameOf(send<id>(librarySearch(), "resultsView"_sel))}};
    };
    json list = withTweak({{"kARDAppLibraryStyle", integer(0)}}, scenario);
    Screen listed(out);
    json pods = withTweak(kStock, scenario);
    Screen stock(out);
    ASSERT_TRUE(listed.ok() && stock.ok());
    // The first pod's title is bright on the wallpaper; the list is a dark panel there.
    const json& t = pods["pod"];
    double x0 = t[0], y0 = t[1], x1 = x0 + t[2].get<double>(), y1 = y0 + t[3].get<double>();
    EXPECT_GT(stock.brightestIn(x0, y0, x1, y1), 230);
    EXPECT_LT(listed.at(x1 - 4, (y0 + y1) / 2).brightness(), 40);
    EXPECT_LT(list["list"][1].get<double>(), y0) << "the list begins above the first pod's title";
}

// Removed, the App Library is neither allowed nor supported, has no page
// after the last and no button in a tablet's dock, whatever the style.
TEST_F(AppLibrary, RemovedItHasNoPlaceOnTheHomeScreen) {
    auto look = [] {
        id root = rootFolderView();
        id dock = send<id>(root, "dockView"_sel);
        double width = send<CGRect>(send<id>(root, "scrollView"_sel), "bounds"_sel).size.width;
        return json{{"allowed", send<bool>(iconController(), "isAppLibraryAllowed"_sel)},
                    {"supported", send<bool>(iconController(), "isAppLibrarySupported"_sel)},
                    {"dockEnabled", send<bool>(autorelease(send<id>(lookUpClass("SBFloatingDockDefaults"), "new"_sel)), "appLibraryEnabled"_sel)},
                    {"controller", send<id>(send<id>(iconController(), "rootFolderController"_sel),
                                            "trailingCustomViewController"_sel) != nullptr},
                    {"view", send<id>(root, "trailingCustomView"_sel) != nullptr},
                    {"dockButton", respondsTo(dock, "libraryPodIconView"_sel) && send<id>(dock, "libraryPodIconView"_sel)},
                    {"pagesWide", send<CGSize>(send<id>(root, "scrollView"_sel), "contentSize"_sel).width / width},
                    {"shows", springboard::showAppLibrary()}};
    };
    for (const char* profile : {"iphone", "ipad"}) {
        json stock = onProfile(profile, kStock, look);
        for (const char* key : {"allowed", "supported", "dockEnabled", "controller", "view", "shows"}) EXPECT_TRUE(stock[key]) << key;
        EXPECT_EQ(stock["dockButton"], std::string(profile) == "ipad");
        EXPECT_EQ(stock["pagesWide"], 3.0);
        for (long style : {0L, 1L}) {
            json got = onProfile(profile, {{"kARDDisableAppLibrary", boolean(true)}, {"kARDAppLibraryStyle", integer(style)}}, look);
            for (const char* key : {"allowed", "supported", "dockEnabled", "controller", "view", "shows", "dockButton"})
                EXPECT_FALSE(got[key]) << profile << ", style " << style << ": " << key;
            EXPECT_EQ(got["pagesWide"], 2.0) << profile;
        }
    }
}

// Without their styling the pods draw nothing behind their icons: inside a
// pod, beside its last icon, the wallpaper shows as it does beside the pod.
TEST_F(AppLibrary, CategoryPodsWithoutBackgroundsShowTheWallpaper) {
    std::string out = pathFor("library.png");
    auto scenario = [&] {
        springboard::renderAppLibrary(out);
        id background = ns::ivar(send<id>(firstPod(), "podFolderView"_sel), "_backgroundView");
        return json{{"frame", frameOf(background)},
                    {"colour", send<id>(background, "backgroundColor"_sel) != nullptr},
                    {"radius", send<double>(send<id>(background, "layer"_sel), "cornerRadius"_sel)}};
    };
    for (bool tweaked : {true, false}) {
        json got = withTweak(tweaked ? Settings{{"kARDHideCategoryBG", boolean(true)}} : kStock, scenario);
        Screen screen(out);
        ASSERT_TRUE(screen.ok());
        EXPECT_EQ(got["colour"], !tweaked);
        EXPECT_EQ(got["radius"], tweaked ? 0.0 : 24.0);
        // The pod's lower right corner: its second row holds one icon only.
        double right = got["frame"][0].get<double>() + got["frame"][2].get<double>();
        double bottom = got["frame"][1].get<double>() + got["frame"][3].get<double>();
        int change = screen.at(right - 12, bottom - 30).distance(screen.at(right + 3, bottom - 30));
        if (tweaked) EXPECT_LE(change, 6);
        else EXPECT_GT(change, 15);
    }
}

// An opened category's title bar is not laid out: no title and no frosted band show.
TEST_F(AppLibrary, OpenedCategoriesHaveNoTitleBarWithTitlesHidden) {
    std::string out = pathFor("category.png");
    auto scenario = [&] {
        springboard::renderAppLibraryCategory(out);
        id bar = send<id>(send<id>(libraryController(), "presentedCategoryController"_sel), "titleBar"_sel);
        return json{{"bar", frameOf(bar)},
                    {"title", ns::text(send<id>(bar, "title"_sel))},
                    {"label", frameOf(send<id>(bar, "titleLabel"_sel))}};
    };
    for (bool tweaked : {true, false}) {
        json got = withTweak(tweaked ? Settings{{"kARDHideFolderTitles", boolean(true)}} : kStock, scenario);
        Screen screen(out);
        ASSERT_TRUE(screen.ok());
        EXPECT_EQ(got["title"], "Social");
        const json& bar = got["bar"];
        int brightest = screen.brightestIn(bar[0].get<double>() + 100, bar[1].get<double>() + 47, bar[2].get<double>() - 100,
                                           bar[1].get<double>() + bar[3].get<double>());
        if (tweaked) {
            EXPECT_EQ(got["label"][2], 0.0) << "the title is never placed";
            EXPECT_LT(brightest, 200);
        } else {
            EXPECT_GT(got["label"][2], 0.0);
            EXPECT_GT(brightest, 230) << "the white title";
        }
    }
}

}  // namespace
}  // namespace home_extras
