// The simulated device under a process: its root folder, the identity of the
// process running on it, and the facts its hardware would report (screen,
// clock, locale, battery, weather, status bar, power requests).
//
// Every absolute device path ("/var/mobile/Library/...") names a file below
// the device root, and resolution can never leave it: ".." stops at the root
// and symbolic links are followed as if the root were "/".
#pragma once

#include <filesystem>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace device {

namespace fs = std::filesystem;

// ---- the device root -------------------------------------------------------

void setRoot(const fs::path& hostFolder);
const fs::path& root();

// The host file a device path names, or nothing when the path is refused
// (relative, empty, holding a NUL, a name longer than the file system allows,
// or a link chain too long to be real).
std::optional<fs::path> hostPath(std::string_view devicePath);

// The host path of a device path's last component itself, not of what it
// links to: its folder is resolved, its name kept, so that replacing or
// removing a link acts on the link.
std::optional<fs::path> hostPathOfEntry(std::string_view devicePath);

// Writes a whole device file: into a fresh temporary beside it, flushed,
// then renamed over it, so no reader ever sees half of it; missing folders
// are made. Every step goes through the resolution above, so a link in the
// root can never take the write outside it. False when it was not written.
bool writeFileAtomically(std::string_view devicePath, std::string_view bytes);

// The kinds of file the device reads from outside, each with the most bytes
// a file of it may hold (Device.cpp keeps them all in one table): a larger
// file is not read, not even in part, and is "unreadable: too large".
// Property lists are the settings, the preference-loader entries, the page
// definitions, the tweak's tables, Info.plists and app records; data is what
// the data and file-manager methods read and the pasteboard.
enum class FileKind { propertyList, image, font, deviceState, data };
size_t largestFile(FileKind kind);

// A file's bytes when it is a regular file within its kind's bound.
struct FileBytes {
    std::optional<std::vector<uint8_t>> bytes;
    bool tooLarge = false;  // a regular file larger than its kind takes
};

// A host file's bytes when it is a regular file; nothing for anything else. A
// link is not followed and a FIFO is never waited on.
FileBytes readRegularFile(const fs::path& hostFile, FileKind kind);

// A device file's bytes when it is a regular file, its path resolved as
// hostPath resolves it; nothing for anything else. The kernel resolves it
// inside the root in one call where it can (openat2), since a walk costs a
// call per name and a boot reads hundreds of files.
FileBytes readFile(std::string_view devicePath, FileKind kind);

// ---- the process -----------------------------------------------------------

struct ProcessIdentity {
    bool present = true;  // false: the process has no process-information object
    std::string name;
    std::vector<std::string> arguments;  // the first is the executable's device path
};

void setProcess(ProcessIdentity identity);
const ProcessIdentity& process();

// ---- hardware facts ---------------------------------------------------------

struct Screen {
    std::string model;  // "iPhone" or "iPad"
    double width;       // points
    double height;
    double scale;
};

// The device profiles: "iphone" (390x844 at 3x, the default), "iphone-se"
// (320x568 at 2x) and "ipad" (820x1180 at 2x).
std::optional<Screen> screenForProfile(std::string_view profile);

struct PowerRequest {
    std::string action;          // "respring", "reboot", "safemode", "uicache"
    std::optional<double> time;  // device clock when asked; unknown when stored beyond what the device shows
    bool operator==(const PowerRequest&) const = default;
};

// What the status bar shows of the device besides the time and the battery:
// the carrier, and each indicator on or off. The indicators here are all
// the device decides, each with its default (the padlock is the lock
// screen's own).
struct StatusBarFacts {
    bool operator==(const StatusBarFacts&) const = default;
    std::string serviceName = "Carrier";
    std::map<std::string, bool> indicators = {
        {"wifi", true},      {"airplaneMode", false}, {"bluetooth", false},    {"alarm", false}, {"carPlay", false},
        {"quietMode", false}, {"location", false},    {"rotationLock", false}, {"vpn", false},
    };
};

struct State {
    std::string profile = "iphone";
    std::string locale = "en_US";
    std::string timeZone = "UTC";
    std::optional<double> fixedTime;  // the clock at boot; host time when unset
    double bootTime = 0;              // seconds since 1970, device clock
    double batteryLevel = 80;         // 0 to 100
    std::string batteryState = "Unplugged";  // "Charging", "Fully Charged", "Unplugged"
    std::optional<std::string> weather;      // "21°C", or none known
    StatusBarFacts statusBar;
    std::string udid;
    std::vector<PowerRequest> powerRequests;
    bool safeMode = false;  // the next home-screen start injects nothing
    std::string safeModeReason;
    // The libraries injected into a home-screen start that has not finished
    // yet; left behind when that start died.
    std::vector<std::string> startingWith;
    std::vector<std::string> damaged;  // what the stored state held wrongly, read as the defaults
};

// In-process notification by which the device's weather provider announces a
// new weather fact, posted in every process the device runs.
inline constexpr const char* kWeatherDidChangeNotification = "WeatherDataDidChangeNotification";

// The device's state, read from the root on first use.
State& state();
// The state as stored now, read afresh (a device never saved has no UDID yet).
State storedState();
// Keeps what this process changed in the state since it read or last saved
// it: under the device's lock, over the stored state read afresh, so that a
// change another process made meanwhile to another fact is kept too. False
// when it could not be written.
bool saveState();
void saveStateIfNew();  // keeps a fresh device's identity (its UDID) and its boot time, now, from then on
// The device boots now (or booted at that time): its boot time, kept.
void bootNow();
void bootAt(double secondsSince1970);
// A device whose state has no boot time (kept from before boot times were
// kept) boots now.
void bootIfNeverBooted();
Screen screen();

// ---- the clock ---------------------------------------------------------------

double now();  // seconds since 1970 on the device clock
void setNow(double secondsSince1970);

// The times the device can show, from the year 1 to the year 9999; a time
// read from outside beyond them is unknown.
bool isShowableTime(double secondsSince1970);
// A time's calendar fields in UTC; nothing for a time the device cannot show.
std::optional<std::tm> utcTime(double secondsSince1970);

}  // namespace device
