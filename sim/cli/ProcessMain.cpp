// ardsim-process: the program the device's processes run. ardsim starts it
// with the device's argument list and the request in the environment; it
// links only what a booted process uses, so each process maps and binds far
// fewer libraries than the whole command line would.
#include <cstdio>

#include "Lifetime.h"
#include "Request.h"

int main() {
    sim::endWithParent();
    if (std::optional<int> status = sim::carryOutRequestInEnvironment()) return *status;
    std::fprintf(stderr, "ardsim-process: started by ardsim to run a device's process, not by hand\n");
    return 2;
}
