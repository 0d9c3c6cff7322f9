// The studio's running device: `ardsim run --compare` as a child of the
// studio, which speaks to it only as a client of its channel (one JSON
// request a line on its standard input, one answer a line back). The stock
// device runs beside the tweaked one, so every frame shows both.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace studio {

class RunningDevice {
public:
    explicit RunningDevice(std::string root) : root_(std::move(root)) {}
    ~RunningDevice();
    RunningDevice(const RunningDevice&) = delete;
    RunningDevice& operator=(const RunningDevice&) = delete;

    // One request and its answer, starting the device first when it is not
    // running; an answer {"ok": false, "error": ...} when it cannot be had.
    nlohmann::json ask(const nlohmann::json& request);

    // Ends the device; the next request starts it again, with the clock at
    // time when one is given (as `--time` takes it), so that facts read only
    // at start (the profile, the locale, the clock) take effect.
    void restart(std::optional<std::string> time);

private:
    bool start();
    void stop();
    std::optional<std::string> readLine();

    std::string root_;
    std::optional<std::string> time_;
    std::mutex channel_;  // one request at a time: answers come in order
    pid_t pid_ = -1;
    int requests_ = -1, answers_ = -1;
    std::string pending_;
};

}  // namespace studio
