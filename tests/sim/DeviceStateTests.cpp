// The device's state against far-off times, bytes on the command line that
// are not text, and device commands started together: every time shown has
// been checked, a refused command changes nothing, and no fact one command
// sets is lost to another.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

#include "Command.h"
#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* kDomain = "com.quillworks.ardent4.prefs";

fs::path statePath(const TestDevice& device) { return device.root() / ".ardsim/device.json"; }

json storedState(const TestDevice& device) {
    std::ifstream in(statePath(device));
    return json::parse(in, nullptr, false);
}

void store(const TestDevice& device, const json& changes) {
    json state = storedState(device);
    state.update(changes);
    std::ofstream(statePath(device)) << state.dump();
}

size_t lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// The line `ardsim device` shows for a heading.
std::string shown(const std::string& out, const std::string& heading) {
    size_t at = out.find(heading);
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

// ---- far-off times ----------------------------------------------------------------------------

// A stored time the device cannot show reads as unknown, whatever reads it;
// one given on the command line is refused.
TEST(FarOffTimes, ReadAsUnknownAndAreNeverFormattedUnchecked) {
    struct Case {
        const char* name;
        json stored;
        std::string heading, line;  // what `ardsim device` shows for it
    };
    const Case cases[] = {
        {"a boot time of 1e17", {{"bootTime", 1e17}}, "booted", "booted       not yet"},
        {"a power request at 1e300", {{"powerRequests", {{{"action", "respring"}, {"time", 1e300}}}}}, "  unknown", "  unknown  respring"},
        {"a power request at -1e300", {{"powerRequests", {{{"action", "reboot"}, {"time", -1e300}}}}}, "  unknown", "  unknown  reboot"},
        {"a clock fixed at 1e300", {{"fixedTime", 1e300}}, "booted", "booted       20"},
        {"a boot time in the year 10000", {{"bootTime", 253402300800.0}}, "booted", "booted       not yet"},
    };
    for (const Case& c : cases) {
        TestDevice device;
        ASSERT_EQ(runArdsim(device.root(), {"device"}).status, 0);
        store(device, c.stored);
        CommandResult show = runArdsim(device.root(), {"device"});
        ASSERT_EQ(show.status, 0) << c.name << ": " << show.err;
        EXPECT_EQ(shown(show.out, c.heading).substr(0, c.line.size()), c.line) << c.name << "\n" << show.out;
        EXPECT_NE(show.err.find("damaged"), std::string::npos) << c.name;
        CommandResult boot = runArdsim(device.root(), {"boot", "SpringBoard"});
        EXPECT_EQ(boot.status, 0) << c.name << ": " << boot.err;
    }
    TestDevice device;
    for (const char* time : {"99999-01-01T00:00", "-5-01-01T00:00"}) {
        CommandResult refused = runArdsim(device.root(), {"--time", time, "device"});
        EXPECT_EQ(refused.status, 2) << time;
        EXPECT_EQ(lines(refused.err), 1u) << refused.err;
    }
    CommandResult date = runArdsim(device.root(), {"eval", "SpringBoard", "[NSDate dateWithTimeIntervalSince1970:1e300]",
                                                   "[NSDate dateWithTimeIntervalSince1970:0]"});
    EXPECT_EQ(date.status, 0) << date.err;
    EXPECT_EQ(date.out, "(a date the device cannot show)\n1970-01-01 00:00:00 +0000\n");
}

// ---- bytes that are not text ---------------------------------------------------------------------

// A word of the command line that is not UTF-8 is refused in one line with
// status 2 before anything is touched; text that is UTF-8 goes through whole.
TEST(CommandLineBytes, WordsThatAreNotUtf8AreRefusedAndChangeNothing) {
    TestDevice device;
    ASSERT_EQ(runArdsim(device.root(), {"defaults", "write", kDomain, "kARDDockIcons", "-int", "5"}).status, 0);
    ASSERT_EQ(runArdsim(device.root(), {"device"}).status, 0);
    auto before = snapshot(device.root());
    const std::vector<std::string> refused[] = {
        {"device", "carrier", "x\xff"},
        {"device", "weather", "x\xff"},
        {"defaults", "write", kDomain, "kARDTimeFormat", "-string", "a\xff\xfe" "b"},
        {"defaults", "write", kDomain, "kARD\xff", "-int", "1"},
        {"device", "carrier", "\xc0\xaf"},       // "/" spelt long
        {"device", "weather", "\xed\xa0\x80"},  // half of a surrogate pair
        {"device", "timezone", "Europe/Ber\xe9n"},
    };
    for (const auto& words : refused) {
        CommandResult r = runArdsim(device.root(), words);
        EXPECT_EQ(r.status, 2) << words.back();
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("not UTF-8"), std::string::npos) << r.err;
    }
    EXPECT_EQ(snapshot(device.root()), before);
    fs::path otherRoot = device.root().parent_path() / (device.root().filename().string() + "-\xff");
    EXPECT_EQ(runArdsim(otherRoot.string(), {"device"}).status, 2);
    EXPECT_FALSE(fs::exists(otherRoot));

    ASSERT_EQ(runArdsim(device.root(), {"device", "carrier", "Caf\xc3\xa9 \xe2\x98\x95"}).status, 0);
    EXPECT_EQ(storedState(device)["statusBar"]["serviceName"], "Caf\u00e9 \u2615");
}

// A command that says it failed has changed nothing: the state it could not
// write stays as it was, and says so.
TEST(CommandLineBytes, AFactThatCannotBeKeptIsReportedAndChangesNothing) {
    TestDevice device;
    ASSERT_EQ(runArdsim(device.root(), {"device"}).status, 0);
    fs::remove(statePath(device));
    fs::create_directories(statePath(device) / "in-the-way");
    auto before = snapshot(device.root());
    for (const std::vector<std::string>& words : {std::vector<std::string>{"device", "carrier", "Elsewhere"},
                                                  std::vector<std::string>{"device", "battery", "20", "Charging"}}) {
        CommandResult r = runArdsim(device.root(), words);
        EXPECT_EQ(r.status, 1) << words[1];
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("nothing changed"), std::string::npos) << r.err;
    }
    EXPECT_EQ(snapshot(device.root()), before);
}

// ---- commands at once ----------------------------------------------------------------------------

void runTogether(const TestDevice& device, const std::vector<std::vector<std::string>>& commands) {
    std::vector<CommandResult> results(commands.size());
    std::vector<std::thread> running;
    for (size_t i = 0; i < commands.size(); ++i)
        running.emplace_back([&, i] { results[i] = runArdsim(device.root(), commands[i]); });
    for (std::thread& t : running) t.join();
    for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(results[i].status, 0) << commands[i][1] << ": " << results[i].err;
}

// Each command changes its fact over the state as stored when it writes, so
// none undoes another's, round after round.
TEST(CommandsAtOnce, NoFactIsLost) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> commands;
        std::function<void(const json&)> check;
    };
    const Case cases[] = {
        {"battery, carrier, time zone and weather",
         {{"device", "battery", "42", "Charging"}, {"device", "carrier", "Faraway"}, {"device", "timezone", "Asia/Tokyo"},
          {"device", "weather", "7\u00b0C"}},
         [](const json& s) {
             EXPECT_EQ(s["batteryLevel"], 42);
             EXPECT_EQ(s["statusBar"]["serviceName"], "Faraway");
             EXPECT_EQ(s["timeZone"], "Asia/Tokyo");
             EXPECT_EQ(s["weather"], "7\u00b0C");
         }},
        {"two indicators, the locale and the profile",
         {{"device", "indicator", "wifi", "off"}, {"device", "indicator", "vpn", "on"}, {"device", "locale", "de_DE"},
          {"device", "profile", "ipad"}},
         [](const json& s) {
             EXPECT_EQ(s["statusBar"]["wifi"], false);
             EXPECT_EQ(s["statusBar"]["vpn"], true);
             EXPECT_EQ(s["locale"], "de_DE");
             EXPECT_EQ(s["profile"], "ipad");
         }},
        {"one fact from four commands: one of them holds, whole, beside the facts they leave alone",
         {{"device", "carrier", "North"}, {"device", "carrier", "South"}, {"device", "carrier", "East"},
          {"device", "carrier", "West"}},
         [](const json& s) {
             std::string kept = s["statusBar"].value("serviceName", "");
             EXPECT_TRUE(kept == "North" || kept == "South" || kept == "East" || kept == "West") << kept;
             EXPECT_EQ(s["statusBar"]["wifi"], true);
         }},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 5; ++round) {
            TestDevice device;
            ASSERT_EQ(runArdsim(device.root(), {"device"}).status, 0);
            runTogether(device, c.commands);
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            c.check(storedState(device));
        }
}

// A running device that keeps a fact it was given keeps the fact a command
// set meanwhile too.
TEST(CommandsAtOnce, ARunningDeviceKeepsWhatACommandSetMeanwhile) {
    TestDevice device;
    RunningDevice d(device.root().string());
    d.state();
    ASSERT_EQ(runArdsim(device.root(), {"device", "carrier", "Meanwhile"}).status, 0);
    d.take({{"request", "device"}, {"batteryLevel", 33}});
    json stored = storedState(device);
    EXPECT_EQ(stored["batteryLevel"], 33);
    EXPECT_EQ(stored["statusBar"]["serviceName"], "Meanwhile");
}

}  // namespace
