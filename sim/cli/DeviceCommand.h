// `ardsim device`: shows the simulated device (profile, locale, time zone,
// battery, weather, status bar, identifier, boot time, the power requests
// made of it)
// and sets what its hardware and owner decide.
#pragma once

#include <string>
#include <vector>

#include "Device.h"

namespace sim {

// arguments: what follows "device". Returns 0, or 2 for bad input (with
// nothing changed).
int runDeviceCommand(const std::vector<std::string>& arguments);

// What `ardsim device` shows of a device state, a line a fact.
std::string describeDevice(const device::State& state);

// Whether the device knows a time zone of that name ("Europe/Berlin").
bool isKnownTimeZone(const std::string& zone);

}  // namespace sim
