// Booting a simulated process: the identity the device gives it, the classes
// of its kind, and the injection of tweak libraries whose filters match.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim {

struct ProcessSpec {
    std::string name;
    std::string path;                    // the executable's device path
    std::vector<std::string> arguments;  // as the process sees them; the first is normally path
    bool hasProcessInfo = true;
};

// SpringBoard, Preferences, MobileSMS, MobilePhone or MobileSafari.
std::optional<ProcessSpec> presetProcess(const std::string& name);
// Any other process: a daemon, an extension, an app of one's own.
ProcessSpec customProcess(const std::string& name, const std::string& path);

struct BootOptions {
    bool inject = true;        // false: a stock run, no tweak loaded
    bool deviceBoots = false;  // the process starts with the device: a new boot time
};

// What the injector did with each library it found.
struct InjectionRecord {
    std::string library;  // device path
    bool loaded = false;
    std::string why;      // which filter test matched, or why it did not load
    double seconds = 0;   // how long the load took, the library's start-up included
};

// Boots the process in this OS process: sets its identity, registers the
// classes of its kind, loads the matching tweak libraries, then comes up as
// the device's would (the home-screen process builds and lays out its home
// screen). A home-screen start in safe mode loads nothing and shows why.
std::vector<InjectionRecord> bootProcess(const ProcessSpec& spec, const BootOptions& options = {});

// The libraries boot found, as it left them.
const std::vector<InjectionRecord>& injectionRecords();

// Why this boot was in safe mode, or nothing.
const std::optional<std::string>& bootSafeMode();

}  // namespace sim
