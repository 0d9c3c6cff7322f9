// Registration of the whole library (see Lumen.h).
#include "Lumen.h"

#include "LumenParts.h"
#include "Preferences.h"
#include "Runtime.h"

namespace lum {

void registerLumen() {
    registerPreferences();
    if (rt::lookUpClass("LUMColor")) return;
    registerColorClasses();
    registerDeviceClasses();
    registerPowerClasses();
    registerUtilityClasses();
    registerWeatherClasses();
    registerBannerView();
}

}  // namespace lum
