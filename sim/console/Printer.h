// How results are shown: as the platform describes them, or as JSON.
//
// Text: strings quoted ("like this"), numbers plain, arrays and dictionaries
// as the platform describes them, structures as their numbers ({0, 0, 390, 844}),
// Booleans as YES and NO, other objects by their description
// (<SBIconView: 0x…>), nil as nil.
//
// JSON: numbers, strings, true and false, null for nil and for nothing,
// arrays, objects for dictionaries (keys as their text), structures as flat
// arrays of their numbers ([0, 0, 390, 844]), and every other object as
// {"class": "SBIconView", "address": "0x…"}.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "Value.h"

namespace console {

// A string as the console writes it: in double quotes, with \" and \\.
std::string quoted(const std::string& text);

// The text of a result; empty for nothing.
std::string text(const Value& value);
nlohmann::json json(const Value& value);

}  // namespace console
