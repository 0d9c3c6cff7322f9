// libLumen, the support library both products link: settings reading,
// colours, device and battery facts, time and date text, fonts from files,
// weather text, power actions and a banner view. Products reach all of it by
// message (`send<id>(lookUpClass("LUMColor"), "dominantColor:", icon)`);
// what is here is for the process boot and the simulator.
#pragma once

#include <string>

namespace lum {

// Registers every class of the library in this process (the UI framework
// must be registered first); calling it again does nothing.
void registerLumen();

// The battery as the device would report it from now on: level 0 to 100
// (clamped), state "Charging", "Fully Charged" or "Unplugged". The device
// state is saved, and devices monitoring the battery post the state and
// level notifications that apply.
void setBattery(double level, std::string state);

// The notification posted in this process when a power action is asked for;
// its user info holds "action": "respring", "reboot", "safemode" or "uicache".
inline constexpr const char* kPowerRequestNotification = "LUMPowerRequestNotification";

// Where the icon cache rebuild writes the installed applications.
inline constexpr const char* kIconCachePath = "/var/mobile/Library/Caches/com.apple.IconsCache/index.plist";

}  // namespace lum
