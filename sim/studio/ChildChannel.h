// A long-lived child of the studio that it speaks to only as a client of
// its channel: one JSON request a line on the child's standard input, one
// answer a line back. The running device (`ardsim run --compare`, the stock
// device beside the tweaked one) and the settings pane (a Settings app
// booted once, answering each question in a copy of itself) are two.
#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Children.h"

namespace studio {

class ChildChannel {
public:
    // what names the child in failures ("the device"); start starts it.
    ChildChannel(std::string what, std::function<Spawned()> start) : what_(std::move(what)), start_(std::move(start)) {}
    ~ChildChannel();
    ChildChannel(const ChildChannel&) = delete;
    ChildChannel& operator=(const ChildChannel&) = delete;

    // One request and its answer, starting the child first when it is not
    // running; an answer {"ok": false, "error": ...} when it cannot be had.
    nlohmann::json ask(const nlohmann::json& request);

    // Ends the child; the next request starts it again, so that what it
    // reads only as it starts (the profile, the locale, the clock) takes effect.
    void restart();

private:
    bool start();
    void stop();
    std::optional<std::string> readLine();

    std::string what_;
    std::function<Spawned()> start_;
    std::mutex channel_;  // one request at a time: answers come in order
    pid_t pid_ = -1;
    int requests_ = -1, answers_ = -1;
    std::string pending_;
};

}  // namespace studio
