// The surface of the device each page of the pane is about, so that what a
// row changes is on screen beside it, and the road a person's fingers take
// there on a running device (its channel only: taps, swipes and buttons).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace studio {

// The surface a page is about, by the page's controller ("ARDLockScreenVC":
// "lock"); nothing for a page about no surface of its own.
std::optional<std::string> surfaceOfPage(const std::string& controller);

bool isSurface(const std::string& surface);

// One request on the device's channel and its answer.
using AskDevice = std::function<nlohmann::json(const nlohmann::json&)>;

// Brings the running device to the surface, from wherever it is, unless it
// shows it already. A step the device refuses is passed over.
void bringTo(const std::string& surface, const AskDevice& ask);

}  // namespace studio
