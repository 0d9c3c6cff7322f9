// The injector: a tweak library loads where any test of its filter matches
// (a bundle the process has loaded, frameworks included; its executable's
// name; a class it has), and never without a filter plist.
#include <gtest/gtest.h>

#include <fstream>

#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;

namespace {

constexpr const char* kFilter = "/var/jb/Library/MobileSubstrate/DynamicLibraries/ardent4.plist";

void writeFilter(const TestDevice& device, const std::string& filter) {
    std::ofstream(device.hostPath(kFilter), std::ios::trunc) << filter;
}

bool tweakLoads(const TestDevice& device, const sim::ProcessSpec& process) {
    return device.bootAndReport(process)["modules"][1]["loaded"] == true;
}

TEST(Injector, AnyMatchingFilterTestLoadsTheTweak) {
    struct Case {
        const char* filter;  // old-style, as many packages ship it
        bool springBoard, messages, safari;
    };
    const Case cases[] = {
        {"{ Filter = { Bundles = ( com.apple.UIKit ); }; }", true, true, true},        // a framework every app loads
        {"{ Filter = { Bundles = ( com.apple.mobilesafari ); }; }", false, false, true},  // a main bundle
        {"{ Filter = { Executables = ( MobileSMS ); }; }", false, true, false},
        {"{ Filter = { Classes = ( SBIconController ); }; }", true, false, false},
        {"{ Filter = { Bundles = ( com.example.none ); Executables = ( MobileSafari ); }; }", false, false, true},
        {"{ Filter = { Bundles = ( com.example.none ); }; }", false, false, false},
        {"{ NotAFilter = 1; }", false, false, false},
        {"garbage (", false, false, false},
    };
    for (const Case& c : cases) {
        TestDevice device;
        writeFilter(device, c.filter);
        EXPECT_EQ(tweakLoads(device, springBoard()), c.springBoard) << c.filter;
        EXPECT_EQ(tweakLoads(device, *sim::presetProcess("MobileSMS")), c.messages) << c.filter;
        EXPECT_EQ(tweakLoads(device, *sim::presetProcess("MobileSafari")), c.safari) << c.filter;
    }
}

TEST(Injector, ALibraryWithoutAFilterPlistIsSkipped) {
    TestDevice device;
    std::filesystem::remove(device.hostPath(kFilter));
    json report = device.bootAndReport(springBoard());
    EXPECT_EQ(report["modules"][0]["loaded"], false);
    EXPECT_EQ(report["modules"][0]["reason"], "tweak not loaded: no filter");
}

}  // namespace
