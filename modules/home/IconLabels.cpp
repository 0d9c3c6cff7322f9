// Icon labels, beta dots and recently-updated dots can be hidden.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_IO) settings;

}  // namespace

ARD_EXPORT void ARDLoadIO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
