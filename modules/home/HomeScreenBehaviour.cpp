// Home-screen behaviour: search, the Today view, hidden apps, the dock background and page dots.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_SB) settings;

}  // namespace

ARD_EXPORT void ARDLoadSB() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
