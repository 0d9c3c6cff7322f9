// The glyphs Control Center is drawn with: CCUICAPackageView, the glyph of
// a module or slider, drawn in its tint. Glyphs the UI framework has as
// system symbols are drawn from those; the rest are drawn here.
#include <cairo.h>

#include <cmath>
#include <map>
#include <numbers>

#include "ControlCenterParts.h"
#include "ControlCenterViews.h"
#include "Device.h"
#include "Foundation.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace controlcenter {

using namespace rt;

namespace {

// Turns a glyph name and a tint into Cairo drawing. A view keeps only the name; when it is drawn
// it reads its tint and passes both, with its bounds, to drawGlyph, which looks among the system
// symbols first and otherwise picks one of the shape functions. Those draw in a square of side s
// with the origin at its top left corner and coordinates as fractions of s, so the caller must
// have moved the origin and set the colour. The line widths, caps and fill rules they leave behind
// are undone by drawGlyph's save and restore.
constexpr double pi = std::numbers::pi;

// ---- CCUICAPackageView ---------------------------------------------------------------------

id packageName(CCUICAPackageView* self, SEL) { return self->packageName; }
void setPackageName(CCUICAPackageView* self, SEL, id name) {
    self->packageName = name;
    // drawContent reads the name only while drawing, so a new name needs a redraw to be seen.
    send(self, "setNeedsDisplay"_sel);
}

// ---- glyphs ----------------------------------------------------------------------------------

const std::map<std::string, const char*>& symbolGlyphs() {
    // Built on the first call and kept, so the reference and the iterators taken from it stay
    // valid. A name listed here never reaches the shape functions.
    static const std::map<std::string, const char*> symbols{
        {"sun", "sun.max.fill"},          {"wifi", "wifi"},     {"airplane", "airplane"},
        {"moon", "moon.fill"},            {"lock.rotation", "lock.rotation"},
        {"calculator", "square.grid.2x2"}, {"flashlight", "bolt.fill"},
    };
    return symbols;
}

void speaker(cairo_t* cr, double s) {
    cairo_move_to(cr, 0.10 * s, 0.38 * s);
    cairo_line_to(cr, 0.28 * s, 0.38 * s);
    cairo_line_to(cr, 0.52 * s, 0.16 * s);
    cairo_line_to(cr, 0.52 * s, 0.84 * s);
    cairo_line_to(cr, 0.28 * s, 0.62 * s);
    cairo_line_to(cr, 0.10 * s, 0.62 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.07 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Two waves centred on the cone's wide edge, each a quarter circle from 45 degrees above to 45
    // below; at s = 100 their radii are 16 and 30.
    for (double r : {0.16, 0.30}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.52 * s, 0.5 * s, r * s, -pi / 4, pi / 4);
        cairo_stroke(cr);
    }
}

void antenna(cairo_t* cr, double s) {
    cairo_set_line_width(cr, 0.08 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0.5 * s, 0.45 * s);
    cairo_line_to(cr, 0.5 * s, 0.9 * s);
    cairo_stroke(cr);
    cairo_arc(cr, 0.5 * s, 0.38 * s, 0.08 * s, 0, 2 * pi);
    cairo_fill(cr);
    for (double r : {0.2, 0.34}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.5 * s, 0.38 * s, r * s, -pi / 4, pi / 4);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        // From 3/4 pi to 5/4 pi is the same quarter circle mirrored to the left of the dot.
        cairo_arc(cr, 0.5 * s, 0.38 * s, r * s, 3 * pi / 4, 5 * pi / 4);
        cairo_stroke(cr);
    }
}

void bluetooth(cairo_t* cr, double s) {
    cairo_set_line_width(cr, 0.08 * s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // One unbroken line through six points: across to the lower right, down to the foot, up the
    // stem, then back across from the upper right.
    cairo_move_to(cr, 0.28 * s, 0.32 * s);
    cairo_line_to(cr, 0.70 * s, 0.66 * s);
    cairo_line_to(cr, 0.5 * s, 0.86 * s);
    cairo_line_to(cr, 0.5 * s, 0.14 * s);
    cairo_line_to(cr, 0.70 * s, 0.34 * s);
    cairo_line_to(cr, 0.28 * s, 0.68 * s);
    cairo_stroke(cr);
}

// The body with the lens left open.
void camera(cairo_t* cr, double s) {
    // The circle lies inside the rectangle, so even-odd filling leaves it unpainted.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0.1 * s, 0.3 * s, 0.8 * s, 0.52 * s);
    // The rectangle leaves a current point at its corner; without a new sub-path the arc would
    // begin with a line from there.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5 * s, 0.56 * s, 0.15 * s, 0, 2 * pi);
    cairo_fill(cr);
    // Filled on its own because it overlaps the body between 0.30 and 0.32; in one even-odd path
    // that strip would be cut out.
    cairo_rectangle(cr, 0.36 * s, 0.2 * s, 0.28 * s, 0.12 * s);
    cairo_fill(cr);
}

void timer(cairo_t* cr, double s) {
    cairo_set_line_width(cr, 0.08 * s);
    cairo_arc(cr, 0.5 * s, 0.55 * s, 0.34 * s, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.5 * s, 0.55 * s);
    cairo_line_to(cr, 0.5 * s, 0.34 * s);
    cairo_move_to(cr, 0.42 * s, 0.1 * s);
    cairo_line_to(cr, 0.58 * s, 0.1 * s);
    cairo_stroke(cr);
}

void mirroring(cairo_t* cr, double s) {
    cairo_set_line_width(cr, 0.07 * s);
    cairo_rectangle(cr, 0.12 * s, 0.2 * s, 0.76 * s, 0.48 * s);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.3 * s, 0.88 * s);
    cairo_line_to(cr, 0.5 * s, 0.6 * s);
    cairo_line_to(cr, 0.7 * s, 0.88 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The flat side stands at x and the tip 0.3 s to its right or left. Two in a row touch: for
// "forward" the first runs from 0.2 to 0.5, where the second begins.
void triangle(cairo_t* cr, double x, double s, bool right) {
    double tip = right ? x + 0.3 * s : x - 0.3 * s;
    cairo_move_to(cr, x, 0.22 * s);
    cairo_line_to(cr, tip, 0.5 * s);
    cairo_line_to(cr, x, 0.78 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

void drawGlyph(cairo_t* cr, const std::string& name, CGRect box, const ui::UIColor& colour) {
    // The glyph takes the largest centred square: a box 60 wide and 40 high gives s = 40, starting
    // 10 in from the left.
    double s = std::min(box.size.width, box.size.height);
    if (s <= 0) return;
    CGRect square = CGRectMake(box.origin.x + (box.size.width - s) / 2, box.origin.y + (box.size.height - s) / 2, s, s);
    if (auto symbol = symbolGlyphs().find(name); symbol != symbolGlyphs().end()) {
        id config = send<id>(lookUpClass("UIImageSymbolConfiguration"), "configurationWithPointSize:"_sel, s * 0.7);
        id image = send<id>(lookUpClass("UIImage"), "systemImageNamed:withConfiguration:"_sel, ns::str(symbol->second),
                            config);
        if (ui::UIImage* drawn = ui::asImage(image)) {
            CGSize size = drawn->size();
            // The smaller ratio keeps the symbol's proportions, and 0.8 leaves a margin: in a
            // square of 40, a 50 by 25 image gets 0.8 * 0.8 = 0.64 and is shown 32 by 16.
            double fit = std::min(s / size.width, s / size.height) * 0.8;
            CGSize shown{size.width * fit, size.height * fit};
            ui::drawImage(cr, *drawn,
                          CGRectMake(CGRectGetMidX(square) - shown.width / 2, CGRectGetMidY(square) - shown.height / 2,
                                     shown.width, shown.height),
                          &colour);
        }
        // Reached even when no image came back; the name then draws nothing.
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, square.origin.x, square.origin.y);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    // A name that matches none of these paints nothing and reports no error.
    if (name == "speaker") speaker(cr, s);
    else if (name == "antenna") antenna(cr, s);
    else if (name == "bluetooth") bluetooth(cr, s);
    else if (name == "camera") camera(cr, s);
    else if (name == "timer") timer(cr, s);
    else if (name == "mirroring") mirroring(cr, s);
    else if (name == "play") triangle(cr, 0.36 * s, s, true);
    else if (name == "forward") triangle(cr, 0.2 * s, s, true), triangle(cr, 0.5 * s, s, true);
    else if (name == "backward") triangle(cr, 0.8 * s, s, false), triangle(cr, 0.5 * s, s, false);
    cairo_restore(cr);
}

void CCUICAPackageView::drawContent(cairo_t* cr) {
    // The tint is asked for at each drawing, not stored with the name; without one nothing is
    // drawn.
    const ui::UIColor* tint = ui::asColor(send<id>(this, "tintColor"_sel));
    if (tint) drawGlyph(cr, ns::stringValue(packageName), bounds(), *tint);
}

void registerGlyphs() {
    ClassDef<CCUICAPackageView>("CCUICAPackageView", "UIView")
        .method<packageName>("packageName")
        .method<setPackageName>("setPackageName:");
}

}  // namespace controlcenter
