// The front the studio's server reads every request through (see HttpFront.h).
#include "HttpFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <thread>

namespace studio {

namespace {

using Clock = std::chrono::steady_clock;

// Thrown by the checks of head and body and caught in process_and_close_socket, which sends it as
// the connection's last answer. A peer that closes or stays idle is no Refusal: those paths return
// nullopt and end the connection without an answer.
struct Refusal {
    int status;
    std::string message;
};

const char* reason(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 417: return "Expectation Failed";
        case 431: return "Request Header Fields Too Large";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Error";
    }
}

// Rounded down to whole milliseconds: 0.9 ms left gives 0, and poll then looks without waiting. A
// past deadline gives 0 too, not a negative number, which poll would take as no limit at all.
int millisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 60000));
}

// One accepted socket and what has been read from it and not yet taken.
class Connection {
public:
    explicit Connection(int fd) : fd_(fd) {}

    enum class Got { bytes, end, late };

    // Waits for more bytes until the deadline.
    Got more(Clock::time_point deadline) {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, millisecondsUntil(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return Got::end;
            if (ready == 0) return Got::late;
            char chunk[8192];
            // MSG_DONTWAIT keeps the deadline in charge: if nothing is there after all, recv fails
            // with EAGAIN and the loop waits again instead of blocking.
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return Got::end;
            buffer.append(chunk, size_t(n));
            return Got::bytes;
        }
    }

    // Sends all the bytes unless the deadline passes first.
    bool send(std::string_view bytes, Clock::time_point deadline) {
        while (!bytes.empty()) {
            pollfd p{fd_, POLLOUT, 0};
            int ready = ::poll(&p, 1, millisecondsUntil(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE. The
            // socket may take a part only: when 600 of 1000 bytes go, the loop carries on with the
            // last 400.
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(size_t(n));
        }
        return true;
    }

    // What the peer still sends after a refusal is read and dropped until
    // it stops, for a moment at most, so that closing does not reset the
    // connection before the peer has read the refusal.
    void linger() {
        ::shutdown(fd_, SHUT_WR);
        auto until = Clock::now() + std::chrono::seconds(2);
        // Emptied each round, so a peer that keeps sending costs no more than a chunk of memory,
        // and its bytes do not move the deadline.
        do buffer.clear();
        while (more(until) == Got::bytes);
    }

    int fd() const { return fd_; }
    std::string buffer;

private:
    int fd_;
};

// httplib reads the request from the front's copy and writes its answer to the socket.
class ForwardedStream : public httplib::Stream {
public:
    ForwardedStream(Connection& connection, std::string request, Clock::time_point writeDeadline)
        : connection_(connection), request_(std::move(request)), writeDeadline_(writeDeadline) {}

    bool is_readable() const override { return at_ < request_.size(); }
    bool is_writable() const override { return Clock::now() < writeDeadline_; }
    ssize_t read(char* ptr, size_t size) override {
        // At the end of the request n is 0, which reads as the end of input, so httplib does not
        // reach the bytes of a request that follows.
        size_t n = std::min(size, request_.size() - at_);
        std::copy_n(request_.data() + at_, n, ptr);
        at_ += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        // All or nothing. The deadline was set when the stream was made, so it covers the whole
        // answer and the handler's own time counts toward it.
        return connection_.send(std::string_view(ptr, size), writeDeadline_) ? ssize_t(size) : -1;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return connection_.fd(); }

private:
    void address(int (*name)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        char text[INET_ADDRSTRLEN] = "";
        if (name(connection_.fd(), reinterpret_cast<sockaddr*>(&a), &length) == 0 && a.sin_family == AF_INET) {
            ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
            port = ntohs(a.sin_port);
        }
        ip = text;
    }

    Connection& connection_;
    std::string request_;
    size_t at_ = 0;
    Clock::time_point writeDeadline_;
};

std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class Test>
bool every(std::string_view text, Test test) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

bool isTokenCharacter(unsigned char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool hasControlCharacter(std::string_view text, bool tabAllowed) {
    // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not negative and so
    // below 0x20.
    for (unsigned char c : text)
        if ((c < 0x20 && !(tabAllowed && c == '\t')) || c == 0x7f) return true;
    return false;
}

// Only spaces and tabs go: a stray carriage return stays in the text for hasControlCharacter to
// find.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A request's head as the front checked it, and what it says of the body.
struct Head {
    std::string forwarded;  // the request line and the fields httplib is given
    std::optional<size_t> length;
    bool chunked = false;
    bool expectsContinue = false;
    bool keepAlive = true;
};

// The text must be whole lines, the last with its line break too, because the searches for one are
// not checked for failure. RequestReader::next passes just that, without the empty line that ends
// the head, so each field line has a first character to look at.
Head checkedHead(std::string_view text, const FrontLimits& limits) {
    Head head;
    size_t lineEnd = text.find("\r\n");
    std::string_view requestLine = text.substr(0, lineEnd);
    if (hasControlCharacter(requestLine, false)) throw Refusal{400, "the request line holds a control character"};
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6 and "/a" between them holds none; "GET /a b
    // HTTP/1.1" has a third and is refused.
    size_t first = requestLine.find(' '), last = requestLine.rfind(' ');
    if (first == std::string_view::npos || first == last || first == 0 ||
        requestLine.substr(first + 1, last - first - 1).find(' ') != std::string_view::npos)
        throw Refusal{400, "the request line is a method, a target and a version"};
    std::string_view version = requestLine.substr(last + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") throw Refusal{400, "the studio speaks HTTP/1.1"};
    head.keepAlive = version == "HTTP/1.1";
    head.forwarded = std::string(requestLine) + "\r\n";
    int lengths = 0, codings = 0;
    for (size_t at = lineEnd + 2; at < text.size();) {
        size_t end = text.find("\r\n", at);
        std::string_view line = text.substr(at, end - at);
        at = end + 2;
        if (line.front() == ' ' || line.front() == '\t') throw Refusal{400, "a header line is not folded onto the next"};
        size_t colon = line.find(':');
        std::string_view name = line.substr(0, colon);
        // A space before the colon, as in "Host : a", fails here. Past this test the name is token
        // characters alone, so the message below can quote it.
        if (colon == std::string_view::npos || name.empty() ||
            !every(name, isTokenCharacter))
            throw Refusal{400, "a header line is a name, a colon and a value"};
        std::string_view value = trimmed(line.substr(colon + 1));
        if (hasControlCharacter(value, true)) throw Refusal{400, "the header " + std::string(name) + " holds a control character"};
        std::string field = lowercased(name);
        if (field == "content-length") {
            if (++lengths > 1) throw Refusal{400, "a request has one Content-Length"};
            // Nine digits keep stoul in range, 999999999 at most, so it does not throw. A sign or
            // a list such as "5, 5" fails the digit test.
            if (value.empty() || value.size() > 9 || !every(value, ::isdigit))
                throw Refusal{400, "Content-Length is a number of bytes"};
            head.length = std::stoul(std::string(value));
            if (*head.length > limits.maxBody) throw Refusal{413, "a request's body is at most 16 KiB"};
        } else if (field == "transfer-encoding") {
            if (++codings > 1 || lowercased(value) != "chunked")
                throw Refusal{501, "a body comes with its length or chunked, in no other coding"};
            head.chunked = true;
        } else if (field == "expect") {
            if (lowercased(value) != "100-continue") throw Refusal{417, "the only expectation taken is 100-continue"};
            head.expectsContinue = true;
        } else {
            if (field == "connection") {
                std::string said = lowercased(value);
                if (said == "close") head.keepAlive = false;
                if (said == "keep-alive") head.keepAlive = true;
            }
            // Content-Length, Transfer-Encoding and Expect do not get here: the front reads the
            // body itself, and next adds a length that fits what it read.
            head.forwarded.append(line).append("\r\n");
        }
    }
    // Tested after the loop because the fields come in any order. Presence counts, so even a
    // length of 0 conflicts: with both, the body's end could be read in two ways.
    if (head.chunked && head.length) throw Refusal{400, "a request has a length or a transfer coding, not both"};
    if (head.chunked && version == "HTTP/1.0") throw Refusal{400, "HTTP/1.0 has no chunked bodies"};
    return head;
}

class RequestReader {
public:
    RequestReader(Connection& c, const FrontLimits& limits) : c_(c), limits_(limits) {}

    // The next request as httplib is to read it; nothing when the peer
    // closed or stayed idle; a refusal for anything else.
    std::optional<std::pair<std::string, bool>> next() {
        // One deadline for the whole idle wait: blank lines before a request are dropped without
        // extending it. When it passes, the connection ends quietly, with no 408.
        Clock::time_point idleUntil = Clock::now() + limits_.idle;
        while (c_.buffer.empty() || c_.buffer.find_first_not_of("\r\n") == std::string::npos) {
            c_.buffer.clear();
            if (c_.more(idleUntil) != Connection::Got::bytes) return std::nullopt;
        }
        c_.buffer.erase(0, c_.buffer.find_first_not_of("\r\n"));
        // The request's own clock starts once its first byte is here, and runs on through head,
        // body and trailers.
        deadline_ = Clock::now() + limits_.request;
        size_t end;
        while ((end = c_.buffer.find("\r\n\r\n")) == std::string::npos) {
            if (c_.buffer.size() > limits_.maxHead) throw Refusal{431, "a request's head is at most 16 KiB"};
            if (!more()) return std::nullopt;
        }
        // The head's end can arrive in the same chunk that passes the bound, and the loop then
        // stops before its own test.
        if (end + 2 > limits_.maxHead) throw Refusal{431, "a request's head is at most 16 KiB"};
        Head head = checkedHead(std::string_view(c_.buffer).substr(0, end + 2), limits_);
        // The 4 are the last field's line break and the empty line. What follows, the body or a
        // next request already sent, stays in the buffer.
        c_.buffer.erase(0, end + 4);
        bool hasBody = head.chunked || (head.length && *head.length > 0);
        // The client may hold its body back until this line comes, so it goes out before the body
        // is read.
        if (head.expectsContinue && hasBody && !c_.send("HTTP/1.1 100 Continue\r\n\r\n", deadline_)) return std::nullopt;
        std::optional<std::string> body = head.chunked ? chunkedBody() : lengthBody(head.length.value_or(0));
        if (!body) return std::nullopt;
        // A chunked body goes on as a plain one: chunks of 4 and 5 bytes become "Content-Length:
        // 9". A request that came with neither gets no length.
        if (head.chunked || head.length) head.forwarded += "Content-Length: " + std::to_string(body->size()) + "\r\n";
        return std::make_pair(head.forwarded + "\r\n" + *body, head.keepAlive);
    }

private:
    // More bytes before the request's deadline; false when the peer closed.
    bool more() {
        Connection::Got got = c_.more(deadline_);
        if (got == Connection::Got::late) throw Refusal{408, "the request did not arrive in time"};
        return got == Connection::Got::bytes;
    }

    std::optional<std::string> take(size_t n) {
        while (c_.buffer.size() < n)
            if (!more()) return std::nullopt;
        std::string taken = c_.buffer.substr(0, n);
        c_.buffer.erase(0, n);
        return taken;
    }

    std::optional<std::string> line(size_t longest, int status, const char* tooLong) {
        size_t end;
        while ((end = c_.buffer.find("\r\n")) == std::string::npos) {
            if (c_.buffer.size() > longest) throw Refusal{status, tooLong};
            if (!more()) return std::nullopt;
        }
        std::string text = c_.buffer.substr(0, end);
        c_.buffer.erase(0, end + 2);
        return text;
    }

    std::optional<std::string> lengthBody(size_t length) { return take(length); }

    // Chunks decoded as they come; the body stops being read once it
    // passes the bound, whatever the chunks said they would hold.
    std::optional<std::string> chunkedBody() {
        std::string body;
        for (;;) {
            std::optional<std::string> sizeLine = line(1024, 400, "a chunk's size line is too long");
            if (!sizeLine) return std::nullopt;
            // "1a;x=y" leaves "1a", which is 26; what follows the semicolon is dropped. The limit
            // of eight digits below keeps stoul at ffffffff or less.
            std::string_view digits = trimmed(std::string_view(*sizeLine).substr(0, sizeLine->find(';')));
            if (digits.empty() || digits.size() > 8 || !every(digits, ::isxdigit))
                throw Refusal{400, "a chunk's size is a hexadecimal number"};
            size_t size = std::stoul(std::string(digits), nullptr, 16);
            if (size == 0) break;
            // Tested before the data is waited for, so a chunk too large is refused on its size
            // line alone.
            if (body.size() + size > limits_.maxBody) throw Refusal{413, "a request's body is at most 16 KiB"};
            // The 2 are the line break after the data: a chunk of 26 bytes takes 28, and the
            // compare looks at the last two.
            std::optional<std::string> data = take(size + 2);
            if (!data) return std::nullopt;
            if (data->compare(size, 2, "\r\n") != 0) throw Refusal{400, "a chunk ends with a line break"};
            body.append(*data, 0, size);
        }
        // Trailers are read to find the empty line that ends the request, and dropped. Left in the
        // buffer, they would be taken for the start of the next one.
        for (size_t trailers = 0;;) {
            std::optional<std::string> trailer = line(limits_.maxHead, 431, "a request's trailers are at most 16 KiB");
            if (!trailer) return std::nullopt;
            if (trailer->empty()) return body;
            trailers += trailer->size();
            if (trailers > limits_.maxHead) throw Refusal{431, "a request's trailers are at most 16 KiB"};
        }
    }

    Connection& c_;
    const FrontLimits& limits_;
    Clock::time_point deadline_;
};

// Part of the refused request may still be unread, so where a next one would begin is not known:
// hence "Connection: close". The default headers are added by hand because httplib has no part in
// this answer.
std::string refusalText(const Refusal& refusal, const httplib::Headers& headers) {
    std::string body = nlohmann::json{{"error", refusal.message}}.dump();
    std::string text = "HTTP/1.1 " + std::to_string(refusal.status) + " " + reason(refusal.status) + "\r\n";
    for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
    text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return text + body;
}

}  // namespace

// A thread for each connection, so that a slow one holds up no other.
class FrontedServer::Threads : public httplib::TaskQueue {
public:
    explicit Threads(FrontedServer& server) : server_(server) {}

    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Counted before the thread starts, so that shutdown does not find 0 while a
            // connection is about to be served.
            ++running_;
        }
        auto run = [this, fn = std::move(fn)] {
            fn();
            std::lock_guard<std::mutex> guard(lock_);
            // Notified with the lock held: shutdown cannot return, and the queue cannot go away,
            // while this thread still uses done_.
            if (--running_ == 0) done_.notify_all();
        };
        try {
            std::thread(run).detach();
        } catch (const std::system_error&) {
            run();  // no thread to be had: this one answers, and the next connection waits for it
        }
    }

    void shutdown() override {
        // This comes before the wait because it wakes the threads that sit waiting for bytes;
        // otherwise they would stay until their deadlines.
        server_.endEveryConnection();
        std::unique_lock<std::mutex> guard(lock_);
        done_.wait(guard, [this] { return running_ == 0; });
    }

private:
    FrontedServer& server_;
    std::mutex lock_;
    std::condition_variable done_;
    size_t running_ = 0;
};

FrontedServer::FrontedServer(FrontLimits limits) : limits_(limits) {
    new_task_queue = [this] { return new Threads(*this); };
    set_payload_max_length(limits_.maxBody);
    set_keep_alive_max_count(limits_.maxRequestsPerConnection);
}

FrontedServer::~FrontedServer() = default;

void FrontedServer::setDefaultHeaders(httplib::Headers headers) {
    headers_ = headers;
    set_default_headers(std::move(headers));
}

int FrontedServer::listenOnLoopback(int port) {
    if (port == 0) port = bind_to_any_port("127.0.0.1");
    else if (!bind_to_port("127.0.0.1", port)) port = -1;
    // httplib listens with a backlog of five: a burst of clients would wait
    // seconds for their connections to be taken again. Listening again
    // widens it.
    if (port > 0) ::listen(svr_sock_, SOMAXCONN);
    return port;
}

void FrontedServer::closed(int fd) {
    std::lock_guard<std::mutex> guard(lock_);
    open_.erase(fd);
}

void FrontedServer::endEveryConnection() {
    std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock that guards the test in process_and_close_socket: a socket is either in
    // open_ and shut down here, or comes later and is refused.
    stopping_ = true;
    // Shut down but not closed: the connection's own thread still uses the descriptor, and closes
    // it once its wait has ended.
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
}

bool FrontedServer::process_and_close_socket(socket_t sock) {
    Connection connection(sock);
    bool admitted;
    {
        std::lock_guard<std::mutex> guard(lock_);
        admitted = !stopping_ && open_.size() < limits_.maxConnections;
        if (admitted) open_.insert(sock);
    }
    if (!admitted) {
        connection.send(refusalText({503, "the studio has too many connections open"}, headers_), Clock::now() + limits_.write);
        ::close(sock);
        return false;
    }
    RequestReader reader(connection, limits_);
    for (size_t served = 0; served < limits_.maxRequestsPerConnection; ++served) {
        try {
            auto request = reader.next();
            if (!request) break;
            // With a limit of 5, the request that finds served at 4 is the last. httplib is told,
            // so that its answer says the connection closes.
            bool last = !request->second || served + 1 == limits_.maxRequestsPerConnection;
            ForwardedStream stream(connection, std::move(request->first), Clock::now() + limits_.write);
            bool closedByPeer = false;
            if (!process_request(stream, last, closedByPeer, nullptr) || last || closedByPeer) break;
        } catch (const Refusal& refusal) {
            if (connection.send(refusalText(refusal, headers_), Clock::now() + limits_.write)) connection.linger();
            break;
        }
    }
    // Taken out of open_ before the close: the system may give the same number to a new connection
    // at once, and erasing later could remove that one's entry.
    closed(sock);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

}  // namespace studio
