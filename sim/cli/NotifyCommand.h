// `ardsim notify BUNDLE PAYLOAD.json [--socket PATH]`: a notification from an
// app, as its server's push brings it, delivered to the device running on
// the socket (the device root's own, which `ardsim run --socket` serves,
// unless a path is given). The payload file is read as the running device
// reads a `notify` request's (Notify.h).
#pragma once

#include <string>

namespace sim {

// Prints what showed. Returns 0 when delivered, 1 when no device runs on the
// socket or the device refused it, 2 for a payload file that cannot be one.
int runNotifyCommand(const std::string& bundleIdentifier, const std::string& payloadFile, const std::string& socketPath);

}  // namespace sim
