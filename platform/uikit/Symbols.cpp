// The symbol catalogue: each system symbol drawn as vector shapes filled or
// stroked with the current source, in a box sized from the point size.
#include <cairo.h>

#include <cmath>
#include <map>

#include "UIImage.h"

namespace ui {

namespace {

// Holds a table from symbol name to a drawing function, built on the first lookup and kept for the
// life of the process. A drawing function gets a cairo context and a box of w by h, and states its
// shapes as fractions of that box, so one description serves every size. The helpers fall into two
// kinds: some, such as roundedRect, bolt and shield, just add to the current path and leave the
// fill to the caller, while others, such as battery and arcArrow, draw at once. No colour is
// chosen here; symbols with holes go through cutOut, which puts the caller's source back when it
// is done.
constexpr double pi = 3.14159265358979323846;
double rad(double degrees) { return degrees * pi / 180; }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side, as larger corner arcs would overlap. A box of
    // 0.5 by 2 asked for radius 1 gets 0.25, which makes a pill.
    r = std::min({r, w / 2, h / 2});
    // Starting a new sub-path stops cairo from drawing a line from the previous point to the first
    // corner, so several rectangles can share one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, rad(-90), 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, rad(90));
    cairo_arc(cr, x + r, y + h - r, r, rad(90), rad(180));
    cairo_arc(cr, x + r, y + r, r, rad(180), rad(270));
    cairo_close_path(cr);
}

// Fills `shape` with the current source after cutting `cut` out of it.
template <class Shape, class Cut>
void cutOut(cairo_t* cr, Shape shape, Cut cut) {
    // cairo_get_source lends its pattern without a reference. The source is replaced further down,
    // so a reference of our own keeps it alive until it is put back.
    cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cr));
    // The drawing goes to a temporary group, so clearing the cut makes a hole in the shape alone.
    // Cleared straight on the target, it would erase the background as well.
    cairo_push_group(cr);
    cairo_set_source(cr, source);
    shape();
    // The operator stays in force until cairo_pop_group, which restores the state saved by the
    // push. Both callbacks must fill or stroke their own paths, and whatever the second one draws
    // is erased from the first.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cut();
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_set_source(cr, group);
    cairo_paint(cr);
    cairo_set_source(cr, source);
    cairo_pattern_destroy(group);
    cairo_pattern_destroy(source);
}

// Stroking uses up the current path, so the next shape starts from an empty one. The width, cap
// and join stay set on the context.
void strokeWith(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Adds a six-point outline centred on (cx, cy) without filling it. The last three points are the
// first three turned half round the centre, so a change to one needs the same change to its
// partner.
void bolt(cairo_t* cr, double cx, double cy, double h) {
    double w = h * 0.62;
    cairo_move_to(cr, cx + w * 0.12, cy - h / 2);
    cairo_line_to(cr, cx - w * 0.5, cy + h * 0.08);
    cairo_line_to(cr, cx - w * 0.02, cy + h * 0.08);
    cairo_line_to(cr, cx - w * 0.12, cy + h / 2);
    cairo_line_to(cr, cx + w * 0.5, cy - h * 0.08);
    cairo_line_to(cr, cx + w * 0.02, cy - h * 0.08);
    cairo_close_path(cr);
}

// A battery: outline, cap, and the level filled in from the left.
void battery(cairo_t* cr, double w, double h, double level, bool charging) {
    // The body takes nine tenths of the width, t is the wall thickness and r the outer corner
    // radius. For a box of 1.6 by 0.75 they are 1.44, 0.0675 and 0.21.
    double bodyW = w * 0.9, t = h * 0.09, r = h * 0.28;
    // Both rectangles run the same way round, so the winding rule would fill them solid. Under the
    // even-odd rule the inner one becomes a hole and a wall of thickness t is left.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, 0, 0, bodyW, h, r);
    roundedRect(cr, t, t, bodyW - 2 * t, h - 2 * t, r - t);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The cap gets what remains after the body and a gap of t: 1.6 - 1.44 - 0.0675 = 0.0925 in the
    // same box.
    double capW = w - bodyW - t;
    roundedRect(cr, bodyW + t, h * 0.33, capW, h * 0.34, capW * 0.6);
    cairo_fill(cr);
    // One t of wall and one t of gap are taken off at either end. With a body of 1.44 this leaves
    // 1.17, so a level of 0.5 fills 0.585 of it.
    double inner = bodyW - 4 * t;
    if (charging) {
        // While charging, the bar is drawn full whatever the level is, with the bolt cut out of
        // its middle.
        cutOut(
            cr, [&] { roundedRect(cr, 2 * t, 2 * t, inner, h - 4 * t, (r - t) * 0.6), cairo_fill(cr); },
            [&] { bolt(cr, bodyW / 2, h / 2, h * 0.86), cairo_fill(cr); });
    } else if (level > 0) {
        roundedRect(cr, 2 * t, 2 * t, inner * level, h - 4 * t, (r - t) * 0.6);
        cairo_fill(cr);
    }
}

void arrowHead(cairo_t* cr, double x, double y, double dx, double dy, double size) {
    // (dx, dy) is the direction of travel, expected to have length 1, and (nx, ny) is square to
    // it. Pointing right from the origin with size 1, the tip is at (1, 0) and the back corners
    // are at (-0.35, 0.75) and (-0.35, -0.75).
    double nx = -dy, ny = dx;
    cairo_move_to(cr, x + dx * size, y + dy * size);
    cairo_line_to(cr, x + nx * size * 0.75 - dx * size * 0.35, y + ny * size * 0.75 - dy * size * 0.35);
    cairo_line_to(cr, x - nx * size * 0.75 - dx * size * 0.35, y - ny * size * 0.75 - dy * size * 0.35);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// An arc drawn clockwise from `from` to `to` degrees, with a head at its end.
void arcArrow(cairo_t* cr, double cx, double cy, double r, double from, double to, double lw) {
    cairo_arc(cr, cx, cy, r, rad(from), rad(to));
    strokeWith(cr, lw);
    double x = cx + r * std::cos(rad(to)), y = cy + r * std::sin(rad(to));
    // The direction of a clockwise arc at angle a is (-sin a, cos a). At 90 degrees, the bottom of
    // the circle as y grows downwards, that is (-1, 0), so the head points left.
    arrowHead(cr, x, y, -std::sin(rad(to)), std::cos(rad(to)), lw * 1.6);
}

// The arc sweeps 285 degrees, from the upper right round to the upper left, and leaves a gap of 75
// degrees at the top for the head.
void clockwise(cairo_t* cr, double w, double h) {
    arcArrow(cr, w / 2, h / 2, w * 0.36, -50, 235, w * 0.1);
}

void mirrored(cairo_t* cr, double w, void (*draw)(cairo_t*, double, double), double h) {
    cairo_save(cr);
    // Shifting by w and then flipping maps x to w - x, so the drawing lands in the same box.
    // Flipping alone would put it to the left of the box.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    draw(cr, w, h);
    cairo_restore(cr);
}

// Adds the outline without filling it. The left half repeats the right half's control points at w
// - x, so the two must be edited together.
void shield(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w / 2, 0);
    cairo_curve_to(cr, w * 0.7, h * 0.1, w * 0.85, h * 0.12, w * 0.95, h * 0.12);
    cairo_curve_to(cr, w * 0.98, h * 0.55, w * 0.8, h * 0.85, w / 2, h);
    cairo_curve_to(cr, w * 0.2, h * 0.85, w * 0.02, h * 0.55, w * 0.05, h * 0.12);
    cairo_curve_to(cr, w * 0.15, h * 0.12, w * 0.3, h * 0.1, w / 2, 0);
    cairo_close_path(cr);
}

void exclamation(cairo_t* cr, double cx, double top, double bottom, double width) {
    // The bar takes the top 68 percent of the height. The dot is 1.2 times as wide as the bar and
    // its lowest point lies exactly on `bottom`.
    roundedRect(cr, cx - width / 2, top, width, (bottom - top) * 0.68, width / 2);
    cairo_arc(cr, cx, bottom - width * 0.6, width * 0.6, 0, 2 * pi);
    cairo_fill(cr);
}

const std::map<std::string, Symbol>& catalogue() {
    // The map is allocated once and not freed, so the pointers findSymbol hands out stay good to
    // the end of the process.
    static const auto* symbols = [] {
        auto* m = new std::map<std::string, Symbol>;
        auto add = [m](const std::string& name, double w, double h, std::function<void(cairo_t*, double, double)> draw) {
            // emplace leaves an existing entry alone, so if a name were added twice the first
            // drawing would stay.
            m->emplace(name, Symbol{name, w, h, std::move(draw)});
        };
        for (int level : {0, 25, 50, 75, 100})
            add("battery." + std::to_string(level), 1.6, 0.75,
                [level](cairo_t* cr, double w, double h) { battery(cr, w, h, level / 100.0, false); });
        add("battery.100.bolt", 1.6, 0.75, [](cairo_t* cr, double w, double h) { battery(cr, w, h, 1, true); });
        add("bolt.fill", 0.65, 1.0, [](cairo_t* cr, double w, double h) {
            bolt(cr, w / 2, h / 2, h);
            cairo_fill(cr);
        });
        add("power", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            // The ring sweeps 290 degrees and leaves a gap of 70 centred on the top, where the
            // upright bar stands.
            cairo_arc(cr, w / 2, h * 0.54, w * 0.4, rad(-55), rad(235));
            strokeWith(cr, w * 0.11);
            cairo_move_to(cr, w / 2, h * 0.06);
            cairo_line_to(cr, w / 2, h * 0.5);
            strokeWith(cr, w * 0.11);
        });
        add("arrow.clockwise", 1.0, 1.0, clockwise);
        add("arrow.counterclockwise", 1.0, 1.0,
            [](cairo_t* cr, double w, double h) { mirrored(cr, w, clockwise, h); });
        add("arrow.triangle.2.circlepath", 1.2, 1.0, [](cairo_t* cr, double w, double h) {
            double r = h * 0.38, lw = h * 0.1;
            // Two arcs of 135 degrees, the second half a turn on from the first (195 - 180 = 15),
            // so the arrows chase each other round one circle.
            arcArrow(cr, w / 2, h / 2, r, 195, 330, lw);
            arcArrow(cr, w / 2, h / 2, r, 15, 150, lw);
        });
        add("exclamationmark.triangle", 1.1, 1.0, [](cairo_t* cr, double w, double h) {
            auto triangle = [&](double inset) {
                // The tip comes down by 1.6 times the inset, since moving the slanted sides
                // inwards shifts the point where they meet by more than it shifts the base. With h
                // of 1 and an inset of 0.11 the inner tip is at 0.176.
                cairo_move_to(cr, w / 2, inset * 1.6);
                cairo_line_to(cr, w - inset, h - inset);
                cairo_line_to(cr, inset, h - inset);
                cairo_close_path(cr);
            };
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            triangle(0);
            triangle(h * 0.11);
            cairo_fill(cr);
            // The fill rule belongs to the context and would carry over to later fills, so it goes
            // back to winding.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            exclamation(cr, w / 2, h * 0.36, h * 0.8, h * 0.1);
        });
        add("shield", 0.85, 1.0, [](cairo_t* cr, double w, double h) {
            cutOut(
                cr, [&] { shield(cr, w, h), cairo_fill(cr); },
                [&] {
                    cairo_save(cr);
                    // An offset of 0.12 with a scale of 0.76 centres the smaller shield, as 0.12 +
                    // 0.76 + 0.12 = 1. What is left of the larger one is its rim.
                    cairo_translate(cr, w * 0.12, h * 0.12);
                    cairo_scale(cr, 0.76, 0.76);
                    shield(cr, w, h);
                    cairo_fill(cr);
                    cairo_restore(cr);
                });
        });
        add("exclamationmark.shield", 0.85, 1.0, [](cairo_t* cr, double w, double h) {
            cutOut(
                cr, [&] { shield(cr, w, h), cairo_fill(cr); }, [&] { exclamation(cr, w / 2, h * 0.2, h * 0.78, h * 0.12); });
        });
        add("lock.fill", 0.75, 1.0, [](cairo_t* cr, double w, double h) {
            roundedRect(cr, 0, h * 0.42, w, h * 0.58, w * 0.14);
            cairo_fill(cr);
            // The shackle is a half circle with two legs. The legs end at 0.45 of the height,
            // below the body's top edge at 0.42, so no gap shows between them.
            cairo_arc(cr, w / 2, h * 0.3, w * 0.3, rad(180), rad(360));
            cairo_line_to(cr, w * 0.8, h * 0.45);
            cairo_move_to(cr, w * 0.2, h * 0.45);
            cairo_line_to(cr, w * 0.2, h * 0.3);
            strokeWith(cr, w * 0.13);
        });
        add("lock.open.fill", 0.95, 1.0, [](cairo_t* cr, double w, double h) {
            roundedRect(cr, 0, h * 0.42, w * 0.75, h * 0.58, w * 0.11);
            cairo_fill(cr);
            cairo_arc(cr, w * 0.7, h * 0.3, w * 0.22, rad(180), rad(360));
            // The right leg stops at 0.36 of the height, short of the body's top at 0.42, which is
            // what makes the lock look open.
            cairo_line_to(cr, w * 0.92, h * 0.36);
            strokeWith(cr, w * 0.1);
        });
        add("square.grid.2x2", 1.0, 1.0, [](cairo_t* cr, double w, double) {
            // Sizes come from the width alone, as the box is square: a gap of 0.12 leaves tiles of
            // 0.44. In the loop i % 2 is the column and i / 2 the row, so tile 3 is at the lower
            // right.
            double gap = w * 0.12, s = (w - gap) / 2;
            for (int i = 0; i < 4; ++i) roundedRect(cr, (i % 2) * (s + gap), (i / 2) * (s + gap), s, s, s * 0.25);
            cairo_fill(cr);
        });
        add("xmark", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, w * 0.15, h * 0.15);
            cairo_line_to(cr, w * 0.85, h * 0.85);
            cairo_move_to(cr, w * 0.85, h * 0.15);
            cairo_line_to(cr, w * 0.15, h * 0.85);
            strokeWith(cr, w * 0.12);
        });
        add("checkmark", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, w * 0.12, h * 0.55);
            cairo_line_to(cr, w * 0.4, h * 0.82);
            cairo_line_to(cr, w * 0.88, h * 0.18);
            strokeWith(cr, w * 0.12);
        });
        add("moon.fill", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            // The disc cut away reaches past the edge of the moon. cutOut clears inside its own
            // group, so nothing behind the symbol is touched.
            cutOut(
                cr, [&] { cairo_arc(cr, w / 2, h / 2, w * 0.45, 0, 2 * pi), cairo_fill(cr); },
                [&] { cairo_arc(cr, w * 0.78, h * 0.3, w * 0.38, 0, 2 * pi), cairo_fill(cr); });
        });
        add("sun.max.fill", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            cairo_arc(cr, w / 2, h / 2, w * 0.22, 0, 2 * pi);
            cairo_fill(cr);
            for (int i = 0; i < 8; ++i) {
                // Eight rays stand 45 degrees apart. They begin at 0.34 of the width, clear of the
                // disc's radius of 0.22 even with the round caps.
                double a = rad(i * 45);
                cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.34, h / 2 + std::sin(a) * h * 0.34);
                cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.46, h / 2 + std::sin(a) * h * 0.46);
            }
            strokeWith(cr, w * 0.08);
        });
        add("wifi", 1.3, 1.0, [](cairo_t* cr, double w, double h) {
            double cx = w / 2, cy = h * 0.9;
            for (double r : {h * 0.35, h * 0.6, h * 0.85}) {
                // Each arc needs its own sub-path, or cairo would join the end of one to the start
                // of the next with a line. The arcs span 90 degrees centred on straight up.
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx, cy, r, rad(225), rad(315));
            }
            strokeWith(cr, h * 0.12);
            cairo_arc(cr, cx, cy - h * 0.05, h * 0.09, 0, 2 * pi);
            cairo_fill(cr);
        });
        add("gearshape.fill", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            cutOut(
                cr,
                [&] {
                    for (int i = 0; i < 8; ++i) {
                        // Points are transformed as they are added to the path, so restoring the
                        // context keeps the tooth where it was turned to and gives the next one a
                        // clean start. The teeth and the disc are filled together as one path.
                        cairo_save(cr);
                        cairo_translate(cr, w / 2, h / 2);
                        cairo_rotate(cr, rad(i * 45));
                        // The tooth reaches in to 0.3 of the box from the centre, inside the
                        // disc's radius of 0.36, so no seam shows.
                        roundedRect(cr, -w * 0.08, -h * 0.5, w * 0.16, h * 0.2, w * 0.03);
                        cairo_restore(cr);
                    }
                    cairo_arc(cr, w / 2, h / 2, w * 0.36, 0, 2 * pi);
                    cairo_fill(cr);
                },
                [&] { cairo_arc(cr, w / 2, h / 2, w * 0.15, 0, 2 * pi), cairo_fill(cr); });
        });
        add("trash.fill", 0.85, 1.0, [](cairo_t* cr, double w, double h) {
            roundedRect(cr, w * 0.3, 0, w * 0.4, h * 0.14, h * 0.05);
            roundedRect(cr, 0, h * 0.1, w, h * 0.1, h * 0.04);
            cairo_move_to(cr, w * 0.08, h * 0.26);
            cairo_line_to(cr, w * 0.92, h * 0.26);
            cairo_line_to(cr, w * 0.84, h);
            cairo_line_to(cr, w * 0.16, h);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        add("airplane", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            // The outline runs from the nose down the right side and back up the left, where each
            // point mirrors its partner at w - x.
            cairo_move_to(cr, w * 0.5, 0);
            cairo_curve_to(cr, w * 0.58, 0, w * 0.58, h * 0.1, w * 0.58, h * 0.3);
            cairo_line_to(cr, w, h * 0.58);
            cairo_line_to(cr, w, h * 0.68);
            cairo_line_to(cr, w * 0.58, h * 0.55);
            cairo_line_to(cr, w * 0.56, h * 0.82);
            cairo_line_to(cr, w * 0.7, h * 0.94);
            cairo_line_to(cr, w * 0.7, h);
            cairo_line_to(cr, w * 0.3, h);
            cairo_line_to(cr, w * 0.3, h * 0.94);
            cairo_line_to(cr, w * 0.44, h * 0.82);
            cairo_line_to(cr, w * 0.42, h * 0.55);
            cairo_line_to(cr, 0, h * 0.68);
            cairo_line_to(cr, 0, h * 0.58);
            cairo_line_to(cr, w * 0.42, h * 0.3);
            cairo_curve_to(cr, w * 0.42, h * 0.1, w * 0.42, 0, w * 0.5, 0);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        add("alarm.fill", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            cutOut(
                cr,
                [&] {
                    cairo_arc(cr, w / 2, h * 0.56, w * 0.4, 0, 2 * pi);
                    cairo_fill(cr);
                    cairo_arc(cr, w * 0.16, h * 0.16, w * 0.14, 0, 2 * pi);
                    cairo_arc(cr, w * 0.84, h * 0.16, w * 0.14, 0, 2 * pi);
                    cairo_fill(cr);
                },
                [&] {
                    cairo_move_to(cr, w / 2, h * 0.3);
                    cairo_line_to(cr, w / 2, h * 0.58);
                    cairo_line_to(cr, w * 0.68, h * 0.68);
                    // The hands are cut out by a stroke, which works because the clear operator
                    // applies to strokes as well as fills.
                    strokeWith(cr, w * 0.09);
                });
        });
        add("car.fill", 1.2, 1.0, [](cairo_t* cr, double w, double h) {
            cutOut(
                cr,
                [&] {
                    roundedRect(cr, 0, h * 0.42, w, h * 0.38, h * 0.12);
                    // The cabin is traced clockwise, like the rounded rectangles. Under the
                    // winding rule the overlaps then stay filled; traced the other way, the part
                    // shared with the body would cancel out into a hole.
                    cairo_move_to(cr, w * 0.14, h * 0.45);
                    cairo_line_to(cr, w * 0.26, h * 0.12);
                    cairo_line_to(cr, w * 0.74, h * 0.12);
                    cairo_line_to(cr, w * 0.86, h * 0.45);
                    cairo_close_path(cr);
                    roundedRect(cr, w * 0.08, h * 0.7, w * 0.18, h * 0.3, h * 0.06);
                    roundedRect(cr, w * 0.74, h * 0.7, w * 0.18, h * 0.3, h * 0.06);
                    cairo_fill(cr);
                },
                [&] {
                    cairo_arc(cr, w * 0.2, h * 0.6, h * 0.08, 0, 2 * pi);
                    cairo_arc(cr, w * 0.8, h * 0.6, h * 0.08, 0, 2 * pi);
                    cairo_fill(cr);
                });
        });
        add("location.fill", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, w * 0.95, h * 0.05);
            cairo_line_to(cr, w * 0.55, h * 0.95);
            cairo_line_to(cr, w * 0.45, h * 0.55);
            cairo_line_to(cr, w * 0.05, h * 0.45);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        add("lock.rotation", 1.0, 1.0, [](cairo_t* cr, double w, double h) {
            // The arc sweeps 290 degrees and ends at 400, which is the same place as 40, leaving
            // its gap at the lower right. cairo_arc needs an end angle beyond the start to be read
            // as written.
            arcArrow(cr, w / 2, h / 2, w * 0.42, 110, 400, w * 0.08);
            roundedRect(cr, w * 0.33, h * 0.45, w * 0.34, h * 0.26, w * 0.04);
            cairo_fill(cr);
            cairo_arc(cr, w / 2, h * 0.45, w * 0.1, pi, 2 * pi);
            strokeWith(cr, w * 0.07);
        });
        return m;
    }();
    return *symbols;
}

}  // namespace

// Gives null for an unknown name. The pointer goes straight into the catalogue, so the caller must
// not free it.
const Symbol* findSymbol(const std::string& name) {
    auto it = catalogue().find(name);
    return it == catalogue().end() ? nullptr : &it->second;
}

std::vector<std::string> symbolNames() {
    std::vector<std::string> names;
    for (const auto& [name, symbol] : catalogue()) names.push_back(name);
    return names;
}

}  // namespace ui
