// Presets: the settings of the suite as one JSON document, to keep as a
// file or pass on as a link, and taken back as changes that wait for Apply.
//   {"domain": "com.quillworks.ardent4.prefs", "settings": {"kARDEnabled": true, "kARDIconColumns": 5}}
// A preset's settings pass the checks a write passes, each against the row
// of the pane that offers its key; a preset with one it does not take is
// refused whole, and nothing waits then.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "Pending.h"

namespace studio {

// A page of the pane by its path, as the pane answers it.
using AskPage = std::function<nlohmann::json(const nlohmann::json& path)>;

// The settings domain's keys that a row of the pane offers, as they will be
// after Apply: what an import of the preset takes back.
nlohmann::json exportPreset(const std::vector<PendingChange>& pending, const AskPage& page);

// The changes the preset asks for, each with the page whose row took it,
// and the value that row holds now.
struct PresetChange {
    PendingChange pending;
    nlohmann::json applied;
};
std::vector<PresetChange> checkedPreset(const nlohmann::json& preset, const AskPage& page);

}  // namespace studio
