// The tweak library, compiled from the same sources as on the simulator, in
// a process on the GNU Objective-C runtime (TweakProcess.h) with platform
// classes written in Objective-C (fixture/Views.m): the icon-labels and
// app-switcher modules, with the same assertions as the simulator's tests
// make. Every other module finds none of its classes there.
#include "TweakProcess.h"

using namespace objc_tests;

namespace {

// ---- icon labels ------------------------------------------------------------

// Label texts of a page of icons, and the dots that exist.
json labelsAndDots() {
    struct Icon {
        const char* name;
        bool beta, updated;
    };
    const Icon page[] = {{"Mail", false, false}, {"TestFlight", true, false}, {"Notes", false, true},
                         {"Maps", true, false}, {"Clock", false, true}, {"Files", false, false}};
    json texts = json::array();
    int betaDots = 0, updateDots = 0;
    for (const Icon& icon : page) {
        id view = autorelease(send<id>(send<id>(lookUpClass("SBIconView"), "alloc"_sel), "initWithName:beta:updated:"_sel,
                                       icon.name, icon.beta, icon.updated));
        id label = send<id>(view, "labelText"_sel);
        texts.push_back(label ? send<const char*>(label, "UTF8String"_sel) : "");
        id dot = send<id>(view, "accessoryView"_sel);
        betaDots += isKindOf(dot, lookUpClass("SBIconBetaLabelAccessoryView"));
        updateDots += isKindOf(dot, lookUpClass("SBIconRecentlyUpdatedLabelAccessoryView"));
    }
    return {{"labels", texts}, {"betaDots", betaDots}, {"updateDots", updateDots}};
}

TEST(IconLabelsOnObjc, LabelsAndDotsHideEachOnItsOwnSetting) {
    json stock = run({}, labelsAndDots);
    ASSERT_GT(stock["betaDots"].get<int>(), 0);
    ASSERT_GT(stock["updateDots"].get<int>(), 0);
    for (const json& text : stock["labels"]) EXPECT_FALSE(text.get<std::string>().empty());
    EXPECT_EQ(run({{"kARDEnabled", false}, {"kARDHideIconLabels", true}}, labelsAndDots), stock);

    json noLabels = run({{"kARDHideIconLabels", true}}, labelsAndDots);
    for (const json& text : noLabels["labels"]) EXPECT_EQ(text, "");
    EXPECT_EQ(noLabels["betaDots"], stock["betaDots"]);

    json noBeta = run({{"kARDHideBetaDots", true}}, labelsAndDots);
    EXPECT_EQ(noBeta["betaDots"], 0);
    EXPECT_EQ(noBeta["updateDots"], stock["updateDots"]);
    EXPECT_EQ(noBeta["labels"], stock["labels"]);

    json noUpdates = run({{"kARDHideUpdateDots", true}}, labelsAndDots);
    EXPECT_EQ(noUpdates["updateDots"], 0);
    EXPECT_EQ(noUpdates["betaDots"], stock["betaDots"]);
}

// ---- the app switcher -------------------------------------------------------

// Three cards and the suggestion banner as the switcher leaves them when its
// cards settle: each name faded in, each header and the banner laid out.
json settledSwitcher() {
    json cards = json::array();
    for (int i = 0; i < 3; ++i) {
        id header = make("SBFluidSwitcherItemContainerHeaderView");
        send(header, "setTextAlpha:"_sel, 1.0);
        send(header, "layoutIfNeeded"_sel);
        id icon = send<id>(send<id>(header, "iconImageContainerView"_sel), "iconView"_sel);
        cards.push_back({{"iconSize", {send<double>(icon, "width"_sel), send<double>(icon, "height"_sel)}},
                         {"nameAlpha", send<double>(header, "textAlpha"_sel)}});
    }
    id banner = make("SBSwitcherAppSuggestionBannerView");
    send(banner, "layoutIfNeeded"_sel);
    return {{"cards", cards},
            {"banner", {{"hidden", send<bool>(banner, "isHidden"_sel)}, {"width", send<double>(banner, "width"_sel)}}}};
}

TEST(AppSwitcherOnObjc, EachSettingHidesItsOwnPartOnly) {
    json stock = run({{"kARDEnabled", false}}, settledSwitcher);
    json icons = run({{"kARDHideAppIcon", true}}, settledSwitcher);
    json names = run({{"kARDHideAppName", true}}, settledSwitcher);
    json banner = run({{"kARDHideAppSuggestion", true}}, settledSwitcher);
    ASSERT_EQ(stock["cards"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const json& s = stock["cards"][i];
        EXPECT_EQ(s["iconSize"], json({28, 28}));
        EXPECT_EQ(s["nameAlpha"], 1.0);
        // The icon's container never lays it out: the icon keeps no size.
        EXPECT_EQ(icons["cards"][i]["iconSize"], json({0, 0})) << i;
        EXPECT_EQ(icons["cards"][i]["nameAlpha"], 1.0) << i;
        EXPECT_EQ(names["cards"][i]["nameAlpha"], 0.0) << i;
        EXPECT_EQ(names["cards"][i]["iconSize"], s["iconSize"]) << i;
        EXPECT_EQ(banner["cards"][i], s) << i;
    }
    EXPECT_EQ(stock["banner"], json({{"hidden", false}, {"width", 358}}));
    EXPECT_EQ(icons["banner"], stock["banner"]);
    EXPECT_EQ(names["banner"], stock["banner"]);
    EXPECT_EQ(banner["banner"], json({{"hidden", true}, {"width", 358}}));  // laid out, then hidden
}

// Whatever alpha the header is given, the name is drawn at 0.
TEST(AppSwitcherOnObjc, AHiddenNameTakesAlphaZeroForAnyAlphaItIsGiven) {
    json got = run({{"kARDHideAppName", true}}, [] {
        id header = make("SBFluidSwitcherItemContainerHeaderView");
        json alphas = json::array();
        for (double given : {1.0, 0.5, 0.0}) {
            send(header, "setTextAlpha:"_sel, given);
            alphas.push_back(send<double>(header, "textAlpha"_sel));
        }
        return alphas;
    });
    EXPECT_EQ(got, json({0.0, 0.0, 0.0}));
}

TEST(AppSwitcherOnObjc, WithAllThreeOffTheSwitcherIsStock) {
    Settings allOff{{"kARDHideAppIcon", false}, {"kARDHideAppName", false}, {"kARDHideAppSuggestion", false}};
    EXPECT_EQ(run(allOff, settledSwitcher), run({{"kARDEnabled", false}}, settledSwitcher));
}

}  // namespace
