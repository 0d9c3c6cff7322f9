// Putting two renders of the home screen side by side, stock on the left.
#pragma once

#include <string>

namespace sim {

// Writes left and right next to each other, with a gap, into out. False when
// either cannot be read or out cannot be written.
bool composeSideBySide(const std::string& left, const std::string& right, const std::string& out);

}  // namespace sim
