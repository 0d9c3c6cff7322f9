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

std::string& loadingImage() {
    static auto* image = new std::string;
    return *image;
}
}  // namespace

void journal(JournalEntry entry) {
    if (entry.image.empty()) entry.image = loadingImage();
    if (entries().size() < kMaxEntries) entries().push_back(std::move(entry));
}

void setLoadingImage(std::string image) { loadingImage() = std::move(image); }

const std::vector<JournalEntry>& journalEntries() { return entries(); }

}  // namespace rt
