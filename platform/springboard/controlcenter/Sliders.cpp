// Control Center's sliders. CCUIBaseSliderView holds a value from 0 to 1,
// shows it as a white fill rising from the bottom of a translucent track, and
// carries its glyph (_glyphPackageView) with the compensating copy
// (_compensatingGlyphView) in the square at its foot. The glyph views come
// with the glyph: a slider given none has neither. CCUIContinuousSliderView
// is the brightness slider, MediaControlsVolumeSliderView the volume slider.
// A finger drawn up or down the slider moves its value by as much of the
// whole as it travels of the slider's height, from where it was.
#include <algorithm>
#include <cstdio>

#include "ControlCenterParts.h"
#include "ControlCenterViews.h"
#include "Foundation.h"
#include "UIKit.h"
#include "Values.h"

namespace controlcenter {

using namespace rt;

namespace {

constexpr double kCornerFraction = 0.28;  // of the slider's width
constexpr double kGlyphFraction = 0.44;   // of the slider's width

Class sliderClass() {
    static Class cls = lookUpClass("CCUIBaseSliderView");
    return cls;
}

id makeView(const char* cls) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
}

CCUICAPackageView* makeGlyphView(double white, const char* filter) {
    auto* glyph = static_cast<CCUICAPackageView*>(makeView("CCUICAPackageView"));
    send(glyph, "setTintColor:"_sel, static_cast<id>(ui::makeWhite(white)));
    id layer = send<id>(glyph, "layer"_sel);
    // What a glyph holds blends with the slider under it, not inside the glyph alone.
    send(layer, "setAllowsGroupBlending:"_sel, false);
    if (filter) send(layer, "setCompositingFilter:"_sel, ns::str(filter));
    return glyph;
}

id initSlider(CCUIBaseSliderView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(sliderClass(), self, cmd, frame)) return nullptr;
    self->backgroundView = static_cast<MTMaterialView*>(
        send<id>(lookUpClass("MTMaterialView"), "materialViewWithRecipe:"_sel, long(kRecipeTrack)));
    self->valueView = static_cast<ui::UIView*>(makeView("UIView"));
    send(self->valueView.get(), "setBackgroundColor:"_sel, static_cast<id>(ui::makeWhite(1)));
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    send(self, "addSubview:"_sel, static_cast<id>(self->valueView));
    send(send<id>(self, "layer"_sel), "setMasksToBounds:"_sel, true);
    id pan = autorelease(send<id>(send<id>(lookUpClass("UIPanGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                  static_cast<id>(self), "_handlePan:"_sel));
    send(self, "addGestureRecognizer:"_sel, pan);
    return self;
}

// Read out as the share it is at, "60%".
id sliderAccessibilityValue(CCUIBaseSliderView* self, SEL) {
    char text[16];
    std::snprintf(text, sizeof text, "%.f%%", double(self->value) * 100);
    return ns::makeString(text);
}
unsigned long sliderAccessibilityTraits(CCUIBaseSliderView*, SEL) { return UIAccessibilityTraitAdjustable; }

void sliderPanned(CCUIBaseSliderView* self, SEL, id recognizer) {
    long state = send<long>(recognizer, "state"_sel);
    if (state == UIGestureRecognizerStateBegan) self->valueAtPanStart = self->value;
    double height = send<CGRect>(self, "bounds"_sel).size.height;
    if (height <= 0) return;
    double rise = -send<CGPoint>(recognizer, "translationInView:"_sel, static_cast<id>(nullptr)).y;
    send(self, "setValue:"_sel, float(self->valueAtPanStart + rise / height));
    send(self, "sendActionsForControlEvents:"_sel, static_cast<unsigned long>(UIControlEventValueChanged));
}

float sliderValue(CCUIBaseSliderView* self, SEL) { return self->value; }

void setSliderValue(CCUIBaseSliderView* self, SEL, float value) {
    float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == self->value) return;
    self->value = clamped;
    send(self, "setNeedsLayout"_sel);
}

id glyphPackageName(CCUIBaseSliderView* self, SEL) {
    return self->glyphPackageView ? send<id>(self->glyphPackageView.get(), "packageName"_sel) : nullptr;
}

// The glyph views are made with the first glyph, above the fill.
void setGlyphPackageName(CCUIBaseSliderView* self, SEL, id name) {
    if (!self->glyphPackageView) {
        self->compensatingGlyphView = makeGlyphView(1, kCAFilterDestOut);
        self->glyphPackageView = makeGlyphView(0.45, nullptr);
        send(self, "insertSubview:aboveSubview:"_sel, static_cast<id>(self->compensatingGlyphView),
             static_cast<id>(self->valueView));
        send(self, "insertSubview:aboveSubview:"_sel, static_cast<id>(self->glyphPackageView),
             static_cast<id>(self->compensatingGlyphView));
    }
    send(self->glyphPackageView.get(), "setPackageName:"_sel, name);
    send(self->compensatingGlyphView.get(), "setPackageName:"_sel, name);
    send(self, "setNeedsLayout"_sel);
}

// Track over the whole slider, the fill up to the value, the glyph in the
// square at the foot.
void layoutSlider(CCUIBaseSliderView* self, SEL cmd) {
    sendSuper(sliderClass(), self, cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    double w = b.size.width, h = b.size.height;
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, w * kCornerFraction);
    send(self->backgroundView.get(), "setFrame:"_sel, b);
    double filled = h * double(self->value);
    send(self->valueView.get(), "setFrame:"_sel, CGRectMake(0, h - filled, w, filled));
    double glyph = w * kGlyphFraction;
    CGRect glyphFrame = CGRectMake((w - glyph) / 2, h - w / 2 - glyph / 2, glyph, glyph);
    if (self->glyphPackageView) send(self->glyphPackageView.get(), "setFrame:"_sel, glyphFrame);
    if (self->compensatingGlyphView) send(self->compensatingGlyphView.get(), "setFrame:"_sel, glyphFrame);
}

}  // namespace

void slideTo(id slider, float value) {
    if (!isKindOf(slider, sliderClass())) return;
    AutoreleasePool pool;
    send(slider, "setValue:"_sel, value);
    send(slider, "sendActionsForControlEvents:"_sel, static_cast<unsigned long>(UIControlEventValueChanged));
    send(slider, "layoutIfNeeded"_sel);
}

void registerSliders() {
    ClassDef<CCUIBaseSliderView>("CCUIBaseSliderView", "UIControl")
        .method<initSlider>("initWithFrame:")
        .method<sliderValue>("value")
        .method<setSliderValue>("setValue:")
        .method<sliderPanned>("_handlePan:")
        .method<sliderAccessibilityValue>("accessibilityValue")
        .method<sliderAccessibilityTraits>("accessibilityTraits")
        .method<glyphPackageName>("glyphPackageName")
        .method<setGlyphPackageName>("setGlyphPackageName:")
        .method<layoutSlider>("layoutSubviews")
        .ivar<&CCUIBaseSliderView::value>("_value")
        .ivar<&CCUIBaseSliderView::backgroundView>("_backgroundView")
        .ivar<&CCUIBaseSliderView::valueView>("_valueView")
        .ivar<&CCUIBaseSliderView::glyphPackageView>("_glyphPackageView")
        .ivar<&CCUIBaseSliderView::compensatingGlyphView>("_compensatingGlyphView");
    ClassDef<CCUIBaseSliderView>("CCUIContinuousSliderView", "CCUIBaseSliderView");
    ClassDef<CCUIBaseSliderView>("MediaControlsVolumeSliderView", "CCUIContinuousSliderView");
}

}  // namespace controlcenter
