// A child of the studio spoken to over its channel (see ChildChannel.h).
#include "ChildChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "Channel.h"

namespace studio {

namespace {

using sim::writeAll;

using nlohmann::json;

// Each wait gets the full minute, not the answer as a whole: a long answer may take more, so long
// as bytes keep coming.
constexpr int kAnswerTimeoutMs = 60000;
constexpr size_t kLongestAnswer = 64 << 20;  // a base64 frame of two 3x screens fits many times over

json failure(const std::string& message) { return {{"ok", false}, {"error", message}}; }

}  // namespace

ChildChannel::~ChildChannel() {
    std::lock_guard<std::mutex> one(channel_);
    stop();
}

bool ChildChannel::start() {
    Spawned child = start_();
    if (child.pid < 0) return false;
    pid_ = child.pid;
    requests_ = child.stdinFd;
    answers_ = child.stdoutFd;
    // Bytes left by an ended child would otherwise be read as this one's first answer.
    pending_.clear();
    return true;
}

// Called with channel_ held. With a child running it returns only once that child has exited,
// since waitpid has no time limit.
void ChildChannel::stop() {
    if (pid_ < 0) return;
    writeAll(requests_, "{\"request\":\"quit\"}\n");
    close(requests_);
    close(answers_);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::optional<std::string> ChildChannel::readLine() {
    char buffer[1 << 16];
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (pending_.size() > kLongestAnswer) return std::nullopt;
        pollfd fd{answers_, POLLIN, 0};
        int ready = poll(&fd, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        ssize_t n = read(answers_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, size_t(n));
    }
}

json ChildChannel::ask(const json& request) {
    std::lock_guard<std::mutex> one(channel_);
    if (pid_ < 0 && !start()) return failure(what_ + " cannot be started");
    std::optional<std::string> line;
    if (writeAll(requests_, request.dump() + "\n")) line = readLine();
    // A failed write, a timeout, a closed pipe and text that is not JSON all end as something
    // other than an object: no line gives null, and parse, told not to throw, gives a discarded
    // value.
    json answer = line ? json::parse(*line, nullptr, false) : json();
    if (!answer.is_object()) {
        // A child that stopped answering is ended; the next request starts a new one.
        kill(pid_, SIGKILL);
        // The kill comes first because stop waits for the child's exit, and a hung child might
        // never act on the quit request.
        stop();
        return failure(what_ + " stopped answering");
    }
    return answer;
}

void ChildChannel::restart() {
    std::lock_guard<std::mutex> one(channel_);
    stop();
}

}  // namespace studio
