// Module settings as the loaders read them: every key of the catalogue, in
// each module's order, with its default, the master switch last; stored
// values kept at module-state width; a corrupt settings file read as the
// defaults; the master switch off leaving the settings read but nothing added.
#include <gtest/gtest.h>

#include "Catalogue.h"
#include "Journal.h"
#include "Foundation.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
using rt::id;
using rt::send;
using rt::operator""_sel;

namespace {

// The keys each loader read, in order, one list per loader.
json readOrder(const TestDevice& device) {
    return json::parse(device.inChild([] {
        sim::bootProcess(springBoard());
        json segments = json::array();
        for (const rt::JournalEntry& e : rt::journalEntries()) {
            if (e.kind == rt::JournalEntry::Kind::readerOpened) segments.push_back(json::array());
            if (e.kind == rt::JournalEntry::Kind::settingRead) segments.back().push_back(e.name);
        }
        return segments.dump();
    }));
}

json moduleNamed(const json& report, const std::string& code) {
    for (const json& m : report["modules"])
        if (m["code"] == code) return m;
    return {};
}

json expectedDefault(const core::KeySpec& spec) {
    return std::visit(
        [&](auto v) -> json {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, std::nullptr_t>) return json::array();
            else if constexpr (std::is_same_v<V, double>)
                return spec.type == core::KeyType::floating ? json(float(v)) : json(v);
            else return json(v);
        },
        spec.defaultValue);
}

TEST(Settings, LoadersReadTheCatalogueInOrderWithTheMasterSwitchLast) {
    TestDevice device;
    device.writeSettings({});
    json order = readOrder(device);
    auto codes = core::moduleCodes();
    ASSERT_EQ(order.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        std::vector<std::string> want;
        for (const core::KeySpec& spec : core::catalogue())
            if (spec.hasEffect && std::string(spec.module) == codes[i]) want.push_back(spec.key);
        want.push_back("kARDEnabled");
        EXPECT_EQ(order[i].get<std::vector<std::string>>(), want) << codes[i];
    }
}

// As after restoring the defaults: every key is absent.
TEST(Settings, AnEmptyDomainGivesEveryDefault) {
    TestDevice device;
    device.writeSettings({});
    json report = device.bootAndReport(springBoard());
    size_t keys = 0;
    for (const core::KeySpec& spec : core::catalogue()) {
        if (!spec.hasEffect) continue;
        ++keys;
        EXPECT_EQ(moduleNamed(report, spec.module)["settings"][spec.key], expectedDefault(spec)) << spec.key;
    }
    EXPECT_EQ(keys, 127u);
    EXPECT_EQ(moduleNamed(report, "LS")["settings"]["kARDShowBatteryLS"], true);
    EXPECT_EQ(moduleNamed(report, "LO")["settings"]["kARDDockIcons"], 4);
    EXPECT_EQ(moduleNamed(report, "LO")["settings"]["kARDDockScale"], 4);
    EXPECT_EQ(moduleNamed(report, "LO")["settings"]["kARDIconScale"], 4);
    EXPECT_EQ(moduleNamed(report, "AL")["settings"]["kARDAppLibraryStyle"], 1);
    EXPECT_EQ(moduleNamed(report, "LS")["settings"]["kARDTimeFormat"], "h:mm a");
    EXPECT_EQ(moduleNamed(report, "SB")["settings"]["kARDHiddenApps"], json::array());
    EXPECT_EQ(moduleNamed(report, "LO")["enabled"], false);  // absent master switch reads off
}

TEST(Settings, StoredValuesAreKeptAtModuleStateWidth) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(true)},
                          {"kARDIconColumns", integer(5)},
                          {"kARDIconRows", integer((1L << 32) + 6)},  // too large for 32 bits: the default
                          {"kARDTopInset", real(10.25)},
                          {"kARDDateFormat", text("EEEE d MMMM")},
                          {"kARDHiddenApps", strings({"com.apple.Maps"})},
                          {"kARDAnimationSC", real(3.0)}});  // a key no module acts on
    json report = device.bootAndReport(springBoard());
    json lo = moduleNamed(report, "LO");
    EXPECT_EQ(lo["enabled"], true);
    EXPECT_EQ(lo["settings"]["kARDIconColumns"], 5);
    EXPECT_EQ(lo["settings"]["kARDIconRows"], 0);
    EXPECT_EQ(lo["settings"]["kARDTopInset"], 10.25f);
    EXPECT_EQ(moduleNamed(report, "LS")["settings"]["kARDDateFormat"], "EEEE d MMMM");
    EXPECT_EQ(moduleNamed(report, "SB")["settings"]["kARDHiddenApps"], json::array({"com.apple.Maps"}));
    EXPECT_FALSE(moduleNamed(report, "AN")["settings"].contains("kARDAnimationSC"));
}

// Whatever is in the file, every process still comes up with the defaults.
TEST(Settings, ACorruptSettingsFileReadsAsTheDefaults) {
    const std::string binaryHeader = "bplist00";
    const std::string cases[] = {
        "",                                                    // empty
        binaryHeader + "\xd1\x01\x02",                         // truncated binary
        "<?xml version=\"1.0\"?><plist><dict><key>kARDEnabled</key>",  // truncated XML
        "\x89PNG\r\n\x1a\n garbage \x00\xff\xfe",              // not a property list
        "<plist version=\"1.0\"><array><true/></array></plist>",  // not a dictionary
        "( kARDEnabled, YES )",                                // old-style, not a dictionary
    };
    for (const std::string& bytes : cases) {
        TestDevice device;
        device.writeSettingsBytes(bytes);
        json report = device.bootAndReport(springBoard());
        json lo = moduleNamed(report, "LO");
        EXPECT_EQ(lo["loaded"], true);
        EXPECT_EQ(lo["enabled"], false);
        EXPECT_EQ(lo["settings"]["kARDDockIcons"], 4);
        EXPECT_EQ(moduleNamed(report, "LS")["settings"]["kARDShowBatteryLS"], true);
    }
}

TEST(Settings, MasterSwitchOffReadsSettingsAndAddsNothing) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(false)}, {"kARDIconColumns", integer(6)}, {"kARDZuzedOde", boolean(true)}});
    json report = device.bootAndReport(springBoard());
    for (const json& m : report["modules"]) {
        EXPECT_EQ(m["enabled"], false) << m["code"];
        EXPECT_TRUE(m["hooks"].empty()) << m["code"];
        EXPECT_TRUE(m["additions"].empty()) << m["code"];
    }
    EXPECT_EQ(moduleNamed(report, "LO")["settings"]["kARDIconColumns"], 6);
    EXPECT_EQ(moduleNamed(report, "PM")["settings"]["kARDZuzedOde"], true);
    // The power menu's mode table exists all the same.
    std::string modes = device.inChild([] {
        sim::bootProcess(springBoard());
        auto tables = rt::liveInstances(rt::lookUpClass("ARDPreferences"));
        return std::to_string(tables.size());
    });
    EXPECT_EQ(modes, "1");
}

}  // namespace

namespace {

// The power menu's mode table is made before any setting is read, and takes
// its per-mode overrides from the settings file itself: a switch always, a
// text unless it is empty.
TEST(Settings, ThePowerMenuTableTakesItsOverridesFromTheSettingsFile) {
    TestDevice device;
    device.writeSettings({{"kARDEnabled", boolean(false)},
                          {"Reboot-String", text("")},
                          {"Respring-String", text("swipe to respring")},
                          {"Reboot-Toggle", boolean(false)}});
    json table = json::parse(device.inChild([] {
        sim::bootProcess(springBoard());
        id preferences = send<id>(rt::liveInstances(rt::lookUpClass("ARDPreferences")).front(), "preferences"_sel);
        auto field = [&](const char* mode, const char* name) {
            id value = send<id>(send<id>(preferences, "objectForKey:"_sel, ns::str(mode)), "objectForKey:"_sel, ns::str(name));
            return ns::isStringObject(value) ? json(ns::text(value)) : json(send<bool>(value, "boolValue"_sel));
        };
        return json{{"rebootText", field("Reboot", "string")},
                    {"respringText", field("Respring", "string")},
                    {"rebootEnabled", field("Reboot", "enabled")},
                    {"respringEnabled", field("Respring", "enabled")},
                    {"modes", ns::count(send<id>(rt::liveInstances(rt::lookUpClass("ARDPreferences")).front(), "modes"_sel))}}
            .dump();
    }));
    EXPECT_EQ(table["rebootText"], "slide to reboot");
    EXPECT_EQ(table["respringText"], "swipe to respring");
    EXPECT_EQ(table["rebootEnabled"], false);
    EXPECT_EQ(table["respringEnabled"], true);
    EXPECT_EQ(table["modes"], 5);
}

}  // namespace
