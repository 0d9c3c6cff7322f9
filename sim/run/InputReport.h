// What an input did on each device of a run (the tweaked one, and the stock
// one beside it under --compare), gathered from the answers of the
// processes its touches went to: the element its touch-down landed on, and
// each step the touch took (a gesture recognised, a control's actions
// sent, an app launched). The channel's answer gives the first device's as
// "hit" and "did", and under --compare every device's under "sides".
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sim {

class InputReport {
public:
    explicit InputReport(size_t devices) : sides_(devices) {}

    // A touch step's answer from a device's process.
    void add(size_t device, const nlohmann::json& answer);
    void step(size_t device, nlohmann::json step) { sides_[device].did.push_back(std::move(step)); }
    // The input did not reach this device, and why.
    void missed(size_t device, std::string why) { sides_[device].missed = std::move(why); }

    nlohmann::json answer() const;

private:
    struct Side {
        nlohmann::json hit;  // what the first touch-down landed on (null: nothing)
        nlohmann::json did = nlohmann::json::array();
        std::string missed;
        bool touchedDown = false;
    };
    std::vector<Side> sides_;
};

}  // namespace sim
