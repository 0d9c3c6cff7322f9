// The products' blocks called by Objective-C code on the GNU runtime, as
// UIKit calls them (fixture/Views.m, fixture/Controllers.m): the power
// menu's animation blocks, the Respring button's alert of the Settings app,
// and the pane's Apply and restore-defaults alerts. Each caller keeps a copy
// of the block, calls it through the block's own function and lets it go.
// And the other way: a block of the Settings app's own passed through a hook.
#include "TweakProcess.h"

using namespace objc_tests;

namespace {

int resprings() { return send<int>(lookUpClass("LUMPowerUtils"), "resprings"_sel); }

std::string text(id string) { return string ? send<const char*>(string, "UTF8String"_sel) : ""; }

// The presented alert's title and its actions' titles, then what tapping the
// action of that title did: resprings, and the file the defaults went to.
json tapInAlert(id presenter, const char* title) {
    id alert = send<id>(presenter, "presentedViewController"_sel);
    json seen = {{"alert", text(send<id>(alert, "title"_sel))}, {"actions", json::array()}};
    for (unsigned long i = 0; i < send<unsigned long>(alert, "actionCount"_sel); ++i) {
        id action = send<id>(alert, "actionAtIndex:"_sel, i);
        seen["actions"].push_back(text(send<id>(action, "title"_sel)));
        if (text(send<id>(action, "title"_sel)) == title) send(action, "tap"_sel);
    }
    send(presenter, "dismissPresentedViewController"_sel);
    seen["resprings"] = resprings();
    seen["written"] = send<const char*>(lookUpClass("NSDictionary"), "lastPathWritten"_sel);
    return seen;
}

// ---- the power menu -----------------------------------------------------------

// A knob tap fades the slider out and back in through three animations, each
// a block UIKit keeps and calls; with the taps done, the blocks have let go
// of the slider they held.
TEST(BlockCallersOnObjc, APowerMenuKnobTapFadesOutAndBackInAndItsBlocksLetGo) {
    json got = run({{"kARDZuzedOde", true}}, [] {
        Ref<> slider = adopt(send<id>(lookUpClass("_UIActionSlider"), "new"_sel));
        std::string before = send<const char*>(lookUpClass("UIView"), "alphasSet"_sel);
        {
            AutoreleasePool pool;
            send(slider, "knobTapped"_sel);
        }
        std::string all = send<const char*>(lookUpClass("UIView"), "alphasSet"_sel);
        return json{{"alphas", all.substr(before.size())},
                    {"alpha", send<double>(slider, "alpha"_sel)},
                    {"holders", send<unsigned long>(slider, "retainCount"_sel)}};
    });
    EXPECT_EQ(got, json({{"alphas", "0 1 "}, {"alpha", 1.0}, {"holders", 1}}));
}

// ---- the Settings app's Respring button -------------------------------------------------

TEST(BlockCallersOnObjc, TheRespringButtonAsksAndOnlyYesRestartsTheHomeScreen) {
    auto pressAndTap = [](const char* choice) {
        return run({{"kARDRespringButton", true}}, [=] {
            Ref<> root = adopt(send<id>(lookUpClass("PSUIPrefsListController"), "new"_sel));
            send(root, "loadView"_sel);
            id button = send<id>(send<id>(root, "navigationItem"_sel), "rightBarButtonItem"_sel);
            json seen = {{"button", text(send<id>(button, "title"_sel))}};
            send(button, "tap"_sel);
            seen.update(tapInAlert(root, choice));
            return seen;
        });
    };
    json yes = pressAndTap("Yes");
    EXPECT_EQ(yes["button"], "Respring");
    EXPECT_EQ(yes["alert"], "Are You Sure?");
    EXPECT_EQ(yes["actions"], json({"No", "Yes"}));
    EXPECT_EQ(yes["resprings"], 1);
    EXPECT_EQ(pressAndTap("No")["resprings"], 0);
}

// The Settings app hands the follow-up update a block of its own, made on the
// stack; the hook passes it on untouched, or keeps the cells as they are.
TEST(BlockCallersOnObjc, TheFollowUpUpdateCallsTheAppsOwnBlockOrIsSkippedOnItsSetting) {
    auto refresh = [](bool hideFollowups) {
        return run({{"kARDHideFollowupCells", hideFollowups}}, [] {
            send(make("PSUIPrefsListController"), "refreshFollowups"_sel);
            Class root = lookUpClass("PSUIPrefsListController");
            return json{{"updates", send<int>(root, "followupUpdates"_sel)}, {"completions", send<int>(root, "followupCompletions"_sel)}};
        });
    };
    EXPECT_EQ(refresh(false), json({{"updates", 1}, {"completions", 1}}));
    EXPECT_EQ(refresh(true), json({{"updates", 0}, {"completions", 0}}));
}

// ---- the settings pane -------------------------------------------------------------------

json inPane(const std::function<json()>& look) {
    return run({}, [&] {
        if (!dlopen(ARD_PANE, RTLD_NOW)) return json{{"error", dlerror()}};
        return look();
    });
}

TEST(BlockCallersOnObjc, ThePanesApplyAndRestoreDefaultsAskAndOnlyYesActs) {
    auto apply = [](const char* choice) {
        return inPane([=] {
            Ref<> page = adopt(send<id>(lookUpClass("ARDLayoutOptionsVC"), "new"_sel));
            send(page, "apply:"_sel, static_cast<id>(nullptr));
            return tapInAlert(page, choice);
        });
    };
    json yes = apply("Yes");
    EXPECT_EQ(yes["alert"], "Are You Sure?");
    EXPECT_EQ(yes["actions"], json({"No", "Yes"}));
    EXPECT_EQ(yes["resprings"], 1);
    EXPECT_EQ(apply("No")["resprings"], 0);

    auto restore = [](const char* choice) {
        return inPane([=] {
            Ref<> root = adopt(send<id>(lookUpClass("ARDRootVC"), "new"_sel));
            send(root, "restoreDefaults"_sel);
            return tapInAlert(root, choice);
        });
    };
    json restored = restore("Yes");
    EXPECT_EQ(restored["alert"], "Restore Defaults?");
    EXPECT_EQ(restored["written"], "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist");
    EXPECT_EQ(restored["resprings"], 1);
    json kept = restore("No");
    EXPECT_EQ(kept["written"], "");
    EXPECT_EQ(kept["resprings"], 0);
}

}  // namespace
