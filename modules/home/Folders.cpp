// Folders: backgrounds, blur, icon backdrops and titles can be hidden.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_FO) settings;

}  // namespace

ARD_EXPORT void ARDLoadFO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
