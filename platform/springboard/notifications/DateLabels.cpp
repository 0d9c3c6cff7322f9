// The date labels of notifications: BSUIDefaultDateLabel names the day a
// notification came ("Yesterday", "3d ago"), BSUIRelativeDateLabel, one of
// its kind, tells the time since it came ("now", "5m ago", "2h ago"). Both
// take their text from their date against the device clock when the date is set.
#include <cmath>
#include <string>

#include "Device.h"
#include "Foundation.h"
#include "NotificationViews.h"
#include "Values.h"

namespace nc {

using namespace rt;

namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400;

std::string since(double seconds, bool relative) {
    seconds = std::max(0.0, seconds);
    if (relative) {
        if (seconds < kMinute) return "now";
        if (seconds < kHour) return std::to_string(long(seconds / kMinute)) + "m ago";
        return std::to_string(long(seconds / kHour)) + "h ago";
    }
    if (seconds < 2 * kDay) return "Yesterday";
    return std::to_string(long(seconds / kDay)) + "d ago";
}

void setDate(BSUIDateLabel* self, SEL, id date) {
    self->date = date;
    double age = date ? device::now() - send<double>(date, "timeIntervalSince1970"_sel) : 0;
    bool relative = isKindOf(self, lookUpClass("BSUIRelativeDateLabel"));
    send(self, "setText:"_sel, static_cast<id>(ns::makeString(since(age, relative))));
}

id date(BSUIDateLabel* self, SEL) { return self->date; }

}  // namespace

void registerDateLabels() {
    ClassDef<BSUIDateLabel>("BSUIDefaultDateLabel", "UILabel")
        .method<setDate>("setDate:")
        .method<date>("date");
    ClassDef<BSUIDateLabel>("BSUIRelativeDateLabel", "BSUIDefaultDateLabel");
}

}  // namespace nc
