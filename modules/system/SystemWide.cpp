// System-wide behaviour: beta and SIM alerts, face-down lock, scroll indicators, separators and tab labels.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_SW) settings;

}  // namespace

ARD_EXPORT void ARDLoadSW() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
