// What a simulated process calls at start to have Foundation: the value
// classes, the run loop and timers, notifications, property-list files, user
// defaults, the file manager, process information, bundles, index
// paths, locales and date formatters.
#pragma once

namespace ns {

// Registers every Foundation class in this process; calling it again does nothing.
void registerFoundation();

}  // namespace ns
