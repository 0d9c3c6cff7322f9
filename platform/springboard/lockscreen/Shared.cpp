// Small pieces every lock-screen file uses: labels and views made by
// message, the screen's bounds, and the stock clock's time and date text in
// the device's time zone.
#include "Device.h"
#include "Locales.h"
#include "LockScreenViews.h"
#include "Values.h"

namespace ls {

using namespace rt;

ui::UILabel* makeLabel(const char* className, double size, bool bold, ui::UIColor* colour) {
    auto* label = static_cast<ui::UILabel*>(autorelease(send<id>(lookUpClass(className), "new"_sel)));
    label->font = ui::systemFont(size, bold);
    label->textColor = colour;
    return label;
}

ui::UIView* makeView(const char* className, CGRect frame) {
    return static_cast<ui::UIView*>(autorelease(send<id>(send<id>(lookUpClass(className), "alloc"_sel), "initWithFrame:"_sel, frame)));
}

CGRect screenBounds() { return send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel); }

std::string clockTime(double secondsSince1970) {
    return ns::formatPattern(secondsSince1970, "h:mm", device::state().locale);
}

std::string clockDate(double secondsSince1970) {
    return ns::formatPattern(secondsSince1970, "EEEE, MMMM d", device::state().locale);
}

}  // namespace ls
