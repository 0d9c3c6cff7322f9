// The library's start-up: when it is loaded into a process, the start-up
// steps run one after another before the load returns. Each module step
// applies its filter afresh and, when the module is admitted, calls its
// loader. A loader that raises anything, a C++ exception or an Objective-C
// one, stops its own module only; what it made is released on the way out.
#include "Startup.h"

#include "ProcessFilter.h"
#include "Runtime.h"

namespace core {

namespace {

void runModuleStep(FilterKind filter, void (*loader)()) {
    try {
        rt::AutoreleasePool pool;
        if (evaluateFilter(filter).loads) loader();
    } catch (...) {
        // The system reports nothing; the other modules still load.
    }
}

void runSpecifiersStep() {
    try {
        makeSharedSpecifiers();
    } catch (...) {
    }
}

#define ARD_RUN_MODULE(code, filter) runModuleStep(FilterKind::filter, ARDLoad##code);
#define ARD_RUN_SPECIFIERS() runSpecifiersStep();

[[gnu::constructor]] void startUp() { ARD_STARTUP_STEPS(ARD_RUN_MODULE, ARD_RUN_SPECIFIERS) }

}  // namespace

}  // namespace core
