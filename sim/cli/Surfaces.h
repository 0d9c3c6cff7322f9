// What `ardsim render` can draw: each surface of the device, the process that
// shows it, and how that process brings it up and draws it.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct Surface {
    const char* name;
    const char* process;  // a preset process, or "" for a plain app of UIKit only
    const char* what;
    bool (*draw)(const std::string& hostPath);
};

const std::vector<Surface>& surfaces();
const Surface* surfaceNamed(const std::string& name);

}  // namespace sim
