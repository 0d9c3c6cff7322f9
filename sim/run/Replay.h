// `ardsim replay FILE.jsonl`: a recorded session (Session.h) played on a
// fresh device made as the recording's was, on the device root given.
#pragma once

#include <optional>
#include <string>

#include "Driver.h"
#include "Session.h"

namespace sim {

// How the session's device was made, read from its file (every line of it
// checked); nothing, with why, when it is no session.
std::optional<SessionHeader> sessionHeader(const std::string& path, std::string& why);

// Plays the session and reports, on standard output, the first request
// whose answer or frame differs from the recording's (status 1) or that
// every one matched (0); a file that is no session is refused in one line
// with status 2.
int replaySession(const std::string& path, RunOptions options);

}  // namespace sim
