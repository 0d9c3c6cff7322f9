// The language's functions besides message sends: choose, ivar, kvc,
// classOf, methods, advance and layout.
#pragma once

#include <vector>

#include "Syntax.h"
#include "Value.h"

namespace console {

// Runs the function on arguments already evaluated (the parser has checked their number).
Value callBuiltin(Builtin builtin, const std::vector<Value>& arguments);

}  // namespace console
