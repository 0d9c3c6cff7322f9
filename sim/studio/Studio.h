// `ardsim serve`: the studio, a web page on loopback showing the settings
// pane's pages beside the device's screen. A change waits for Apply beside a
// preview of the device after it; Apply writes it through ardsim's own
// commands and the pane's own code. The device root's files hold all state,
// the waiting changes too, so a reload or a second tab shows the same.
#pragma once

#include <string>

namespace studio {

// Serves the studio for the device root on 127.0.0.1:port (0: a free port),
// printing the address it listens on, until SIGINT or SIGTERM. Returns the
// exit status: 0, or 1 when the port cannot be had.
int serve(const std::string& root, int port);

}  // namespace studio
