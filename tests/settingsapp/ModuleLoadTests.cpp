// Module SA as its loader leaves it in each process: every hook and addition
// of the module in its order, installed only where its class exists, and
// nothing at all with the master switch off.
#include "AppsFixture.h"
#include "LoadReport.h"

namespace settingsapp_tests {
namespace {

// Class, method, and whether it is added rather than replaced.
struct Step {
    const char* cls;
    const char* method;
    // Picks the report list the step is looked up in: true for "additions", false for "hooks".
    bool added;
};

// The order matters, because stepsOf walks these rows alongside the report. Of the 21 rows, 19
// replace a method and 2 add one (respring: and specifierWithName:value:isCopyable:), which are
// the sizes the test asserts. A new hook needs its row at the matching position and a change to
// those sizes.
constexpr Step kSteps[] = {
    {"IMTypingIndicatorLayer", "bubbleColor", false},
    {"IMTypingIndicatorLayer", "thinkingDotColor", false},
    {"CKConversationListStandardCell", "updateUnreadIndicatorWithImage:tintColor:", false},
    {"PhoneTabBarController", "currentTabViewType", false},
    {"PhoneTabBarController", "defaultTabViewType", false},
    {"PhoneTabBarController", "showFavoritesTab:recentsTab:contactsTab:keypadTab:voicemailTab:", false},
    {"MPRecentsTableViewCell", "layoutSubviews", false},
    {"SearchSuggestion", "configureCompletionTableViewCell:forCompletionList:", false},
    {"PSUIPrefsListController", "loadView", false},
    {"PSUIPrefsListController", "respring:", true},
    {"PSUIPrefsListController", "specifiers", false},
    {"PSUIPrefsListController", "_exposureNotificationAvailable", false},
    {"PSUIPrefsListController", "insertSpecifier:atIndex:animated:", false},
    {"PSUIPrefsListController", "reloadSpecifiers", false},
    {"PSUIPrefsListController", "updateFollowupSpecifiersWithCompletion:", false},
    {"PSGAboutController", "specifierWithName:value:isCopyable:", true},
    {"PSGAboutController", "viewWillAppear:", false},
    {"PSGAboutController", "tableView:cellForRowAtIndexPath:", false},
    {"PSGAboutController", "performSpecifierUpdates:", false},
    {"PSUIAppleAccountCell", "layoutSubviews", false},
    {"PSKeyboardNavigationSearchController", "setSearchBar:", false},
};

// Runs inside the simulated process, since the load report describes the process that asks for it.
// Without an entry for SA the result is null, which the tests' checks then reject.
json moduleSA() {
    json report = sim::loadReport();
    for (const json& module : report["modules"])
        if (module["code"] == "SA") return module;
    return nullptr;
}

// The module's steps in the order they were taken: class, method, done.
json stepsOf(const json& module) {
    json steps = json::array();
    // The report keeps hooks and additions in two lists, so each has its own cursor. Rows 0 to 8
    // of kSteps read hooks 0 to 8, respring: reads additions[0], and specifiers after it goes on
    // with hooks[9]. Order is thus compared within each list, while the interleaving comes from
    // kSteps.
    size_t hook = 0, addition = 0;
    for (const Step& step : kSteps) {
        const json& row = step.added ? module["additions"][addition++] : module["hooks"][hook++];
        // Names are copied from the report and not from kSteps, so a step out of place shows up as
        // a wrong class or method in the comparison.
        steps.push_back({row["class"], step.added ? row["name"] : row["method"], step.added ? row["added"] : row["installed"]});
    }
    return steps;
}

class ModuleLoad : public AppTest {};

TEST_F(ModuleLoad, EachProcessGetsTheHooksOfTheClassesItHas) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> processes = {
        {"MobileSMS", {"IMTypingIndicatorLayer", "CKConversationListStandardCell"}},
        {"MobilePhone", {"PhoneTabBarController", "MPRecentsTableViewCell"}},
        {"MobileSafari", {"SearchSuggestion"}},
        {"Preferences", {"PSUIPrefsListController", "PSGAboutController", "PSUIAppleAccountCell",
                         "PSKeyboardNavigationSearchController"}},
    };
    for (const auto& [process, classes] : processes) {
        // Empty settings leave the master switch at its default, under which the module installs
        // its hooks.
        json module = inApp(process, {}, moduleSA);
        // Both sizes are asserted, not just expected, because stepsOf indexes the two lists
        // without checking their bounds.
        ASSERT_EQ(module["hooks"].size(), 19u) << process;
        ASSERT_EQ(module["additions"].size(), 2u) << process;
        json wanted = json::array();
        for (const Step& step : kSteps) {
            // The names are compared as std::string, since comparing two const char* would compare
            // addresses.
            bool present = std::find_if(classes.begin(), classes.end(), [&](const char* c) { return std::string(c) == step.cls; }) != classes.end();
            // A step whose class is absent is still expected in the report, marked as not done. In
            // MobileSMS the first three rows are true and the other 18 false.
            wanted.push_back({step.cls, step.method, present});
        }
        EXPECT_EQ(stepsOf(module), wanted) << process;
        EXPECT_EQ(module["settings"].size(), 23u) << process;
    }
}

TEST_F(ModuleLoad, WithTheMasterSwitchOffTheSettingsAreReadAndNothingIsInstalled) {
    json module = inApp("Preferences", {{"kARDEnabled", boolean(false)}, {"kARDGroupedSections", boolean(true)}}, moduleSA);
    EXPECT_EQ(module["loaded"], true);
    EXPECT_EQ(module["enabled"], false);
    // A second setting, turned on here, shows that reading goes on past the master switch.
    EXPECT_EQ(module["settings"]["kARDGroupedSections"], true);
    // The lists are empty here, unlike for a missing class, whose steps are listed with false.
    EXPECT_EQ(module["hooks"], json::array());
    EXPECT_EQ(module["additions"], json::array());
}

// The shared object and the two pages exist whatever the module's settings.
TEST_F(ModuleLoad, TheSharedObjectAndThePagesAreMadeAtLoad) {
    auto classes = [] {
        json out = {{"specifiers", sim::loadReport()["specifiers"]}};
        for (const char* name : {"ARDSpecifiers", "ARDTweaksListController", "ARDSystemListController"}) {
            Class cls = lookUpClass(name);
            // An absent class gives an empty text, so its superclass is not asked for and the
            // expected objects below can tell absent from present.
            out[name] = cls ? rt::className(superclassOf(cls)) : "";
        }
        return out;
    };
    json settings = inApp("Preferences", {{"kARDEnabled", boolean(false)}}, classes);
    EXPECT_EQ(settings, json({{"specifiers", true}, {"ARDSpecifiers", "NSObject"}, {"ARDTweaksListController", "PSListController"},
                              {"ARDSystemListController", "PSListController"}}));
    // Where there is no Settings app, no pages either.
    json messages = inApp("MobileSMS", {}, classes);
    EXPECT_EQ(messages, json({{"specifiers", true}, {"ARDSpecifiers", "NSObject"}, {"ARDTweaksListController", ""},
                              {"ARDSystemListController", ""}}));
}

}  // namespace
}  // namespace settingsapp_tests
