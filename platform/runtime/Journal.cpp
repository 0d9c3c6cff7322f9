// The process journal (see Journal.h).
#include "Journal.h"

namespace rt {

namespace {
std::vector<JournalEntry>& entries() {
    static auto* list = new std::vector<JournalEntry>;
    return *list;
}
}  // namespace

void journal(JournalEntry entry) { entries().push_back(std::move(entry)); }

const std::vector<JournalEntry>& journalEntries() { return entries(); }

}  // namespace rt
