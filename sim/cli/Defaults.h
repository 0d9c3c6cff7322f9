// `ardsim defaults`: reads and writes a settings suite of the device as the
// desktop `defaults` tool does, through the device's own user defaults.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct DefaultsOutcome {
    int status = 0;       // as runDefaults returns it
    std::string printed;  // what a read prints
    std::string error;    // the one-line reason when status is not 0
};

// The command carried out in this process (Foundation registered, the
// device's root set), giving what it would print.
DefaultsOutcome defaults(const std::vector<std::string>& arguments);

// arguments: what follows "defaults" on the command line. Returns the exit
// status: 0, 1 when a domain or key does not exist, 2 for bad input (with
// nothing changed on the device).
int runDefaults(const std::vector<std::string>& arguments);

}  // namespace sim
