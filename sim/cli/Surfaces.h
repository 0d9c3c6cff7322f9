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
    // The user's touches on the channel that bring the surface up, true
    // once it shows (the tweak may keep one away); none where the draw
    // brings up its own.
    bool (*step)() = nullptr;
};

const std::vector<Surface>& surfaces();
const Surface* surfaceNamed(const std::string& name);

// Draws a surface. One the tweak keeps from appearing is drawn as the screen
// shows after the user's step, and one line on standard error says so.
bool drawSurface(const Surface& surface, const std::string& hostPath);

}  // namespace sim
