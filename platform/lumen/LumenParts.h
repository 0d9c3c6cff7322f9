// The library's classes, registered one group at a time by registerLumen().
#pragma once

namespace lum {

void registerColorClasses();
void registerDeviceClasses();
void registerPowerClasses();
void registerUtilityClasses();
void registerWeatherClasses();
void registerBannerView();

}  // namespace lum
