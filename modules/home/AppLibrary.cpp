// The App Library: removed, shown as a list, or stripped of pod backgrounds and category titles.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_AL) settings;

}  // namespace

ARD_EXPORT void ARDLoadAL() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
