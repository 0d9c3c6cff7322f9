// The app switcher's trimmings: icons above the cards that are never laid
// out, names drawn at alpha 0 whatever the switcher animates them to, and
// the suggestion banner hidden.
#include "SystemFixture.h"

namespace system_tests {
namespace {

// Opens the switcher, lets its cards settle and lays it out again, as any
// later change would.
json settledSwitcher() {
    systemsurfaces::presentSwitcher();
    ns::advanceClock(1.0);
    for (id card : systemsurfaces::switcherCards()) {
        id container = send<id>(send<id>(card, "headerView"_sel), "iconImageContainerView"_sel);
        send(container, "setNeedsLayout"_sel);
        send(container, "layoutIfNeeded"_sel);
    }
    return switcherLook();
}

class AppSwitcher : public SystemModules {};

TEST_F(AppSwitcher, EachSettingHidesItsOwnPartOnly) {
    json stock = run({{"kARDEnabled", boolean(false)}}, settledSwitcher);
    json icons = run({{"kARDHideAppIcon", boolean(true)}}, settledSwitcher);
    json names = run({{"kARDHideAppName", boolean(true)}}, settledSwitcher);
    json banner = run({{"kARDHideAppSuggestion", boolean(true)}}, settledSwitcher);
    ASSERT_EQ(stock["cards"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const json& s = stock["cards"][i];
        EXPECT_EQ(s["iconFrame"], json({0, 0, 28, 28}));
        EXPECT_EQ(s["nameAlpha"], 1.0);
        // The icon's container never lays it out: the icon keeps no size.
        EXPECT_EQ(icons["cards"][i]["iconFrame"], json({0, 0, 0, 0})) << i;
        EXPECT_EQ(icons["cards"][i]["nameAlpha"], 1.0) << i;
        EXPECT_EQ(names["cards"][i]["nameAlpha"], 0.0) << i;
        EXPECT_EQ(names["cards"][i]["iconFrame"], s["iconFrame"]) << i;
        EXPECT_EQ(banner["cards"][i], s) << i;
    }
    EXPECT_EQ(stock["banner"]["hidden"], false);
    EXPECT_EQ(icons["banner"], stock["banner"]);
    EXPECT_EQ(names["banner"], stock["banner"]);
    EXPECT_EQ(banner["banner"]["hidden"], true);
}

// Whatever alpha the header is given, the name is drawn at 0.
TEST_F(AppSwitcher, AHiddenNameTakesAlphaZeroForAnyAlphaItIsGiven) {
    json got = run({{"kARDHideAppName", boolean(true)}}, [] {
        systemsurfaces::presentSwitcher();
        id header = send<id>(systemsurfaces::switcherCards().front(), "headerView"_sel);
        json alphas = json::array();
        for (double given : {1.0, 0.5, 0.0}) {
            send(header, "setTextAlpha:"_sel, given);
            alphas.push_back(send<double>(header, "textAlpha"_sel));
        }
        return alphas;
    });
    EXPECT_EQ(got, json({0.0, 0.0, 0.0}));
}

TEST_F(AppSwitcher, WithAllThreeOffTheSwitcherIsStock) {
    Settings allOff{{"kARDHideAppIcon", boolean(false)}, {"kARDHideAppName", boolean(false)}, {"kARDHideAppSuggestion", boolean(false)}};
    EXPECT_EQ(run(allOff, settledSwitcher), run({{"kARDEnabled", boolean(false)}}, settledSwitcher));
}

}  // namespace
}  // namespace system_tests
