// Safe mode, as the injector keeps it. A home-screen start with tweak
// libraries injected leaves the device a record of them until it is up; a
// start that died (a signal, an uncaught exception) leaves the record
// behind, and the next home-screen start turns it into safe mode: it
// injects nothing, its load report says why, and the home screen shows an
// alert whose "Respring" action restarts it normally. The power menu's
// safe-mode action sets the same device state. App processes never leave a
// record, so an app that crashes at load leaves the device as it was.
#pragma once

#include <optional>
#include <string>

namespace sim {

// At a home-screen start: why it is in safe mode, or nothing.
std::optional<std::string> safeModeAtHomeScreenStart();

// A home-screen start is about to load library (a device path).
void noteInjecting(const std::string& library);

// The home-screen start that injected is up.
void noteHomeScreenUp();

// The home screen in safe mode tells the user why and offers a respring.
void showSafeModeAlert(const std::string& reason);

}  // namespace sim
