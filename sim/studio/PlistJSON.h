// Property-list values as JSON and back, Booleans, integers and reals kept
// apart: what the pane's rows hold, what a preset carries, and what the
// studio writes into a preview of the device.
#pragma once

#include <nlohmann/json.hpp>

#include "Runtime.h"

namespace studio {

// Texts, numbers, Booleans and lists of them as JSON; anything else as its description.
nlohmann::json jsonOfValue(rt::id value);

// The property-list value of a JSON text, number, Boolean or list of those
// (autoreleased); nothing for anything else.
rt::id valueOfJSON(const nlohmann::json& value);

}  // namespace studio
