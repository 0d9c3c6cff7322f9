// The icon model on its own: grid sizes and capacities of icon lists, how
// pages are filled from the icon state, and the state's round trip through
// the device's icon store.
#include <fstream>

#include "HomeScreenTest.h"
#include "PropertyList.h"

using namespace springboard_tests;

namespace {

// Makes a list with no folder behind it, which is enough for grid and capacity checks. The cast
// gives the null argument the type id, so the message is sent with an object parameter. The result
// is autoreleased, so callers do not release it.
id listWithGrid(unsigned int gridSize) {
    return autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                static_cast<id>(nullptr), gridSize));
}

// Returns a new icon on each call, so two calls give two different icons and neither counts as a
// repeat of the other.
id anyIcon() { return autorelease(send<id>(lookUpClass("SBPageManagementIcon"), "new"_sel)); }

// The shared store is the one the home screen fills from, so a state saved through it before the
// screen is made decides what the pages hold.
id store() { return send<id>(lookUpClass("SBDefaultIconModelStore"), "sharedInstance"_sel); }

class IconListModelTest : public HomeScreenTest {};

// Columns travel in the low 16 bits, rows in the high; capacity is their product.
TEST_F(IconListModelTest, GridSizePacksColumnsLowAndRowsHigh) {
    json r = withClasses([] {
        // Seven columns and three rows pack to 7 + 196608 = 0x30007 and give 21 places. The two
        // numbers differ so that swapped halves would show in the packed value.
        id list = listWithGrid(7u | (3u << 16));
        return json{{"grid", send<unsigned int>(list, "gridSize"_sel)},
                    {"max", send<unsigned long>(list, "maxNumberOfIcons"_sel)},
                    {"free", send<unsigned long>(list, "numberOfFreeSlots"_sel)}};
    });
    EXPECT_EQ(r["grid"], 0x30007u);
    EXPECT_EQ(r["max"], 21u);
    EXPECT_EQ(r["free"], 21u);
}

// The slot that hook requires for the original; wideGrid answers by itself and does not call it.
Orig<unsigned int()> gridSizeOrig;
unsigned int wideGrid(id, SEL) { return 5u | (2u << 16); }

// Capacity is asked of gridSize by message, so whoever answers it decides.
TEST_F(IconListModelTest, CapacityFollowsWhateverGridSizeAnswers) {
    json r = withClasses([] {
        // The list is created with 4 by 6, room for 24, but the hooked method answers 5 by 2. A
        // result of 10 shows that capacity comes from the message and not from the size given at
        // creation.
        hook("SBIconListModel", "gridSize", wideGrid, gridSizeOrig);
        return json(send<unsigned long>(listWithGrid(4u | (6u << 16)), "maxNumberOfIcons"_sel));
    });
    EXPECT_EQ(r, 10u);
}

TEST_F(IconListModelTest, AddingStopsAtCapacityAndRefusesRepeats) {
    json r = withClasses([] {
        // Two columns by one row leave room for exactly two icons. addIcon:asDirty: returns the
        // icon it took, or null when it refuses.
        id list = listWithGrid(2u | (1u << 16));
        id first = anyIcon(), second = anyIcon();
        json out;
        out["first"] = send<id>(list, "addIcon:asDirty:"_sel, first, false) == first;
        // Tried while one place is still free, so the refusal can only be due to the repeat and
        // not to a full list.
        out["repeat"] = send<id>(list, "addIcon:asDirty:"_sel, first, false) == nullptr;
        out["second"] = send<id>(list, "addIcon:asDirty:"_sel, second, true) == second;
        // A new icon, so here the refusal is due to the full list and not to a repeat.
        out["third"] = send<id>(list, "addIcon:asDirty:"_sel, anyIcon(), false) == nullptr;
        out["inserted"] = send<id>(list, "insertIcon:atIndex:options:"_sel, anyIcon(), 0ul, 0ul) == nullptr;
        out["count"] = ns::count(send<id>(list, "icons"_sel));
        out["free"] = send<unsigned long>(list, "numberOfFreeSlots"_sel);
        // Only the second accepted icon was added with the dirty flag set, so this flag has to
        // come from that call.
        out["dirty"] = send<bool>(list, "isDirty"_sel);
        return out;
    });
    EXPECT_TRUE(r["first"]);
    EXPECT_TRUE(r["repeat"]);
    EXPECT_TRUE(r["second"]);
    EXPECT_TRUE(r["third"]) << "a full list takes no more icons";
    EXPECT_TRUE(r["inserted"]) << "nor by insertion";
    EXPECT_EQ(r["count"], 2u);
    EXPECT_EQ(r["free"], 0u);
    EXPECT_TRUE(r["dirty"]) << "the second icon was added as dirty";
}

TEST_F(IconListModelTest, InsertionPlacesAtTheIndexClampedToTheEnd) {
    json r = withClasses([] {
        // Four places for three icons, so no insertion is refused for lack of room.
        id list = listWithGrid(4u | (1u << 16));
        id a = anyIcon(), b = anyIcon(), c = anyIcon();
        send<id>(list, "addIcon:asDirty:"_sel, a, false);
        // The order goes from [a] to [b, a] with this insertion at 0. Index 99 is past the end, so
        // c is appended, giving [b, a, c] and the positions 1, 0 and 2 for a, b and c.
        send<id>(list, "insertIcon:atIndex:options:"_sel, b, 0ul, 0ul);
        send<id>(list, "insertIcon:atIndex:options:"_sel, c, 99ul, 0ul);
        return json{send<unsigned long>(list, "indexForIcon:"_sel, a), send<unsigned long>(list, "indexForIcon:"_sel, b),
                    send<unsigned long>(list, "indexForIcon:"_sel, c)};
    });
    EXPECT_EQ(r, json({1, 0, 2}));
}

Orig<unsigned long()> maxOrig;
unsigned long threeIcons(id, SEL) { return 3; }

// addIcon asks maxNumberOfIcons by message: a larger answer lets more in.
TEST_F(IconListModelTest, AddingAsksCapacityByMessage) {
    json r = withClasses([] {
        hook("SBIconListModel", "maxNumberOfIcons", threeIcons, maxOrig);
        id list = listWithGrid(2u | (1u << 16));
        // Four icons are offered to a 2 by 1 list whose hooked capacity is 3. Three getting in
        // shows the grid's own 2 is not used, and the fourth staying out shows the hooked answer
        // is still a limit.
        for (int i = 0; i < 4; ++i) send<id>(list, "addIcon:asDirty:"_sel, anyIcon(), false);
        return json(ns::count(send<id>(list, "icons"_sel)));
    });
    EXPECT_EQ(r, 3u);
}

// ---- filling pages from the icon state ---------------------------------------------------

class IconStateTest : public HomeScreenTest {};

// Lists bundle identifiers in the order the application controller gives them. The overflow test
// calls it once to write the state and again to check the pages, so it depends on both calls
// giving the same order.
std::vector<std::string> leafIdentifiers() {
    std::vector<std::string> ids;
    id apps = send<id>(send<id>(lookUpClass("SBApplicationController"), "sharedInstance"_sel), "allApplications"_sel);
    for (unsigned long i = 0; i < ns::count(apps); ++i)
        ids.push_back(ns::text(send<id>(ns::objectAt(apps, i), "bundleIdentifier"_sel)));
    return ids;
}

id stringArray(const std::vector<std::string>& items) {
    id list = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
    for (const std::string& s : items) send(list, "addObject:"_sel, ns::str(s));
    return list;
}

// A page holding more than a page's worth overflows into a new page, unknown
// and repeated entries are dropped, and apps the state leaves out follow.
TEST_F(IconStateTest, PagesFillInOrderAndOverflow) {
    json r = onHomeScreen(
        [] {
            return json{{"dock", bundleIdentifiersOf(dockListView())},
                        {"page0", bundleIdentifiersOf(page(0))},
                        {"page1", bundleIdentifiersOf(page(1))},
                        {"pages", ns::count(send<id>(rootFolderView(), "iconListViews"_sel))},
                        {"all", leafIdentifiers()}};
        },
        [] {
            std::vector<std::string> all = leafIdentifiers();
            // Takes the 30 apps from all[1] to all[30], six more than a page of 24 holds. The
            // first app is kept for the dock.
            std::vector<std::string> onPage(all.begin() + 1, all.begin() + 31);
            onPage.insert(onPage.begin() + 3, all[0]);  // the dock's app, named twice
            // With both extras in, the page begins 1, 2, 3, 0, 4, unknown, 5. Neither extra may
            // use up a place, so page 0 still has to end at all[24].
            onPage.insert(onPage.begin() + 5, "com.example.not-installed");
            id state = send<id>(lookUpClass("NSMutableDictionary"), "dictionary"_sel);
            // The dock gets an entry for an app that is not installed as well, so dropping unknown
            // entries is checked there too.
            send(state, "setObject:forKey:"_sel, stringArray({all[0], "com.example.gone"}), ns::str("buttonBar"));
            // iconLists is an array of pages, each an array of identifiers, hence the extra array
            // around the single page.
            send(state, "setObject:forKey:"_sel, ns::array({stringArray(onPage)}), ns::str("iconLists"));
            id error = nullptr;
            send<bool>(store(), "saveCurrentIconState:error:"_sel, state, &error);
        });
    std::vector<std::string> all = r["all"];
    // The iterator ranges below are only valid, and the six and fourteen only add up, with 45
    // apps.
    ASSERT_EQ(all.size(), 45u);
    EXPECT_EQ(r["dock"], json({all[0]}));
    EXPECT_EQ(r["pages"], 2u);
    // The end of the range is exclusive: all[1] to all[24] on this page, then all[25] to all[44],
    // twenty apps, on the next.
    EXPECT_EQ(r["page0"], json(std::vector<std::string>(all.begin() + 1, all.begin() + 25)));
    EXPECT_EQ(r["page1"], json(std::vector<std::string>(all.begin() + 25, all.end())))
        << "the six that overflowed, then the fourteen apps the state leaves out";
}

// Orig lists only the arguments after self and the selector, while the replacements below spell
// out both.
Orig<id(id, bool)> addIconOrig;
Orig<id(id, unsigned long, unsigned long)> insertIconOrig;
bool isMaps(id icon) { return ns::text(send<id>(icon, "applicationBundleID"_sel)) == "com.apple.Maps"; }
// Returns null, as a real refusal does, without calling the original, so the list stays untouched.
// Other icons go through unchanged.
id refuseMapsAdd(id self, SEL cmd, id icon, bool dirty) { return isMaps(icon) ? nullptr : addIconOrig(self, cmd, icon, dirty); }
// Both ways in have to refuse the icon, or one turned away by the first could still be placed by
// the second.
id refuseMapsInsert(id self, SEL cmd, id icon, unsigned long index, unsigned long options) {
    return isMaps(icon) ? nullptr : insertIconOrig(self, cmd, icon, index, options);
}

// Filling goes through addIcon:asDirty: and insertIcon:atIndex:options: by
// message: an icon both refuse is on no list, and the rest are placed as before.
TEST_F(IconStateTest, AnIconTheListsRefuseIsLeftOut) {
    json r = onHomeScreen(
        [] {
            json placed = json::array();
            // Joins the identifiers of both pages and the dock into one flat array, so that one
            // count covers wherever the icon might have landed. Here id is the loop variable and
            // hides the type of that name.
            for (json list : {bundleIdentifiersOf(page(0)), bundleIdentifiersOf(page(1)), bundleIdentifiersOf(dockListView())})
                for (auto& id : list) placed.push_back(id);
            return json{{"placed", placed}, {"page0", ns::count(iconViews(page(0)))}};
        },
        [] {
            hook("SBIconListModel", "addIcon:asDirty:", refuseMapsAdd, addIconOrig);
            hook("SBIconListModel", "insertIcon:atIndex:options:", refuseMapsInsert, insertIconOrig);
        });
    EXPECT_EQ(std::count(r["placed"].begin(), r["placed"].end(), "com.apple.Maps"), 0);
    EXPECT_EQ(r["placed"].size(), 41u) << "every other entry of the state, the folder counting once";
    // One less than the 24 places of the page: the refused icon's place is not filled with one
    // from the next page.
    EXPECT_EQ(r["page0"], 23u);
}

// ---- the icon store ------------------------------------------------------------------------

class IconModelStoreTest : public HomeScreenTest {};

// The template's state is exactly what the model exports after filling from
// it; a saved state is a binary property list that loads back equal.
TEST_F(IconModelStoreTest, StateRoundTripsThroughTheStore) {
    json r = onHomeScreen([] {
        id error = nullptr;
        id loaded = send<id>(store(), "loadCurrentIconState:"_sel, &error);
        id exported = send<id>(iconModel(), "iconState"_sel);
        // The change goes into a copy because exported is still compared with loaded further down.
        // The copy is shallow, but replacing the whole buttonBar entry leaves the arrays in
        // exported alone.
        id changed = autorelease(send<id>(exported, "mutableCopy"_sel));
        // Makes the state differ from the one already stored, so a reload that equals it proves
        // that the save wrote something.
        send(changed, "setObject:forKey:"_sel, ns::array({ns::str("com.apple.Maps")}), ns::str("buttonBar"));
        bool saved = send<bool>(store(), "saveCurrentIconState:error:"_sel, changed, &error);
        id reloaded = send<id>(store(), "loadCurrentIconState:"_sel, &error);
        return json{{"loaded", ns::isDictionary(loaded)},
                    {"exportedEqualsLoaded", ns::isEqual(exported, loaded)},
                    {"saved", saved},
                    {"reloadedEqualsSaved", ns::isEqual(reloaded, changed)},
                    {"path", ns::text(send<id>(store(), "currentIconStatePath"_sel))}};
    });
    EXPECT_TRUE(r["loaded"]);
    EXPECT_TRUE(r["exportedEqualsLoaded"]);
    EXPECT_TRUE(r["saved"]);
    EXPECT_TRUE(r["reloadedEqualsSaved"]);
    EXPECT_EQ(r["path"], springboard::kIconStatePath);
    std::ifstream file(device.hostPath(springboard::kIconStatePath), std::ios::binary);
    // Filled with zero bytes first, so a missing or shorter file leaves text that cannot match
    // below.
    std::string head(8, '\0');
    file.read(head.data(), 8);
    // The eight bytes that open a binary property list: the format's name and its version. An XML
    // list would begin differently.
    EXPECT_EQ(head, "bplist00");
}

TEST_F(IconModelStoreTest, MissingStateAndUnsavableStateReportErrors) {
    json r = withClasses([] {
        // A store of its own instead of the shared one, because its path is changed next and the
        // shared store should keep pointing at the device's state.
        id missing = autorelease(send<id>(send<id>(lookUpClass("SBDefaultIconModelStore"), "alloc"_sel), "init"_sel));
        send(missing, "setCurrentIconStatePath:"_sel, ns::str("/var/mobile/Library/SpringBoard/Nothing.plist"));
        // Two separate variables, both null at first, so that the error from loading cannot pass
        // for one from saving.
        id loadError = nullptr, saveError = nullptr;
        id state = send<id>(missing, "loadCurrentIconState:"_sel, &loadError);
        // An empty array is a valid property list, so what is refused here is the type of the
        // outermost object and not content that cannot be written.
        bool saved = send<bool>(missing, "saveCurrentIconState:error:"_sel, ns::array({}), &saveError);
        return json{{"state", state != nullptr}, {"loadError", loadError != nullptr},
                    {"saved", saved}, {"saveError", saveError != nullptr}};
    });
    EXPECT_FALSE(r["state"]);
    EXPECT_TRUE(r["loadError"]);
    EXPECT_FALSE(r["saved"]) << "a state that is not a dictionary is refused";
    EXPECT_TRUE(r["saveError"]);
}

}  // namespace
