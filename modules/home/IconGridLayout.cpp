// The home-screen grid and dock: columns, rows, insets, dock icons, icon scale and a preserved arrangement.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_LO) settings;

}  // namespace

ARD_EXPORT void ARDLoadLO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
