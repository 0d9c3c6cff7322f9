/*
 * Keeps a device's requests and answers as JSON lines and reads them back under strict checks.
 * SessionRecorder::open writes the header line, then each note appends one step, its answer
 * trimmed by keptAnswer and its frame reduced to a digest by frameDigest. Going the other way,
 * readSession takes bounded text from nextLine, parses it, has readHeader or readStep check its
 * shape and hands the step to the caller's function. A refusal travels up as a reason string, to
 * which readSession adds the line number; nullopt means nothing was refused.
 */
#include "Session.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "Device.h"
#include "JsonLine.h"

namespace sim {

using nlohmann::json;

namespace {

constexpr size_t kLongestLine = 4 << 20;
constexpr size_t kMostSteps = 100000;
constexpr double kLatestTime = 1e10;  // seconds since 1970: past the year 2286

// The next line, at most kLongestLine bytes of it; false at the end.
bool nextLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    for (int c = buffer->sbumpc();; c = buffer->sbumpc()) {
        // A last line without a newline still counts, while a file that ends in a newline gives no
        // extra empty line.
        if (c == std::char_traits<char>::eof()) return !line.empty() || tooLong;
        if (c == '\n') return true;
        // Bytes past the limit are dropped but still read up to the newline, so memory stays
        // bounded and the next call starts on a fresh line. A line of exactly 4,194,304 bytes
        // passes.
        if (line.size() < kLongestLine) line.push_back(char(c));
        else tooLong = true;
    }
}

bool isTime(const json& j) {
    return j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() >= 0 && j.get<double>() < kLatestTime;
}

bool isLocale(const json& j) {
    if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>().size() > 32) return false;
    return j.get<std::string>().find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
}

// The field's value when it is of the kind asked (a wrongly kinded field reads as none).
bool holds(const json& j, const char* key, const json& value) { return j.contains(key) && j[key] == value; }

std::optional<std::string> readHeader(const json& j, SessionHeader& header) {
    // The object check comes first because value() throws on anything else. Below, a missing field
    // reads as null and so fails the same test as a wrongly kinded one.
    if (!j.is_object() || !holds(j, "session", "ardsim")) return "it does not begin with a session's header";
    if (!holds(j, "version", 1)) return "its version is not 1";
    if (!isTime(j.value("time", json()))) return "its start time is not a time";
    if (!isLocale(j.value("locale", json()))) return "its locale is not a locale's name";
    if (!j.value("profile", json()).is_string() || !device::screenForProfile(j["profile"].get<std::string>())) return "its profile is not a device";
    if (!j.value("compare", json()).is_boolean()) return "its 'compare' is not true or false";
    if (j.contains("bootTime") && !isTime(j["bootTime"])) return "its boot time is not a time";
    // Filled only once every check has passed, so a refused header leaves the caller's as it was.
    // The assignment also clears any earlier bootTime, which is why that is set afterwards.
    header = {j["time"].get<double>(), j["locale"].get<std::string>(), j["profile"].get<std::string>(), j["compare"].get<bool>()};
    if (j.contains("bootTime")) header.bootTime = j["bootTime"].get<double>();
    return std::nullopt;
}

std::optional<std::string> readStep(const json& j, SessionStep& step) {
    if (!j.is_object()) return "a request's line is not an object";
    if (!isTime(j.value("time", json()))) return "its time is not a time";
    // Exactly one of the two must be there: equal flags mean both or neither.
    bool request = j.contains("request"), line = j.contains("line");
    if (request == line) return "it holds neither a request nor a line, or both";
    if (request && !j["request"].is_object()) return "its request is not an object";
    if (line && !j["line"].is_string()) return "its line is not text";
    if (!j.value("answer", json()).is_object()) return "its answer is not an object";
    // A digest made here has 24 characters, 8 for "fnv1a64:" and 16 hex digits, so 64 leaves room
    // while still bounding outside input.
    if (j.contains("frame") && (!j["frame"].is_string() || j["frame"].get<std::string>().size() > 64))
        return "its frame is not a digest";
    step.time = j["time"];
    // A request is serialised again from its parsed form, so its spacing and key order may differ
    // from the text first sent; a kept "line" comes back as its own text.
    step.line = request ? j["request"].dump() : j["line"].get<std::string>();
    step.answer = j["answer"];
    step.frame = j.value("frame", "");
    return std::nullopt;
}

// FNV-1a over 64 bits: enough to tell two frames apart, not to keep a secret.
std::string digest(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    char text[32];
    std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
    return text;
}

// A request answered with the file it wrote, which no replay writes where the recording did.
bool answersAFile(const json& request) {
    if (!request.is_object()) return false;
    return holds(request, "request", "recording") || (holds(request, "request", "screenshot") && request.contains("file"));
}

}  // namespace

std::optional<std::string> readSession(std::istream& in, SessionHeader& header,
                                       const std::function<bool(const SessionStep&)>& step) {
    std::string line;
    bool tooLong = false;
    auto at = [](size_t n, const std::string& why) { return "line " + std::to_string(n) + ": " + why; };
    if (!nextLine(in, line, tooLong)) return at(1, "the file is empty");
    if (tooLong) return at(1, "the line is longer than 4 MiB");
    json first = parseJsonLine(line);
    if (first.is_discarded()) return at(1, "not JSON, or nested deeper than 64");
    if (auto refused = readHeader(first, header)) return at(1, *refused);
    size_t number = 1, steps = 0;
    while (nextLine(in, line, tooLong)) {
        ++number;
        if (tooLong) return at(number, "the line is longer than 4 MiB");
        // Blank lines are skipped and do not count as steps, but they do count in the line number,
        // so a reason points at the right place in the file.
        if (line.empty()) continue;
        if (++steps > kMostSteps) return at(number, "a session holds at most 100000 requests");
        json j = parseJsonLine(line);
        if (j.is_discarded()) return at(number, "not JSON, or nested deeper than 64");
        SessionStep s;
        s.lineNumber = number;
        if (auto refused = readStep(j, s)) return at(number, *refused);
        // A caller that stops early gets nullopt too, just as at the end of the file. Steps before
        // a bad line have already been handed over by the time the reason is returned.
        if (!step(s)) break;
    }
    return std::nullopt;
}

json keptAnswer(const json& request, json answer) {
    answer.erase("png");
    if (answersAFile(request)) answer.erase("file");
    if (answer.contains("processes") && answer["processes"].is_array())
        for (json& process : answer["processes"])
            if (process.is_object()) process.erase("pid");
    return answer;
}

std::string frameDigest(const json& request, const json& answer) {
    // The digest covers the field's text as it stands, with no decoding.
    if (answer.contains("png") && answer["png"].is_string()) return digest(answer["png"].get<std::string>());
    if (!answersAFile(request) || !holds(request, "request", "screenshot") || !answer.contains("file") || !answer["file"].is_string())
        return "";
    // Reads the screenshot back from disk, so this must run while the file still holds that frame.
    // A file that cannot be opened gives "", the same as no frame.
    std::ifstream file(answer["file"].get<std::string>(), std::ios::binary);
    return file ? digest(std::string(std::istreambuf_iterator<char>(file), {})) : "";
}

std::optional<SessionRecorder> SessionRecorder::open(const std::string& path, const SessionHeader& header, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        why = "cannot write " + path;
        return std::nullopt;
    }
    // From here the recorder owns the file and closes it when destroyed. Opening with "w" has
    // already emptied any earlier session at that path.
    SessionRecorder recorder(file);
    json first{{"session", "ardsim"}, {"version", 1}, {"time", header.time}, {"locale", header.locale},
               {"profile", header.profile}, {"compare", header.compare}};
    if (header.bootTime) first["bootTime"] = *header.bootTime;
    std::fputs((first.dump() + "\n").c_str(), file);
    std::fflush(file);
    return recorder;
}

void SessionRecorder::note(const std::string& line, double time, const std::string& answerLine) {
    json request = parseJsonLine(line), answer = json::parse(answerLine, nullptr, false);
    json step{{"time", time}};
    if (request.is_object()) step["request"] = request;
    else step["line"] = line;
    // Needs the full answer: keptAnswer drops the very "png" and "file" fields that the digest is
    // made from.
    std::string frame = frameDigest(request, answer);
    step["answer"] = keptAnswer(request, answer);
    if (!frame.empty()) step["frame"] = frame;
    // A kept line may hold bytes that are not UTF-8, on which a plain dump() throws; the replace
    // handler writes a replacement character instead.
    std::fputs((step.dump(-1, ' ', false, json::error_handler_t::replace) + "\n").c_str(), file_.get());
    std::fflush(file_.get());
}

}  // namespace sim
