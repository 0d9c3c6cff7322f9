/*
 * Shows the simulated device's state as text and changes one setting of it at a time. With no
 * arguments the state is printed; otherwise the first word picks a branch in `set`, which checks
 * the values, assigns them in the state shared through `device::state()` and then saves it.
 * Refusals travel as exceptions to `runDeviceCommand`, which turns them into a line on stderr and
 * an exit status. Within a branch the checks come before the assignments, so refused input leaves
 * the state as it was.
 */
#include "DeviceCommand.h"

#include <unicode/ucal.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Device.h"

namespace sim {

namespace {

// Thrown by the parsing and checking code below; the message goes to the user after "ardsim: " and
// the exit status is 2.
struct BadInput {
    std::string message;
};

// The device state file could not be replaced: nothing changed.
struct NotKept {};

// Gives "unknown" both when there is no time and when `utcTime` cannot break it into fields, so a
// caller can print the result unchecked.
std::string timeText(std::optional<double> seconds) {
    std::optional<std::tm> fields = seconds ? device::utcTime(*seconds) : std::nullopt;
    if (!fields) return "unknown";
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &*fields);
    return text;
}

// printf into a string.
template <class... A>
void addLine(std::string& out, const char* format, A... args) {
    // The arguments go through C varargs, so they must match the format exactly: a `std::string`
    // has to be passed as `c_str()`, and `%g` needs a double.
    char line[1024];
    std::snprintf(line, sizeof line, format, args...);
    out += line;
}

}  // namespace

std::string describeDevice(const device::State& s) {
    // A profile name with no known screen still gets a description: the iPhone's measures stand
    // in, while the line below prints the stored name.
    device::Screen screen = device::screenForProfile(s.profile).value_or(*device::screenForProfile("iphone"));
    std::string out;
    addLine(out, "profile      %s (%s, %g x %g points at %gx)\n", s.profile.c_str(), screen.model.c_str(), screen.width,
            screen.height, screen.scale);
    addLine(out, "locale       %s\n", s.locale.c_str());
    addLine(out, "time zone    %s\n", s.timeZone.c_str());
    addLine(out, "battery      %g%%, %s\n", s.batteryLevel, s.batteryState.c_str());
    addLine(out, "weather      %s\n", s.weather ? s.weather->c_str() : "none known");
    addLine(out, "carrier      %s\n", s.statusBar.serviceName.c_str());
    std::string on;
    for (const auto& [name, shown] : s.statusBar.indicators)
        if (shown) on += (on.empty() ? "" : ", ") + name;
    addLine(out, "status bar   %s\n", on.empty() ? "nothing on" : on.c_str());
    addLine(out, "identifier   %s\n", s.udid.c_str());
    // A boot time of 0 means the device has never been booted, so it must not be shown as a date
    // in 1970.
    addLine(out, "booted       %s\n", s.bootTime > 0 ? timeText(s.bootTime).c_str() : "not yet");
    addLine(out, "safe mode    %s\n", s.safeMode ? ("on: " + s.safeModeReason).c_str() : "off");
    // The format has no space before `%s` because the suffix brings its own colon: ": none" ends
    // the matter, ":" heads the indented list.
    addLine(out, "power requests%s\n", s.powerRequests.empty() ? ": none" : ":");
    for (const device::PowerRequest& r : s.powerRequests) addLine(out, "  %s  %s\n", timeText(r.time).c_str(), r.action.c_str());
    return out;
}

namespace {

// `*end` refuses trailing text such as "50%", `errno` a number out of double's range such as
// "1e999". Empty text needs its own test, since strtod gives 0 for it with `end` on the
// terminator. "nan" would pass both range comparisons, hence `isfinite`.
double parseLevel(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    double level = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || errno || !std::isfinite(level) || level < 0 || level > 100)
        throw BadInput{"the battery level is a number from 0 to 100, not '" + text + "'"};
    return level;
}

}  // namespace

// ICU also accepts custom offsets such as "GMT+3" and reports success for them, but leaves
// `isSystem` false. Requiring both admits only names from its zone table.
bool isKnownTimeZone(const std::string& zone) {
    std::u16string name(zone.begin(), zone.end());
    UChar canonical[128];
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(name.c_str(), int32_t(name.size()), canonical, 128, &isSystem, &status);
    return U_SUCCESS(status) && isSystem;
}

namespace {

std::string indicatorNames() {
    std::string names;
    for (const auto& [name, on] : device::StatusBarFacts{}.indicators) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// `args` must not be empty, which `runDeviceCommand` ensures. The counts given to `needs` include
// the setting's own word, so "battery 80 Charging" is 3.
void set(const std::vector<std::string>& args) {
    const std::string& what = args[0];
    device::State& s = device::state();
    auto needs = [&](size_t n, const char* usage) {
        if (args.size() != n) throw BadInput{std::string("usage: device ") + usage};
    };
    if (what == "battery") {
        needs(3, "battery LEVEL Charging|\"Fully Charged\"|Unplugged");
        // The level is held in a local until the battery state has passed too; assigning it at
        // once would leave half a change behind a refusal.
        double level = parseLevel(args[1]);
        if (args[2] != "Charging" && args[2] != "Fully Charged" && args[2] != "Unplugged")
            throw BadInput{"the battery state is Charging, \"Fully Charged\" or Unplugged, not '" + args[2] + "'"};
        s.batteryLevel = level;
        s.batteryState = args[2];
    } else if (what == "weather") {
        needs(2, "weather TEXT|none");
        if (args[1] == "none") s.weather.reset();
        else s.weather = args[1];
    } else if (what == "timezone") {
        needs(2, "timezone ZONE");
        if (!isKnownTimeZone(args[1])) throw BadInput{"unknown time zone '" + args[1] + "'"};
        s.timeZone = args[1];
    } else if (what == "carrier") {
        needs(2, "carrier NAME");
        s.statusBar.serviceName = args[1];
    } else if (what == "indicator") {
        needs(3, "indicator NAME on|off");
        // `find` rather than `[]`, which would add an unknown name to the indicators instead of
        // refusing it.
        auto indicator = s.statusBar.indicators.find(args[1]);
        if (indicator == s.statusBar.indicators.end()) throw BadInput{"unknown status-bar indicator '" + args[1] + "' (" + indicatorNames() + ")"};
        if (args[2] != "on" && args[2] != "off") throw BadInput{"an indicator is on or off, not '" + args[2] + "'"};
        indicator->second = args[2] == "on";
    } else if (what == "locale") {
        needs(2, "locale NAME");
        if (args[1].empty() || args[1].find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string::npos)
            throw BadInput{"a locale is a name like de_DE, not '" + args[1] + "'"};
        s.locale = args[1];
    } else if (what == "profile") {
        needs(2, "profile iphone|iphone-se|ipad");
        if (!device::screenForProfile(args[1])) throw BadInput{"unknown profile '" + args[1] + "'"};
        s.profile = args[1];
    } else {
        throw BadInput{"unknown device setting '" + what + "' (battery, weather, timezone, carrier, indicator, locale or profile)"};
    }
    // The one save for every branch. A false return becomes `NotKept` and exit status 1, which
    // tells a failed write from bad input.
    if (!device::saveState()) throw NotKept{};
}

}  // namespace

int runDeviceCommand(const std::vector<std::string>& arguments) {
    try {
        if (arguments.empty()) {
            std::fputs(describeDevice(device::state()).c_str(), stdout);
            if (!device::state().damaged.empty()) device::saveState();  // a damaged state is repaired as shown
        } else {
            set(arguments);
        }
        return 0;
    } catch (const BadInput& bad) {
        std::fprintf(stderr, "ardsim: %s\n", bad.message.c_str());
        return 2;
    } catch (const NotKept&) {
        std::fprintf(stderr, "ardsim: cannot write the device state; nothing changed\n");
        return 1;
    }
}

}  // namespace sim
