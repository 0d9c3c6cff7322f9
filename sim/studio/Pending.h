// The changes made in the studio that wait for Apply. They live in the
// device root (/.ardsim/studio-pending.json), so that a reload or a second
// tab shows the same; the settings domain takes them only when Apply is
// pressed, and the device's own pane keeps writing at once, as it does.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Changes.h"

namespace studio {

struct PendingChange {
    Change change;
    nlohmann::json page;  // the path of the page it was made on
};

// What the device root holds; none when the file is missing or unreadable.
std::vector<PendingChange> loadPending();
// Refused (500) when the file could not be written.
void savePending(const std::vector<PendingChange>& pending);

// The list with the change in place of any earlier one to the same key,
// last; a change back to the value the domain holds (applied) is dropped.
std::vector<PendingChange> withChange(std::vector<PendingChange> pending, PendingChange change,
                                      const nlohmann::json& applied);

// The page as it will be after Apply: each row a change waits for shows its
// new value, marked pending, and marked changed when that differs from its
// default; an app picker's switches follow its list.
nlohmann::json pageAfterApply(nlohmann::json page, const std::vector<PendingChange>& pending);

// The list as the page shows it: each change's page, row, key and value.
nlohmann::json pendingJSON(const std::vector<PendingChange>& pending);

}  // namespace studio
