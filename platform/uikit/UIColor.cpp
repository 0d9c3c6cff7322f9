// UIColor: component colours, the named and system colours, and their
// description in the platform's own form.
#include "UIColor.h"

#include <cstdio>

#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Makes colour objects, compares and describes them, and offers them to the runtime as the class
// UIColor. The constructors end in makeColor, which fills in an autoreleased instance from fresh;
// makeWhite goes through makeColor too and then marks the result grey. That mark affects the
// description and how a colour is rebuilt with another alpha, but not equality or hash. Nothing
// here changes a colour once it is handed out, which lets a copy be the same object. registerColor
// has to run before the first colour is made, since fresh finds the class by name.
UIColor* fresh() { return static_cast<UIColor*>(autorelease(allocInstance(lookUpClass("UIColor")))); }

// %g keeps six significant digits and drops trailing zeros: 1 prints as 1, 122 / 255.0 as
// 0.478431.
std::string component(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Used for alpha alone: 1.5 becomes 1 and -0.2 becomes 0.
double clampUnit(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

id colorWithRGBA(double r, double g, double b, double a) { return makeColor(r, g, b, a); }
id colorWithWhite(double w, double a) { return makeWhite(w, a); }

// Dividing by 255.0 keeps the fraction; integer division would turn every level below 255 into 0.
UIColor* rgb255(int r, int g, int b) { return makeColor(r / 255.0, g / 255.0, b / 255.0); }

id blackColor() { return makeWhite(0); }
id whiteColor() { return makeWhite(1); }
id clearColor() { return makeWhite(0, 0); }
// Written 1.0 / 3 because 1 / 3 is integer division and would give black.
id darkGrayColor() { return makeWhite(1.0 / 3); }
id lightGrayColor() { return makeWhite(2.0 / 3); }
id grayColor() { return makeWhite(0.5); }
id redColor() { return makeColor(1, 0, 0); }
id greenColor() { return makeColor(0, 1, 0); }
id blueColor() { return makeColor(0, 0, 1); }
id yellowColor() { return makeColor(1, 1, 0); }
id orangeColor() { return makeColor(1, 0.5, 0); }
id purpleColor() { return makeColor(0.5, 0, 0.5); }

// The system colours in their light appearance.
id systemBlueColor() { return rgb255(0, 122, 255); }
id systemOrangeColor() { return rgb255(255, 149, 0); }
id systemPurpleColor() { return rgb255(175, 82, 222); }
id systemRedColor() { return rgb255(255, 59, 48); }
id systemYellowColor() { return rgb255(255, 204, 0); }
id systemGreenColor() { return rgb255(52, 199, 89); }
id systemGrayColor() { return rgb255(142, 142, 147); }
id labelColor() { return makeWhite(0); }
id secondaryLabelColor() { return makeColor(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.6); }
id systemBackgroundColor() { return makeWhite(1); }

id withAlphaComponent(UIColor* self, SEL, double alpha) {
    // A grey colour holds its level in all three channels, so red alone gives it back. Going
    // through makeWhite keeps the result in the grey space when described.
    UIColor* c = self->grey ? makeWhite(self->red, alpha) : makeColor(self->red, self->green, self->blue, alpha);
    return c;
}
double alphaComponent(UIColor* self, SEL) { return self->alpha; }

// Out-parameters may be left out (nothing passed), as on the device.
bool getRGBA(UIColor* self, SEL, double* r, double* g, double* b, double* a) {
    if (r) *r = self->red;
    if (g) *g = self->green;
    if (b) *b = self->blue;
    if (a) *a = self->alpha;
    return true;
}
bool getWhite(UIColor* self, SEL, double* w, double* a) {
    // The weights add up to 1, so a grey keeps its own level, give or take rounding, while pure
    // red gives 0.299.
    if (w) *w = 0.299 * self->red + 0.587 * self->green + 0.114 * self->blue;
    if (a) *a = self->alpha;
    return true;
}

// Compares the components exactly and leaves out grey: makeWhite(1) equals makeColor(1, 1, 1),
// though their descriptions differ.
bool colorIsEqual(UIColor* self, SEL, id other) {
    const UIColor* o = asColor(other);
    return o && o->red == self->red && o->green == self->green && o->blue == self->blue && o->alpha == self->alpha;
}
// Leaves out grey just as colorIsEqual does, because equal colours must have equal hashes. The
// differing factors keep swapped channels apart: opaque red sums to 1000001, opaque green to
// 10001.
unsigned long colorHash(UIColor* self, SEL) {
    return std::hash<double>()(self->red * 1e6 + self->green * 1e4 + self->blue * 1e2 + self->alpha);
}
id colorDescription(UIColor* self, SEL) { return ns::makeString(self->describe()); }
id colorCopy(UIColor* self, SEL, id) { return retain(self); }  // immutable: its own copy, owned by the asker

}  // namespace

std::string UIColor::describe() const {
    if (grey) return "UIExtendedGrayColorSpace " + component(red) + " " + component(alpha);
    return "UIExtendedSRGBColorSpace " + component(red) + " " + component(green) + " " + component(blue) + " " +
           component(alpha);
}

// Only alpha is clamped; the colour components are kept as given, since the extended space allows
// values outside 0 to 1.
UIColor* makeColor(double red, double green, double blue, double alpha) {
    UIColor* c = fresh();
    c->red = red;
    c->green = green;
    c->blue = blue;
    c->alpha = clampUnit(alpha);
    return c;
}

// The level goes into all three channels, so reading components and comparing need no case for
// grey.
UIColor* makeWhite(double white, double alpha) {
    UIColor* c = makeColor(white, white, white, alpha);
    c->grey = true;
    return c;
}

void registerColor() {
    // The classMethod functions take just the message's arguments; the method functions take the
    // receiver and selector first.
    ClassDef<UIColor>("UIColor", "NSObject")
        .classMethod<colorWithRGBA>("colorWithRed:green:blue:alpha:")
        .classMethod<colorWithWhite>("colorWithWhite:alpha:")
        .classMethod<blackColor>("blackColor")
        .classMethod<whiteColor>("whiteColor")
        .classMethod<clearColor>("clearColor")
        .classMethod<darkGrayColor>("darkGrayColor")
        .classMethod<lightGrayColor>("lightGrayColor")
        .classMethod<grayColor>("grayColor")
        .classMethod<redColor>("redColor")
        .classMethod<greenColor>("greenColor")
        .classMethod<blueColor>("blueColor")
        .classMethod<yellowColor>("yellowColor")
        .classMethod<orangeColor>("orangeColor")
        .classMethod<purpleColor>("purpleColor")
        .classMethod<systemBlueColor>("systemBlueColor")
        .classMethod<systemOrangeColor>("systemOrangeColor")
        .classMethod<systemPurpleColor>("systemPurpleColor")
        .classMethod<systemRedColor>("systemRedColor")
        .classMethod<systemYellowColor>("systemYellowColor")
        .classMethod<systemGreenColor>("systemGreenColor")
        .classMethod<systemGrayColor>("systemGrayColor")
        .classMethod<labelColor>("labelColor")
        .classMethod<secondaryLabelColor>("secondaryLabelColor")
        .classMethod<systemBackgroundColor>("systemBackgroundColor")
        .method<withAlphaComponent>("colorWithAlphaComponent:")
        .method<alphaComponent>("alphaComponent")
        .method<getRGBA>("getRed:green:blue:alpha:")
        .method<getWhite>("getWhite:alpha:")
        .method<colorIsEqual>("isEqual:")
        .method<colorHash>("hash")
        .method<colorDescription>("description")
        .method<colorCopy>("copyWithZone:");
}

}  // namespace ui
