// Whether a module loads in the process it finds itself in. Both filters ask
// the platform's process-information object, by message, afresh each time.
#pragma once

#include <string>

namespace core {

enum class FilterKind {
    processFilter,   // the home-screen process and ordinary apps
    homeScreenOnly,  // the home-screen process alone
};

struct FilterDecision {
    bool loads;
    std::string refusedBy;  // the test that kept the module out; empty when it loads
};

FilterDecision evaluateFilter(FilterKind kind);

}  // namespace core
