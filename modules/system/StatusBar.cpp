// The status bar: a custom carrier name and single indicators, signal views and breadcrumbs suppressed.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_ST) settings;

}  // namespace

ARD_EXPORT void ARDLoadST() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
