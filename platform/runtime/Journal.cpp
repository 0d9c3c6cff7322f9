// The process journal (see Journal.h).
#include "Journal.h"

namespace rt {

namespace {

// Far more than any process writes while it loads; a process that lives on
// and keeps reading settings stops adding here instead of growing without end.
constexpr size_t kMaxEntries = 1 << 16;

std::vector<JournalEntry>& entries() {
    static auto* list = new std::vector<JournalEntry>;
    return *list;
}
}  // namespace

void journal(JournalEntry entry) {
    if (entries().size() < kMaxEntries) entries().push_back(std::move(entry));
}

const std::vector<JournalEntry>& journalEntries() { return entries(); }

}  // namespace rt
