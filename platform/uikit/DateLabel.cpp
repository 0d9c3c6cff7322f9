// UIDateLabel shows its date as the device's lists do: the time for
// today, "Yesterday" (in the device's language) for the day before, the
// weekday for the rest of the week, and the short date before that.
#include "Device.h"
#include "Foundation.h"
#include "Locales.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

struct DateLabel : ui::UILabel {
    Ref<> date;
};

std::string relativeText(double moment) {
    const std::string& locale = device::state().locale;
    double today = ns::startOfDay(device::now());
    if (moment >= today) return ns::formatStyles(moment, 0, 1, locale);
    if (moment >= ns::startOfDay(today - 43200)) return ns::formatYesterday(locale);
    if (moment >= ns::startOfDay(today - 5 * 86400 - 43200)) return ns::formatPattern(moment, "cccc", locale);
    return ns::formatStyles(moment, 1, 0, locale);
}

id labelDate(DateLabel* self, SEL) { return self->date; }
void setLabelDate(DateLabel* self, SEL, id date) {
    self->date = date;
    id shown = ns::isDate(date) ? ns::makeString(relativeText(static_cast<ns::NSDate*>(date)->secondsSince1970)) : nullptr;
    send(self, "setText:"_sel, shown);
}

}  // namespace

void registerDateLabel() {
    ClassDef<DateLabel>("UIDateLabel", "UILabel")
        .method<labelDate>("date")
        .method<setLabelDate>("setDate:");
}

}  // namespace ui
