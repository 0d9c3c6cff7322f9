// Icon badges coloured after their app icon, with an optional rounded shape.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_BO) settings;

}  // namespace

ARD_EXPORT void ARDLoadBO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
