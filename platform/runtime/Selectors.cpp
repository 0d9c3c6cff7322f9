// Interned selectors and type encodings. Both are made once per name and live
// for the life of the process, so they compare by address.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Runtime.h"

namespace rt {

namespace {

struct SelectorTable {
    std::unordered_map<std::string_view, std::unique_ptr<Selector>> byName;
    uint32_t next = 0;
};

SelectorTable& selectors() {
    static auto* table = new SelectorTable;  // outlives every static that sends a message
    return *table;
}

}  // namespace

SEL selector(std::string_view name) {
    SelectorTable& table = selectors();
    if (auto it = table.byName.find(name); it != table.byName.end()) return it->second.get();
    auto sel = std::make_unique<Selector>(Selector{std::string(name), 0});
    sel->hash = ++table.next * 2654435761u;  // Fibonacci hashing spreads neighbours apart
    SEL result = sel.get();
    table.byName.emplace(std::string_view(sel->name), std::move(sel));
    return result;
}

const char* internTypes(std::string_view types) {
    static auto* table = new std::unordered_set<std::string>;
    return table->emplace(types).first->c_str();
}

}  // namespace rt
