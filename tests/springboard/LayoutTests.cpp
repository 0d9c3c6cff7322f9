// Icon grid layout: the stock grids of each device, icon positions that
// follow the layout configuration a list view uses, the layout objects a
// list keeps, the methods a layout pass reaches by message, and the App
// Library's lists taking their layouts from the library's own provider.
#include <set>

#include "HomeScreenTest.h"
#include "HomeSurfaces.h"

using namespace springboard_tests;

namespace {

// Fetches the layout afresh on each call, so the answer follows a change of provider. What comes
// back is the configuration the list lays out from: tests change it through its setters and the
// next layout pass shows the result.
id configurationOf(id list) { return send<id>(send<id>(list, "layout"_sel), "layoutConfiguration"_sel); }

// Frames are arrays of x, y, width and height, so coordinate 0 counts columns and 1 counts rows.
// Values are compared exactly: two icons in one column must have the same x to the last bit, or
// they count as two. No frames give 0.
unsigned long distinct(const json& frames, int coordinate) {
    std::set<double> values;
    for (const json& f : frames) values.insert(f[coordinate].get<double>());
    return values.size();
}

// The parameter holds the device profile, the page's columns, its rows, and the dock's columns, in
// that order.
class StockGridTest : public HomeScreenTest, public ::testing::WithParamInterface<std::tuple<const char*, int, int, int>> {};

// Each device's pages and dock as the platform makes them.
TEST_P(StockGridTest, PagesAndDockHaveTheDevicesGrid) {
    auto [profile, columns, rows, dock] = GetParam();
    // A named copy is needed because C++17 does not let a lambda capture a structured binding such
    // as profile.
    std::string which = profile;
    json r = onHomeScreen(
        [] {
            id pageConfiguration = configurationOf(page(0));
            id dockConfiguration = configurationOf(dockListView());
            id pageModel = send<id>(page(0), "model"_sel);
            return json{{"columns", send<unsigned long>(pageConfiguration, "numberOfPortraitColumns"_sel)},
                        {"rows", send<unsigned long>(pageConfiguration, "numberOfPortraitRows"_sel)},
                        {"dockColumns", send<unsigned long>(dockConfiguration, "numberOfPortraitColumns"_sel)},
                        {"dockRows", send<unsigned long>(dockConfiguration, "numberOfPortraitRows"_sel)},
                        {"grid", send<unsigned int>(pageModel, "gridSize"_sel)},
                        {"max", send<unsigned long>(pageModel, "maxNumberOfIcons"_sel)},
                        {"pageFrames", framesOf(page(0))},
                        {"dockFrames", framesOf(dockListView())},
                        {"pageLocation", ns::text(send<id>(page(0), "iconLocation"_sel))},
                        {"dockLocation", ns::text(send<id>(dockListView(), "iconLocation"_sel))},
                        {"fits", send<bool>(page(0), "automaticallyAdjustsLayoutMetricsToFit"_sel) &&
                                     send<bool>(dockListView(), "automaticallyAdjustsLayoutMetricsToFit"_sel)}};
        },
        [which] { device::state().profile = which; });
    EXPECT_EQ(r["columns"], columns);
    EXPECT_EQ(r["rows"], rows);
    EXPECT_EQ(r["dockColumns"], dock);
    EXPECT_EQ(r["dockRows"], 1);
    // Shift binds tighter than or, so this is columns | (rows << 16). For 4 columns and 6 rows
    // that is 4 + 393216 = 393220, or 0x60004.
    EXPECT_EQ(r["grid"], unsigned(columns) | unsigned(rows) << 16);
    EXPECT_EQ(r["max"], columns * rows);
    // Checks the icons as laid out, where the counts above only check what the configuration
    // reports. It needs at least one full row of icons on the page.
    EXPECT_EQ(distinct(r["pageFrames"], 0), unsigned(columns));
    // The dock holds four icons on each of the three devices, even on the one whose dock has six
    // columns, so this number is not taken from the parameter.
    EXPECT_EQ(r["dockFrames"].size(), 4u);
    EXPECT_EQ(distinct(r["dockFrames"], 1), 1u) << "the dock lays out one row";
    EXPECT_EQ(r["pageLocation"], "SBIconLocationRoot");
    EXPECT_EQ(r["dockLocation"], "SBIconLocationDock");
    EXPECT_TRUE(r["fits"]);
}

// The page capacities that follow are 24, 20 and 30. Only the last device has a dock wider than
// its page grid, six columns against five, which tells the two configurations apart.
INSTANTIATE_TEST_SUITE_P(Devices, StockGridTest,
                         ::testing::Values(std::tuple{"iphone", 4, 6, 4}, std::tuple{"iphone-se", 4, 5, 4},
                                           std::tuple{"ipad", 5, 6, 6}));

class IconPlacementTest : public HomeScreenTest {};

// The default device fills the first page and starts a second, whose icon
// views are made once it scrolls into view.
TEST_F(IconPlacementTest, TheDefaultDeviceFillsTwoPagesAndTheDock) {
    json r = onHomeScreen([] {
        // These frames have to be read before the scroll below, since the scroll is what makes the
        // second page create its views.
        json out{{"pages", ns::count(send<id>(rootFolderView(), "iconListViews"_sel))},
                 {"first", framesOf(page(0))},
                 {"secondUnseen", framesOf(page(1))},
                 {"secondIcons", ns::count(send<id>(page(1), "icons"_sel))}};
        // An offset of 40 points is far less than a page's width, so the second page shows only a
        // strip while most of the first stays on screen.
        send(send<id>(rootFolderView(), "scrollView"_sel), "setContentOffset:"_sel, CGPointMake(40, 0));
        out["secondPeeking"] = framesOf(page(1));
        out["firstAfterScroll"] = framesOf(page(0));
        return out;
    });
    EXPECT_EQ(r["pages"], 2u);
    EXPECT_EQ(r["first"].size(), 24u);
    EXPECT_EQ(distinct(r["first"], 1), 6u);
    EXPECT_EQ(r["secondUnseen"].size(), 0u);
    // A lower bound that keeps the comparison below from passing with two small or empty counts.
    EXPECT_GT(r["secondIcons"], 8u);
    EXPECT_EQ(r["secondPeeking"].size(), r["secondIcons"]) << "a page made its icon views as soon as any of it shows";
    EXPECT_EQ(r["firstAfterScroll"], r["first"]) << "a page scrolled away keeps its views where they were";
}

// Five columns and new insets set through the configuration's setters, laid
// out with the insets held exactly or fitted by the platform.
json relaidOut(bool fit) {
    // Changes the live configuration in place, then lays out once and returns the frames with the
    // list's bounds, so that callers can measure from the right edge. The page must already exist,
    // so call it from within onHomeScreen.
    id list = page(0);
    id configuration = configurationOf(list);
    send(configuration, "setNumberOfPortraitColumns:"_sel, 5ul);
    // The arguments run top, left, bottom, right: the tests below look for 20 on the left, 30 on
    // the right and 100 at the top.
    send(configuration, "setPortraitLayoutInsets:"_sel, UIEdgeInsetsMake(100, 20, 50, 30));
    send(list, "setAutomaticallyAdjustsLayoutMetricsToFit:"_sel, fit);
    // Lays out straight away, so the frames read next already reflect the new columns, insets and
    // fitting.
    send(list, "layoutIconsNow"_sel);
    return json{{"frames", framesOf(list)}, {"bounds", frameJSON(send<CGRect>(list, "bounds"_sel))}};
}

// Collects the frames whose y equals that of the first frame, keeping their order. It relies on
// the first icon being in the top row and on exact equality of y. With no frames the loop body
// does not run, so frames[0] is not touched.
std::vector<json> firstRow(const json& frames) {
    std::vector<json> row;
    for (const json& f : frames)
        if (f[1] == frames[0][1]) row.push_back(f);
    return row;
}

TEST_F(IconPlacementTest, ExactInsetsPutTheOuterIconsOnThem) {
    json r = onHomeScreen([] { return relaidOut(false); });
    std::vector<json> row = firstRow(r["frames"]);
    // Stops the test here on a wrong count, because the lines below index up to row[4].
    ASSERT_EQ(row.size(), 5u);
    double width = r["bounds"][2];
    EXPECT_DOUBLE_EQ(row[0][0].get<double>(), 20);
    EXPECT_DOUBLE_EQ(row[4][0].get<double>() + row[4][2].get<double>(), width - 30);
    EXPECT_DOUBLE_EQ(row[0][1].get<double>(), 100);
    // Starts at 2 because the step from icon 0 to icon 1 is the reference that each later step is
    // compared with. The tolerance absorbs rounding in the division of the width.
    for (size_t i = 2; i < row.size(); ++i)
        EXPECT_NEAR(row[i][0].get<double>() - row[i - 1][0].get<double>(), row[1][0].get<double>() - row[0][0].get<double>(), 1e-9);
    EXPECT_EQ(r["frames"][5][0], row[0][0]) << "the sixth icon starts the second row";
}

// Fitting, the platform centres icons in equal cells: equal gaps, and half a
// gap between the outer icons and the insets.
TEST_F(IconPlacementTest, FittedSpacingCentresIconsInEqualCells) {
    json r = onHomeScreen([] { return relaidOut(true); });
    std::vector<json> row = firstRow(r["frames"]);
    ASSERT_EQ(row.size(), 5u);
    double width = r["bounds"][2];
    // The distance between two left edges less one icon's width. Say the list is 390 wide with
    // icons of 60: the insets leave 340, five cells of 68, so the gap is 8, the first icon starts
    // at 24 and the last ends at 356, each 4 inside its inset.
    double gap = row[1][0].get<double>() - row[0][0].get<double>() - row[0][2].get<double>();
    EXPECT_NEAR(row[0][0].get<double>() - 20, gap / 2, 1e-9);
    EXPECT_NEAR(width - 30 - (row[4][0].get<double>() + row[4][2].get<double>()), gap / 2, 1e-9);
}

TEST_F(IconPlacementTest, AListKeepsItsLayoutUntilItsProviderChanges) {
    json r = onHomeScreen([] {
        id list = page(0);
        // Layouts are compared by identity, not content, so a new layout object counts as a change
        // even if its numbers match the old ones.
        Ref<> first = send<id>(list, "layout"_sel);
        bool kept = send<id>(list, "layout"_sel) == first.get();
        // The object from new is owned by the caller, and autorelease gives that ownership up once
        // the list has been handed the provider.
        send(list, "setLayoutProvider:"_sel, autorelease(send<id>(lookUpClass("SBHDefaultIconListLayoutProvider"), "new"_sel)));
        return json{{"kept", kept}, {"changed", send<id>(list, "layout"_sel) != first.get()}};
    });
    EXPECT_TRUE(r["kept"]);
    EXPECT_TRUE(r["changed"]);
}

// ---- what a layout pass asks by message --------------------------------------------------

std::map<std::string, int> calls;

// Each pair below is a slot for the original method and a replacement that counts the call, then
// forwards to the original and returns its answer, so the layout itself is unchanged. A hook
// covers its whole class, so calls from other lists and icons are counted too.
Orig<void()> layoutIconsNowOrig;
void countLayoutIconsNow(id self, SEL cmd) { ++calls["layoutIconsNow"]; layoutIconsNowOrig(self, cmd); }
Orig<id()> layoutOrig;
id countLayout(id self, SEL cmd) { ++calls["layout"]; return layoutOrig(self, cmd); }
Orig<bool()> fitsOrig;
bool countFits(id self, SEL cmd) { ++calls["fits"]; return fitsOrig(self, cmd); }
Orig<unsigned int()> gridSizeOrig;
unsigned int countGridSize(id self, SEL cmd) { ++calls["gridSize"]; return gridSizeOrig(self, cmd); }
Orig<unsigned long()> maxOrig;
unsigned long countMax(id self, SEL cmd) { ++calls["max"]; return maxOrig(self, cmd); }
Orig<void()> iconLayoutOrig;
void countIconLayout(id self, SEL cmd) { ++calls["iconLayoutSubviews"]; iconLayoutOrig(self, cmd); }
Orig<unsigned long()> columnsOrig;
unsigned long countColumns(id self, SEL cmd) { ++calls["columns"]; return columnsOrig(self, cmd); }

TEST_F(IconPlacementTest, ALayoutPassReachesEachStepByMessage) {
    json r = onHomeScreen(
        [] {
            // Making the home screen has already run through the hooked methods, so the counts
            // restart here to cover one pass only.
            calls.clear();
            id list = page(0);
            // Marks the list as needing layout; without it layoutIfNeeded could find nothing to do
            // and the counts would stay at zero.
            send(list, "setNeedsLayout"_sel);
            send(list, "layoutIfNeeded"_sel);
            return json(calls);
        },
        [] {
            // The hooks go in before the home screen is made. Each takes the replacement and the
            // slot the replacement forwards through, and the two must have the same signature.
            hook("SBIconListView", "layoutIconsNow", countLayoutIconsNow, layoutIconsNowOrig);
            hook("SBIconListView", "layout", countLayout, layoutOrig);
            hook("SBIconListView", "automaticallyAdjustsLayoutMetricsToFit", countFits, fitsOrig);
            hook("SBIconListModel", "gridSize", countGridSize, gridSizeOrig);
            hook("SBIconListModel", "maxNumberOfIcons", countMax, maxOrig);
            hook("SBIconView", "layoutSubviews", countIconLayout, iconLayoutOrig);
            hook("SBIconListGridLayoutConfiguration", "numberOfPortraitColumns", countColumns, columnsOrig);
        });
    // The pass itself must run exactly once, while the getters may be asked several times, so
    // those only need one call. A step that was not reached has no entry and reads as null, which
    // fails the check.
    EXPECT_EQ(r["layoutIconsNow"], 1);
    EXPECT_GE(r["layout"], 1);
    EXPECT_GE(r["fits"], 1);
    EXPECT_GE(r["gridSize"], 1);
    EXPECT_GE(r["max"], 1);
    EXPECT_GE(r["columns"], 1);
    // A full page of 4 by 6 icons, each laid out once; a second round, or the dock's icons joining
    // in, would raise the number.
    EXPECT_EQ(r["iconLayoutSubviews"], 24) << "each icon view of the page is laid out in turn";
}

// ---- the App Library ------------------------------------------------------------------------

std::string askedFor;

// The layoutForIconLocation: override of the class built in the test below. It notes the location
// it was asked for, with a later call overwriting an earlier one, and narrows the inherited layout
// to three columns.
id threeColumns(id self, SEL cmd, id location) {
    askedFor = ns::text(location);
    // The lookup starts above ThreeColumnProvider, so the inherited method answers instead of this
    // one calling itself. The class is found by name, so it must be registered before the first
    // call.
    id layout = sendSuper<id>(lookUpClass("ThreeColumnProvider"), self, cmd, location);
    send(send<id>(layout, "layoutConfiguration"_sel), "setNumberOfPortraitColumns:"_sel, 3ul);
    return layout;
}

// The App Library's lists make their icon views once the library scrolls
// into view, every pod at once; the pods are sized from the grid before that.
TEST_F(IconPlacementTest, AppLibraryListsMakeTheirIconViewsWhenTheLibraryShows) {
    json r = onHomeScreen([] {
        // Takes one reading of all pods: how many icon views each has made and how tall it is. It
        // runs before and after the library shows, so both readings list the pods the same way.
        auto look = [] {
            json views = json::array(), heights = json::array();
            id pods = send<id>(libraryController(), "podFolderControllers"_sel);
            for (unsigned long i = 0; i < ns::count(pods); ++i) {
                id pod = send<id>(ns::objectAt(pods, i), "podFolderView"_sel);
                views.push_back(ns::count(iconViews(send<id>(pod, "iconListView"_sel))));
                heights.push_back(send<CGRect>(pod, "frame"_sel).size.height);
            }
            return json{{"views", views}, {"heights", heights}};
        };
        // The first reading is taken while out is being built, before the library is brought into
        // view on the next line.
        json out{{"before", look()}};
        springboard::showAppLibrary();
        out["after"] = look();
        return out;
    });
    // Without this the two loops below would pass on an empty list of pods.
    ASSERT_GT(r["before"]["views"].size(), 3u);
    for (const json& n : r["before"]["views"]) EXPECT_EQ(n, 0u);
    for (const json& n : r["after"]["views"]) EXPECT_GT(n, 0u);
    // Equal heights mean that making the icon views did not resize the pods.
    EXPECT_EQ(r["after"]["heights"], r["before"]["heights"]);
}

// The library's lists lay out with the grid its controller's provider gives
// for home-screen pages; the pages keep theirs.
TEST_F(IconPlacementTest, AppLibraryListsUseTheLibrarysProvider) {
    json r = onHomeScreen([] {
        Class cls = allocateClassPair(lookUpClass("SBHDefaultIconListLayoutProvider"), "ThreeColumnProvider");
        // The type string reads: returns an object, takes self, the selector and one object. It
        // must match the signature of threeColumns.
        addMethod(cls, selector("layoutForIconLocation:"), threeColumns, "@@:@");
        registerClassPair(cls);
        // The provider is set before the library shows, so the lists are laid out with it from the
        // start.
        send(libraryController(), "setListLayoutProvider:"_sel, autorelease(send<id>(cls, "new"_sel)));
        springboard::showAppLibrary();
        id lists = send<id>(libraryController(), "iconListViews"_sel);
        id list = ns::objectAt(lists, 0);
        // Finishes any pending layout, so that the frames read next are those of the three-column
        // grid.
        send(list, "layoutIfNeeded"_sel);
        return json{{"libraryColumns", distinct(framesOf(list), 0)},
                    {"pageColumns", distinct(framesOf(page(0)), 0)},
                    {"askedFor", askedFor},
                    {"location", ns::text(send<id>(list, "iconLocation"_sel))},
                    {"lists", ns::count(lists)}};
    });
    EXPECT_EQ(r["libraryColumns"], 3u);
    EXPECT_EQ(r["pageColumns"], 4u);
    // The list calls its own location the App Library, yet the provider was asked for the root
    // location: the two strings differ on purpose.
    EXPECT_EQ(r["askedFor"], "SBIconLocationRoot");
    EXPECT_EQ(r["location"], "SBIconLocationAppLibrary");
    EXPECT_GT(r["lists"], 3u);
}

}  // namespace
