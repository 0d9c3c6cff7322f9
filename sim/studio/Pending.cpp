// The changes waiting for Apply (see Pending.h).
#include "Pending.h"

#include "Device.h"
#include "Requests.h"

namespace studio {

namespace {

using nlohmann::json;

constexpr const char* kPendingPath = "/.ardsim/studio-pending.json";
// 1 << 20 is 1048576 bytes; loadPending treats a longer file as holding no changes.
constexpr size_t kLongestFile = 1 << 20;
// An entry whose flag is not in this list is dropped when the file is loaded.
constexpr const char* kFlags[] = {"-bool", "-int", "-float", "-string", "-array"};

bool isKnownFlag(const std::string& flag) {
    for (const char* known : kFlags)
        if (flag == known) return true;
    return false;
}

// One entry of the file; nothing for an entry that is not one.
std::optional<PendingChange> entryOf(const json& e) {
    // contains is asked first because operator[] on a const json needs the key to exist.
    auto text = [&](const char* name) { return e.contains(name) && e[name].is_string(); };
    if (!e.is_object() || !text("domain") || !text("key") || !text("flag") || !text("label") || !e.contains("value") ||
        !e.contains("page") || !e["page"].is_array() || !isKnownFlag(e["flag"]))
        return std::nullopt;
    return PendingChange{{e["domain"], e["key"], e["flag"], e["value"], e["label"]}, e["page"]};
}

// Writes the same names entryOf asks for; an entry lacking one of them would be lost on the next
// load.
json entryJSON(const PendingChange& p) {
    return {{"domain", p.change.domain}, {"key", p.change.key}, {"flag", p.change.flag},
            {"value", p.change.value}, {"label", p.change.label}, {"page", p.page}};
}

// A change belongs to a row only when both key and domain match, since two domains may use the
// same key. The pointer leads into the list passed in and lasts no longer than it.
const PendingChange* pendingFor(const std::vector<PendingChange>& pending, const json& row) {
    if (!row.is_object() || !row.contains("key")) return nullptr;
    for (const PendingChange& p : pending)
        if (p.change.key == row.value("key", "") && p.change.domain == row.value("defaults", "")) return &p;
    return nullptr;
}

// A row with no default counts as changed whatever the value. With default 5 and a waiting 5, the
// row is pending but not changed.
void showAfterApply(json& row, const PendingChange& p) {
    row["value"] = p.change.value;
    row["pending"] = true;
    row["changed"] = !row.contains("default") || row["default"] != p.change.value;
}

bool listHolds(const json& list, const std::string& item) {
    if (!list.is_array()) return false;
    for (const json& v : list)
        if (v == item) return true;
    return false;
}

}  // namespace

std::vector<PendingChange> loadPending() {
    std::optional<std::vector<uint8_t>> bytes = device::readFile(kPendingPath, device::FileKind::deviceState).bytes;
    if (!bytes || bytes->size() > kLongestFile) return {};
    // With exceptions off, text that is not JSON gives a discarded value, which fails the
    // is_object test below and so yields an empty list.
    json file = json::parse(bytes->begin(), bytes->end(), nullptr, false);
    std::vector<PendingChange> pending;
    if (!file.is_object() || !file.contains("changes") || !file["changes"].is_array()) return pending;
    // A malformed entry is skipped by itself; the others keep their order.
    for (const json& e : file["changes"])
        if (std::optional<PendingChange> p = entryOf(e)) pending.push_back(std::move(*p));
    return pending;
}

// Replaces the whole file, so the caller must pass every change that is still to wait.
void savePending(const std::vector<PendingChange>& pending) {
    json changes = json::array();
    for (const PendingChange& p : pending) changes.push_back(entryJSON(p));
    if (!device::writeFileAtomically(kPendingPath, json{{"changes", changes}}.dump(1) + "\n"))
        throw Refused{500, "the changes waiting for Apply could not be kept in the device"};
}

std::vector<PendingChange> withChange(std::vector<PendingChange> pending, PendingChange change, const json& applied) {
    std::erase_if(pending, [&](const PendingChange& p) {
        return p.change.key == change.change.key && p.change.domain == change.change.domain;
    });
    // The earlier change is already gone here. With 3 applied and 5 waiting, a change to 3 leaves
    // nothing waiting, while a change to 7 goes to the end.
    if (change.change.value != applied) pending.push_back(std::move(change));
    return pending;
}

json pageAfterApply(json page, const std::vector<PendingChange>& pending) {
    if (page.contains("opener") && page["opener"].is_object()) {
        json& opener = page["opener"];
        if (const PendingChange* p = pendingFor(pending, opener)) {
            // Copied before showAfterApply overwrites the opener's value, because the switches
            // below are compared with the old list.
            json applied = opener.value("value", json::array());
            showAfterApply(opener, *p);
            for (json& group : page["groups"])
                for (json& row : group["rows"]) {
                    std::string app = row.value("bundleIdentifier", "");
                    if (app.empty()) continue;
                    row["value"] = listHolds(p->change.value, app);
                    // If the list goes from [A, B] to [B, C], A turns off and C turns on, both
                    // marked pending; B stays unmarked.
                    if (row["value"] != listHolds(applied, app)) row["pending"] = true;
                }
        }
    }
    // Runs after the opener's pass, so a row's own waiting change has the last word on its value.
    for (json& group : page["groups"])
        for (json& row : group["rows"])
            if (const PendingChange* p = pendingFor(pending, row)) showAfterApply(row, *p);
    return page;
}

// Leaves out domain and flag, so entryOf would not accept these entries; entryJSON makes the
// stored form.
json pendingJSON(const std::vector<PendingChange>& pending) {
    json list = json::array();
    for (const PendingChange& p : pending)
        list.push_back({{"page", p.page}, {"label", p.change.label}, {"key", p.change.key}, {"value", p.change.value}});
    return list;
}

}  // namespace studio
