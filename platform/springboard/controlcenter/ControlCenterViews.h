// Control Center's views and controllers as the platform keeps them.
// Platform-internal: products reach these classes by message only.
#pragma once

#include <string>
#include <vector>

#include "ClassDef.h"
#include "UIView.h"
#include "UIViewController.h"
#include "materials/Materials.h"

namespace controlcenter {

using rt::id;
using rt::Ref;
using rt::SEL;

using materials::MTMaterialView;
using materials::kRecipeArtwork;
using materials::kRecipeBackdrop;
using materials::kRecipeModule;
using materials::kRecipeTrack;

// A module's or slider's glyph, drawn in the view's tint colour.
struct CCUICAPackageView : ui::UIView {
    Ref<> packageName;
    void drawContent(cairo_t* cr) override;
};

// ---- modules ------------------------------------------------------------------------------

// Where a module stands in the grid, in cells.
struct GridPlace {
    long column = 0, row = 0, width = 1, height = 1;
};

// Holds one module's content and clips it to the module's rounded shape.
struct CCUIContentModuleContentContainerView : ui::UIView {};

struct CCUIContentModuleContainerView : ui::UIView {
    Ref<> moduleIdentifier;
    GridPlace place;
    Ref<CCUIContentModuleContentContainerView> contentContainer;
};

// A module of one button: a platter and a glyph, and a title when it is wide.
// A module that switches a device fact shows it on with a light platter and
// its glyph in its own colour.
struct CCUIButtonModuleView : ui::UIControl {
    Ref<MTMaterialView> backgroundView;
    Ref<CCUICAPackageView> glyphView;
    Ref<ui::UILabel> titleLabel;
    std::string fact;
    Ref<ui::UIColor> litGlyphColour;
};

// A round button of the connectivity module.
struct CCUIRoundButton : ui::UIControl {
    Ref<ui::UIView> backgroundView;
    Ref<CCUICAPackageView> glyphView;
};

struct CCUIConnectivityModuleView : ui::UIView {
    std::vector<Ref<CCUIRoundButton>> buttons;
};

// The media module: its own platter, an artwork placeholder, the title and
// the transport glyphs.
struct MediaControlsMaterialView : ui::UIView {
    Ref<MTMaterialView> backgroundView;
    Ref<MTMaterialView> artworkView;
    Ref<ui::UILabel> titleLabel;
    std::vector<Ref<CCUICAPackageView>> transportGlyphs;
};

// A slider: the track, the part filled up to the value, and the glyph, with
// a second copy of it (the compensating glyph) that cuts the glyph's shape
// out of the fill so the glyph reads on both.
struct CCUIBaseSliderView : ui::UIControl {
    float value = 0;
    float valueAtPanStart = 0;
    Ref<MTMaterialView> backgroundView;
    Ref<ui::UIView> valueView;
    Ref<CCUICAPackageView> glyphPackageView;
    Ref<CCUICAPackageView> compensatingGlyphView;
};

// ---- the overlay ------------------------------------------------------------------------------

// Control Center's own status bar: a _UIStatusBar fed with the device's facts.
struct CCUIStatusBar : ui::UIView {
    Ref<ui::UIView> statusBar;
};

// The darker band behind the status bar at the top of the overlay.
struct CCUIHeaderPocketView : ui::UIView {};

struct CCUIModuleCollectionView : ui::UIView {
    std::vector<Ref<CCUIContentModuleContainerView>> modules;
};

struct CCUIModularControlCenterOverlayView : ui::UIView {
    ui::Weak<ui::UIViewController> controller;
};

struct CCUIModularControlCenterOverlayViewController : ui::UIViewController {
    Ref<MTMaterialView> backgroundView;
    Ref<CCUIHeaderPocketView> headerPocketView;
    Ref<CCUIStatusBar> statusBar;
    Ref<CCUIModuleCollectionView> collectionView;
};

struct SBControlCenterWindow : ui::UIWindow {};

struct SBControlCenterController : rt::Object {
    Ref<SBControlCenterWindow> window;
    Ref<CCUIModularControlCenterOverlayViewController> overlayViewController;
    bool presented = false;
};

// The grid's cell size and spacing, and where it begins, on this device.
struct GridMetrics {
    double cell, spacing, left, top;
};
GridMetrics gridMetrics();

}  // namespace controlcenter
