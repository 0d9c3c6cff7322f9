// Control Center: its status bar, overlay height, rounded modules and slider percentages.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_CC) settings;

}  // namespace

ARD_EXPORT void ARDLoadCC() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
