// Safe mode: a tweak library that dies while the home screen starts puts
// the next start in safe mode (nothing injected, the reason in the load
// report, an alert whose Respring leaves it); the power menu's safe-mode
// action reaches the same state; the same library dying in an app does not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Command.h"
#include "Device.h"
#include "PackageMaker.h"
#include "Runtime.h"
#include "TestDevice.h"
#include "UIKitPlatform.h"
#include "Values.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void installCrashingTweak(const TestDevice& device) {
    const std::string folder = "./var/jb/Library/MobileSubstrate/DynamicLibraries";
    std::string deb = makePackage(controlFor("com.example.crashatload", "1.0"),
                                  {{folder + "/CrashAtLoad.dylib", ArchiveEntry::Kind::file, readFile(ARD_CRASH_LIBRARY)},
                                   {folder + "/CrashAtLoad.plist", ArchiveEntry::Kind::file,
                                    "{ Filter = { Executables = ( SpringBoard, MobileSMS ); }; }"}});
    fs::path file = device.root() / "crash.deb";
    std::ofstream(file, std::ios::binary) << deb;
    CommandResult run = runArdsim(device.root(), {"install", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
}

json bootReport(const TestDevice& device) {
    CommandResult run = runArdsim(device.root(), {"boot", "SpringBoard", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out);
}

// Boots the home screen, gives the title and message of its alerts, then
// chooses the action named (if any) on the last one.
std::string homeScreenAlerts(const TestDevice& device, const std::string& choose = "") {
    return device.inChild([&] {
        sim::bootProcess(springBoard());
        std::string shown;
        for (rt::id alert : ui::presentedAlerts())
            shown += ns::stringValue(rt::send<rt::id>(alert, "title")) + ": " +
                     ns::stringValue(rt::send<rt::id>(alert, "message")) + "\n";
        if (!choose.empty() && !ui::presentedAlerts().empty())
            shown += ui::chooseAlertAction(ui::presentedAlerts().back(), choose) ? "chose " + choose : "no " + choose;
        return shown;
    });
}

bool nothingInjected(const json& report) {
    for (const json& library : report["libraries"])
        if (library["loaded"] == true || library["why"] != "safe mode") return false;
    return report["modules"][0]["loaded"] == false;
}

TEST(SafeMode, AHomeScreenThatDiesAtLoadStartsNextInSafeModeUntilItsAlertResprings) {
    TestDevice device;
    installCrashingTweak(device);

    // The same library dying in an app leaves the device as it was.
    EXPECT_NE(runArdsim(device.root(), {"boot", "MobileSMS"}).status, 0);
    EXPECT_NE(runArdsim(device.root(), {"device"}).out.find("safe mode    off"), std::string::npos);

    CommandResult crashed = runArdsim(device.root(), {"boot", "SpringBoard"});
    EXPECT_NE(crashed.status, 0);
    EXPECT_NE(crashed.err.find("signal"), std::string::npos) << crashed.err;

    json report = bootReport(device);
    const std::string reason = "the home screen stopped during its start with CrashAtLoad.dylib injected";
    EXPECT_EQ(report["safeMode"], reason);
    EXPECT_TRUE(nothingInjected(report)) << report["libraries"].dump();
    EXPECT_EQ(report["modules"][0]["reason"], "tweak not loaded: safe mode");
    EXPECT_NE(runArdsim(device.root(), {"boot", "SpringBoard"}).out.find("safe mode: " + reason), std::string::npos);
    EXPECT_NE(runArdsim(device.root(), {"device"}).out.find("safe mode    on: " + reason), std::string::npos);

    // The user takes the failing tweak away, then taps the alert's Respring.
    ASSERT_EQ(runArdsim(device.root(), {"remove", "com.example.crashatload"}).status, 0);
    EXPECT_EQ(homeScreenAlerts(device, "Respring"),
              "Safe Mode: Your device is in safe mode: " + reason + ". No tweaks are loaded until you respring.\n"
              "chose Respring");
    report = bootReport(device);
    EXPECT_TRUE(report["safeMode"].is_null());
    EXPECT_EQ(report["modules"][0]["loaded"], true);
    EXPECT_EQ(homeScreenAlerts(device), "");
}

TEST(SafeMode, ThePowerMenusSafeModeActionUsesTheSameState) {
    TestDevice device;
    device.inChild([] {
        sim::bootProcess(springBoard());
        rt::send(rt::lookUpClass("LUMPowerUtils"), "safemode");
        return std::string();
    });
    json report = bootReport(device);
    EXPECT_EQ(report["safeMode"], "a restart into safe mode was asked for");
    EXPECT_TRUE(nothingInjected(report)) << report["libraries"].dump();
    EXPECT_NE(homeScreenAlerts(device).find("Safe Mode: Your device is in safe mode"), std::string::npos);
    // A respring, from the command line as from the alert, starts normally.
    ASSERT_EQ(runArdsim(device.root(), {"respring"}).status, 0);
    report = bootReport(device);
    EXPECT_TRUE(report["safeMode"].is_null());
    EXPECT_EQ(report["modules"][0]["loaded"], true);
}

}  // namespace
