// Control Center: its own status bar hidden, the overlay's height pinned with
// the constraints that disagree dropped, module platters and sliders cut to
// a rounder shape, and each slider's value printed as a percentage under its
// glyph. Every replacement runs the platform's method first.
#include <cstdio>

#include "Additions.h"
#include "Loader.h"
#include "UIKit.h"

// The rounded-rectangle path and the shape layer made most recently, each
// held strongly; each view keeps the layer made for it as its mask.
extern "C" {
ARD_VISIBLE rt::id cornerPath = nullptr;
ARD_VISIBLE rt::id maskLayer = nullptr;
}

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_CC) settings;

constexpr double kOverlayHeight = 300.0;
constexpr double kModuleRadius = 35.0;
constexpr double kContainerRadius = 25.0;
// On a slider 200 points high the label's centre falls at 170, near the lower end.
constexpr double kLabelHeightFraction = 0.85;  // of the slider's height
constexpr const char* kContentContainer = "CCUIContentModuleContentContainerView";
// Names are matched against the direct superview only, so a material nested one level deeper under
// one of these keeps its own shape.
constexpr const char* kRoundedMaterialParents[] = {"MTMaterialView", "MediaControlsMaterialView", kContentContainer,
                                                   "CCUIButtonModuleView", "MediaControlsVolumeSliderView"};

// The slider's replacements reach this label through the selectors `setPercentLabel:` and
// `percentLabel`, so those names and this one must change together.
constexpr core::AddedProperty percentLabel{"percentLabel", "UILabel"};

// Holds the new value and lets the one it replaces go.
void replaceGlobal(id& global, id value) {
    id old = global;
    // Retaining before releasing keeps the object alive when the new value is the one already
    // held.
    global = retain(value);
    release(old);
}

// The class name must match exactly: a subclass of the named class does not count, and a view
// without a superview gives false.
bool superviewIs(id view, const char* name) {
    id superview = send<id>(view, "superview"_sel);
    return superview && std::string_view(className(classOf(superview))) == name;
}

// The mask is cut from the bounds of this moment and does not follow a later resize, so the
// callers run this on each layout pass. A fresh layer is made each time because a layer can mask
// only one view at a time.
void applyCornerMask(id view, double radius) {
    CGRect bounds = send<CGRect>(view, "bounds"_sel);
    replaceGlobal(cornerPath, send<id>(lookUpClass("UIBezierPath"), "bezierPathWithRoundedRect:byRoundingCorners:cornerRadii:"_sel,
                                       bounds, static_cast<unsigned long>(UIRectCornerAllCorners), CGSizeMake(radius, radius)));
    replaceGlobal(maskLayer, send<id>(lookUpClass("CAShapeLayer"), "layer"_sel));
    send(maskLayer, "setPath:"_sel, send<CGPathRef>(cornerPath, "CGPath"_sel));
    send(send<id>(view, "layer"_sel), "setMask:"_sel, maskLayer);
}

// The text cuts its shape out of what lies under it.
void cutOut(id label) {
    id layer = send<id>(label, "layer"_sel);
    send(layer, "setAllowsGroupBlending:"_sel, false);
    send(layer, "setAllowsGroupOpacity:"_sel, true);
    send(layer, "setCompositingFilter:"_sel, str(kCAFilterDestOut));
}

id percentText(id slider) {
    float percent = send<float>(slider, "value"_sel) * 100.0f;
    char text[64];
    // No decimals are printed: a value of 0.426 becomes 42.6 and reads "43%". Even the largest
    // float has 39 digits before the point, so the buffer holds whatever text comes out.
    std::snprintf(text, sizeof text, "%.f%%", double(percent));
    return str(text);
}

// The point is in the slider's own coordinates: a slider of 60 by 200 gives (30, 170).
CGPoint labelPoint(CGRect bounds) { return CGPointMake(bounds.size.width * 0.5, bounds.size.height * kLabelHeightFraction); }

// ---- CCUIStatusBar ------------------------------------------------------------------------

Orig<void()> statusBarDidMoveToWindowOrig;
void statusBarDidMoveToWindow(id self, SEL cmd) {
    statusBarDidMoveToWindowOrig(self, cmd);
    if (settings.hideStatusBarCC) send(self, "setHidden:"_sel, true);
}

// ---- CCUIModularControlCenterOverlayViewController ------------------------------------------

Orig<void()> overlayViewDidLoadOrig;
void overlayViewDidLoad(id self, SEL cmd) {
    overlayViewDidLoadOrig(self, cmd);
    if (!settings.properBackgroundCC) return;
    id view = send<id>(self, "view"_sel);
    id height = send<id>(send<id>(view, "heightAnchor"_sel), "constraintEqualToConstant:"_sel, kOverlayHeight);
    send(height, "setActive:"_sel, true);
    // The list is read after the new height is active, so it includes that constraint too; the
    // comparison of constants below is what spares it.
    id constraints = send<id>(view, "constraints"_sel);
    for (unsigned long i = 0; i < count(constraints); ++i) {
        id constraint = objectAt(constraints, i);
        // Only the constant is compared, not what the constraint governs. With constants 0, 16 and
        // 300 the first two go, be they widths, edges or heights, and any constraint of 300 stays.
        if (send<double>(constraint, "constant"_sel) == send<double>(height, "constant"_sel)) continue;
        send(constraint, "setActive:"_sel, false);
        send(view, "removeConstraint:"_sel, constraint);
    }
}

// ---- rounded modules ----------------------------------------------------------------------------

Orig<void()> materialLayoutSubviewsOrig;
void materialLayoutSubviews(id self, SEL cmd) {
    materialLayoutSubviewsOrig(self, cmd);
    if (!settings.roundedModulesCC) return;
    // The first matching parent ends the search; a material under any other parent is left
    // unmasked.
    for (const char* parent : kRoundedMaterialParents)
        if (superviewIs(self, parent)) return applyCornerMask(self, kModuleRadius);
}

Orig<void()> continuousSliderLayoutSubviewsOrig;
// The slider is masked only as a direct child of the content container; elsewhere it keeps the
// platform's shape.
void continuousSliderLayoutSubviews(id self, SEL cmd) {
    continuousSliderLayoutSubviewsOrig(self, cmd);
    if (settings.roundedModulesCC && superviewIs(self, kContentContainer)) applyCornerMask(self, kModuleRadius);
}

Orig<void()> volumeSliderLayoutSubviewsOrig;
void volumeSliderLayoutSubviews(id self, SEL cmd) {
    volumeSliderLayoutSubviewsOrig(self, cmd);
    if (settings.roundedModulesCC && superviewIs(self, kContentContainer)) applyCornerMask(self, kModuleRadius);
}

Orig<void()> contentContainerLayoutSubviewsOrig;
// The container is masked whatever its superview, with a smaller radius than the views masked
// inside it.
void contentContainerLayoutSubviews(id self, SEL cmd) {
    contentContainerLayoutSubviewsOrig(self, cmd);
    if (settings.roundedModulesCC) applyCornerMask(self, kContainerRadius);
}

// ---- CCUIBaseSliderView: the percentage --------------------------------------------------------

Orig<id(CGRect)> sliderInitWithFrameOrig;
id sliderInitWithFrame(id self, SEL cmd, CGRect frame) {
    id slider = sliderInitWithFrameOrig(self, cmd, frame);
    if (!settings.showPercentageCC) return slider;
    id label = autorelease(send<id>(lookUpClass("UILabel"), "new"_sel));
    send(slider, "setPercentLabel:"_sel, label);
    send(label, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(label, "setText:"_sel, str("0%"));
    send(label, "setCenter:"_sel, labelPoint(send<CGRect>(slider, "bounds"_sel)));
    send(slider, "addSubview:"_sel, label);
    cutOut(label);
    send(label, "setFont:"_sel, send<id>(send<id>(label, "font"_sel), "fontWithSize:"_sel, 10.0));
    return slider;
}

Orig<void()> sliderLayoutSubviewsOrig;
void sliderLayoutSubviews(id self, SEL cmd) {
    sliderLayoutSubviewsOrig(self, cmd);
    if (!settings.showPercentageCC) return;
    id glyph = core::valueForKeyOrNothing(self, "_glyphPackageView");
    // Without a glyph view the label stays where it is with its old text, and the compensating
    // glyph is not moved either.
    if (!glyph) return;
    CGRect bounds = send<CGRect>(self, "bounds"_sel);
    // The glyph is centred before the label is placed, because the conversion below depends on
    // where the glyph sits.
    send(glyph, "setCenter:"_sel, CGPointMake(bounds.size.width * 0.5, bounds.size.height * 0.5));
    if (id label = send<id>(self, "percentLabel"_sel)) {
        // The move happens once; later passes find the label in place and only refresh it.
        if (send<id>(label, "superview"_sel) != glyph) {
            send(label, "removeFromSuperview"_sel);
            send(glyph, "addSubview:"_sel, label);
        }
        if (send<id>(label, "superview"_sel) == glyph) {
            cutOut(label);
            send(label, "setText:"_sel, percentText(self));
            // The size follows the new text, so "9%" and "100%" differ in width; the centre is set
            // afterwards to hold for the new size.
            send(label, "sizeToFit"_sel);
            // The label lives in the glyph's coordinates while its point is worked out in the
            // slider's. For a slider of 60 by 200 and an untransformed 40 by 40 glyph centred at
            // (30, 100), (30, 170) becomes (20, 90), below the glyph's own bounds.
            send(label, "setCenter:"_sel, send<CGPoint>(self, "convertPoint:toView:"_sel, labelPoint(bounds), glyph));
        }
    }
    if (id compensating = core::valueForKeyOrNothing(self, "_compensatingGlyphView"))
        send(compensating, "setCenter:"_sel, send<CGPoint>(glyph, "center"_sel));
}

}  // namespace

ARD_EXPORT void ARDLoadCC() {
    core::Loader loader(settings);
    // Past this check all hooks are installed whatever the single switches say; each replacement
    // tests its own setting when it runs.
    if (!loader.enabled()) return;
    hook("CCUIStatusBar", "didMoveToWindow", statusBarDidMoveToWindow, statusBarDidMoveToWindowOrig);
    hook("CCUIModularControlCenterOverlayViewController", "viewDidLoad", overlayViewDidLoad, overlayViewDidLoadOrig);
    hook("MTMaterialView", "layoutSubviews", materialLayoutSubviews, materialLayoutSubviewsOrig);
    hook("CCUIContinuousSliderView", "layoutSubviews", continuousSliderLayoutSubviews, continuousSliderLayoutSubviewsOrig);
    hook("MediaControlsVolumeSliderView", "layoutSubviews", volumeSliderLayoutSubviews, volumeSliderLayoutSubviewsOrig);
    hook(kContentContainer, "layoutSubviews", contentContainerLayoutSubviews, contentContainerLayoutSubviewsOrig);
    // The property is added before the initialiser is hooked, since the replacement calls its
    // setter on the first slider made.
    core::addProperty<percentLabel>("CCUIBaseSliderView");
    hook("CCUIBaseSliderView", "initWithFrame:", sliderInitWithFrame, sliderInitWithFrameOrig);
    hook("CCUIBaseSliderView", "layoutSubviews", sliderLayoutSubviews, sliderLayoutSubviewsOrig);
}
