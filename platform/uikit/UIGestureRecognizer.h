// Gesture recognisers: their targets and actions, and the taps the
// simulator delivers to them.
#pragma once

#include <vector>

#include "ClassDef.h"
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

    void fire();  // sends every action, with the recogniser when the method takes it
};

struct UITapGestureRecognizer : UIGestureRecognizer {
    unsigned long numberOfTapsRequired = 1;
    unsigned long numberOfTouchesRequired = 1;
};

void registerGestures();

}  // namespace ui
