// `ardsim run`: the running device and its channel. The driver keeps the
// device's processes (the home screen, and each app opened, in front or in
// the background), each an OS process serving requests (Serve.h) on a pipe
// pair of its own, and the device clock they all follow. Clients speak JSON
// lines to it on standard input/output and on a local socket; the README
// lists the requests.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Request.h"

namespace sim {

struct RunOptions {
    Request base;             // the device root and the overrides given on the command line
    std::string socketPath;   // also serve the channel here, when given
    std::string outputDir;    // where files the channel names are written; the current folder when empty
    bool compare = false;     // a stock device beside the tweaked one
    std::string recordPath;   // keep the session in this file, when given (Session.h)
    bool recordedClock = false;  // the clock moves only as told, never after the host's (a session played again)
};

// Runs the device until input ends or a client asks it to quit; the exit status.
int runDevice(const RunOptions& options);

// The device root's own socket, served by `ardsim run --socket` given no path
// (the device root is set).
std::string rootSocketPath();
// A running device driven from this process one line at a time, as the
// channel drives it: for a recorded session played again. Starting it
// throws the one-line reason when it does not start.
class DeviceSession {
public:
    explicit DeviceSession(const RunOptions& options);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    std::string answer(const std::string& line);  // one line in, one line out
    double clock() const;
    void advanceTo(double deviceTime);  // what falls due until then runs, as if the host's clock had moved it

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

// The same channel with this process, booted already, as the device's home
// screen: a console's taps, buttons and facts are the channel's own requests.
// An app a tap opens still runs as a process of its own; a power action is
// reported and leaves this process as it is.
std::function<nlohmann::json(const nlohmann::json&)> channelInThisProcess(const RunOptions& options);

}  // namespace sim
