// `ardsim run` on a test's device root, driven through its channel as any
// client drives it: one JSON request a line, one answer a line.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_device {

class RunningDevice {
public:
    explicit RunningDevice(const std::string& root, const std::vector<std::string>& runArguments = {});
    ~RunningDevice();
    RunningDevice(const RunningDevice&) = delete;
    RunningDevice& operator=(const RunningDevice&) = delete;

    // Sends a line as it is and gives the answer line, parsed.
    nlohmann::json sendLine(const std::string& line);
    pid_t pid() const { return pid_; }
    nlohmann::json request(const nlohmann::json& request) { return sendLine(request.dump()); }

    // Conveniences over request(); each expects the device to take it.
    nlohmann::json take(const nlohmann::json& request);
    nlohmann::json state() { return take({{"request", "state"}}); }
    // What describe answers; of the stock device when asked, under --compare.
    std::vector<nlohmann::json> elements(const std::string& device = "");
    bool shows(const std::string& label);
    void tap(const std::string& label, double duration = 0.05) { take({{"request", "tap"}, {"label", label}, {"duration", duration}}); }
    void unlock();  // the swipe up from the bottom edge
    // Drags a list up, from well above the bottom edge, until the row shows; then taps it.
    void scrollToAndTap(const std::string& row);
    // Settings → scrolled to the pane's row → the pane, by touches only.
    void openPane();
    // The front-most described element with that label; null when none.
    nlohmann::json element(const std::string& label, const std::string& device = "");

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;
};

// The events of an answer with that name.
std::vector<nlohmann::json> eventsNamed(const nlohmann::json& answer, const std::string& name);

}  // namespace testing_device
