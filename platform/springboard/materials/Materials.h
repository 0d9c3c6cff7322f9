// The materials framework Control Center and the notifications are drawn
// with: MTMaterialView, and the styling a material gives the text over it.
// Platform-internal: products reach these classes by message only.
#pragma once

#include "ClassDef.h"
#include "UIView.h"

namespace materials {

// The looks an MTMaterialView is made with.
enum MaterialRecipe : long {
    kRecipeBackdrop = 1,  // the dimmed blur behind the whole overlay
    kRecipeModule = 2,    // a module's platter
    kRecipeTrack = 3,     // a slider's track
    kRecipeArtwork = 4,   // the media module's artwork placeholder
};

struct MTMaterialView : ui::UIView {
    long recipe = 0;
};

// The styling a material gives text over it: a blend filter on the label's
// layer and a lowered opacity, both undone by the layer's mt_removeAllVisualStyling.
void applyVisualStyling(rt::id view, double opacity);

// MTMaterialView and the layer's mt_removeAllVisualStyling; calling it again does nothing.
void registerMaterials();

}  // namespace materials
