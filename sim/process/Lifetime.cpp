// How ardsim's processes end (see Lifetime.h).
#include "Lifetime.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

namespace sim {

namespace {

constexpr const char* kParentVariable = "ARDSIM_PARENT";

}  // namespace

void endWithParent() {
    signal(SIGTERM, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    pid_t parent = getppid();
    if (const char* named = std::getenv(kParentVariable)) {
        parent = pid_t(std::atol(named));
        unsetenv(kParentVariable);
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Asked only now: a parent that went before the request was made sent no signal.
    if (getppid() != parent) _exit(1);
}

std::string parentEntry() { return std::string(kParentVariable) + "=" + std::to_string(getpid()); }

void nameParent(pid_t parent) { setenv(kParentVariable, std::to_string(parent).c_str(), 1); }

}  // namespace sim
