// The language's functions besides message sends: choose, ivar, kvc,
// classOf, methods, advance and layout; and tap, press, swipe, button,
// alertAction, screenshot, battery, type and key, which go to the device's
// channel.
#pragma once

#include <vector>

#include "Console.h"
#include "Syntax.h"
#include "Value.h"

namespace console {

// Runs the function on arguments already evaluated (the parser has checked their number).
Value callBuiltin(Builtin builtin, const std::vector<Value>& arguments, const DeviceChannel& device);

}  // namespace console
