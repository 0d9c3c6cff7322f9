// The running device's channel to its clients: standard input and output,
// and the clients of a local socket that only the device's owner can reach.
// Requests are read a line at a time from each client and answered one a
// turn for each, so a client that sends many at once holds up nobody else;
// each answer waits in that client's own queue and goes out as the client
// reads it, so a client that stops reading holds up nobody else either, and
// is dropped once its queue is full.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The longest line the channel takes, and the most answer bytes a client may
// leave unread before it is dropped.
inline constexpr size_t kLongestLine = 1 << 20;
inline constexpr size_t kMostUnreadAnswerBytes = 16 << 20;

// Bytes read from a pipe or socket, split into lines.
struct LineBuffer {
    std::string text;
    bool skipping = false;  // the rest of a line too long to take
};

// Takes the next whole line out of the buffer; a line longer than the
// channel allows comes out once, as nothing but the mark of it (a lone NUL).
std::optional<std::string> takeLine(LineBuffer& buffer);

// Writes all of it to a blocking descriptor (a pipe, a socket, a file); false when it could not.
bool writeAll(int fd, std::string_view text);

// A socket at path that only this process's user can connect to: made in a
// folder only the owner can enter, owner-only itself, then moved to path (an
// old socket there is replaced; anything else is refused). It is removed when
// this goes, and when SIGTERM ends the process.
class PrivateSocket {
public:
    explicit PrivateSocket(const std::string& path);  // throws the one-line reason
    ~PrivateSocket();
    PrivateSocket(const PrivateSocket&) = delete;
    PrivateSocket& operator=(const PrivateSocket&) = delete;

    int listener() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

// What serving does with each line a client sends: its answer line.
struct Answerer {
    std::function<std::string(const std::string& line)> answer;
    std::function<bool()> quitting;
};

// Serves standard input and output, and the socket's clients when listener
// is one, until the answerer is quitting, or, without a socket, input ends.
void serveClients(int listener, const Answerer& answerer);

}  // namespace sim
