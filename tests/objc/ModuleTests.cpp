// The tweak library, compiled from the same sources as on the simulator, in
// a process on the GNU Objective-C runtime that stands for the home-screen
// process, with platform classes written in Objective-C (fixture/Views.m):
// the icon-labels and app-switcher modules, with the same assertions as the
// simulator's tests make. Every other module finds none of its classes there.
//
// A module reads its settings once and keeps its hooks for the life of its
// process, so each run is a child process of its own: the settings stored,
// the library loaded (its start-up steps run as it loads), and what the
// scenario saw handed back as JSON.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "Loader.h"

using namespace rt;
using json = nlohmann::json;

namespace {

using Settings = std::map<std::string, bool>;

json runInChild(const Settings& settings, const std::function<json()>& scenario) {
    AutoreleasePool pool;
    Settings stored{{"kARDEnabled", true}};
    for (const auto& [key, value] : settings) stored[key] = value;
    for (const auto& [key, value] : stored)
        send(lookUpClass("LUMPreferences"), "storeBool:forKey:inDomain:"_sel, value, key.c_str(), core::kSettingsDomain);
    if (!dlopen(ARD_TWEAK, RTLD_NOW)) return {{"error", dlerror()}};
    return scenario();
}

json run(const Settings& settings, const std::function<json()>& scenario) {
    int channel[2];
    if (pipe(channel) != 0) return {{"error", "no pipe"}};
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string out;
        try {
            out = runInChild(settings, scenario).dump();
        } catch (const std::exception& e) {
            out = json{{"error", e.what()}}.dump();
        }
        ssize_t written = write(channel[1], out.data(), out.size());
        _exit(written == ssize_t(out.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run's process failed";
    json got = json::parse(text, nullptr, false);
    EXPECT_FALSE(got.contains("error")) << got.dump();
    return got;
}

id make(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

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
