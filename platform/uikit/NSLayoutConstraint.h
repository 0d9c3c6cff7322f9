// Layout constraints: anchors, equality constraints and the solver that
// places constrained views at each layout pass.
#pragma once

#include "ClassDef.h"
#include "WeakRef.h"

namespace ui {

struct UIView;

enum LayoutAttribute : long {
    attributeNone = 0,
    attributeLeft = 1,
    attributeRight = 2,
    attributeTop = 3,
    attributeBottom = 4,
    attributeLeading = 5,
    attributeTrailing = 6,
    attributeWidth = 7,
    attributeHeight = 8,
    attributeCenterX = 9,
    attributeCenterY = 10,
};

struct NSLayoutAnchor : rt::Object {
    Weak<UIView> item;
    long attribute = attributeNone;
};

// firstItem.firstAttribute = multiplier × secondItem.secondAttribute + constant;
// with no second item, firstItem.firstAttribute = constant. The items are
// weak, as on the device: a constraint whose view died constrains nothing.
struct NSLayoutConstraint : rt::Object {
    Weak<UIView> firstItem;
    Weak<UIView> secondItem;
    long firstAttribute = attributeNone;
    long secondAttribute = attributeNone;
    long relation = 0;  // equal: the only relation the solver places by
    double multiplier = 1;
    double constant = 0;
    float priority = 1000;
    bool active = false;
    Weak<UIView> holder;  // the view whose constraints list holds it while active
    rt::Ref<> identifier;
};

// Places the superview's subviews that do not turn their frames into
// constraints: from the active equality constraints that involve them, then
// their natural sizes, then their current frames for whatever is still open.
void placeConstrainedSubviews(UIView* superview);

// Deactivates the constraints held above a subtree that is leaving its superview.
void dropConstraintsLeaving(UIView* subtree);

void registerLayout();

}  // namespace ui
