// The classes a booted process has: every framework's classes, defined once
// by their owner, in each process that has the framework, and the classes of
// a kind of process only in that process.
#include <gtest/gtest.h>

#include "Runtime.h"
#include "TestDevice.h"

using namespace testing_device;

namespace {

// The processes of the table, in its column order.
std::vector<sim::ProcessSpec> processes() {
    return {springBoard(), *sim::presetProcess("Preferences"), *sim::presetProcess("MobileSMS"),
            *sim::presetProcess("MobilePhone"), sim::customProcess("locationd", "/usr/libexec/locationd")};
}

// "1" or "0" for each class, in the order asked.
std::string classesIn(const TestDevice& device, const sim::ProcessSpec& process, const std::vector<const char*>& names) {
    return device.inChild([&] {
        sim::bootProcess(process, {false});
        std::string had;
        for (const char* name : names) had += rt::lookUpClass(name) ? '1' : '0';
        return had;
    });
}

TEST(ProcessClasses, EachFrameworkRegistersItsClassesInEveryProcessThatHasIt) {
    struct Case {
        const char* cls;
        const char* expected;  // SpringBoard, Preferences, MobileSMS, MobilePhone, a daemon
    };
    const Case cases[] = {
        {"NSLocale", "11111"},           {"NSDateFormatter", "11111"},   {"NSIndexPath", "11111"},
        {"UITabBarController", "11111"}, {"UIDateLabel", "11111"},       {"UISlider", "11111"},
        {"UITextField", "11111"},        {"UISegmentedControl", "11111"}, {"LUMColor", "11111"},
        {"MTMaterialView", "10000"},     {"SBIconView", "10000"},        {"PSSpecifier", "01000"},
        {"CKConversationListController", "00100"},                      {"PhoneTabBarController", "00010"},
    };
    std::vector<const char*> names;
    for (const Case& c : cases) names.push_back(c.cls);
    TestDevice device;
    std::vector<std::string> had;
    for (const sim::ProcessSpec& process : processes()) had.push_back(classesIn(device, process, names));
    for (size_t i = 0; i < names.size(); ++i) {
        std::string row;
        for (const std::string& column : had) row += column[i];
        EXPECT_EQ(row, cases[i].expected) << cases[i].cls;
    }
}

}  // namespace
