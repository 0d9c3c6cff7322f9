// Which modules load where: the process filter's tests as a table, and whole
// boots of the tweak in the home-screen process, an app and refused processes.
#include <gtest/gtest.h>

#include "Device.h"
#include "ProcessFilter.h"
#include "Registration.h"
#include "TestDevice.h"

using namespace testing_device;
using core::FilterKind;

namespace {

// One process and what each of the two filters should decide about it. The answers are kept apart
// because they can differ either way: an ordinary app passes only processFilter, and SpringBoard
// without arguments passes only homeScreenOnly.
struct FilterCase {
    const char* what;
    device::ProcessIdentity process;
    bool appFilterLoads;
    const char* refusedBy;  // start of the reason when refused
    bool homeOnlyLoads;
};

// Several rows meet two rules at once and so fix which one wins. SpringBoard under /usr/libexec/
// loads while backboardd in the same place is refused, and CoreAuthUI is refused although its path
// lies under /Applications/.
const FilterCase kFilterCases[] = {
    {"the home-screen process", {true, "SpringBoard", {"/System/Library/CoreServices/SpringBoard.app/SpringBoard"}}, true, "", true},
    {"home wins over a daemon path", {true, "SpringBoard", {"/usr/libexec/SpringBoard"}}, true, "", true},
    {"an app under /Applications/", {true, "MobileSMS", {"/Applications/MobileSMS.app/MobileSMS"}}, true, "", false},
    {"an app under /Application/", {true, "Notes", {"/var/containers/Bundle/Application/1A2B/Notes.app/Notes"}}, true, "", false},
    {"a skipped view service", {true, "CoreAuthUI", {"/Applications/CoreAuthUI.app/CoreAuthUI"}}, false, "skipped executable", false},
    {"another skipped one", {true, "InCallService", {"/Applications/InCallService.app/InCallService"}}, false, "skipped executable", false},
    {"a file provider in any case", {true, "Files", {"/Applications/Files.app/PlugIns/MyFILEProviderUI"}}, false, "file provider", false},
    {"an app extension", {true, "Share", {"/Applications/Foo.app/PlugIns/Share.appex/Share"}}, false, "app extension", false},
    {"a daemon", {true, "backboardd", {"/usr/libexec/backboardd"}}, false, "not an app", false},
    {"the name is case-sensitive", {true, "springboard", {"/usr/libexec/springboard"}}, false, "not an app", false},
    {"no arguments, even at home", {true, "SpringBoard", {}}, false, "empty argument list", true},
    {"no process information", {false, "SpringBoard", {"/System/Library/CoreServices/SpringBoard.app/SpringBoard"}}, false, "no process information", false},
};

TEST(ProcessFilter, DecidesEachCaseAsTheTableSays) {
    ns::registerFoundation();
    for (const FilterCase& c : kFilterCases) {
        // evaluateFilter is told only the kind of filter and judges the process set here, so this
        // has to come before both calls.
        device::setProcess(c.process);
        core::FilterDecision app = core::evaluateFilter(FilterKind::processFilter);
        EXPECT_EQ(app.loads, c.appFilterLoads) << c.what;
        // Only the start is compared, since a reason can end in a detail such as the executable's
        // name: "skipped executable: CoreAuthUI".
        EXPECT_TRUE(app.refusedBy.starts_with(c.refusedBy)) << c.what << ": " << app.refusedBy;
        EXPECT_EQ(core::evaluateFilter(FilterKind::homeScreenOnly).loads, c.homeOnlyLoads) << c.what;
    }
}

// The codes keep the report's order, so comparing them with a vector checks the order as well as
// the members.
std::vector<std::string> loadedCodes(const nlohmann::json& report) {
    std::vector<std::string> codes;
    for (const auto& m : report["modules"])
        if (m["loaded"] == true) codes.push_back(m["code"]);
    return codes;
}

TEST(Startup, EveryModuleLoadsInTheHomeScreenProcess) {
    TestDevice device;
    nlohmann::json report = device.bootAndReport(springBoard());
    EXPECT_EQ(loadedCodes(report), (std::vector<std::string>{"AN", "AL", "AS", "BO", "CC", "FO", "FTO", "IO", "LO",
                                                             "LS", "NO", "PM", "SB", "ST", "SA", "SW"}));
    EXPECT_EQ(report["specifiers"], true);
}

TEST(Startup, AnAppLoadsTheFilteredModulesButNotAnimation) {
    TestDevice device;
    nlohmann::json report = device.bootAndReport(*sim::presetProcess("MobileSMS"));
    std::vector<std::string> codes = loadedCodes(report);
    // Sixteen modules less AN. A refused module keeps its entry in the report, which is why AN is
    // still found at index 0.
    EXPECT_EQ(codes.size(), 15u);
    EXPECT_EQ(report["modules"][0]["code"], "AN");
    EXPECT_EQ(report["modules"][0]["reason"], "not the home-screen process");
}

TEST(Startup, RefusedProcessesLoadNothingButStillHoldTheSharedSpecifiers) {
    TestDevice device;
    nlohmann::json report = device.bootAndReport(app("CoreAuthUI", "/Applications/CoreAuthUI.app/CoreAuthUI"));
    EXPECT_TRUE(loadedCodes(report).empty());
    // Entry 1 is AL, which goes by the app filter. Entry 0 is AN, refused outside the home screen
    // for a different reason.
    EXPECT_EQ(report["modules"][1]["reason"], "skipped executable: CoreAuthUI");
    EXPECT_EQ(report["specifiers"], true);
}

TEST(Startup, AnEmptyArgumentListLeavesOnlyAnimationAtHome) {
    TestDevice device;
    sim::ProcessSpec spec = springBoard();
    // The name is still SpringBoard. homeScreenOnly passes on that alone, while processFilter
    // refuses an empty list even at home, so AN is the one module left.
    spec.arguments.clear();
    EXPECT_EQ(loadedCodes(device.bootAndReport(spec)), std::vector<std::string>{"AN"});
}

}  // namespace
