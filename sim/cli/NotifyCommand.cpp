// `ardsim notify` (see NotifyCommand.h): reads the payload file, then asks
// the running device over its socket, as any client of the channel does.
#include "NotifyCommand.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Notify.h"

namespace sim {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kAnswerTimeoutMs = 30000;

int refuse(int status, const std::string& message) {
    std::fprintf(stderr, "ardsim: %s\n", message.c_str());
    return status;
}

// The file's bytes, no more than one past what a payload may hold; nothing
// when it is not a regular file.
std::optional<std::string> payloadBytes(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(kLongestPayload + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// One request on the socket and its answer; nothing when no device answers there.
std::optional<json> ask(const std::string& socketPath, const json& request) {
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::optional<json> answer;
    std::string line = request.dump() + "\n", read;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size())) {
        for (pollfd p{fd, POLLIN, 0}; read.find('\n') == std::string::npos && poll(&p, 1, kAnswerTimeoutMs) > 0;) {
            char chunk[4096];
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            read.append(chunk, size_t(n));
        }
        if (read.find('\n') != std::string::npos) answer = json::parse(read.substr(0, read.find('\n')), nullptr, false);
    }
    close(fd);
    return answer;
}

}  // namespace

int runNotifyCommand(const std::string& bundleIdentifier, const std::string& payloadFile, const std::string& socketPath) {
    std::optional<std::string> bytes = payloadBytes(payloadFile);
    if (!bytes) return refuse(2, "no payload file " + payloadFile);
    json payload;
    try {
        readNotificationPayload(std::string_view(*bytes));
        payload = json::parse(*bytes);
    } catch (const PayloadRefused& refused) {
        return refuse(2, payloadFile + ": " + refused.message);
    }
    std::optional<json> answer =
        ask(socketPath, {{"request", "notify"}, {"bundleIdentifier", bundleIdentifier}, {"payload", payload}});
    if (!answer || !answer->is_object())
        return refuse(1, "no device runs on " + socketPath + " (start one with `ardsim run --socket`, on the same root)");
    if (!answer->value("ok", false)) return refuse(1, answer->value("error", "the device refused the notification"));
    std::printf("notified %s: %s\n", bundleIdentifier.c_str(), answer->value("shown", "").c_str());
    return 0;
}

}  // namespace sim
