// Debian version strings, [epoch:]upstream[-revision]: their syntax as Debian
// policy gives it and their order as dpkg gives it. The epoch counts first;
// then upstream and revision are compared as alternating runs of non-digits
// (letters before other characters, '~' before anything, even the end) and
// of digits (by value).
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Why text is not a version, in one line, or "" when it is one.
std::string versionFault(std::string_view text);

// Below zero when a sorts before b, zero when they are equal, above zero after.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace sim
