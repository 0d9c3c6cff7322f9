// The lock screen: the redesigned clock view and the elements that can be hidden, moved or disabled.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_LS) settings;

}  // namespace

ARD_EXPORT void ARDLoadLS() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
