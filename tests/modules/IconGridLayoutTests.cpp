// The home-screen grid and dock as the platform shows them with the tweak
// loaded: page and dock counts, capacities, insets, icon scale, the App
// Library's own grid, page-management lists and the preserved arrangement.
#include "HomeModuleFixture.h"

#include "PropertyList.h"
#include "Registration.h"
#include "SpringBoard.h"

namespace home_modules {
namespace {

using testing_device::boolean;
using testing_device::integer;
using testing_device::real;

// The counts come from the list's layout configuration and the model figures from its icon model,
// so a test can check that the two agree.
json pageFacts() { return {{"counts", countsOf(page(0))}, {"model", modelOf(page(0))}}; }
json dockFacts() { return {{"counts", countsOf(dockListView())}, {"model", modelOf(dockListView())}}; }

// The platform's own grid, for the cases that must keep it.
class IconGridLayout : public HomeModules {
protected:
    // Giving the master switch explicitly keeps withTweak from adding its default of on. Each call
    // boots its own child process, so nothing from this run carries over in memory to the runs
    // compared with it.
    json stock(const std::function<json()>& look) const { return withTweak({{"kARDEnabled", boolean(false)}}, look); }
};

struct PageCase {
    const char* what;
    Settings settings;
    json counts;        // portrait columns, rows, landscape columns, rows; null: the platform's
    json capacity;      // null: the platform's
    bool adjusts;
};

// A count that is asked for replaces the platform's in both orientations, while one left out keeps
// the platform's in each. With rows 3 alone, portrait 4 by 6 becomes 4 by 3 and landscape 6 by 4
// becomes 6 by 3: the counts are not swapped on rotation.
TEST_F(IconGridLayout, PagesTakeTheColumnsAndRowsAsked) {
    json platform = stock(pageFacts);
    // The literal expectations in the cases below build on this 4 by 6 grid, so the test stops
    // here if the platform's differs.
    ASSERT_EQ(platform["counts"], json({4, 6, 6, 4}));
    // Capacity is portrait columns times rows, as in 6 * 6 = 36 or 4 * 3 = 12.
    const PageCase cases[] = {
        {"six columns, platform rows", {{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(6)}},
         {6, 6, 6, 4}, 36, false},
        {"five by five", {{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(5)}, {"kARDIconRows", integer(5)}},
         {5, 5, 5, 5}, 25, false},
        {"rows alone", {{"kARDIconLayout", boolean(true)}, {"kARDIconRows", integer(3)}}, {4, 3, 6, 3}, 12, false},
        {"both zero keep the platform's grid", {{"kARDIconLayout", boolean(true)}}, nullptr, nullptr, false},
        {"layout off ignores the counts", {{"kARDIconColumns", integer(6)}, {"kARDIconRows", integer(2)}}, nullptr,
         nullptr, true},
    };
    for (const PageCase& c : cases) {
        json facts = withTweak(c.settings, pageFacts);
        EXPECT_EQ(facts["counts"], c.counts.is_null() ? platform["counts"] : c.counts) << c.what;
        EXPECT_EQ(facts["model"]["capacity"], c.capacity.is_null() ? platform["model"]["capacity"] : c.capacity) << c.what;
        // The model's grid has to follow the portrait pair of the configuration, also in the cases
        // that keep the platform's counts.
        EXPECT_EQ(facts["model"]["columns"], facts["counts"][0]) << c.what;
        EXPECT_EQ(facts["model"]["rows"], facts["counts"][1]) << c.what;
        // Adjusting follows the layout switch and not the counts: with the switch on and no counts
        // given the grid is the platform's, yet adjusting is off.
        EXPECT_EQ(facts["model"]["adjusts"], c.adjusts) << c.what;
        EXPECT_EQ(facts["model"]["free"], ~0ul) << c.what;  // a located page never runs out of slots
    }
}

// Counts past 32 bits when multiplied: the capacity is their true product and
// the grid size keeps each count's low 16 bits.
TEST_F(IconGridLayout, HugeCountsDoNotOverflow) {
    // 70000 * 70000 is 4900000000, above the 32-bit limit of 4294967295; a product taken in 32
    // bits would wrap to 605032704.
    json facts = withTweak({{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(70000)}, {"kARDIconRows", integer(70000)}},
                           [] { return modelOf(page(0)); });
    EXPECT_EQ(facts["capacity"], 4900000000ul);
    // The grid size packs columns in the low half and rows in the high half of 32 bits. 70000 is
    // 65536 + 4464, so each half holds 4464, and the extra bit of the columns must not spill into
    // the rows.
    EXPECT_EQ(facts["columns"], 70000 & 0xFFFF);
    EXPECT_EQ(facts["rows"], 70000 & 0xFFFF);
}

TEST_F(IconGridLayout, TheDockTakesItsIconCount) {
    json platform = stock(dockFacts);
    json five = withTweak({{"kARDDockLayout", boolean(true)}, {"kARDDockIcons", integer(5)}}, dockFacts);
    // In landscape the dock stands upright, so its five icons become one column of five rows.
    EXPECT_EQ(five["counts"], json({5, 1, 1, 5}));
    EXPECT_EQ(five["model"]["columns"], 5);
    EXPECT_EQ(five["model"]["capacity"], 5);
    EXPECT_EQ(five["model"]["adjusts"], false);

    // Asking for four gives the platform's own counts, but adjusting is off here too: it depends
    // on the dock switch, not on a count that differs.
    json four = withTweak({{"kARDDockLayout", boolean(true)}, {"kARDDockIcons", integer(4)}}, dockFacts);
    EXPECT_EQ(four["counts"], platform["counts"]);
    EXPECT_EQ(four["model"]["columns"], platform["model"]["columns"]);
    EXPECT_EQ(four["model"]["capacity"], platform["model"]["capacity"]);
    EXPECT_EQ(four["model"]["adjusts"], false);
}

TEST_F(IconGridLayout, SpacingWidensPageInsetsOnlyWhenOn) {
    auto insets = [] { return insetsOf(page(0)); };
    json platform = stock(insets);
    Settings spacing{{"kARDIconLayout", boolean(true)}, {"kARDTopInset", real(10)}, {"kARDSideInset", real(5)},
                     {"kARDBottomInset", real(0)}};
    // The insets are set and the layout switch is on, but without the spacing switch they must
    // have no effect.
    EXPECT_EQ(withTweak(spacing, insets), platform) << "spacing off";
    // Appending to the same settings makes this switch the only difference between the two runs.
    spacing.emplace_back("kARDIconSpacing", boolean(true));
    json widened = withTweak(spacing, insets);
    for (const char* side : {"portrait", "landscape"}) {
        const json& p = platform[side];
        // The order is top, left, bottom, right. The amounts are added to the platform's insets,
        // the side inset on both left and right, and both orientations get the same ones; the
        // bottom stays as it was because 0 was asked.
        EXPECT_EQ(widened[side], json({p[0].get<double>() + 10, p[1].get<double>() + 5, p[2], p[3].get<double>() + 5})) << side;
    }
}

TEST_F(IconGridLayout, IconViewsAreScaledByTheirStep) {
    auto scales = [] {
        // The scale is read from the sublayer transform, whose m11 is the horizontal factor and is
        // 1 when nothing is scaled.
        auto m11 = [](id view) { return send<CATransform3D>(send<id>(view, "layer"_sel), "sublayerTransform"_sel).m11; };
        return json{m11(firstIconView(page(0))), m11(firstIconView(dockListView()))};
    };
    struct Case { long pageStep; long dockStep; double page; double dock; };
    // Steps 0, 4 and 8 give 0.8, 1.0 and 1.2, which is 0.05 a step; 9 and -1 lie outside the range
    // and give 0. The f suffixes matter: the scale is a single-precision value widened to double,
    // and 0.8f differs from 0.8 by more than EXPECT_DOUBLE_EQ allows.
    const Case cases[] = {{0, 8, 0.8f, 1.2f}, {4, 4, 1.0, 1.0}, {9, -1, 0.0, 0.0}};
    for (const Case& c : cases) {
        json got = withTweak({{"kARDResizeIcons", boolean(true)}, {"kARDIconScale", integer(c.pageStep)},
                              {"kARDResizeDock", boolean(true)}, {"kARDDockScale", integer(c.dockStep)}},
                             scales);
        EXPECT_DOUBLE_EQ(got[0].get<double>(), c.page) << "page step " << c.pageStep;
        EXPECT_DOUBLE_EQ(got[1].get<double>(), c.dock) << "dock step " << c.dockStep;
    }
    // A step of 0 would shrink the page icons if it were applied, so this shows that the resize
    // switch gates it.
    json unscaled = withTweak({{"kARDIconScale", integer(0)}}, scales);
    EXPECT_EQ(unscaled, json({1.0, 1.0}));
}

TEST_F(IconGridLayout, TheAppLibraryKeepsThePlatformGrid) {
    auto both = [] {
        id library = libraryController();
        id lists = send<id>(library, "iconListViews"_sel);
        return json{{"page", countsOf(page(0))}, {"library", countsOf(ns::objectAt(lists, 0))},
                    {"provider", rt::className(classOf(send<id>(library, "listLayoutProvider"_sel)))}};
    };
    json platform = stock(both);
    json custom = withTweak({{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(6)}, {"kARDIconRows", integer(3)}}, both);
    // The page is checked in the same boot as the library, which proves the custom grid was active
    // while the library kept its own.
    EXPECT_EQ(custom["page"], json({6, 3, 6, 3}));
    EXPECT_EQ(custom["library"], platform["library"]);
    EXPECT_EQ(custom["provider"], "ARDAppLibraryIconListLayoutProvider");
}

// A list whose first icon is a page-management icon keeps the platform's
// layout, and asking for it leaves the list and its model untouched.
TEST_F(IconGridLayout, PageManagementListsKeepThePlatformLayout) {
    json facts = withTweak({{"kARDIconLayout", boolean(true)}, {"kARDIconColumns", integer(6)}}, [] {
        // The list is given the icon manager's live provider, so its layout request takes the path
        // of a real list.
        id provider = send<id>(send<id>(iconController(), "iconManager"_sel), "listLayoutProvider"_sel);
        // The grid size is packed as modelOf unpacks it: 4 columns in the low 16 bits, 6 rows
        // above them.
        id model = autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                        static_cast<id>(nullptr), 4u | (6u << 16)));
        // The icon must be in the model before the layout is first requested, since the list's
        // first icon decides which layout it gets.
        send<id>(model, "addIcon:asDirty:"_sel, autorelease(send<id>(lookUpClass("SBPageManagementIcon"), "new"_sel)), false);
        id list = autorelease(send<id>(send<id>(lookUpClass("SBIconListView"), "alloc"_sel), "initWithModel:layoutProvider:iconLocation:"_sel,
                                       model, provider, ns::str("SBIconLocationRoot")));
        // This request comes before the facts are read, because they check what it leaves behind
        // on the list and the model.
        id layout = send<id>(list, "layout"_sel);
        return json{{"custom", send<id>(list, "customLayout"_sel) != nullptr},
                    {"original", send<id>(list, "originalLayout"_sel) != nullptr},
                    {"sameLayout", layout == send<id>(list, "layout"_sel)},
                    {"modelLocated", send<id>(model, "ardentLocation"_sel) != nullptr},
                    {"modelConfigured", send<id>(model, "ardentConfiguration"_sel) != nullptr}};
    });
    EXPECT_EQ(facts, json({{"custom", false}, {"original", false}, {"sameLayout", true}, {"modelLocated", false},
                           {"modelConfigured", false}}));
}

// The arrangement the layout-state store holds, as the first page's apps.
std::string firstAppIn(id state) {
    // The state holds a list of pages, each a list of entries. An app's entry is a plain string;
    // an entry of another kind is reported as a folder.
    id lists = send<id>(state, "objectForKey:"_sel, ns::str("iconLists"));
    id first = ns::objectAt(ns::objectAt(lists, 0), 0);
    return ns::isStringObject(first) ? ns::text(first) : "folder";
}

// The runs share one device, so what one child process writes is there for the next. The order
// matters: the first run stores the copy, the edit then changes the platform's state, and the
// later runs show which of the two is used.
TEST_F(IconGridLayout, PreservedLayoutIsStoredOnceAndThenWins) {
    Settings preserve{{"kARDPreserveLayout", boolean(true)}};
    auto firstApp = [] {
        id store = autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel,
                                        ns::str("com.quillworks.ardent4")));
        // A missing entry becomes an empty string, which the assertion after the first run
        // catches.
        id saved = send<id>(store, "objectForKey:"_sel, ns::str("layoutState"));
        id shown = send<id>(ns::objectAt(send<id>(page(0), "icons"_sel), 0), "applicationBundleIdentifier"_sel);
        return json{{"stored", saved ? firstAppIn(saved) : ""}, {"shown", ns::text(shown)}};
    };
    json first = withTweak(preserve, firstApp);
    ASSERT_FALSE(first["stored"].get<std::string>().empty()) << "nothing stored: the first load must store the platform's state";
    EXPECT_EQ(first["stored"], first["shown"]);

    // The platform's own store now starts with another app; the mirrored copy still wins.
    device.inChild([] {
        // This child does not boot SpringBoard, so it registers the Foundation classes itself
        // before it handles property lists.
        ns::registerFoundation();
        id state = ns::readPropertyListFile(springboard::kIconStatePath);
        // mutableCopy is shallow: the copied outer list still holds the original pages. The first
        // page therefore needs its own copy, which then has to be put back in place of the old
        // one.
        id lists = autorelease(send<id>(send<id>(state, "objectForKey:"_sel, ns::str("iconLists")), "mutableCopy"_sel));
        id page0 = autorelease(send<id>(ns::objectAt(lists, 0), "mutableCopy"_sel));
        // Moving the first entry to the end makes the page start with what was its second entry,
        // without losing an icon.
        id moved = ns::objectAt(page0, 0);
        send(page0, "removeObjectAtIndex:"_sel, 0ul);
        send(page0, "addObject:"_sel, moved);
        send(lists, "removeObjectAtIndex:"_sel, 0ul);
        send(lists, "insertObject:atIndex:"_sel, page0, 0ul);
        id changed = autorelease(send<id>(state, "mutableCopy"_sel));
        send(changed, "setObject:forKey:"_sel, lists, ns::str("iconLists"));
        ns::writeFileAtomically(springboard::kIconStatePath, ns::writePropertyList(changed, ns::PlistFormat::binary));
        return std::string();
    });
    json again = withTweak(preserve, firstApp);
    EXPECT_EQ(again["shown"], first["shown"]);
    // With preserving off the edited state shows through. This proves that the edit took effect,
    // so the match in the run before it came from the stored copy.
    json withoutPreserving = withTweak({}, firstApp);
    EXPECT_NE(withoutPreserving["shown"], first["shown"]);
}

}  // namespace
}  // namespace home_modules
