// The materials framework (see Materials.h): MTMaterialView, a translucent
// view whose look comes from its recipe, and the visual styling a material
// gives the text drawn over it. The styling blends a label into the material
// ("plusD" on the label's layer) and lowers its opacity, and a layer's
// mt_removeAllVisualStyling undoes both.
#include "Materials.h"

#include "Foundation.h"
#include "UIColor.h"

namespace materials {

using namespace rt;

namespace {

// ---- MTMaterialView ----------------------------------------------------------------------

ui::UIColor* recipeColour(long recipe) {
    switch (recipe) {
        case kRecipeBackdrop: return ui::makeWhite(0, 0.7);
        case kRecipeModule: return ui::makeWhite(0.3, 0.88);
        case kRecipeTrack: return ui::makeWhite(0.3, 0.88);
        case kRecipeArtwork: return ui::makeWhite(0.45, 1);
        default: return ui::makeWhite(0.5, 0.3);
    }
}

void applyRecipe(MTMaterialView* self, long recipe) {
    self->recipe = recipe;
    send(self, "setBackgroundColor:"_sel, static_cast<id>(recipeColour(recipe)));
}

id materialViewWithRecipe(long recipe) {
    id view = autorelease(send<id>(send<id>(lookUpClass("MTMaterialView"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    applyRecipe(static_cast<MTMaterialView*>(view), recipe);
    return view;
}

long materialRecipe(MTMaterialView* self, SEL) { return self->recipe; }
void setMaterialRecipe(MTMaterialView* self, SEL, long recipe) { applyRecipe(self, recipe); }

void layoutMaterial(MTMaterialView* self, SEL cmd) { sendSuper(lookUpClass("MTMaterialView"), self, cmd); }

// ---- visual styling ----------------------------------------------------------------------

constexpr const char* kStylingFilter = "plusD";

// The layer's opacity before it was styled, kept on the layer while styled.
const char kStyledOpacityKey = 0;

void removeAllVisualStyling(ui::CALayer* self, SEL) {
    id before = associatedObject(self, &kStyledOpacityKey);
    if (!before) return;
    send(self, "setCompositingFilter:"_sel, static_cast<id>(nullptr));
    send(self, "setOpacity:"_sel, float(send<double>(before, "doubleValue"_sel)));
    setAssociatedObject(self, &kStyledOpacityKey, nullptr, Association::retainNonatomic);
}

}  // namespace

void applyVisualStyling(id view, double opacity) {
    id layer = send<id>(view, "layer"_sel);
    if (!associatedObject(layer, &kStyledOpacityKey))
        setAssociatedObject(layer, &kStyledOpacityKey, ns::doubleNumber(send<float>(layer, "opacity"_sel)),
                            Association::retainNonatomic);
    send(layer, "setCompositingFilter:"_sel, ns::str(kStylingFilter));
    send(layer, "setOpacity:"_sel, float(opacity));
}

void registerMaterials() {
    if (lookUpClass("MTMaterialView")) return;
    ClassDef<MTMaterialView>("MTMaterialView", "UIView")
        .classMethod<materialViewWithRecipe>("materialViewWithRecipe:")
        .method<materialRecipe>("recipe")
        .method<setMaterialRecipe>("setRecipe:")
        .method<layoutMaterial>("layoutSubviews");
    ClassDef<ui::CALayer>(lookUpClass("CALayer")).method<removeAllVisualStyling>("mt_removeAllVisualStyling");
}

}  // namespace materials
