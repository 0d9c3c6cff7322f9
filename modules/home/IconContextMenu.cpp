// The icon context menu: fewer items, a "Copy Bundle ID" item, no preview.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_FTO) settings;

}  // namespace

ARD_EXPORT void ARDLoadFTO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
