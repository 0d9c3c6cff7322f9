// A line of JSON from outside (a channel's request, a session's line) read
// with a bound on its nesting: the parser itself keeps no stack, but writing
// a value out again recurses once a level, so a value nested deeper than 64
// reads as no JSON at all.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sim {

inline constexpr int kDeepestJson = 64;

inline nlohmann::json parseJsonLine(const std::string& line) {
    bool tooDeep = false;
    nlohmann::json parsed = nlohmann::json::parse(
        line,
        [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kDeepestJson) tooDeep = true;
            return !tooDeep;
        },
        false);
    return tooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : parsed;
}

}  // namespace sim
