// UIColor as the platform keeps it: four components in the extended sRGB
// space, or a grey level and alpha for the colours made from white.
#pragma once

#include <string>

#include "ClassDef.h"

namespace ui {

struct UIColor : rt::Object {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool grey = false;  // made from a white level: described in the grey space

    std::string describe() const;
};

UIColor* makeColor(double red, double green, double blue, double alpha = 1);
UIColor* makeWhite(double white, double alpha = 1);

// Components of a colour object, or nothing for anything that is not one.
inline const UIColor* asColor(rt::id object);

void registerColor();

}  // namespace ui

inline const ui::UIColor* ui::asColor(rt::id object) {
    static rt::Class cls = nullptr;
    if (!cls) cls = rt::lookUpClass("UIColor");
    return rt::isKindOf(object, cls) ? static_cast<const UIColor*>(object) : nullptr;
}
