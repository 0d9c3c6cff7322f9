// The studio's HTTP server: cpp-httplib's routing and answers, behind a
// front of our own that reads every request whole before httplib sees it.
// httplib bounds a body only when it comes with a length, takes the first of
// two lengths, and lets a connection that trickles its header lines hold one
// of a few worker threads for as long as it likes. The front reads each
// connection on a thread of its own, within deadlines (an idle connection is
// closed, a request must arrive whole in a few seconds), refuses what is
// malformed or too large with a status and a one-line JSON message before
// any handler runs, and hands httplib the request with its body decoded
// and one length.
#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <set>

namespace studio {

struct FrontLimits {
    size_t maxHead = 16 * 1024;
    size_t maxBody = 16 * 1024;
    std::chrono::milliseconds idle{5000};      // for a request's first byte
    std::chrono::milliseconds request{10000};  // from its first byte to its last
    std::chrono::milliseconds write{10000};    // for an answer to be taken
    size_t maxConnections = 512;
    size_t maxRequestsPerConnection = 100;
};

class FrontedServer : public httplib::Server {
public:
    explicit FrontedServer(FrontLimits limits = {});
    ~FrontedServer() override;

    // The headers every answer carries, the front's own refusals too.
    void setDefaultHeaders(httplib::Headers headers);

    // Listens on 127.0.0.1 at the port (0: any free one), with room for a
    // burst of connections to wait for their threads; the port, or -1.
    int listenOnLoopback(int port);

private:
    bool process_and_close_socket(socket_t sock) override;

    // Connections open now, so that stopping can end them at once.
    void closed(int fd);
    void endEveryConnection();

    class Threads;
    FrontLimits limits_;
    httplib::Headers headers_;
    std::mutex lock_;
    std::set<int> open_;
    bool stopping_ = false;
};

}  // namespace studio
