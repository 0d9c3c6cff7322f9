// Sessions kept by `ardsim run --record` and played again by `ardsim
// replay`: a session replays frame for frame on a device made the same way,
// one setting changed stops it at the first frame that differs, and a file
// that is no session is refused in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Command.h"
#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The icon layout on; the columns as given (the platform's when 0).
void layoutSettings(const TestDevice& device, long columns) {
    std::vector<std::pair<std::string, TestDevice::Value>> values{{"kARDEnabled", boolean(true)}, {"kARDIconLayout", boolean(true)}};
    if (columns) values.push_back({"kARDIconColumns", integer(columns)});
    device.writeSettings(values);
}

// Requests of every kind, screenshots and a recording among them, a refusal
// and a line that is no JSON: 29, and the quit the running device ends with.
std::vector<std::string> sessionLines(const std::string& shot, const std::string& movie) {
    std::vector<json> requests = {
        {{"request", "screenshot"}},
        {{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}},
        {{"request", "screenshot"}},
        {{"request", "describe"}},
        {{"request", "tap"}, {"label", "Mail"}},
        {{"request", "state"}},
        {{"request", "screenshot"}, {"file", shot}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}},
        {{"request", "tap"}, {"label", "Utilities"}},
        {{"request", "screenshot"}},
        {{"request", "tap"}, {"x", 20}, {"y", 60}},
        {{"request", "recording"}, {"action", "start"}, {"file", movie}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "tap"}, {"label", "Mail"}, {"duration", 0.8}},
        {{"request", "screenshot"}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "device"}, {"batteryLevel", 35}, {"batteryState", "Charging"}},
        {{"request", "advance"}, {"seconds", 2}},
        {{"request", "clock"}, {"realTime", true}},
        {{"request", "screenshot"}},
        {{"request", "clock"}, {"realTime", false}},
        {{"request", "tap"}, {"label", "Nothing Is Called This"}},
        {{"request", "button"}, {"button", "side"}},
        {{"request", "screenshot"}},
        {{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}},
        {{"request", "tap"}, {"label", "Safari"}},
        {{"request", "recording"}, {"action", "stop"}},
    };
    std::vector<std::string> lines;
    for (const json& r : requests) lines.push_back(r.dump());
    lines.push_back("no JSON at all");
    return lines;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Session, ARecordedSessionReplaysFrameForFrameAndAChangedSettingStopsAtTheFirstDifferentFrame) {
    TestDevice recorded;
    layoutSettings(recorded, 0);
    fs::path file = recorded.root() / "session.jsonl", shot = recorded.root() / "shot.png", movie = recorded.root() / "movie.png";
    std::vector<std::string> lines = sessionLines(shot.string(), movie.string());
    ASSERT_EQ(lines.size(), 29u);
    // Booted hours before the session, as a device in use is; the devices it
    // replays on boot as it starts, and count their uptime from its boot.
    ASSERT_EQ(runArdsim(recorded.root().string(), {"--time", "2026-12-18T09:00:00", "packages"}).status, 0);
    {
        RunningDevice d(recorded.root().string(), {"--record", file.string()});
        for (const std::string& line : lines) ASSERT_TRUE(d.sendLine(line).is_object()) << line;
    }
    std::istringstream kept(readFile(file));
    std::vector<json> keptLines;
    for (std::string line; std::getline(kept, line);) keptLines.push_back(json::parse(line));
    ASSERT_EQ(keptLines.size(), 31u) << readFile(file);
    EXPECT_EQ(keptLines[0]["session"], "ardsim");
    EXPECT_TRUE(keptLines[1]["frame"].is_string());
    EXPECT_FALSE(keptLines[1]["answer"].contains("png")) << "the frame's digest stands for it";
    EXPECT_EQ(keptLines[29]["line"], "no JSON at all");
    EXPECT_EQ(keptLines[30]["request"]["request"], "quit");
    std::string shotBefore = readFile(shot), movieBefore = readFile(movie);
    ASSERT_FALSE(movieBefore.empty());

    TestDevice same;
    layoutSettings(same, 0);
    CommandResult replayed = runArdsim(same.root().string(), {"replay", file.string()});
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(replayed.out, "all 30 requests matched\n");
    EXPECT_EQ(readFile(shot), shotBefore) << "a replay writes none of the session's files";
    EXPECT_EQ(readFile(movie), movieBefore);

    // Five columns show on the home screen: the lock screen and the unlock
    // answer as recorded, the home screen's frame not.
    TestDevice changed;
    layoutSettings(changed, 5);
    CommandResult stopped = runArdsim(changed.root().string(), {"replay", file.string()});
    EXPECT_EQ(stopped.status, 1) << stopped.out << stopped.err;
    EXPECT_EQ(stopped.out.rfind("request 3 of 30 (line 4, {\"request\":\"screenshot\"}): the frame differs: recorded fnv1a64:", 0), 0u)
        << stopped.out;
    EXPECT_EQ(std::count(stopped.out.begin(), stopped.out.end(), '\n'), 1);
}

// A record file is outside input: each kind of damage is refused in one
// line with status 2, before any device starts.
TEST(Session, AFileThatIsNoSessionIsRefusedInOneLine) {
    TestDevice device;
    const std::string header = R"({"session":"ardsim","version":1,"time":1797608700,"locale":"en_US","profile":"iphone","compare":false})";
    const std::string step = R"({"time":1797608700,"request":{"request":"state"},"answer":{"ok":true}})";
    const struct {
        const char* name;
        std::string content;
        const char* says;
    } cases[] = {
        {"empty", "", "line 1: the file is empty"},
        {"not a header", step + "\n", "line 1: it does not begin with a session's header"},
        {"a header of other kinds", R"({"session":{},"version":"1","time":1,"locale":"en_US","profile":"iphone","compare":false})",
         "line 1: it does not begin with a session's header"},
        {"a version as text", R"({"session":"ardsim","version":"1","time":1,"locale":"en_US","profile":"iphone","compare":false})", "version"},
        {"another version", R"({"session":"ardsim","version":2,"time":1,"locale":"en_US","profile":"iphone","compare":false})", "version"},
        {"an unknown profile", R"({"session":"ardsim","version":1,"time":1,"locale":"en_US","profile":"toaster","compare":false})", "profile"},
        {"a locale of paths", R"({"session":"ardsim","version":1,"time":1,"locale":"../x","profile":"iphone","compare":false})", "locale"},
        {"a time past any clock", R"({"session":"ardsim","version":1,"time":1e300,"locale":"en_US","profile":"iphone","compare":false})", "time"},
        {"a boot time as text", R"({"session":"ardsim","version":1,"time":1,"bootTime":"1","locale":"en_US","profile":"iphone","compare":false})",
         "its boot time is not a time"},
        {"a step with no answer", header + "\n" + R"({"time":1797608700,"request":{"request":"state"}})", "line 2: its answer"},
        {"a step with a request and a line", header + "\n" + R"({"time":1,"request":{},"line":"x","answer":{}})", "line 2: it holds neither"},
        {"no JSON", header + "\n" + step + "\n{\"time\":", "line 3: not JSON"},
        {"nested past 64", header + "\n" + std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64"},
        {"a line past 4 MiB", header + "\n" + std::string(5 << 20, ' '), "line 2: the line is longer than 4 MiB"},
    };
    for (const auto& c : cases) {
        fs::path file = device.root() / "bad.jsonl";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        CommandResult result = runArdsim(device.root().string(), {"replay", file.string()});
        EXPECT_EQ(result.status, 2) << c.name;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.name << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.name << ": " << result.err;
    }
    for (const fs::path& notAFile : {device.root(), device.root() / "missing.jsonl"}) {
        CommandResult result = runArdsim(device.root().string(), {"replay", notAFile.string()});
        EXPECT_EQ(result.status, 2) << notAFile;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    CommandResult unwritable = runArdsim(device.root().string(), {"run", "--record", (device.root() / "no/such/folder/s.jsonl").string()});
    EXPECT_EQ(unwritable.status, 2) << unwritable.err;

    // Requests of every wrong kind are kept as they came, and played back as they were.
    fs::path kept = device.root() / "odd.jsonl";
    CommandResult recorded = runArdsim(device.root().string(), {"run", "--record", kept.string()},
                                       "{\"request\": 5}\n{\"request\": \"screenshot\", \"file\": 7}\n{\"request\": \"recording\"}\n");
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    CommandResult replayed = runArdsim(device.root().string(), {"replay", kept.string()});
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(replayed.out, "all 3 requests matched\n");
}

}  // namespace
