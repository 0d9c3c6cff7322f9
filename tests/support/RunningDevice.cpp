/*
 * Starts ardsim as a child process with a pipe to its standard input and another from its standard
 * output, and talks to it in lines of JSON. Every request ends in sendLine(), which writes one
 * line and waits for the next line back, so requests and answers stay paired only while each line
 * sent holds one request. The gestures and queries are built on take(), which also records a test
 * failure when the device does not answer ok.
 */
#include "RunningDevice.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace testing_device {

using nlohmann::json;

RunningDevice::RunningDevice(const std::string& root, const std::vector<std::string>& runArguments) {
    signal(SIGPIPE, SIG_IGN);  // a device that ended leaves its input closed
    int in[2], out[2];
    if (pipe(in) || pipe(out)) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // The child must not keep its copy of in[1], or its standard input would never reach an
        // end.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::vector<std::string> words{ARD_ARDSIM, "--root", root, "--time", "2026-12-18T15:45:00", "run"};
        // The frames a test names go in its device root, unless it names a folder of its own.
        if (std::find(runArguments.begin(), runArguments.end(), "--output-dir") == runArguments.end())
            words.insert(words.end(), {"--output-dir", root});
        words.insert(words.end(), runArguments.begin(), runArguments.end());
        // These pointers lead into words, which must stay unchanged until execv.
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(ARD_ARDSIM, argv.data());
        // Reached only if execv failed. _exit skips the exit handlers inherited from the test
        // process.
        _exit(127);
    }
    // With out[1] still open here, a read would not see the end of output when the device ends.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
}

// A device serving a socket outlives its input: it is asked to quit (a
// device that ended already leaves the line unread).
RunningDevice::~RunningDevice() {
    // A device serving a socket too outlives its standard input: it is asked to end.
    signal(SIGPIPE, SIG_IGN);
    const char quit[] = "{\"request\": \"quit\"}\n";
    [[maybe_unused]] ssize_t written = write(to_, quit, sizeof quit - 1);
    close(to_);
    close(from_);
    int status = 0;
    // Waits without a time limit until the device has ended, and reaps it.
    waitpid(pid_, &status, 0);
}

// Gives null when the device is gone or silent, and a discarded value when the answer is not JSON;
// take() counts both as failures.
json RunningDevice::sendLine(const std::string& line) {
    std::string text = line + "\n";
    if (write(to_, text.data(), text.size()) != ssize_t(text.size())) return json();
    for (;;) {
        // One read may bring part of a line or several; what follows the first newline stays for
        // the next call.
        size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string answer = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return json::parse(answer, nullptr, false);
        }
        pollfd p{from_, POLLIN, 0};
        // The minute applies to each wait for more bytes, not to the whole answer.
        if (poll(&p, 1, 60000) <= 0) return json();
        char chunk[65536];
        ssize_t n = read(from_, chunk, sizeof chunk);
        if (n <= 0) return json();
        buffer_.append(chunk, size_t(n));
    }
}

json RunningDevice::take(const json& request) {
    json answer = this->request(request);
    // is_object() has to come first, because value() throws on anything else. EXPECT lets the test
    // go on after a failure.
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << request.dump() << " → " << answer.dump();
    return answer;
}

std::vector<json> RunningDevice::elements(const std::string& device) {
    json request{{"request", "describe"}};
    if (!device.empty()) request["device"] = device;
    return take(request)["elements"];
}

json RunningDevice::element(const std::string& label, const std::string& device) {
    std::vector<json> all = elements(device);
    // Searched from the end, so of two elements with the same label the one described later wins.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)["label"] == label) return *it;
    return json();
}

bool RunningDevice::shows(const std::string& label) {
    for (const json& e : elements())
        if (e["label"] == label) return true;
    return false;
}

void RunningDevice::unlock() { take({{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}}); }

void RunningDevice::scrollToAndTap(const std::string& row) {
    // Looks before each swipe and makes at most six; the tap is sent even if the row has not shown
    // by then.
    for (int i = 0; i < 6 && !shows(row); ++i) take({{"request", "swipe"}, {"x1", 200}, {"y1", 700}, {"x2", 200}, {"y2", 300}});
    tap(row);
}

void RunningDevice::openPane() {
    unlock();
    tap("Settings");
    scrollToAndTap("Ardent");
}

std::vector<json> eventsNamed(const json& answer, const std::string& name) {
    std::vector<json> found;
    if (answer.contains("events"))
        for (const json& e : answer["events"])
            if (e["event"] == name) found.push_back(e);
    return found;
}

}  // namespace testing_device
