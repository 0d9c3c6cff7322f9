// LUMDevice and LUMSystem: the device's type, identity, uptime and battery,
// as the simulated device reports them.
#include <algorithm>
#include <cmath>
#include <string>

#include "ClassDef.h"
#include "Device.h"
#include "Lumen.h"
#include "LumenParts.h"
#include "RecentTexts.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace lum {

using namespace rt;

namespace {

// Answers class messages about the device straight from the shared device state, and changes the
// battery part of that state. Neither class holds data of its own; the readers look at the state
// anew on each message, so a change made by setBattery shows in the next read. A battery change
// flows from setBattery into the state, then to the saved copy, then to the UI framework.
struct LUMDevice : Object {};
struct LUMSystem : Object {};

std::string counted(long n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// "2 days, 3 hours, 14 minutes": units that are zero are left out, except
// minutes when there is nothing else to say.
std::string uptimeText(double seconds) {
    // 183,900 seconds give 3,065 minutes, hence 2 days, 3 hours and 5 minutes. Days and hours must
    // be taken from the full count before it is cut to the minutes within the hour. A negative
    // uptime counts as zero and gives "0 minutes".
    long minutes = long(std::max(0.0, seconds) / 60);
    long days = minutes / (24 * 60), hours = minutes / 60 % 24;
    minutes %= 60;
    std::string text;
    auto append = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (days) append(counted(days, "day"));
    if (hours) append(counted(hours, "hour"));
    if (minutes || text.empty()) append(counted(minutes, "minute"));
    return text;
}

id deviceType() { return ns::makeString(device::screen().model); }
id deviceUDID() { return ns::makeString(device::state().udid); }
id deviceUptime() { return ns::makeString(uptimeText(device::now() - device::state().bootTime)); }

id batteryState() {
    static auto* kept = new RecentTexts;
    return kept->text(device::state().batteryState);
}
double batteryLevel() { return std::clamp(device::state().batteryLevel, 0.0, 100.0); }

}  // namespace

void setBattery(double level, std::string state) {
    device::State& facts = device::state();
    facts.batteryLevel = std::clamp(level, 0.0, 100.0);
    facts.batteryState = std::move(state);
    // Saved before the UI framework is told, so whatever reacts to the change finds the state
    // already stored.
    device::saveState();
    ui::batteryFactsChanged();
}

void registerDeviceClasses() {
    ClassDef<LUMDevice>("LUMDevice", "NSObject")
        .classMethod<deviceType>("deviceType")
        .classMethod<deviceUDID>("deviceUDID")
        .classMethod<deviceUptime>("deviceUptime");
    ClassDef<LUMSystem>("LUMSystem", "NSObject")
        .classMethod<batteryState>("batteryState")
        .classMethod<batteryLevel>("batteryLevel");
}

}  // namespace lum
