// Presets (see Presets.h).
#include "Presets.h"

#include <deque>
#include <map>

#include "Loader.h"
#include "PlistJSON.h"
#include "PropertyList.h"
#include "Requests.h"

namespace studio {

namespace {

using nlohmann::json;

// Gathers settings into one JSON document and turns such a document back into checked changes.
// Both ways start by walking the pane's pages into a table from key to row and page path. Export
// filters the stored settings by that table and lays the waiting ones over them; import checks
// each value against its row, and the first refusal thrown abandons the whole list.
constexpr size_t kMostSettings = 1000;
constexpr size_t kMostPages = 100;

struct Offered {
    json path, row;
};

// Every keyed row of the pane, by key, found by following its links from
// the root as a person would, each page once.
std::map<std::string, Offered> rowsByKey(const AskPage& page) {
    // The walk is breadth first, so a key offered on two pages keeps the row nearer the root.
    std::map<std::string, Offered> found;
    std::deque<json> toVisit{json::array()};
    // Paths are not compared with earlier ones, so this cap is what ends links that lead in a
    // circle. A refused page counts too.
    for (size_t visited = 0; !toVisit.empty() && visited < kMostPages; ++visited) {
        json path = toVisit.front();
        toVisit.pop_front();
        json shown;
        try {
            shown = page(path);
        } catch (const Refused&) {
            continue;  // a link the pane cannot follow offers no rows
        }
        for (const json& group : shown["groups"])
            for (const json& row : group["rows"]) {
                if (row.contains("key") && !found.count(row["key"])) found[row["key"]] = {path, row};
                // A link row with a key holds a value of its own and is not walked into. From the
                // path ["A"], a keyless link labelled "B" adds ["A", "B"].
                if (row.value("cell", "") == "PSLinkCell" && row.contains("opens") && !row.contains("key")) {
                    json next = path;
                    next.push_back(row.value("label", ""));
                    toVisit.push_back(next);
                }
            }
    }
    return found;
}

}  // namespace

json exportPreset(const std::vector<PendingChange>& pending, const AskPage& page) {
    std::map<std::string, Offered> offered = rowsByKey(page);
    rt::AutoreleasePool pool;
    json settings = json::object();
    rt::id stored = ns::readPropertyListFile("/var/mobile/Library/Preferences/" + std::string(core::kSettingsDomain) + ".plist");
    // Other kinds, a dictionary for one, are left out, as jsonOfValue would give only their
    // description.
    if (ns::isDictionary(stored))
        for (const auto& [key, value] : static_cast<ns::NSDictionary*>(stored)->entries)
            if (ns::isString(key.get()) && offered.count(ns::stringValue(key.get())) &&
                (ns::isString(value.get()) || ns::isNumber(value.get()) || ns::isArray(value.get())))
                settings[ns::stringValue(key.get())] = jsonOfValue(value.get());
    // Runs after the stored values so that waiting ones win: with 4 stored and 5 waiting, the
    // preset holds 5.
    for (const PendingChange& p : pending)
        if (p.change.domain == core::kSettingsDomain) settings[p.change.key] = p.change.value;
    return {{"domain", core::kSettingsDomain}, {"settings", settings}};
}

std::vector<PresetChange> checkedPreset(const json& preset, const AskPage& page) {
    if (!preset.is_object() || !preset.contains("settings") || !preset["settings"].is_object())
        throw Refused{422, "a preset holds its settings under \"settings\""};
    if (preset.contains("domain") && preset["domain"] != core::kSettingsDomain)
        throw Refused{422, "this preset holds the settings of another domain than " + std::string(core::kSettingsDomain)};
    const json& settings = preset["settings"];
    // Refused before rowsByKey runs, so an oversized preset asks for no pages.
    if (settings.size() > kMostSettings) throw Refused{422, "a preset holds at most " + std::to_string(kMostSettings) + " settings"};
    std::map<std::string, Offered> offered = rowsByKey(page);
    std::vector<PresetChange> changes;
    for (const auto& [key, value] : settings.items()) {
        auto it = offered.find(key);
        if (it == offered.end()) throw Refused{422, "the preset sets " + key + ", which no row of the pane offers"};
        const json& row = it->second.row;
        Change change;
        // The choices of such a row stand on the page it opens, so that page is asked for as well.
        if (row.value("cell", "") == "PSLinkCell" && row.contains("opens")) {
            json picker = it->second.path;
            picker.push_back(row.value("label", ""));
            change = checkedApplications(row, value, page(picker));
        } else {
            change = checkedValue(row, value);
        }
        // The row's present value goes along so that the caller can tell a change that changes
        // nothing; null stands for a row without one.
        changes.push_back({{change, it->second.path}, row.value("value", json())});
    }
    return changes;
}

}  // namespace studio
