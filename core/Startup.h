// The loaders the start-up steps call, one per module, exported with C
// linkage; and the step that makes the shared ARDSpecifiers object.
#pragma once

#include "Catalogue.def"

#define ARD_DECLARE_LOADER(code, filter) extern "C" void ARDLoad##code();
#define ARD_NO_DECLARATION()
ARD_STARTUP_STEPS(ARD_DECLARE_LOADER, ARD_NO_DECLARATION)
#undef ARD_DECLARE_LOADER
#undef ARD_NO_DECLARATION

namespace core {
void makeSharedSpecifiers();
}
