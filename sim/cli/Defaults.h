// `ardsim defaults`: reads and writes a settings suite of the device as the
// desktop `defaults` tool does, through the device's own user defaults.
#pragma once

#include <string>
#include <vector>

namespace sim {

// arguments: what follows "defaults" on the command line. Returns the exit
// status: 0, 1 when a domain or key does not exist, 2 for bad input (with
// nothing changed on the device).
int runDefaults(const std::vector<std::string>& arguments);

}  // namespace sim
