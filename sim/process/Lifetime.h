// How every ardsim process ends: on SIGTERM, whatever disposition
// it inherited, and when the process that started it goes, so that a device
// whose driver was killed never keeps running (or spinning) on its own.
#pragma once

#include <sys/types.h>

#include <string>

namespace sim {

// The first thing every ardsim process does. A process started by another
// ardsim process (named in its environment by parentEntry) ends at once if
// that parent is already gone.
void endWithParent();

// The environment entry a child started by this process carries, naming this
// process as its parent.
std::string parentEntry();

// The same, set in this process's own environment: for a child between fork and exec.
void nameParent(pid_t parent);

}  // namespace sim
