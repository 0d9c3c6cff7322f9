#include "Replay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "JsonLine.h"
#include "Session.h"

namespace sim {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Files a replayed request writes go to a folder of the replay's own, never
// over the files the recorded session wrote.
class ReplayFolder {
public:
    ReplayFolder() {
        std::string pattern = (fs::temp_directory_path() / "ardsim-replay-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ReplayFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string line(const std::string& recorded) const {
        json request = parseJsonLine(recorded);
        if (!request.is_object() || !request.contains("file") || !request["file"].is_string() || path_.empty()) return recorded;
        request["file"] = (fs::path(path_) / "written").string();
        return request.dump();
    }

private:
    std::string path_;
};

std::string brief(const json& value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() > 200 ? text.substr(0, 200) + "…" : text;
}

// Where two answers first part, in words; "" when they are the same.
std::string firstDifference(const json& recorded, const json& replayed) {
    json patch = json::diff(recorded, replayed);
    if (patch.empty()) return "";
    const json& change = patch[0];
    json::json_pointer at(change["path"].get<std::string>());
    std::string where = change["path"].get<std::string>().empty() ? "the answer" : "the answer at " + at.to_string();
    json was = recorded.contains(at) ? recorded.at(at) : json("(nothing)");
    json is = replayed.contains(at) ? replayed.at(at) : json("(nothing)");
    return where + " differs: recorded " + brief(was) + ", replayed " + brief(is);
}

// A step's request as it reads.
std::string shown(const std::string& line) {
    json request = parseJsonLine(line);
    return brief(request.is_discarded() ? json(line) : request);
}

bool isRegularFile(const std::string& path) {
    struct stat s{};
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

}  // namespace

std::optional<SessionHeader> sessionHeader(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!isRegularFile(path) || !in) {
        why = "cannot read " + path + " as a session";
        return std::nullopt;
    }
    SessionHeader header;
    if (auto refused = readSession(in, header, [](const SessionStep&) { return true; })) {
        why = path + ": " + *refused;
        return std::nullopt;
    }
    return header;
}

int replaySession(const std::string& path, RunOptions options) {
    std::ifstream in(path, std::ios::binary);
    SessionHeader header;
    size_t steps = 0;
    std::optional<std::string> refused = isRegularFile(path) && in ? readSession(in, header, [&](const SessionStep&) { return ++steps, true; })
                                                                   : "cannot read it as a session";
    if (refused) {
        std::fprintf(stderr, "ardsim: %s: %s\n", path.c_str(), refused->c_str());
        return 2;
    }
    options.base.device = {header.time, header.locale, header.profile};
    options.compare = header.compare;
    options.recordedClock = true;
    options.recordPath.clear();
    options.socketPath.clear();

    ReplayFolder folder;
    options.outputDir = folder.path();  // where the replayed files go, and nowhere else
    std::optional<DeviceSession> device;
    try {
        device.emplace(options);
    } catch (const std::exception& failed) {
        std::fprintf(stderr, "ardsim: the device did not start: %s\n", failed.what());
        return 1;
    }
    size_t played = 0;
    std::string difference;
    in.clear();
    in.seekg(0);
    readSession(in, header, [&](const SessionStep& step) {
        ++played;
        device->advanceTo(step.time);
        std::string line = folder.line(step.line);
        json answer = json::parse(device->answer(line), nullptr, false);
        json request = parseJsonLine(line);
        difference = firstDifference(step.answer, keptAnswer(request, answer));
        std::string frame = frameDigest(request, answer);
        if (difference.empty() && frame != step.frame)
            difference = "the frame differs: recorded " + (step.frame.empty() ? "none" : step.frame) + ", replayed " +
                         (frame.empty() ? "none" : frame);
        if (!difference.empty())
            std::printf("request %zu of %zu (line %zu, %s): %s\n", played, steps, step.lineNumber, shown(step.line).c_str(),
                        difference.c_str());
        return difference.empty();
    });
    if (!difference.empty()) return 1;
    std::printf("all %zu requests matched\n", steps);
    return 0;
}

}  // namespace sim
