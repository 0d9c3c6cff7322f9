// The material under notification platters and action buttons, MTMaterialView,
// and the visual styling it gives the text drawn over it. Here a material is
// a light, translucent tint of its own background colour; the styling blends
// a label into it ("plusD" on the label's layer) and lowers its opacity, and
// a layer's mt_removeAllVisualStyling undoes both.
//
// Other surfaces of the home screen use the same material. The layer method
// is added only when the layer has none yet, and the class is defined when the
// first platter needs it, unless another surface of the process defined it.
#include "Foundation.h"
#include "NotificationViews.h"
#include "UIColor.h"

namespace nc {

using namespace rt;

namespace {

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

id makeMaterial() {
    if (!lookUpClass("MTMaterialView")) ClassDef<ui::UIView>("MTMaterialView", "UIView");
    id material = make("MTMaterialView");
    send(material, "setBackgroundColor:"_sel, static_cast<id>(ui::makeWhite(0.96, 0.9)));
    send(send<id>(material, "layer"_sel), "setCornerRadius:"_sel, kPlatterCornerRadius);
    return material;
}

void applyVisualStyling(id view, double opacity) {
    id layer = send<id>(view, "layer"_sel);
    if (!associatedObject(layer, &kStyledOpacityKey))
        setAssociatedObject(layer, &kStyledOpacityKey, ns::doubleNumber(send<float>(layer, "opacity"_sel)),
                            Association::retainNonatomic);
    send(layer, "setCompositingFilter:"_sel, ns::str(kStylingFilter));
    send(layer, "setOpacity:"_sel, float(opacity));
}

void registerMaterials() {
    Class layer = lookUpClass("CALayer");
    if (!methodImplementation(layer, "mt_removeAllVisualStyling"_sel))
        ClassDef<ui::CALayer>(layer).method<removeAllVisualStyling>("mt_removeAllVisualStyling");
}

}  // namespace nc
