// Draws the home-screen content of the device template: an icon for every
// app (a rounded square with a simple glyph), the wallpaper, and writes the
// new apps' Info.plist files, the icon state and the badge and label files.
//
//   ardhomecontent <template folder>
//
// Apps whose bundle already exists keep their Info.plist; only the icon is added.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double pi = 3.14159265358979323846;
constexpr int kIconPixels = 180;  // 60 points at 3x

struct Colour {
    double r, g, b;
};

// Splits 0xRRGGBB into channels from 0 to 1, the range cairo takes. 0x007AFF gives r 0, g 122/255
// = 0.478 and b 1.
constexpr Colour hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

const Colour white = hex(0xFFFFFF);

using Glyph = std::function<void(cairo_t*)>;  // draws in a unit square

// The folder names both the bundle directory and, in Info.plist, the executable. The bundle ID is
// what ties an app to the icon state, badge, label and category files, so an ID changed here must
// change in those writers too.
struct App {
    std::string folder;
    std::string bundleID;
    std::string name;
    Colour top, bottom;
    Glyph glyph;
};

// ---- drawing helpers -----------------------------------------------------------

void set(cairo_t* cr, Colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Adds a path without painting it, so the caller can fill or clip. With y pointing down, growing
// angles run clockwise, and cairo joins each arc to the last with a straight edge. The radius must
// not exceed half the shorter side; at exactly half, the ends are semicircles, and at 0 the
// corners are square.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new subpath, cairo would draw a line from any earlier current point to the first
    // corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void disc(cairo_t* cr, double x, double y, double r, Colour c, double alpha = 1) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    set(cr, c, alpha);
    // Filling also clears the path, so the next shape starts from an empty one. The helpers here
    // rely on that.
    cairo_fill(cr);
}

// The stroke lies half inside and half outside the radius: r 0.3 with width 0.04 covers 0.28 to
// 0.32.
void ring(cairo_t* cr, double x, double y, double r, double width, Colour c) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_set_line_width(cr, width);
    set(cr, c);
    cairo_stroke(cr);
}

void box(cairo_t* cr, double x, double y, double w, double h, double r, Colour c) {
    roundedRect(cr, x, y, w, h, r);
    set(cr, c);
    cairo_fill(cr);
}

// Strokes an open polyline through the points in order. Round caps reach half the width past both
// ends, so a line from 0.2 to 0.8 of width 0.04 covers 0.18 to 0.82.
void line(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, double width, Colour c) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, c);
    cairo_stroke(cr);
}

// Fills the outline through the points in order, and closing the path joins the last to the first,
// so callers don't repeat the starting point.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, Colour c) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill(cr);
}

// Text centred on (x, y) in the system font.
void text(cairo_t* cr, const char* s, double x, double y, double size, Colour c, bool bold = true) {
    // Font and size must be set before measuring, because the extents are computed from the
    // context's current font.
    cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    // Centres the ink rather than the advance box. The bearings run from the origin to the ink's
    // top left, and y_bearing is normally negative: with height 0.3 and y_bearing -0.3 at y 0.5,
    // the baseline is 0.5 - 0.15 + 0.3 = 0.65 and the ink covers 0.35 to 0.65.
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    set(cr, c);
    cairo_show_text(cr, s);
}

void star(cairo_t* cr, double x, double y, double outer, double inner, Colour c) {
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up at -90. Even ones lie on the outer
        // radius and odd ones on the inner, which makes five points.
        double a = -pi / 2 + i * pi / 5, r = i % 2 ? inner : outer;
        if (i == 0) cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill(cr);
}

void gear(cairo_t* cr, double x, double y, double r, Colour c, Colour hole) {
    for (int i = 0; i < 12; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, i * pi / 6);
        // A tooth starts 0.05 outside the radius and ends 0.09 inside it. For r 0.26 it runs from
        // 0.31 to 0.17 from the centre, so the disc drawn afterwards covers its root.
        roundedRect(cr, -0.045, -r - 0.05, 0.09, 0.14, 0.02);
        set(cr, c);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    disc(cr, x, y, r, c);
    // The hole is painted, not cut out, so its colour has to pass for the background. Settings
    // uses a grey of 174, near the middle of its gradient from 209 to 142.
    disc(cr, x, y, r * 0.45, hole);
}

// ---- glyphs -----------------------------------------------------------------------

void handset(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -pi / 4);
    cairo_new_sub_path(cr);
    // The arc bulges to the left, from about 112 to 248 degrees, round a centre moved right by 0.1
    // so that the shape sits near the middle. The rotation above then tilts it by 45 degrees.
    cairo_arc(cr, 0.1, 0, 0.25, pi * 0.62, pi * 1.38);
    cairo_set_line_width(cr, 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, white);
    cairo_stroke(cr);
    // These are the arc's two end angles; change them together with the arc, or the ear and mouth
    // pieces come away from the handle.
    for (double a : {pi * 0.62, pi * 1.38}) {
        cairo_save(cr);
        cairo_translate(cr, 0.1 + 0.25 * std::cos(a), 0.25 * std::sin(a));
        // A quarter turn past the end's angle lays the box's long side along the arc's tangent
        // there.
        cairo_rotate(cr, a + pi / 2);
        box(cr, -0.12, -0.08, 0.24, 0.16, 0.07, white);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void bubble(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.47);
    cairo_scale(cr, 0.34, 0.28);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    // The scale turns a unit circle into an ellipse while the path is built. Cairo keeps points
    // already added where they are, so restoring before the fill leaves the shape at x 0.16 to
    // 0.84 and y 0.19 to 0.75.
    cairo_restore(cr);
    set(cr, white);
    cairo_fill(cr);
    // Only the tip at (0.26, 0.72) lies outside the ellipse; the other two corners are inside it,
    // so the tail joins without a gap.
    polygon(cr, {{0.26, 0.72}, {0.36, 0.6}, {0.42, 0.68}}, white);
}

// The scale changes lengths and radii but not the tick marks' stroke width. The face goes first,
// since the ticks and needle are painted over it.
void compassNeedle(cairo_t* cr, double scale, Colour face, Colour north) {
    disc(cr, 0.5, 0.5, 0.36 * scale, face);
    for (int i = 0; i < 24; ++i) {
        // Ticks are 15 degrees apart. Where i is a multiple of 6, at the four quarter points, the
        // tick reaches 0.35 instead of 0.33.
        double a = i * pi / 12, r1 = 0.3 * scale, r2 = (i % 6 ? 0.33 : 0.35) * scale;
        line(cr, {{0.5 + r1 * std::cos(a), 0.5 + r1 * std::sin(a)}, {0.5 + r2 * std::cos(a), 0.5 + r2 * std::sin(a)}}, 0.012,
             hex(0x8E8E93));
    }
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    // A positive angle turns clockwise here, so the north tip, drawn straight up, ends at about
    // (0.70, 0.30), to the upper right.
    cairo_rotate(cr, pi / 4);
    polygon(cr, {{0, -0.28 * scale}, {0.05 * scale, 0}, {-0.05 * scale, 0}}, north);
    polygon(cr, {{0, 0.28 * scale}, {0.05 * scale, 0}, {-0.05 * scale, 0}}, white);
    cairo_restore(cr);
}

void notes(cairo_t* cr, double x, double y, double w, int count, Colour c) {
    for (int i = 0; i < count; ++i) line(cr, {{x, y + i * 0.11}, {x + w, y + i * 0.11}}, 0.025, c);
}

void musicNote(cairo_t* cr) {
    disc(cr, 0.34, 0.68, 0.09, white);
    disc(cr, 0.66, 0.62, 0.09, white);
    line(cr, {{0.42, 0.68}, {0.42, 0.28}}, 0.045, white);
    line(cr, {{0.74, 0.62}, {0.74, 0.22}}, 0.045, white);
    // The beam spans both stems and covers their tops, which is why it begins just left of the
    // first stem and ends just right of the second.
    polygon(cr, {{0.4, 0.26}, {0.76, 0.18}, {0.76, 0.3}, {0.4, 0.38}}, white);
}

void calendar(cairo_t* cr) {
    text(cr, "TUE", 0.5, 0.24, 0.14, hex(0xFF3B30));
    text(cr, "18", 0.5, 0.6, 0.42, hex(0x1C1C1E), false);
}

void flower(cairo_t* cr) {
    // One colour for each of the eight turns of 45 degrees below; the loop's count and this table
    // must stay the same length.
    const unsigned petals[] = {0xFF9500, 0xFFCC00, 0x34C759, 0x30B0C7, 0x007AFF, 0x5856D6, 0xAF52DE, 0xFF2D55};
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 0.5, 0.5);
        cairo_rotate(cr, i * pi / 4);
        // Points go through these transforms from last to first: the circle is squashed, moved up
        // by 0.17, then turned about the centre. The shift equals the petal's half-length, so each
        // petal runs from the icon's centre out to 0.34.
        cairo_translate(cr, 0, -0.17);
        cairo_scale(cr, 0.1, 0.17);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
        set(cr, hex(petals[i]), 0.8);
        cairo_fill(cr);
    }
}

void camera(cairo_t* cr) {
    box(cr, 0.18, 0.32, 0.64, 0.42, 0.08, hex(0x2C2C2E));
    // The hump reaches down to 0.36 and the body starts at 0.32, so the two overlap and read as
    // one shape.
    box(cr, 0.38, 0.26, 0.24, 0.1, 0.03, hex(0x2C2C2E));
    disc(cr, 0.5, 0.53, 0.15, hex(0x8E8E93));
    disc(cr, 0.5, 0.53, 0.1, hex(0x1C1C1E));
    disc(cr, 0.72, 0.4, 0.025, hex(0xFFCC00));
}

void envelope(cairo_t* cr) {
    box(cr, 0.2, 0.3, 0.6, 0.4, 0.05, white);
    line(cr, {{0.22, 0.33}, {0.5, 0.53}, {0.78, 0.33}}, 0.035, hex(0x1E88F0));
}

void clockFace(cairo_t* cr) {
    disc(cr, 0.5, 0.5, 0.38, white);
    for (int i = 0; i < 12; ++i) {
        // Twelve marks 30 degrees apart; starting at 3 o'clock rather than 12 makes no difference,
        // as they look the same.
        double a = i * pi / 6;
        line(cr, {{0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)}, {0.5 + 0.34 * std::cos(a), 0.5 + 0.34 * std::sin(a)}},
             0.02, hex(0x1C1C1E));
    }
    line(cr, {{0.5, 0.5}, {0.5, 0.24}}, 0.035, hex(0x1C1C1E));
    line(cr, {{0.5, 0.5}, {0.66, 0.58}}, 0.035, hex(0x1C1C1E));
    line(cr, {{0.4, 0.66}, {0.62, 0.28}}, 0.015, hex(0xFF9500));
    // Drawn last, so that the cap hides where the three hands cross.
    disc(cr, 0.5, 0.5, 0.03, hex(0xFF9500));
}

void map(cairo_t* cr) {
    // The roads run right to the edges of the unit square; the clip set in drawIcon trims their
    // ends and round caps to the icon's shape.
    line(cr, {{0.0, 0.68}, {1.0, 0.38}}, 0.08, white);
    line(cr, {{0.3, 0.0}, {0.48, 1.0}}, 0.06, hex(0xFFD60A));
    line(cr, {{0.2, 0.8}, {0.45, 0.6}, {0.7, 0.35}}, 0.035, hex(0x007AFF));
    disc(cr, 0.7, 0.3, 0.1, hex(0xFF3B30));
    disc(cr, 0.7, 0.3, 0.04, white);
}

void sunAndCloud(cairo_t* cr) {
    disc(cr, 0.4, 0.38, 0.16, hex(0xFFD60A));
    // The first entry names std::tuple to fix the list's element type; the plain braces after it
    // convert to that. The puffs' uneven undersides are then evened out by the rounded bar.
    for (auto [x, y, r] : {std::tuple{0.42, 0.62, 0.12}, {0.58, 0.55, 0.15}, {0.72, 0.64, 0.1}}) disc(cr, x, y, r, white);
    box(cr, 0.3, 0.62, 0.52, 0.12, 0.06, white);
}

void reminders(cairo_t* cr) {
    const unsigned dots[] = {0x007AFF, 0xFF3B30, 0xFF9500};
    for (int i = 0; i < 3; ++i) {
        // Dot and line share the row height 0.3 + i * 0.2, giving rows at 0.3, 0.5 and 0.7.
        disc(cr, 0.26, 0.3 + i * 0.2, 0.06, hex(dots[i]));
        line(cr, {{0.4, 0.3 + i * 0.2}, {0.8, 0.3 + i * 0.2}}, 0.025, hex(0xC7C7CC));
    }
}

void notepad(cairo_t* cr) {
    // A radius of 0 gives a square-cornered band across the whole width; drawIcon's clip rounds
    // its upper corners with the icon.
    box(cr, 0, 0, 1, 0.26, 0.0, hex(0xFFCC00));
    notes(cr, 0.16, 0.42, 0.68, 4, hex(0xC7C7CC));
}

void chart(cairo_t* cr) {
    line(cr, {{0.14, 0.7}, {0.32, 0.52}, {0.46, 0.6}, {0.64, 0.34}, {0.86, 0.4}}, 0.04, hex(0x34C759));
    line(cr, {{0.14, 0.78}, {0.86, 0.78}}, 0.01, hex(0x636366));
}

void book(cairo_t* cr) {
    polygon(cr, {{0.16, 0.3}, {0.48, 0.36}, {0.48, 0.74}, {0.16, 0.68}}, white);
    polygon(cr, {{0.84, 0.3}, {0.52, 0.36}, {0.52, 0.74}, {0.84, 0.68}}, white);
}

void storeA(cairo_t* cr) {
    line(cr, {{0.34, 0.72}, {0.56, 0.28}}, 0.06, white);
    line(cr, {{0.66, 0.72}, {0.44, 0.28}}, 0.06, white);
    line(cr, {{0.26, 0.6}, {0.74, 0.6}}, 0.06, white);
}

void podcast(cairo_t* cr) {
    for (double r : {0.3, 0.2}) {
        cairo_new_sub_path(cr);
        // The arc goes from 144 degrees over the top to 396, that is 36, leaving a gap of 108
        // degrees at the bottom where the stand is drawn.
        cairo_arc(cr, 0.5, 0.46, r, pi * 0.8, pi * 2.2);
        cairo_set_line_width(cr, 0.045);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        set(cr, white);
        cairo_stroke(cr);
    }
    disc(cr, 0.5, 0.46, 0.08, white);
    box(cr, 0.45, 0.56, 0.1, 0.24, 0.05, white);
}

void heart(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.78);
    // The two curves mirror each other about x = 0.5: control points 0.1 and 0.18 pair with 0.9
    // and 0.82. Change one half and the other must follow.
    cairo_curve_to(cr, 0.1, 0.52, 0.18, 0.2, 0.5, 0.36);
    cairo_curve_to(cr, 0.82, 0.2, 0.9, 0.52, 0.5, 0.78);
    cairo_close_path(cr);
    set(cr, hex(0xFF2D55));
    cairo_fill(cr);
}

void house(cairo_t* cr) {
    polygon(cr, {{0.5, 0.2}, {0.82, 0.48}, {0.74, 0.48}, {0.74, 0.78}, {0.26, 0.78}, {0.26, 0.48}, {0.18, 0.48}}, white);
    box(cr, 0.44, 0.58, 0.12, 0.2, 0.02, hex(0xFF9500));
}

void cards(cairo_t* cr) {
    const unsigned colours[] = {0x30B0C7, 0xFFCC00, 0x34C759, 0xFF3B30};
    // Cards are 0.3 high but only 0.1 apart, so each covers the lower part of the one before. The
    // first three show a strip of about 0.1 and the last shows whole.
    for (int i = 0; i < 4; ++i) box(cr, 0.16, 0.26 + i * 0.1, 0.68, 0.3, 0.06, hex(colours[i]));
}

void radar(cairo_t* cr) {
    ring(cr, 0.5, 0.5, 0.3, 0.04, white);
    ring(cr, 0.5, 0.5, 0.18, 0.04, white);
    disc(cr, 0.5, 0.5, 0.07, white);
}

void keypad(cairo_t* cr) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            disc(cr, 0.28 + col * 0.22, 0.28 + row * 0.22, 0.08, col == 2 ? hex(0xFF9500) : hex(0xA5A5AA));
}

void folderShape(cairo_t* cr) {
    box(cr, 0.16, 0.28, 0.3, 0.14, 0.04, hex(0x4FA8FF));
    // The body goes over the tab and hides its lower edge, from 0.34 down to 0.42.
    box(cr, 0.16, 0.34, 0.68, 0.42, 0.06, hex(0x1E88F0));
}

void person(cairo_t* cr) {
    disc(cr, 0.5, 0.38, 0.14, hex(0x8E8E93));
    cairo_new_sub_path(cr);
    // With y pointing down, pi to 2 pi is the upper half of the circle. Closing the path adds the
    // flat base at 0.86, so the shoulders reach up to 0.58.
    cairo_arc(cr, 0.5, 0.86, 0.28, pi, 2 * pi);
    cairo_close_path(cr);
    set(cr, hex(0x8E8E93));
    cairo_fill(cr);
}

void videoCamera(cairo_t* cr) {
    box(cr, 0.16, 0.34, 0.46, 0.32, 0.07, white);
    polygon(cr, {{0.64, 0.5}, {0.84, 0.36}, {0.84, 0.64}}, white);
}

void translate(cairo_t* cr) {
    box(cr, 0.14, 0.2, 0.4, 0.4, 0.06, white);
    text(cr, "A", 0.34, 0.4, 0.28, hex(0x0A3D91));
    // The cards overlap around the middle; the dark one comes after the first card and its letter
    // so that it lies on top.
    box(cr, 0.46, 0.42, 0.4, 0.4, 0.06, hex(0x1C1C1E));
    text(cr, "Z", 0.66, 0.62, 0.26, white);
}

void newsN(cairo_t* cr) {
    box(cr, 0.18, 0.18, 0.64, 0.64, 0.12, white);
    text(cr, "N", 0.5, 0.5, 0.46, hex(0xFF375F));
}

void shortcuts(cairo_t* cr) {
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 0.5, 0.42 + i * 0.16);
        cairo_scale(cr, 1, 0.6);
        // The square is turned to stand on its corner first and flattened to 0.6 of its height
        // afterwards, since the last transform set acts first on the points. The other order would
        // give a slanted shape.
        cairo_rotate(cr, pi / 4);
        roundedRect(cr, -0.2, -0.2, 0.4, 0.4, 0.08);
        cairo_restore(cr);
        set(cr, white, i ? 1 : 0.6);
        cairo_fill(cr);
    }
}

void bulb(cairo_t* cr) {
    disc(cr, 0.5, 0.42, 0.2, white);
    box(cr, 0.41, 0.56, 0.18, 0.16, 0.03, white);
    line(cr, {{0.43, 0.78}, {0.57, 0.78}}, 0.04, white);
}

void rings(cairo_t* cr) {
    // Radii step by 0.1 and strokes are 0.08 wide, which leaves gaps of 0.02: the rings cover 0.28
    // to 0.36, 0.18 to 0.26 and 0.08 to 0.16.
    ring(cr, 0.5, 0.5, 0.32, 0.08, hex(0xFA114F));
    ring(cr, 0.5, 0.5, 0.22, 0.08, hex(0x92E82A));
    ring(cr, 0.5, 0.5, 0.12, 0.08, hex(0x1EEAEF));
}

void squiggle(cairo_t* cr) {
    cairo_move_to(cr, 0.2, 0.62);
    cairo_curve_to(cr, 0.3, 0.2, 0.5, 0.2, 0.5, 0.5);
    // The control points on either side of (0.5, 0.5) lie straight above and below it, so the two
    // curves meet without a kink.
    cairo_curve_to(cr, 0.5, 0.8, 0.7, 0.8, 0.8, 0.38);
    cairo_set_line_width(cr, 0.06);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, hex(0x007AFF));
    cairo_stroke(cr);
    disc(cr, 0.76, 0.28, 0.07, hex(0xFF9500));
}

void waveform(cairo_t* cr) {
    const double heights[] = {0.1, 0.26, 0.4, 0.2, 0.46, 0.3, 0.14, 0.34, 0.18};
    // Bars are 0.08 apart from x 0.18 to 0.82, each centred on y 0.5: a height of 0.46 runs from
    // 0.27 to 0.73, plus the round caps. The loop's 9 must match the table's length.
    for (int i = 0; i < 9; ++i) line(cr, {{0.18 + i * 0.08, 0.5 - heights[i] / 2}, {0.18 + i * 0.08, 0.5 + heights[i] / 2}}, 0.04, hex(0xFF3B30));
}

void ruler(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -pi / 4);
    box(cr, -0.4, -0.12, 0.8, 0.24, 0.03, hex(0xFFD60A));
    // Ticks hang from the ruler's upper edge at -0.12; even ones reach the middle line and odd
    // ones stop at -0.04. They are drawn before the restore so that they turn with the ruler.
    for (int i = 0; i < 9; ++i) line(cr, {{-0.32 + i * 0.08, -0.12}, {-0.32 + i * 0.08, i % 2 ? -0.04 : 0.0}}, 0.015, hex(0x1C1C1E));
    cairo_restore(cr);
}

void magnifier(cairo_t* cr) {
    ring(cr, 0.44, 0.44, 0.2, 0.07, white);
    // The handle starts on the diagonal at 0.59, where the ring's stroke passes at about 0.58, so
    // the two join.
    line(cr, {{0.59, 0.59}, {0.78, 0.78}}, 0.09, white);
}

void sparkle(cairo_t* cr) {
    polygon(cr, {{0.5, 0.14}, {0.58, 0.42}, {0.86, 0.5}, {0.58, 0.58}, {0.5, 0.86}, {0.42, 0.58}, {0.14, 0.5}, {0.42, 0.42}}, white);
    disc(cr, 0.76, 0.24, 0.05, white, 0.8);
}

void chevronBird(cairo_t* cr) {
    polygon(cr, {{0.16, 0.6}, {0.5, 0.28}, {0.84, 0.6}, {0.7, 0.6}, {0.5, 0.44}, {0.3, 0.6}}, white);
    polygon(cr, {{0.3, 0.74}, {0.5, 0.56}, {0.7, 0.74}}, white);
}

void planet(cairo_t* cr) {
    disc(cr, 0.5, 0.5, 0.18, hex(0xFFB340));
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -pi / 8);
    cairo_scale(cr, 1, 0.32);
    cairo_arc(cr, 0, 0, 0.34, 0, 2 * pi);
    // Restored before the stroke, unlike the path: the pen follows the transform in force when
    // stroking, and under the 0.32 scale the orbit's line would come out thinner in some places
    // than others.
    cairo_restore(cr);
    cairo_set_line_width(cr, 0.035);
    set(cr, white);
    cairo_stroke(cr);
}

void waves(cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
        double y = 0.36 + i * 0.14;
        cairo_move_to(cr, 0.14, y);
        // Each curve starts where the last ended, at x 0.38, 0.62 and finally 0.86. The first
        // control point is above the line and the second below, so the pattern repeats evenly.
        for (int k = 0; k < 3; ++k) cairo_curve_to(cr, 0.2 + k * 0.24, y - 0.08, 0.26 + k * 0.24, y + 0.08, 0.38 + k * 0.24, y);
        cairo_set_line_width(cr, 0.045);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        set(cr, white, 1 - i * 0.2);
        cairo_stroke(cr);
    }
}

void pebbles(cairo_t* cr) {
    disc(cr, 0.38, 0.4, 0.16, white);
    disc(cr, 0.64, 0.46, 0.12, white, 0.75);
    disc(cr, 0.46, 0.68, 0.1, white, 0.55);
}

void pencil(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    // The pencil is drawn upright with its point down; this clockwise turn brings the point to
    // about (0.26, 0.74), at the lower left.
    cairo_rotate(cr, pi / 4);
    box(cr, -0.08, -0.34, 0.16, 0.5, 0.02, white);
    polygon(cr, {{-0.08, 0.18}, {0.08, 0.18}, {0, 0.34}}, hex(0xF2D6A2));
    cairo_restore(cr);
}

void flag(cairo_t* cr) {
    line(cr, {{0.3, 0.2}, {0.3, 0.82}}, 0.045, white);
    polygon(cr, {{0.32, 0.22}, {0.76, 0.36}, {0.32, 0.5}}, white);
}

void tvText(cairo_t* cr) { text(cr, "tv", 0.5, 0.5, 0.42, white); }

void safari(cairo_t* cr) { compassNeedle(cr, 1.0, hex(0x1A8CFF), hex(0xFF3B30)); }

void compass(cairo_t* cr) { compassNeedle(cr, 1.0, hex(0x1C1C1E), hex(0xFF3B30)); }

void settings(cairo_t* cr) { gear(cr, 0.5, 0.5, 0.26, hex(0x636366), hex(0xAEAEB2)); }

void storeStar(cairo_t* cr) { star(cr, 0.5, 0.52, 0.3, 0.13, white); }

// ---- the apps --------------------------------------------------------------------------

std::vector<App> apps() {
    // The order matters: writeIconState cuts this list by position, with 0 to 3 in the dock, 4 to
    // 27 on the first page, 28 to 33 on the second, 34 to 37 in its folder and the rest after the
    // folder. An app inserted in the middle shifts those after it, while one added at the end
    // lands last on the second page.
    return {
        // the dock
        {"MobilePhone", "com.apple.mobilephone", "Phone", hex(0x65F279), hex(0x24C03C), handset},
        {"MobileSafari", "com.apple.mobilesafari", "Safari", hex(0xFFFFFF), hex(0xE4E4EA), safari},
        {"MobileSMS", "com.apple.MobileSMS", "Messages", hex(0x6CF47E), hex(0x0FBF2F), bubble},
        {"Music", "com.apple.Music", "Music", hex(0xFF6E87), hex(0xF4213A), musicNote},
        // the first page
        {"MobileCal", "com.apple.mobilecal", "Calendar", hex(0xFFFFFF), hex(0xF2F2F7), calendar},
        {"MobileSlideShow", "com.apple.mobileslideshow", "Photos", hex(0xFFFFFF), hex(0xF2F2F7), flower},
        {"Camera", "com.apple.camera", "Camera", hex(0xE5E5EA), hex(0xAEAEB2), camera},
        {"MobileMail", "com.apple.mobilemail", "Mail", hex(0x4FC3FF), hex(0x1574F0), envelope},
        {"MobileTimer", "com.apple.mobiletimer", "Clock", hex(0x2C2C2E), hex(0x000000), clockFace},
        {"Maps", "com.apple.Maps", "Maps", hex(0xB9E8A6), hex(0x86CF78), map},
        {"Weather", "com.apple.weather", "Weather", hex(0x5AC8FA), hex(0x1F6FE0), sunAndCloud},
        {"Reminders", "com.apple.reminders", "Reminders", hex(0xFFFFFF), hex(0xF2F2F7), reminders},
        {"MobileNotes", "com.apple.mobilenotes", "Notes", hex(0xFFFFFF), hex(0xF7F7F2), notepad},
        {"Stocks", "com.apple.stocks", "Stocks", hex(0x2C2C2E), hex(0x000000), chart},
        {"Books", "com.apple.iBooks", "Books", hex(0xFFB340), hex(0xFF8A00), book},
        {"AppStore", "com.apple.AppStore", "App Store", hex(0x3FC1FF), hex(0x0A6CF0), storeA},
        {"Podcasts", "com.apple.podcasts", "Podcasts", hex(0xD37CFF), hex(0x8A2BE2), podcast},
        {"TV", "com.apple.tv", "TV", hex(0x3A3A3C), hex(0x111113), tvText},
        {"Health", "com.apple.Health", "Health", hex(0xFFFFFF), hex(0xF2F2F7), heart},
        {"Home", "com.apple.Home", "Home", hex(0xFFC53D), hex(0xFF8C1A), house},
        {"Passbook", "com.apple.Passbook", "Wallet", hex(0x2C2C2E), hex(0x000000), cards},
        {"Preferences", "com.apple.Preferences", "Settings", hex(0xD1D1D6), hex(0x8E8E93), settings},
        {"FindMy", "com.apple.findmy", "Find My", hex(0x5BE37D), hex(0x1FA84A), radar},
        {"Calculator", "com.apple.calculator", "Calculator", hex(0x3A3A3C), hex(0x1C1C1E), keypad},
        {"Files", "com.apple.DocumentsApp", "Files", hex(0xFFFFFF), hex(0xF2F2F7), folderShape},
        {"Contacts", "com.apple.MobileAddressBook", "Contacts", hex(0xF2F2F7), hex(0xD1D1D6), person},
        {"FaceTime", "com.apple.facetime", "FaceTime", hex(0x65F279), hex(0x1FB83A), videoCamera},
        {"Translate", "com.apple.Translate", "Translate", hex(0x2F6BFF), hex(0x0A2E8A), translate},
        // the second page
        {"News", "com.apple.news", "News", hex(0xFF6B81), hex(0xF0143C), newsN},
        {"MobileStore", "com.apple.MobileStore", "iTunes Store", hex(0xF76CFF), hex(0xB01FD6), storeStar},
        {"Shortcuts", "com.apple.shortcuts", "Shortcuts", hex(0x6E7BFF), hex(0xE83E8C), shortcuts},
        {"Tips", "com.apple.tips", "Tips", hex(0xFFD84D), hex(0xF5A300), bulb},
        {"Fitness", "com.apple.Fitness", "Fitness", hex(0x1C1C1E), hex(0x000000), rings},
        {"Freeform", "com.apple.freeform", "Freeform", hex(0xFFFFFF), hex(0xF2F2F7), squiggle},
        {"Compass", "com.apple.compass", "Compass", hex(0x2C2C2E), hex(0x000000), compass},
        {"VoiceMemos", "com.apple.VoiceMemos", "Voice Memos", hex(0x2C2C2E), hex(0x000000), waveform},
        {"Measure", "com.apple.measure", "Measure", hex(0x2C2C2E), hex(0x000000), ruler},
        {"Magnifier", "com.apple.Magnifier", "Magnifier", hex(0x3A3A3C), hex(0x000000), magnifier},
        {"Lumina", "io.fernhill.lumina", "Lumina", hex(0xB98CFF), hex(0x6A2CD8), sparkle},
        {"Kestrel", "io.fernhill.kestrel", "Kestrel", hex(0x4FE0D0), hex(0x0E8F8A), chevronBird},
        {"Orbit", "net.northgate.orbit", "Orbit", hex(0x3C4A8F), hex(0x141B44), planet},
        {"Tidewater", "net.northgate.tidewater", "Tidewater", hex(0x49B7E8), hex(0x0B5E9E), waves},
        {"Marble", "com.saltmarsh.marble", "Marble", hex(0xFF9A7A), hex(0xE8533A), pebbles},
        {"Fieldnote", "com.saltmarsh.fieldnote", "Fieldnote", hex(0x9DB85A), hex(0x5C7A26), pencil},
        {"Pennant", "com.saltmarsh.pennant", "Pennant", hex(0xE84D5B), hex(0x9E1B2C), flag},
    };
}

// ---- files ------------------------------------------------------------------------------

void drawIcon(const App& app, const fs::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconPixels, kIconPixels);
    cairo_t* cr = cairo_create(surface);
    // From here on the icon is one unit wide, as the glyphs expect; a stroke of 0.02 comes out 3.6
    // pixels wide.
    cairo_scale(cr, kIconPixels, kIconPixels);
    roundedRect(cr, 0, 0, 1, 1, 0.2237);
    // Clipping comes before painting, so the gradient and glyph both stop at the rounded corners,
    // about 40 pixels in radius, and the pixels outside stay transparent.
    cairo_clip(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgb(gradient, 0, app.top.r, app.top.g, app.top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, app.bottom.r, app.bottom.g, app.bottom.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to its source, so this gives up only the one created
    // here.
    cairo_pattern_destroy(gradient);
    app.glyph(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
}

// A soft evening sky: a diagonal gradient with a few large, faint glows.
void drawWallpaper(const fs::path& file) {
    const int width = 780, height = 1688;  // 2x of the phone's screen, scaled to fit others
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // The gradient runs from (0, 0) to (312, 1688), which tilts the colour bands slightly.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, width * 0.4, height);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.10, 0.16, 0.42);
    cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.36, 0.22, 0.58);
    cairo_pattern_add_color_stop_rgb(sky, 0.8, 0.86, 0.42, 0.46);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.98, 0.66, 0.44);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Centres are fractions of the width and height, but the radius is a fraction of the width
    // alone, so the glows stay round. The first is centred at (156, 304) with a radius of 429
    // pixels.
    struct Glow { double x, y, r; Colour c; double a; };
    for (const Glow& g : {Glow{0.2, 0.18, 0.55, hex(0x4FA3FF), 0.35}, Glow{0.85, 0.45, 0.6, hex(0xC86BFF), 0.3},
                          Glow{0.3, 0.85, 0.5, hex(0xFFB36B), 0.35}}) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(g.x * width, g.y * height, 0, g.x * width, g.y * height, g.r * width);
        cairo_pattern_add_color_stop_rgba(glow, 0, g.c.r, g.c.g, g.c.b, g.a);
        // It fades to the same colour at alpha 0 rather than to black, which keeps the edge from
        // darkening. Past the radius cairo continues this last stop, so painting the whole surface
        // changes nothing out there.
        cairo_pattern_add_color_stop_rgba(glow, 1, g.c.r, g.c.g, g.c.b, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
}

// Escapes the two characters that can't stand in XML text: "Health & Fitness" becomes "Health
// &amp; Fitness". Pass it raw text once only, as a second pass would escape the ampersands again.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    return out;
}

// Shared start of the property lists written below. It leaves the plist element open, so each
// writer adds its own dict and closes both.
const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

void writeInfoPlist(const App& app, const fs::path& file) {
    std::ofstream out(file);
    out << kPlistHead << "<dict>\n"
        << "\t<key>CFBundleIdentifier</key>\n\t<string>" << app.bundleID << "</string>\n"
        << "\t<key>CFBundleExecutable</key>\n\t<string>" << app.folder << "</string>\n"
        << "\t<key>CFBundleDisplayName</key>\n\t<string>" << escaped(app.name) << "</string>\n"
        << "\t<key>CFBundleIcons</key>\n\t<dict>\n\t\t<key>CFBundlePrimaryIcon</key>\n\t\t<dict>\n"
        << "\t\t\t<key>CFBundleIconFiles</key>\n\t\t\t<array>\n\t\t\t\t<string>AppIcon60x60</string>\n"
        << "\t\t\t</array>\n\t\t</dict>\n\t</dict>\n</dict>\n</plist>\n";
}

// Writes the IDs as they are, without escaping. An empty list writes nothing and leaves the
// caller's array empty.
void writeStrings(std::ofstream& out, const std::vector<std::string>& ids, const char* indent) {
    for (const std::string& id : ids) out << indent << "<string>" << id << "</string>\n";
}

// The dock, then two pages; the second holds a folder of utilities.
void writeIconState(const std::vector<App>& all, const fs::path& file) {
    // Takes a half-open range, so ids(0, 4) gives entries 0 to 3. The index isn't checked: the
    // list must hold at least the 38 apps that the fixed ranges below reach.
    auto ids = [&](size_t from, size_t to) {
        std::vector<std::string> out;
        for (size_t i = from; i < to; ++i) out.push_back(all[i].bundleID);
        return out;
    };
    std::ofstream out(file);
    out << kPlistHead << "<dict>\n\t<key>buttonBar</key>\n\t<array>\n";
    writeStrings(out, ids(0, 4), "\t\t");
    out << "\t</array>\n\t<key>iconLists</key>\n\t<array>\n\t\t<array>\n";
    writeStrings(out, ids(4, 28), "\t\t\t");
    out << "\t\t</array>\n\t\t<array>\n";
    writeStrings(out, ids(28, 34), "\t\t\t");
    out << "\t\t\t<dict>\n\t\t\t\t<key>displayName</key>\n\t\t\t\t<string>Utilities</string>\n"
        << "\t\t\t\t<key>listType</key>\n\t\t\t\t<string>folder</string>\n"
        << "\t\t\t\t<key>iconLists</key>\n\t\t\t\t<array>\n\t\t\t\t\t<array>\n";
    // The folder is a dict among the page's plain ID strings, with its own iconLists: an array of
    // pages, here a single one holding four apps.
    writeStrings(out, ids(34, 38), "\t\t\t\t\t\t");
    out << "\t\t\t\t\t</array>\n\t\t\t\t</array>\n\t\t\t</dict>\n";
    // Takes whatever is left, now entries 38 to 44, so apps added at the end of the list need no
    // change here.
    writeStrings(out, ids(38, all.size()), "\t\t\t");
    out << "\t\t</array>\n\t</array>\n</dict>\n</plist>\n";
}

void writeBadges(const fs::path& file) {
    std::ofstream out(file);
    out << kPlistHead << "<dict>\n";
    // The first entry names std::pair and so fixes the element type for the braces after it. The
    // IDs become dictionary keys, so each may appear only once.
    for (auto [id, value] : {std::pair{"com.apple.MobileSMS", 3}, {"com.apple.mobilephone", 1}, {"com.apple.mobilemail", 12},
                             {"com.apple.AppStore", 2}, {"com.apple.reminders", 5}, {"com.apple.Preferences", 1},
                             {"io.fernhill.kestrel", 128}})
        out << "\t<key>" << id << "</key>\n\t<integer>" << value << "</integer>\n";
    out << "</dict>\n</plist>\n";
}

void writeLabelFlags(const fs::path& file) {
    std::ofstream out(file);
    out << kPlistHead << "<dict>\n\t<key>beta</key>\n\t<array>\n";
    // An app gets a flag by being listed in that flag's array, and the strings must match bundle
    // IDs from apps().
    writeStrings(out, {"io.fernhill.lumina", "net.northgate.orbit"}, "\t\t");
    out << "\t</array>\n\t<key>recentlyUpdated</key>\n\t<array>\n";
    writeStrings(out, {"net.northgate.tidewater", "com.saltmarsh.marble", "io.fernhill.kestrel"}, "\t\t");
    out << "\t</array>\n</dict>\n</plist>\n";
}

// The App Library's categories; apps none names go to its last, "Other".
void writeLibraryCategories(const fs::path& file) {
    // A vector rather than a map, so the categories are written in this order and not
    // alphabetically. Safari, Stocks, App Store, Tips and Pennant are in none of them.
    const std::vector<std::pair<const char*, std::vector<std::string>>> categories = {
        {"Social", {"com.apple.MobileSMS", "com.apple.mobilephone", "com.apple.facetime", "com.apple.MobileAddressBook",
                    "com.apple.mobilemail"}},
        {"Productivity", {"com.apple.mobilenotes", "com.apple.reminders", "com.apple.mobilecal", "com.apple.DocumentsApp",
                          "com.apple.freeform", "com.apple.shortcuts", "com.saltmarsh.fieldnote"}},
        {"Entertainment", {"com.apple.Music", "com.apple.tv", "com.apple.podcasts", "com.apple.iBooks", "com.apple.news",
                           "com.apple.MobileStore"}},
        {"Creativity", {"com.apple.camera", "com.apple.mobileslideshow", "io.fernhill.lumina", "com.saltmarsh.marble"}},
        {"Utilities", {"com.apple.calculator", "com.apple.mobiletimer", "com.apple.compass", "com.apple.measure",
                       "com.apple.Magnifier", "com.apple.VoiceMemos", "com.apple.Preferences", "com.apple.findmy",
                       "com.apple.Translate"}},
        {"Travel", {"com.apple.Maps", "com.apple.weather", "com.apple.Passbook", "com.apple.Home",
                    "net.northgate.tidewater", "net.northgate.orbit", "io.fernhill.kestrel"}},
        {"Health & Fitness", {"com.apple.Health", "com.apple.Fitness"}},
    };
    std::ofstream out(file);
    out << kPlistHead << "<dict>\n";
    for (const auto& [name, ids] : categories) {
        out << "\t<key>" << escaped(name) << "</key>\n\t<array>\n";
        writeStrings(out, ids, "\t\t");
        out << "\t</array>\n";
    }
    out << "</dict>\n</plist>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template folder>\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    std::vector<App> all = apps();
    for (const App& app : all) {
        fs::path bundle = root / "Applications" / (app.folder + ".app");
        // Must come before the writes, since neither the file stream nor cairo creates missing
        // folders. It does nothing if the folder exists, and throws if it can't be made, which
        // ends the program.
        fs::create_directories(bundle);
        // The test is for the Info.plist itself, not the bundle: a bundle folder without one still
        // gets it. The icon below is redrawn on each run, over an existing one too.
        if (!fs::exists(bundle / "Info.plist")) writeInfoPlist(app, bundle / "Info.plist");
        drawIcon(app, bundle / "AppIcon60x60@3x.png");
    }
    fs::path springBoard = root / "var/mobile/Library/SpringBoard";
    fs::create_directories(springBoard);
    // Unlike Info.plist, these files are replaced on each run, so edits made to them in the
    // template are lost; change the writers instead.
    writeIconState(all, springBoard / "IconState.plist");
    writeBadges(springBoard / "BadgeValues.plist");
    writeLabelFlags(springBoard / "LabelFlags.plist");
    writeLibraryCategories(springBoard / "LibraryCategories.plist");
    drawWallpaper(springBoard / "HomeBackground.png");
    return 0;
}
