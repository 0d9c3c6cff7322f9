// Small pieces every lock-screen file uses: labels and views made by
// message, the screen's bounds, and the stock clock's time and date text in
// the device's time zone.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Device.h"
#include "LockScreenViews.h"
#include "Values.h"

namespace ls {

using namespace rt;

ui::UILabel* makeLabel(const char* className, double size, bool bold, ui::UIColor* colour) {
    auto* label = static_cast<ui::UILabel*>(send<id>(lookUpClass(className), "new"_sel));
    label->font = ui::systemFont(size, bold);
    label->textColor = colour;
    return label;
}

ui::UIView* makeView(const char* className, CGRect frame) {
    return static_cast<ui::UIView*>(send<id>(send<id>(lookUpClass(className), "alloc"_sel), "initWithFrame:"_sel, frame));
}

CGRect screenBounds() { return send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel); }

namespace {

// The C library reads the zone from TZ; it is set again only when the
// device's zone changed since the last reading.
std::tm deviceLocalTime(double secondsSince1970) {
    static std::string applied;
    const std::string& zone = device::state().timeZone;
    if (applied != zone || applied.empty()) {
        setenv("TZ", zone.empty() ? "UTC" : zone.c_str(), 1);
        tzset();
        applied = zone;
    }
    std::time_t t = std::time_t(std::floor(secondsSince1970));
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

std::string clockTime(double secondsSince1970) {
    std::tm t = deviceLocalTime(secondsSince1970);
    int hour = t.tm_hour % 12 ? t.tm_hour % 12 : 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", hour, t.tm_min);
    return text;
}

std::string clockDate(double secondsSince1970) {
    static const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    std::tm t = deviceLocalTime(secondsSince1970);
    return std::string(days[t.tm_wday]) + ", " + months[t.tm_mon] + " " + std::to_string(t.tm_mday);
}

}  // namespace ls
