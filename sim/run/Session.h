// A session of a running device kept in a file (`ardsim run --record
// FILE.jsonl`) to be played again (`ardsim replay FILE.jsonl`). One JSON
// object a line: first how the device was made,
//
//   {"session": "ardsim", "version": 1, "time": 1797608700, "bootTime": 1797600000, "locale": "en_US",
//    "profile": "iphone", "compare": false}
//
// (a session kept before boot times were kept has none: its replay keeps the
// replaying device's own)
// then every request in the order the device answered it, with the device
// clock when it was taken, the answer, and the digest of the frame it
// answered (a screenshot's PNG, left out of the kept answer):
//
//   {"time": 1797608700.3, "request": {"request": "screenshot"}, "answer": {"ok": true, "time": 1797608700.3}, "frame": "fnv1a64:…"}
//
// A line that was no JSON object is kept as the text it was ("line").
#pragma once

#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sim {

struct SessionHeader {
    double time = 0;  // the device clock when it started
    std::string locale, profile;
    bool compare = false;
    std::optional<double> bootTime;  // when the device last booted, which its uptime counts from
};

struct SessionStep {
    size_t lineNumber = 0;
    double time = 0;
    std::string line;     // as the channel takes it
    nlohmann::json answer;  // as kept: see keptAnswer
    std::string frame;      // the digest of the frame answered, or ""
};

// Reads a session: its header, then each step in order to `step`, until it
// answers false. The file
// is outside input: a line longer than 4 MiB, nested deeper than 64, of
// another shape, or more than 100,000 steps, and the reading stops with a
// one-line reason naming the line.
std::optional<std::string> readSession(std::istream& in, SessionHeader& header,
                                       const std::function<bool(const SessionStep&)>& step);

// The answer as a session keeps it and a replay holds to it: without the
// frame's PNG and the file a screenshot or a recording was written to (the
// frame's digest stands for them), and without each process's pid, which
// no two runs share.
nlohmann::json keptAnswer(const nlohmann::json& request, nlohmann::json answer);

// The digest of the frame an answer gives: of its PNG, or of the file the
// screenshot went to; "" for an answer that gives no frame.
std::string frameDigest(const nlohmann::json& request, const nlohmann::json& answer);

// Writes a session as the device answers: each line flushed as it is written.
class SessionRecorder {
public:
    // Empty when the file cannot be written; `why` says so.
    static std::optional<SessionRecorder> open(const std::string& path, const SessionHeader& header, std::string& why);

    void note(const std::string& line, double time, const std::string& answerLine);

private:
    explicit SessionRecorder(std::FILE* file) : file_(file, &std::fclose) {}
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

}  // namespace sim
