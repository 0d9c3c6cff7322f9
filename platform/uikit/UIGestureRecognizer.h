// Gesture recognisers: their targets and actions, and what the touches the
// device delivers tell them (where the finger is, how far it has moved).
#pragma once

#include <vector>

#include "ClassDef.h"
#include "Geometry.h"
#include "WeakRef.h"

namespace ui {

struct UIView;

struct UIGestureRecognizer : rt::Object {
    struct Target {
        Weak<> target;
        rt::SEL action;
    };
    std::vector<Target> targets;
    Weak<UIView> view;
    Weak<> delegate;
    long state = 0;
    bool enabled = true;
    CGPoint location{};     // of the touch, in the window
    CGPoint translation{};  // of a pan since it began, in the window
    CGPoint velocity{};     // points a second

    void fire();  // sends every action, with the recogniser when the method takes it
};

struct UITapGestureRecognizer : UIGestureRecognizer {
    unsigned long numberOfTapsRequired = 1;
    unsigned long numberOfTouchesRequired = 1;
};

struct UILongPressGestureRecognizer : UIGestureRecognizer {
    double minimumPressDuration = 0.5;  // seconds on the device clock
};

void registerGestures();

}  // namespace ui
