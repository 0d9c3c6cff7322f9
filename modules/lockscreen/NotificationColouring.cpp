// Notification banners, platters and action buttons coloured after their app icon.
// Its hooks come with the module itself; until then the loader reads the
// module's settings and installs nothing.
#include "Loader.h"

namespace {

ARD_SETTINGS(ARD_KEYS_NO) settings;

}  // namespace

ARD_EXPORT void ARDLoadNO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
}
