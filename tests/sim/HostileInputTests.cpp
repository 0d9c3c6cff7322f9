// ardsim on a device that holds hostile files: property lists nested past any
// real one, things that are not files where files belong, text that is not
// UTF-8, numbers at the edges, writes that cannot store and a damaged device
// state. Every command ends by itself, says what went wrong in one line and
// leaves the device usable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "Command.h"
#include "TestDevice.h"
#include "support/HostileFiles.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kDomain = "com.quillworks.ardent4.prefs";
const char* kSettingsFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";
const char* kOtherEntry = "/var/jb/Library/PreferenceLoader/Preferences/Hostile.plist";

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

json moduleSettings(const json& report, const char* code) {
    for (const json& m : report["modules"])
        if (m["code"] == code) return m["settings"];
    return nullptr;
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> place;
};

// Each kind of file a reader must turn into "unreadable".
std::vector<Hostile> hostileFiles() {
    auto bytes = [](std::string content) { return [content](const fs::path& p) { writeFile(p, content); }; };
    return {
        {"XML 100000 deep", bytes(nestedXml(100000))},
        {"binary 100000 deep", bytes(nestedBinary(100000))},
        {"binary with a number for a key", bytes(binaryWithNumberKey())},
        {"binary references that multiply", bytes(binarySharedBomb())},
        {"a FIFO", [](const fs::path& p) { fs::create_directories(p.parent_path()), mkfifo(p.c_str(), 0644); }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
}

// The settings file: every process boots on the defaults, the load report
// says once that the file could not be read, and defaults write replaces a
// file that is a file.
TEST(HostileFiles, ASettingsFileThatCannotBeReadBootsOnTheDefaults) {
    TestDevice sound;
    CommandResult fresh = runArdsim(sound.root(), {"boot", "SpringBoard", "--json"});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(json::parse(fresh.out)["unreadable"], json::array());
    for (const Hostile& h : hostileFiles()) {
        TestDevice device;
        h.place(device.hostPath(kSettingsFile));
        for (const char* process : {"SpringBoard", "Preferences"}) {
            CommandResult boot = runArdsim(device.root(), {"boot", process, "--json"});
            ASSERT_EQ(boot.status, 0) << h.name << " " << process << ": " << boot.err;
            json report = json::parse(boot.out);
            EXPECT_EQ(moduleSettings(report, "LO")["kARDDockIcons"], 4) << h.name;
            ASSERT_EQ(report["unreadable"].size(), 1u) << h.name << " " << report["unreadable"];
            EXPECT_EQ(report["unreadable"][0]["path"], kSettingsFile);
        }
        CommandResult text = runArdsim(device.root(), {"boot", "SpringBoard"});
        EXPECT_NE(text.out.find(std::string("\nunreadable ") + kSettingsFile + ": "), std::string::npos) << text.out;
        EXPECT_NE(runArdsim(device.root(), {"defaults", "read", kDomain, "kARDDockIcons"}).status, 0) << h.name;
        if (fs::is_regular_file(device.hostPath(kSettingsFile))) {
            ASSERT_EQ(runArdsim(device.root(), {"defaults", "write", kDomain, "kARDDockIcons", "-int", "5"}).status, 0);
            EXPECT_EQ(runArdsim(device.root(), {"defaults", "read", kDomain, "kARDDockIcons"}).out, "5\n") << h.name;
        }
    }
}

// A file larger than its kind takes is not read, not even to find out what
// it is: the process starts on the defaults and says which file and why.
TEST(HostileFiles, FilesLargerThanTheirKindTakeAreUnreadableTooLarge) {
    struct Case {
        const char* name;
        std::string devicePath;
        uintmax_t size;
        const char* process;
    };
    const Case cases[] = {
        {"settings of a sparse gigabyte", kSettingsFile, uintmax_t(1) << 30, "SpringBoard"},
        {"another package's entry", kOtherEntry, uintmax_t(40) << 20, "Preferences"},
        {"an app's Info.plist", "/Applications/MobileSMS.app/Info.plist", uintmax_t(40) << 20, "SpringBoard"},
    };
    for (const Case& c : cases) {
        TestDevice device;
        fs::path host = device.hostPath(c.devicePath);
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::trunc).close();
        fs::resize_file(host, c.size);
        CommandResult boot = runArdsim(device.root(), {"boot", c.process, "--json"});
        ASSERT_EQ(boot.status, 0) << c.name << ": " << boot.err;
        json report = json::parse(boot.out);
        bool loaded = false;
        for (const json& l : report["libraries"]) loaded |= l["library"].get<std::string>().ends_with("ardent4.dylib") && l["loaded"] == true;
        EXPECT_TRUE(loaded) << c.name;
        EXPECT_NE(report["unreadable"].dump().find(c.devicePath + "\",\"why\":\"too large"), std::string::npos)
            << c.name << ": " << report["unreadable"];
        CommandResult text = runArdsim(device.root(), {"boot", c.process});
        EXPECT_NE(text.out.find("unreadable " + c.devicePath + ": too large"), std::string::npos) << c.name;
    }
    TestDevice device;
    ASSERT_EQ(runArdsim(device.root(), {"device"}).status, 0);
    fs::resize_file(device.root() / ".ardsim/device.json", uintmax_t(5) << 20);
    CommandResult boot = runArdsim(device.root(), {"boot", "SpringBoard"});
    EXPECT_EQ(boot.status, 0) << boot.err;
    EXPECT_NE(boot.err.find("the device state is damaged (unreadable: too large)"), std::string::npos) << boot.err;
}

// Another package's entry in the preference-loader folder: the Settings app
// starts, and the tweak still loads in it.
TEST(HostileFiles, TheSettingsAppStartsBesideAnEntryThatCannotBeRead) {
    for (const Hostile& h : hostileFiles()) {
        TestDevice device;
        h.place(device.hostPath(kOtherEntry));
        CommandResult boot = runArdsim(device.root(), {"boot", "Preferences", "--json"});
        ASSERT_EQ(boot.status, 0) << h.name << ": " << boot.err;
        EXPECT_EQ(json::parse(boot.out)["modules"][1]["loaded"], true) << h.name;
    }
}

// A byte that is no UTF-8 in a stored string: the report shows U+FFFD.
TEST(HostileFiles, TextThatIsNotUtf8ShowsReplacementCharacters) {
    TestDevice device;
    writeFile(device.hostPath(kSettingsFile), "<plist><dict><key>kARDTimeFormat</key><string>h:mm \xFF a</string></dict></plist>");
    CommandResult asJson = runArdsim(device.root(), {"boot", "SpringBoard", "--json"});
    ASSERT_EQ(asJson.status, 0) << asJson.err;
    EXPECT_EQ(moduleSettings(json::parse(asJson.out), "LS")["kARDTimeFormat"], "h:mm \uFFFD a");
    CommandResult asText = runArdsim(device.root(), {"boot", "SpringBoard"});
    ASSERT_EQ(asText.status, 0) << asText.err;
    EXPECT_NE(asText.out.find("kARDTimeFormat = \"h:mm \uFFFD a\""), std::string::npos) << asText.out;
}

// Integers too large for their key's type read the default, or saturate in a
// key of real type; the command line takes no NaN or infinity.
TEST(HostileFiles, NumbersAtTheEdges) {
    TestDevice device;
    writeFile(device.hostPath(kSettingsFile),
              "<plist><dict>"
              "<key>kARDAnimationAP</key><integer>18446744073709551615</integer>"
              "<key>kARDDockIcons</key><integer>12345678901234567890123456</integer>"
              "<key>kARDBadgeRadius</key><integer>4294967301</integer>"
              "<key>kARDTimeFormat</key><integer>18446744073709551615</integer>"
              "</dict></plist>");
    CommandResult boot = runArdsim(device.root(), {"boot", "SpringBoard", "--json"});
    ASSERT_EQ(boot.status, 0) << boot.err;
    json report = json::parse(boot.out);
    EXPECT_DOUBLE_EQ(moduleSettings(report, "AN")["kARDAnimationAP"].get<double>(), 18446744073709551615.0);
    EXPECT_EQ(moduleSettings(report, "LO")["kARDDockIcons"], 4);
    EXPECT_EQ(moduleSettings(report, "BO")["kARDBadgeRadius"], 3);  // 2^32 + 5 fits no 32-bit key
    EXPECT_EQ(moduleSettings(report, "LS")["kARDTimeFormat"], "18446744073709551616");  // not "-1"
    for (const char* number : {"nan", "inf", "-inf", "NAN", "infinity"}) {
        CommandResult write = runArdsim(device.root(), {"defaults", "write", kDomain, "kARDAnimationAP", "-float", number});
        EXPECT_EQ(write.status, 2) << number;
        EXPECT_EQ(std::count(write.err.begin(), write.err.end(), '\n'), 1) << write.err;
    }
}

// A write that stores nothing says why in one line and fails.
TEST(HostileFiles, DefaultsWriteThatCannotStoreSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const TestDevice&)> prepare;
        std::string domain;
        int status;
    };
    auto settingsPath = [](const TestDevice& d) { return d.hostPath(kSettingsFile); };
    const Case cases[] = {
        {"the file a folder", [&](const TestDevice& d) { fs::create_directories(settingsPath(d)); }, kDomain, 1},
        {"the file a link to a folder",
         [&](const TestDevice& d) { fs::create_directory_symlink("/var/mobile", settingsPath(d)); }, kDomain, 1},
        {"the file a link loop", [&](const TestDevice& d) { fs::create_symlink(kSettingsFile, settingsPath(d)); }, kDomain, 1},
        {"the global domain", [](const TestDevice&) {}, "NSGlobalDomain", 2},
        {"a domain name too long for a file", [](const TestDevice&) {}, std::string(250, 'a'), 2},
    };
    for (const Case& c : cases) {
        TestDevice device;
        c.prepare(device);
        CommandResult write = runArdsim(device.root(), {"defaults", "write", c.domain, "kARDDockIcons", "-int", "5"});
        EXPECT_EQ(write.status, c.status) << c.name;
        EXPECT_EQ(std::count(write.err.begin(), write.err.end(), '\n'), 1) << c.name << ": " << write.err;
    }
}

// A damaged device state reads as the defaults with a warning; the next
// device command repairs it. A level that is not a number is refused.
TEST(HostileFiles, ADamagedDeviceStateReadsAsDefaultsAndIsRepaired) {
    for (const char* level : {"nan", "inf", "-nan"}) {
        TestDevice device;
        CommandResult refused = runArdsim(device.root(), {"device", "battery", level, "Charging"});
        EXPECT_EQ(refused.status, 2) << level;
        EXPECT_EQ(runArdsim(device.root(), {"boot", "SpringBoard"}).status, 0) << level;
    }
    const char* damaged[] = {
        R"({"profile": 5, "batteryLevel": 50})",
        R"({"batteryLevel": null, "profile": "ipad"})",
        R"({"powerRequests": [{"action": 7, "time": "soon"}]})",
        "not json at all",
    };
    for (const char* stored : damaged) {
        TestDevice device;
        ASSERT_EQ(runArdsim(device.root(), {"device"}).status, 0);
        fs::path state = device.root() / ".ardsim/device.json";
        writeFile(state, stored);
        CommandResult boot = runArdsim(device.root(), {"boot", "SpringBoard"});
        EXPECT_EQ(boot.status, 0) << stored << ": " << boot.err;
        EXPECT_NE(boot.err.find("warning: the device state is damaged"), std::string::npos) << stored;
        CommandResult show = runArdsim(device.root(), {"device"});
        EXPECT_EQ(show.status, 0) << stored;
        CommandResult after = runArdsim(device.root(), {"device"});
        EXPECT_EQ(after.err, "") << stored;
        std::ifstream in(state);
        json repaired = json::parse(in, nullptr, false);
        ASSERT_TRUE(repaired.is_object()) << stored;
        EXPECT_TRUE(repaired["profile"].is_string());
        EXPECT_TRUE(repaired["batteryLevel"].is_number());
    }
}

// Expressions nested past any real one are a syntax error, not a crash, and
// the console goes on to the next line.
TEST(HostileFiles, ExpressionsNestedTooDeeplyAreRefused) {
    TestDevice device;
    std::string deep;
    for (int i = 0; i < 30000; ++i) deep += "[";
    deep += "UIApplication";
    for (int i = 0; i < 30000; ++i) deep += " sharedApplication]";
    CommandResult console = runArdsim(device.root(), {"console", "SpringBoard"}, deep + "\n[@\"ok\" length]\n");
    EXPECT_LT(console.status, 128) << console.err.substr(0, 200);
    EXPECT_NE(console.err.find("nest deeper than 256"), std::string::npos) << console.err.substr(0, 200);
    EXPECT_EQ(console.out, "2\n");
}

}  // namespace
