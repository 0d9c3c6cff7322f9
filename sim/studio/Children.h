// The studio's work that needs a device's processes is done by ardsim
// itself in child processes: the command line's own device command, the
// running device, and the settings pane's questions in a simulated Settings
// app. Nothing is shared with them but the device root's files.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace studio {

struct Finished {
    int status = 1;  // the exit status; 1 also when the child could not start or died
    std::string out, err;
};

// Runs `ardsim ARGS...` on the studio's device root.
Finished runArdsim(const std::string& root, const std::vector<std::string>& args);

struct Spawned {
    pid_t pid = -1;  // -1: it could not start
    int stdinFd = -1, stdoutFd = -1;
};

// Starts `ardsim ARGS...` on the device root with pipes to its standard
// input and output, and leaves it running; its errors go to the studio's.
Spawned spawnArdsim(const std::string& root, const std::vector<std::string>& args);

// Starts a Settings app booted on the device root without the tweak, which
// answers the settings pane's questions (PaneProcess.h) on its channel.
Spawned spawnPane(const std::string& root);

}  // namespace studio
