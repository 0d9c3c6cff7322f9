// Putting two renders of the screen side by side, stock on the left.
#pragma once

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace sim {

// The two next to each other, with a gap, on white (the caller's to
// destroy); nothing when either is no picture.
cairo_surface_t* sideBySide(cairo_surface_t* left, cairo_surface_t* right);

// Writes left and right next to each other, with a gap, into out. False when
// either cannot be read or out cannot be written.
bool composeSideBySide(const std::string& left, const std::string& right, const std::string& out);

}  // namespace sim
