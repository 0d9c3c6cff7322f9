// The home screen's badges, folders, behaviour, icon menu and grid on the GNU
// Objective-C runtime (TweakProcess.h), against the Objective-C classes of
// fixture/Home.m: each setting changes what the platform's class does, and
// only what it names. A table of settings gives, for each, what the stock
// answers become (a merge patch over them).
#include "Additions.h"
#include "TweakProcess.h"
#include "UIKit.h"

using namespace objc_tests;

namespace {

// The result is autoreleased, so a caller that stores it nowhere can use it only until the pool
// around it drains. The badged flag decides whether there is an accessory view for the badge tests
// to read.
id iconView(const char* bundle, bool badged) {
    return autorelease(send<id>(send<id>(lookUpClass("SBIconView"), "alloc"_sel), "initWithBundleIdentifier:badged:"_sel,
                                bundle, badged));
}

// Null becomes an empty string, so an absent image or colour can be compared like a named one. An
// image or colour is thus told apart by its name, not by its pixels or components.
std::string nameOf(id namedObject) { return namedObject ? send<const char*>(namedObject, "name"_sel) : ""; }

// ---- badges ---------------------------------------------------------------------------------

json badgeStyle(id imageView) {
    // Both halves of a badge, the shape and the number, are read through this one set of keys, so
    // a change that lands on the wrong half shows up in the comparison.
    id image = send<id>(imageView, "image"_sel);
    id layer = send<id>(imageView, "layer"_sel);
    return {{"image", nameOf(image)},
            {"mode", send<long>(image, "renderingMode"_sel)},
            {"tint", nameOf(send<id>(imageView, "tintColor"_sel))},
            {"fill", nameOf(send<id>(imageView, "backgroundColor"_sel))},
            {"corner", send<double>(layer, "cornerRadius"_sel)},
            {"clips", send<bool>(layer, "masksToBounds"_sel)}};
}

// A badged Mail icon after the platform has done one thing to it.
std::function<json()> badgeAfter(const std::function<void(id)>& platformStep) {
    // The step is captured by copy because the returned function outlives the argument. Each call
    // builds a fresh icon, so nothing an earlier step coloured can make a later one pass.
    return [=] {
        id view = iconView("com.apple.mobilemail", true);
        platformStep(view);
        // The badge is fetched only after the step, so what is read is the accessory view the icon
        // holds by then, even if the step replaced it.
        id badge = send<id>(view, "accessoryView"_sel);
        return json{{"shape", badgeStyle(send<id>(badge, "backgroundView"_sel))},
                    {"number", badgeStyle(send<id>(badge, "textView"_sel))}};
    };
}

// Mode 2 is UIKit's always-template rendering, in which the tint replaces the image's own colours;
// a tint without it would not show. The names record how a colour was derived: the number's colour
// is worked out from the shape's colour, not from the icon directly. Keys left out here, such as
// corner and clips, must stay as in stock.
const json kColoured = {{"shape", {{"mode", 2}, {"tint", "dominant com.apple.mobilemail"}}},
                        {"number", {{"mode", 2}, {"tint", "text on dominant com.apple.mobilemail"}}}};

// The badge has to be coloured by each of these messages alone, since none of the steps relies on
// another having run first.
TEST(BadgesOnObjc, EveryPassThePlatformMakesColoursTheBadgeAfterItsIcon) {
    const std::pair<const char*, std::function<void(id)>> steps[] = {
        {"layout", [](id v) { send(v, "layoutIfNeeded"_sel); }},
        {"label accessory update", [](id v) { send(v, "_updateLabelAccessoryView"_sel); }},
        {"accessory update", [](id v) { send(v, "_updateAccessoryViewAnimated:"_sel, true); }},
        {"editing change", [](id v) { send(v, "setEditing:animated:"_sel, true, false); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // An empty patch means no difference from stock at all. The first case switches on the
        // custom radius without the colouring, which shows that the radius does nothing by itself.
        expectEachCaseChangesItsOwn(badgeAfter(step), {{"colours off", {{"kARDCustomBadgeRadius", true}}, json::object()},
                                                       {"coloured", {{"kARDColorizeBadges", true}}, kColoured}});
    }
}

// The shape loses its named image and is filled with the dominant colour instead, clipped so that
// the corner radius takes effect. The merge leaves mode and tint from the coloured state in place,
// as well as everything about the number.
TEST(BadgesOnObjc, ACustomRadiusDrawsAPlainShapeRoundedByItsStep) {
    json plain = kColoured;
    plain["shape"].merge_patch({{"image", ""}, {"fill", "dominant com.apple.mobilemail"}, {"clips", true}});
    // Adds only the corner to a copy of the plain state. Doubles in the JSON are compared exactly,
    // so the expected value is written as a product, 24 * 0.35, and not as a rounded 8.4.
    auto rounded = [&](double corner) {
        json j = plain;
        j["shape"]["corner"] = corner;
        return j;
    };
    Settings custom{{"kARDColorizeBadges", true}, {"kARDCustomBadgeRadius", true}};
    // Copies the settings with both switches already on, so that the step is the only thing that
    // varies between the cases.
    auto withRadius = [&](int step) {
        Settings s = custom;
        s["kARDBadgeRadius"] = step;
        return s;
    };
    // Steps 0 and 5 are the ends of the accepted range, with factors 0.20 and 0.45, giving corners
    // of 4.8 and 10.8; with no step stored the factor is 0.35, giving 8.4. For 6 and -1 the shape
    // is still plain and filled, but its corner stays at the stock value: the step is neither
    // clamped nor does it cancel the rest.
    expectEachCaseChangesItsOwn(badgeAfter([](id v) { send(v, "layoutIfNeeded"_sel); }),
                                {{"the default step", custom, rounded(24 * 0.35)},
                                 {"step 0", withRadius(0), rounded(24 * 0.20)},
                                 {"step 5", withRadius(5), rounded(24 * 0.45)},
                                 {"a step out of range keeps the corners", withRadius(6), plain},
                                 {"a negative step keeps the corners", withRadius(-1), plain}});
}

// A scroll step styles the badge of every icon on every page of the root folder.
TEST(BadgesOnObjc, AScrollStepColoursTheBadgesOnEveryPage) {
    // No layout is asked for in this step, so any colour on the badge comes from the scroll
    // message.
    auto scroll = [](id view) {
        id page = autorelease(send<id>(send<id>(lookUpClass("SBIconListView"), "alloc"_sel), "initWithLocation:"_sel,
                                       "SBIconLocationRoot"));
        send(page, "addSubview:"_sel, view);
        // The first page is a plain view and the icon sits on the second. The pass must therefore
        // get past a page that is no icon list and go on beyond the first page.
        id root = autorelease(send<id>(send<id>(lookUpClass("SBRootFolderView"), "alloc"_sel), "initWithPages:"_sel,
                                       ns::array({make("UIView"), page})));
        send(root, "scrollViewDidScroll:"_sel, static_cast<id>(nullptr));
    };
    expectEachCaseChangesItsOwn(badgeAfter(scroll), {{"coloured", {{"kARDColorizeBadges", true}}, kColoured}});
}

// Key-value access the modules use: a method, then a variable, and for a key
// the object lacks nothing, where the device's own lookup would raise.
TEST(KeyValueAccessOnObjc, AKeyTheObjectLacksGivesNothingAndRaisesNothing) {
    // Run without any settings, since the lookup itself is under test and not a feature that uses
    // it.
    json got = run({}, [] {
        id icon = make("SBFolderIconImageView");
        id backdrop = send<id>(icon, "backgroundView"_sel);
        // The getter and the instance variable lead to the same object, so both are checked by
        // identity. A null object must give null just as an absent key does.
        return json{{"method", core::valueForKeyOrNothing(icon, "backgroundView") == backdrop},
                    {"variable", core::valueForKeyOrNothing(icon, "_backdrop") == backdrop},
                    {"absent", core::valueForKeyOrNothing(icon, "_scrollView") == nullptr},
                    {"nothing", core::valueForKeyOrNothing(nullptr, "backgroundView") == nullptr}};
    });
    EXPECT_EQ(got, json({{"method", true}, {"variable", true}, {"absent", true}, {"nothing", true}}));
}

// An icon view without a badge, and one whose icon has no bundle identifier
// to colour by, pass through unharmed.
TEST(BadgesOnObjc, AnIconWithoutABadgeIsLaidOutAsBefore) {
    // Colouring is on, so the pass does run for this icon; it must neither fail on the missing
    // accessory view nor create one.
    json got = run({{"kARDColorizeBadges", true}}, [] {
        id view = iconView("com.apple.mobilenotes", false);
        send(view, "layoutIfNeeded"_sel);
        return json{{"accessory", send<id>(view, "accessoryView"_sel) != nullptr}};
    });
    EXPECT_EQ(got, json({{"accessory", false}}));
}

// ---- folders ------------------------------------------------------------------------------------

// Each folder part as it stands after entering a window (the icon's backdrop:
// after a layout pass), and after the platform shows it again and repeats.
json folderParts() {
    json parts;
    for (const char* cls : {"SBFolderBackgroundView", "SBFolderControllerBackgroundView", "SBFolderTitleTextField"}) {
        // The message is sent directly, without a real window, because entering one is the moment
        // at which these three parts are to be hidden.
        id part = make(cls);
        send(part, "moveToWindow"_sel);
        bool first = send<bool>(part, "isHidden"_sel);
        // Undoes the hiding as the platform might. A part hidden only once would give true, false
        // in the pair below; one hidden at every entry gives true, true.
        send(part, "setHidden:"_sel, false);
        send(part, "moveToWindow"_sel);
        parts[cls] = {first, send<bool>(part, "isHidden"_sel)};
    }
    // The icon's backdrop is reached through its image view and settles on layout, not on entering
    // a window, so it is checked separately, with its alpha as well.
    id icon = make("SBFolderIconImageView");
    send(icon, "layoutIfNeeded"_sel);
    id backdrop = send<id>(icon, "backgroundView"_sel);
    parts["backdrop"] = {{"hidden", send<bool>(backdrop, "isHidden"_sel)}, {"alpha", send<double>(backdrop, "alpha"_sel)}};
    return parts;
}

TEST(FoldersOnObjc, EachSettingHidesItsOwnPartEveryTimeItEntersAWindow) {
    // A merge patch replaces arrays whole, so this pair stands for both readings. The parts a case
    // doesn't name must keep their stock answers, which catches a setting that hides a neighbour's
    // part.
    const json hidden = {true, true};
    expectEachCaseChangesItsOwn(folderParts,
                                {{"all off", {}, json::object()},
                                 {"background", {{"kARDHideFolderBG", true}}, {{"SBFolderBackgroundView", hidden}}},
                                 {"blur", {{"kARDHideFolderBlur", true}}, {{"SBFolderControllerBackgroundView", hidden}}},
                                 {"title", {{"kARDHideFolderTitle", true}}, {{"SBFolderTitleTextField", hidden}}},
                                 {"icon backdrop", {{"kARDHideFolderIcon", true}}, {{"backdrop", {{"hidden", true}, {"alpha", 0.0}}}}}});
}

// ---- home-screen behaviour ------------------------------------------------------------------------

json homeScreenBehaviour() {
    // Each row holds the bundle, whether inserting worked and whether adding worked. Both routes
    // into the list are tried for each app, as blocking one would still let a hidden app in by the
    // other.
    json placed = json::array();
    id model = make("SBIconListModel");
    for (const char* bundle : {"com.apple.mobilemail", "com.apple.mobilenotes", "com.apple.Maps"}) {
        id icon = autorelease(send<id>(send<id>(lookUpClass("SBApplicationIcon"), "alloc"_sel), "initWithBundleIdentifier:"_sel, bundle));
        // Acceptance is judged by identity: the model must hand back the very icon it was given.
        // Any other answer, null included, counts as refused.
        bool inserted = send<id>(model, "insertIcon:atIndex:options:"_sel, icon, 0ul, 0ul) == icon;
        bool added = send<id>(model, "addIcon:asDirty:"_sel, icon, false) == icon;
        placed.push_back({bundle, inserted, added});
    }
    // The effect is read later from a counter on the class, not on this manager, so the figure
    // depends on each run starting with a fresh count.
    send(make("SBHIconManager"), "presentTodayOverlay"_sel);
    id dock = make("SBDockView");
    // A real view is offered to the dock, so a null background afterwards means that the setter
    // dropped it and not that none was ever set.
    send(dock, "setBackgroundView:"_sel, make("UIView"));
    id floatingDock = make("SBFloatingDockPlatterView");  // the dock's method, inherited
    send(floatingDock, "setBackgroundView:"_sel, make("UIView"));
    id pageDots = make("SBIconListPageControl");
    // Hiding the dots also has to take their width to zero, and both are read after this layout
    // pass.
    send(pageDots, "layoutIfNeeded"_sel);
    return {{"searchBegins", send<bool>(make("SBSearchScrollView"), "gestureRecognizerShouldBegin:"_sel, static_cast<id>(nullptr))},
            {"ignoresOverscroll", send<unsigned long>(make("SBRootFolderView"), "ignoresOverscrollOnFirstPageOrientations"_sel)},
            {"todayOverlays", send<int>(lookUpClass("SBHIconManager"), "todayOverlays"_sel)},
            {"placed", placed},
            {"dockBackground", send<id>(dock, "backgroundView"_sel) != nullptr},
            {"floatingDockBackground", send<id>(floatingDock, "backgroundView"_sel) != nullptr},
            {"pageDots", {{"hidden", send<bool>(pageDots, "isHidden"_sel)}, {"width", send<double>(pageDots, "width"_sel)}}}};
}

TEST(HomeScreenBehaviourOnObjc, EachSettingGuardsItsOwnBehaviour) {
    // The row of a hidden app, refused by both routes. The apps on either side of it in the list
    // must still get in.
    const json notes = {"com.apple.mobilenotes", false, false};
    // Rows in "placed" are restated in full because a patch cannot change one element of an array.
    // The today view needs two guards, the overscroll answer and the overlay itself. The list of
    // hidden apps has no effect until its own switch is on.
    expectEachCaseChangesItsOwn(
        homeScreenBehaviour,
        {{"all off", {}, json::object()},
         {"search", {{"kARDDisableSpotlight", true}}, {{"searchBegins", false}}},
         {"today view", {{"kARDDisableTodayViewHS", true}}, {{"ignoresOverscroll", 1}, {"todayOverlays", 0}}},
         {"hidden apps", {{"kARDHideApps", true}, {"kARDHiddenApps", json::array({"com.apple.mobilenotes"})}},
          {{"placed", {{"com.apple.mobilemail", true, true}, notes, {"com.apple.Maps", true, true}}}}},
         {"a list without the switch", {{"kARDHiddenApps", json::array({"com.apple.mobilenotes"})}}, json::object()},
         {"dock background", {{"kARDHideDockBG", true}}, {{"dockBackground", false}, {"floatingDockBackground", false}}},
         {"page dots", {{"kARDHidePageDots", true}}, {{"pageDots", {{"hidden", true}, {"width", 0}}}}}});
}

// ---- the icon menu ----------------------------------------------------------------------------------

// Mail's menu, what choosing each item does, and the preview panel and
// cut-out shadow as they appear.
json iconMenu() {
    id view = iconView("com.apple.mobilemail", false);
    // The items are read once and then chosen one after another, so the menu's order is also the
    // order of the activations.
    id items = send<id>(view, "applicationShortcutItems"_sel);
    id controller = make("SBIconController");
    json menu = json::array();
    for (unsigned long i = 0; i < ns::count(items); ++i) {
        id item = ns::objectAt(items, i);
        // False means the choice ends here and the platform is not to act on it. The icon view is
        // passed along because it is what ties the choice to an app.
        bool goesOn = send<bool>(controller, "iconManager:shouldActivateApplicationShortcutItem:atIndex:forIconView:"_sel,
                                 static_cast<id>(nullptr), item, i, view);
        menu.push_back({ns::text(send<id>(item, "type"_sel)), ns::text(send<id>(item, "localizedTitle"_sel)), goesOn});
    }
    // Read after every item has been chosen, so it shows what the whole menu left behind on the
    // pasteboard.
    id pasteboard = send<id>(lookUpClass("UIPasteboard"), "generalPasteboard"_sel);
    id wrapper = make("SBHIconViewContextMenuWrapperViewController");
    send(wrapper, "viewWillAppear:"_sel, true);
    id panel = send<id>(wrapper, "view"_sel);
    id shadow = make("_UICutoutShadowView");
    send(shadow, "layoutIfNeeded"_sel);
    return {{"menu", menu},
            {"pasteboard", ns::text(send<id>(pasteboard, "string"_sel))},
            {"activated", send<int>(lookUpClass("SBIconController"), "itemsActivated"_sel)},
            {"panel", {{"hidden", send<bool>(panel, "isHidden"_sel)}, {"alpha", send<double>(panel, "alpha"_sel)}}},
            {"shadow", {{"hidden", send<bool>(shadow, "isHidden"_sel)}, {"width", send<double>(shadow, "width"_sel)}}}};
}

// The copy item comes last and answers false. Its patch doesn't mention "activated", so that count
// must stay at the stock 3 although four items were chosen: the added item never reaches the
// platform's own handler.
TEST(IconMenuOnObjc, ItemsGoEachOnTheirSettingAndCopyBundleIDCopiesOnly) {
    const json remove = {"com.apple.springboardhome.application-shortcut-item.delete-app", "", true};
    const json rearrange = {"com.apple.springboardhome.application-shortcut-item.rearrange-icons", "", true};
    const json share = {"com.apple.springboardhome.application-shortcut-item.share", "", true};
    // The stock menu is pinned down first, because the cases only describe differences from it.
    // With three items that all go on, removing one leaves two activations.
    json stock = run({{"kARDEnabled", false}}, iconMenu);
    ASSERT_EQ(stock["menu"], json({remove, rearrange, share}));
    ASSERT_EQ(stock["activated"], 3);
    expectEachCaseChangesItsOwn(
        iconMenu,
        {{"all off", {}, json::object()},
         {"delete", {{"kARDFTHideDelete", true}}, {{"menu", {rearrange, share}}, {"activated", 2}}},
         {"rearrange", {{"kARDFTHideRearrange", true}}, {{"menu", {remove, share}}, {"activated", 2}}},
         {"share", {{"kARDFTHideShare", true}}, {{"menu", {remove, rearrange}}, {"activated", 2}}},
         {"copy bundle ID",
          {{"kARDFTCopyBundleID", true}},
          {{"menu", {remove, rearrange, share, {"com.quillworks.ardent4.app-bundleid", "Copy Bundle ID", false}}},
           {"pasteboard", "com.apple.mobilemail"}}},
         {"preview panel", {{"kARDFTHideWidgets", true}},
          {{"panel", {{"hidden", true}, {"alpha", 0.0}}}, {"shadow", {{"hidden", true}, {"width", 0}}}}}});
}

// ---- the grid and the dock ---------------------------------------------------------------------------

json gridOf(const char* location) {
    id list = autorelease(send<id>(send<id>(lookUpClass("SBIconListView"), "alloc"_sel), "initWithLocation:"_sel, location));
    // The layout is forced before anything is read, so that the configuration, the model and the
    // list are seen in the state a real pass leaves them in.
    send(list, "layoutIconsNow"_sel);
    id configuration = send<id>(send<id>(list, "layout"_sel), "layoutConfiguration"_sel);
    UIEdgeInsets insets = send<UIEdgeInsets>(configuration, "portraitLayoutInsets"_sel);
    id model = send<id>(list, "model"_sel);
    // Columns are in the low 16 bits and rows in the high 16. A grid of 5 by 7 is 7 * 65536 + 5 =
    // 458757, which is split into {5, 7} below.
    unsigned int size = send<unsigned int>(model, "gridSize"_sel);
    return {{"portrait", {send<unsigned long>(configuration, "numberOfPortraitColumns"_sel),
                          send<unsigned long>(configuration, "numberOfPortraitRows"_sel)}},
            {"landscape", {send<unsigned long>(configuration, "numberOfLandscapeColumns"_sel),
                           send<unsigned long>(configuration, "numberOfLandscapeRows"_sel)}},
            {"insets", {insets.top, insets.left, insets.bottom, insets.right}},
            {"gridSize", {size & 0xFFFF, size >> 16}},
            {"maxIcons", send<unsigned long>(model, "maxNumberOfIcons"_sel)},
            {"fitsItself", send<bool>(list, "automaticallyAdjustsLayoutMetricsToFit"_sel)}};
}

// Page and dock are measured in every case, so a page setting that leaks into the dock, or the
// reverse, shows as an unexpected difference. The icon's scale is the horizontal factor of its
// sublayer transform after a layout pass.
json homeGrid() {
    id icon = iconView("com.apple.mobilemail", false);
    send(icon, "layoutIfNeeded"_sel);
    return {{"page", gridOf("SBIconLocationRoot")},
            {"dock", gridOf("SBIconLocationDock")},
            {"iconScale", send<CATransform3D>(send<id>(icon, "layer"_sel), "sublayerTransform"_sel).m11}};
}

TEST(GridLayoutOnObjc, PagesTakeTheirGridAndInsetsAndTheDockItsIconCount) {
    json stock = run({{"kARDEnabled", false}}, homeGrid);
    // The stock grid of 4 by 6 is what the partial cases build on: columns set alone keep these 6
    // rows.
    ASSERT_EQ(stock["page"]["portrait"], json({4, 6}));
    ASSERT_EQ(stock["page"]["gridSize"], json({4, 6}));
    Settings grid{{"kARDIconLayout", true}, {"kARDIconColumns", 5}, {"kARDIconRows", 7}};
    Settings spaced = grid;
    // The insert adds keys to the grid settings without replacing any, so this case tests the
    // insets on top of the 5 by 7 grid.
    spaced.insert({{"kARDIconSpacing", true}, {"kARDTopInset", 10}, {"kARDSideInset", 4}, {"kARDBottomInset", 6}});
    // A page uses the same 5 columns and 7 rows in landscape, not swapped, and holds 5 * 7 = 35
    // icons. The list must also stop fitting its metrics by itself.
    const json page57 = {{"portrait", {5, 7}}, {"landscape", {5, 7}}, {"gridSize", {5, 7}}, {"maxIcons", 35}, {"fitsItself", false}};
    json spacedPage = page57;
    // The order is top, left, bottom, right, so the single side inset of 4 appears twice.
    spacedPage["insets"] = {10, 4, 6, 4};
    // With 6 columns alone, landscape keeps its own 4 rows while the model takes 6 by 6, or 36
    // icons. The dock's row of five becomes a column in landscape, and only the column half of its
    // grid size changes. The dock switch without a count changes nothing but the self-fitting. The
    // icon scale at step 2 is about 0.9, computed in float and then widened, because the
    // comparison is exact and a double 0.9 would differ.
    expectEachCaseChangesItsOwn(
        homeGrid,
        {{"a page grid", grid, {{"page", page57}}},
         {"columns alone keep the platform's rows", {{"kARDIconLayout", true}, {"kARDIconColumns", 6}},
          {{"page", {{"portrait", {6, 6}}, {"landscape", {6, 4}}, {"gridSize", {6, 6}}, {"maxIcons", 36}, {"fitsItself", false}}}}},
         {"a grid without its switch", {{"kARDIconColumns", 5}, {"kARDIconRows", 7}}, json::object()},
         {"insets widened", spaced, {{"page", spacedPage}}},
         {"five dock icons", {{"kARDDockLayout", true}, {"kARDDockIcons", 5}},
          {{"dock", {{"portrait", {5, 1}}, {"landscape", {1, 5}}, {"gridSize", {5, 6}}, {"maxIcons", 5}, {"fitsItself", false}}}}},
         {"four dock icons keep the dock's counts", {{"kARDDockLayout", true}}, {{"dock", {{"fitsItself", false}}}}},
         {"icons scaled", {{"kARDResizeIcons", true}, {"kARDIconScale", 2}}, {{"iconScale", double(0.80f + 0.05f * 2)}}}});
}

}  // namespace
