// Motion and animation speed: switcher zoom, icon fly-in, jitter and parallax, and the two speed steps.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_AN) settings;

}  // namespace

ARD_EXPORT void ARDLoadAN() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
