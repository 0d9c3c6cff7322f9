// A simulated process of a running device: booted as its request says, it
// takes the driver's requests one JSON line at a time and answers each with
// one line, until the driver closes its end.
//
//   driver → process: {"do": "touch", "phase": "down", "x": 40, "y": 120, "now": 1797608700.5}
//   process → driver: {"ok": true, "launched": "com.apple.mobilemail", "power": ["respring"]}
//   process → driver: {"ok": true, "statusBar": {"serviceName": "Carrier", "wifi": false, ...}}
//
// Every request carries the device clock ("now"), which the process moves
// its own clock on to first, running what falls due. The answer tells what
// the request made the process ask of the device: an app to launch (or bring
// back), apps to end ("terminate", their cards swiped away), power actions,
// the status-bar facts when it changed them itself. The process's first
// line, sent once it has booted, tells whether the tweak was injected.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "Runtime.h"

namespace sim {

// The descriptors the driver hands a serving process.
inline constexpr int kServeRequestsFd = 3;
inline constexpr int kServeAnswersFd = 4;

// Answers requests until the requests descriptor closes; gives the exit status.
int serveRequests(int requests, int answers);

// What one request does in this process (for the serving loop and its tests).
nlohmann::json handleServeRequest(const nlohmann::json& request);

// Where a view in one of this process's windows shows, in screen points: x, y, width, height.
std::optional<std::array<double, 4>> screenFrameOf(rt::id view);

}  // namespace sim
