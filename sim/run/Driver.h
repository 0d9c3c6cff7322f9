// `ardsim run`: the running device and its channel. The driver keeps the
// device's processes (the home screen, and an app while one is open), each
// an OS process serving requests (Serve.h) on a pipe pair of its own, and
// the device clock they all follow. Clients speak JSON lines to it on
// standard input/output and on a local socket; the README lists the requests.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "Request.h"

namespace sim {

struct RunOptions {
    Request base;             // the device root and the overrides given on the command line
    std::string socketPath;   // also serve the channel here, when given
    bool compare = false;     // a stock device beside the tweaked one
};

// Runs the device until input ends or a client asks it to quit; the exit status.
int runDevice(const RunOptions& options);

}  // namespace sim
