// The running device's channel (see Channel.h).
#include "Channel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace sim {

namespace fs = std::filesystem;

std::optional<std::string> takeLine(LineBuffer& buffer) {
    for (;;) {
        size_t end = buffer.text.find('\n');
        if (end == std::string::npos) {
            if (buffer.text.size() <= kLongestLine) return std::nullopt;
            buffer.text.clear();
            if (buffer.skipping) return std::nullopt;
            buffer.skipping = true;
            return std::string(1, '\0');
        }
        std::string line = buffer.text.substr(0, end);
        buffer.text.erase(0, end + 1);
        if (buffer.skipping) {
            buffer.skipping = false;
            continue;
        }
        if (line.size() > kLongestLine) return std::string(1, '\0');
        return line;
    }
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(size_t(n));
    }
    return true;
}

// ---- the socket ---------------------------------------------------------------------

namespace {

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("the socket path is too long: " + path);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The socket's path, for the stop signal's handler to remove it.
char socketToRemove[sizeof(sockaddr_un::sun_path)];

void removeSocketAndStop(int signal) {
    unlink(socketToRemove);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Moves the new socket to path, replacing only an old socket there.
void moveInto(const std::string& made, const std::string& path) {
    struct stat there {};
    if (lstat(path.c_str(), &there) == 0) {
        if (!S_ISSOCK(there.st_mode)) throw std::runtime_error(path + " is there already and is not a socket");
        unlink(path.c_str());
    }
    if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
        throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(errno));
}

}  // namespace

PrivateSocket::PrivateSocket(const std::string& path) : path_(path) {
    addressOf(path);
    std::string folder = (fs::path(path).parent_path() / ".ardsim-XXXXXX").string();
    if (!mkdtemp(folder.data()) || chmod(folder.c_str(), 0700) != 0)
        throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(errno));
    std::string made = folder + "/s";
    try {
        sockaddr_un address = addressOf(made);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            chmod(made.c_str(), 0600) != 0 || listen(fd_, 8) != 0)
            throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(errno));
        moveInto(made, path);
    } catch (const std::runtime_error&) {
        if (fd_ >= 0) close(fd_);
        unlink(made.c_str());
        rmdir(folder.c_str());
        throw;
    }
    rmdir(folder.c_str());
    std::memcpy(socketToRemove, path.c_str(), path.size() + 1);
    signal(SIGTERM, removeSocketAndStop);
}

PrivateSocket::~PrivateSocket() {
    signal(SIGTERM, SIG_DFL);
    close(fd_);
    unlink(path_.c_str());
}

// ---- clients --------------------------------------------------------------------------

namespace {

struct Client {
    Client(int in, int out, bool socket) : in(in), out(out), socket(socket) {}
    int in, out;
    bool socket;
    LineBuffer buffer;
    std::deque<std::string> requests;  // whole lines read and not yet answered
    std::deque<std::string> unread;  // answers not yet taken, the first perhaps in part
    size_t writtenOfFirst = 0;
    size_t unreadBytes = 0;
    bool reading = true;
    bool dropped = false;
};

// Only the device's own user: the socket's mode keeps others out, and this
// holds where a file system's modes do not.
bool isOwner(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Writes what the client takes without waiting; false when it is gone.
bool flush(Client& c) {
    while (!c.unread.empty()) {
        const std::string& first = c.unread.front();
        const char* from = first.data() + c.writtenOfFirst;
        size_t left = first.size() - c.writtenOfFirst;
        ssize_t n = c.socket ? send(c.out, from, left, MSG_DONTWAIT | MSG_NOSIGNAL) : write(c.out, from, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        c.writtenOfFirst += size_t(n);
        c.unreadBytes -= size_t(n);
        if (c.writtenOfFirst == first.size()) {
            c.unread.pop_front();
            c.writtenOfFirst = 0;
        }
    }
    return true;
}

void queueAnswer(Client& c, std::string answer) {
    c.unreadBytes += answer.size();
    c.unread.push_back(std::move(answer));
    if (!flush(c) || c.unreadBytes > kMostUnreadAnswerBytes) c.dropped = true;
}

// Reads what the client has sent; it is read again only once every request
// of this read has been answered.
void readRequests(Client& c) {
    char chunk[65536];
    ssize_t n = read(c.in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
        c.reading = false;
        return;
    }
    c.buffer.text.append(chunk, size_t(n));
    while (std::optional<std::string> line = takeLine(c.buffer)) c.requests.push_back(std::move(*line));
}

bool hasRequest(const Client& c) { return !c.dropped && !c.requests.empty(); }

// One request a turn for each client, so a client that sends many at once
// holds up no other.
void answerNext(Client& c, const Answerer& answerer) {
    if (!hasRequest(c)) return;
    std::string line = std::move(c.requests.front());
    c.requests.pop_front();
    queueAnswer(c, answerer.answer(line));
}

// Standard output that is a pipe or a socket is written without waiting, as
// every client is; a terminal or a file takes what it is given.
class StandardOutput {
public:
    StandardOutput() {
        struct stat info {};
        flags_ = fcntl(1, F_GETFL);
        if (fstat(1, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) && flags_ >= 0)
            fcntl(1, F_SETFL, flags_ | O_NONBLOCK);
    }
    ~StandardOutput() {
        if (flags_ >= 0) fcntl(1, F_SETFL, flags_);
    }

private:
    int flags_;
};

}  // namespace

void serveClients(int listener, const Answerer& answerer) {
    std::vector<Client> clients;
    {
        StandardOutput output;
        clients.emplace_back(0, 1, false);
        while (!answerer.quitting()) {
            std::vector<pollfd> waiting;
            bool answering = std::any_of(clients.begin(), clients.end(), hasRequest);
            for (const Client& c : clients) {
                waiting.push_back({c.reading && c.requests.empty() ? c.in : -1, POLLIN, 0});
                waiting.push_back({c.unread.empty() ? -1 : c.out, POLLOUT, 0});
            }
            if (listener >= 0) waiting.push_back({listener, POLLIN, 0});
            if (poll(waiting.data(), waiting.size(), answering ? 0 : -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (size_t i = 0; i < clients.size(); ++i) {
                Client& c = clients[i];
                if (waiting[2 * i + 1].revents && !flush(c)) c.dropped = true;
                if (waiting[2 * i].revents && !c.dropped) readRequests(c);
            }
            for (Client& c : clients)
                if (!answerer.quitting()) answerNext(c, answerer);
            if (listener >= 0 && waiting.back().revents) {
                int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0 && isOwner(fd)) clients.emplace_back(fd, fd, true);
                else if (fd >= 0) close(fd);
            }
            // Standard input stays first while it is read: without a socket, its end is the device's.
            bool inputDone = !clients.empty() && !clients[0].socket && (clients[0].dropped || (!clients[0].reading && clients[0].requests.empty()));
            if (inputDone && listener < 0) break;
            std::erase_if(clients, [](const Client& c) {
                bool gone = c.dropped || (!c.reading && c.requests.empty() && c.unread.empty());
                if (gone && c.socket) close(c.in);
                return gone;
            });
        }
    }
    // What standard output has not taken yet it takes before the device ends.
    for (Client& c : clients)
        if (!c.socket && !c.dropped)
            for (; !c.unread.empty(); c.unread.pop_front(), c.writtenOfFirst = 0)
                if (!writeAll(c.out, std::string_view(c.unread.front()).substr(c.writtenOfFirst))) break;
    for (Client& c : clients)
        if (c.socket) close(c.in);
}

}  // namespace sim
