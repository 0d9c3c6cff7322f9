// A package's control file, or the device's status file, as the package
// manager reads it: the stanzas, each version and relationship field the way
// an install checks them, versions ordered against each other, and every
// value made printable. A value the reader lets through must hold no control
// character but a tab.
#include <cstdlib>

#include "Control.h"
#include "Relations.h"
#include "Version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::ControlRead read = sim::readControlText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.refusal.empty() && !read.stanzas.empty()) std::abort();
    std::string previous = "0";
    for (const sim::Stanza& stanza : read.stanzas) {
        for (const auto& [name, value] : stanza)
            for (char c : value)
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f) std::abort();
        std::string version = sim::fieldOf(stanza, "Version");
        if (sim::versionFault(version).empty()) {
            int order = sim::compareVersions(version, previous);
            if ((order > 0) != (sim::compareVersions(previous, version) < 0)) std::abort();
            previous = version;
        }
        for (const char* field : {"Depends", "Pre-Depends", "Conflicts", "Breaks", "Replaces", "Provides"})
            if (sim::relationsFault(field, sim::fieldOf(stanza, field)).empty())
                for (const sim::Alternatives& group : sim::relationsOf(stanza, field)) sim::alternativesText(group);
        std::string shown = sim::printable(sim::stanzaText(stanza));
        for (char c : shown)
            if (c == 0x1b || c == '\r') std::abort();
    }
    return 0;
}
