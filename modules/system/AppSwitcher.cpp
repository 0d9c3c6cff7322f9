// The app switcher: app icons, app names and the suggestion banner can be hidden.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_AS) settings;

}  // namespace

ARD_EXPORT void ARDLoadAS() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
