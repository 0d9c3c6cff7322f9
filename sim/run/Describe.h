// The screen as the channel describes it: the accessibility elements a user
// can reach, each as JSON, and what a touch did.
//
//   {"class": "SBIconView", "label": "Mail", "value": "", "traits": ["button"],
//    "identifier": "com.apple.mobilemail", "frame": [295, 71, 76, 82], "point": [333, 112]}
//
// `point` is a point of the element a touch reaches (its middle unless
// something covers that).
#pragma once

#include <nlohmann/json.hpp>

#include "Geometry.h"
#include "UIKitPlatform.h"

namespace sim {

// {"elements": [...]}, back to front; of the windows the filter takes, when given one.
nlohmann::json describeScreen(const ui::WindowFilter& only = {});

// The described elements whose touch point lies outside every rectangle
// ([x, y, width, height]) of the windows that cover them.
nlohmann::json uncovered(const nlohmann::json& elements, const nlohmann::json& covers);

// The element a touch at that screen point lands on; null when none.
nlohmann::json elementAt(CGPoint screenPoint);

// What the touch now ending did, each step an object with its "kind":
// "gesture", "control", "barButton", "back" or "scroll".
nlohmann::json touchEffects();

}  // namespace sim
