// The runtime console of a simulated process: evaluates message expressions
// in the process it runs in, and shows what they answer.
//
//   [[choose(SBIconListView) objectAtIndex:0] iconLocation]
//   view = [choose(SBIconView) objectAtIndex:0]; [view setHidden:YES]
//   advance(0.5); layout(view); methods(SBIconView)
//
// Call it in a process that is already up: its classes registered, its
// screens laid out. Variables persist for the whole run, across expressions
// and lines. Every failure is reported and the session goes on.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime.h"

namespace console {

// The running device's channel, for the functions that use the device as a
// person does (tap, press, swipe, button, alertAction, screenshot, battery,
// type, key):
// each is one of the channel's requests.
struct DeviceChannel {
    std::function<nlohmann::json(const nlohmann::json&)> request;            // one request, its answer
    std::function<std::optional<std::array<double, 4>>(rt::id)> screenFrame;  // a view's frame in screen points
};

struct Options {
    bool json = false;     // one JSON value per expression instead of text
    DeviceChannel device = {};  // none: those functions say there is no device
};

// Evaluates each expression in turn, printing each result on its own line
// (one JSON value per expression with json) and what failed to err. Keeps
// going after a failure; returns 0 when all succeeded, 1 when any failed.
int evaluateAll(const std::vector<std::string>& expressions, const Options& options, std::ostream& out,
                std::ostream& err);

// Line by line from `in`, with the prompt "ard# " when interactive; returns 0
// at the end of input.
int runConsole(std::istream& in, std::ostream& out, std::ostream& err, bool interactive, const Options& options);

}  // namespace console
