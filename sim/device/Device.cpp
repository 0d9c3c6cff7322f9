// The simulated device (see Device.h).
#include "Device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

namespace device {

namespace {

// Maps device paths onto a host folder and keeps the device's identity, clock and saved settings.
// setRoot has to come first: until then hostPath gives nothing, and state() reads its JSON file
// once, on its first call, so a root set later does not reload it. The clock takes its start from
// state(), and saveState writes the settings back through writeFileAtomically. The root, identity
// and state are heap objects that are never freed, so code running at process exit can still use
// them.
fs::path& rootFolder() {
    static auto* path = new fs::path;
    return *path;
}

ProcessIdentity& identity() {
    static auto* current = new ProcessIdentity;
    return *current;
}

// Drops empty and "." parts, so "/var//mobile/./x/" gives var, mobile, x. ".." is kept, because
// only hostPath knows, after following links, which folder it leaves.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

// Counted over one whole hostPath call: the 41st link followed makes the path unresolvable, which
// ends link cycles.
constexpr int kMaxLinkHops = 40;
constexpr size_t kMaxNameLength = 255;

constexpr const char* kStatePath = "/.ardsim/device.json";

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may take fewer bytes than asked, so the loop goes on with what is left.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

std::string makeUDID() {
    std::random_device random;
    std::mt19937_64 gen(random());
    char text[32];
    // Eight hex digits, a dash and sixteen more make 25 characters, which fit in text with the
    // closing zero.
    std::snprintf(text, sizeof text, "%08X-%016llX", 0x00008110u,
                  static_cast<unsigned long long>(gen()));
    return text;
}

double hostTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The first call fixes the value; after that it stands still until setNow changes it, and a later
// change to fixedTime has no effect here.
double& clock() {
    static double current = state().fixedTime.value_or(hostTime());
    return current;
}

}  // namespace

void setRoot(const fs::path& hostFolder) { rootFolder() = fs::absolute(hostFolder).lexically_normal(); }

const fs::path& root() { return rootFolder(); }

std::optional<fs::path> hostPath(std::string_view devicePath) {
    if (root().empty()) return std::nullopt;  // no device yet: nothing on the host is reachable
    if (devicePath.empty() || devicePath.front() != '/' || devicePath.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Names move from pending to resolved once they are known not to be links. With
    // /var/jb/var/mobile linked to /var/mobile, "/var/jb/var/mobile/x" reaches the link with
    // resolved holding var, jb, var; resolved is cleared, pending becomes var, mobile, x, and the
    // result is root/var/mobile/x. Names that do not exist are kept as they are, so the path of a
    // new file resolves too.
    std::deque<std::string> pending;
    for (auto& c : components(devicePath)) pending.push_back(std::move(c));
    std::vector<std::string> resolved;
    int hops = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.size() > kMaxNameLength) return std::nullopt;
        if (part == "..") {
            // At the top there is nothing to pop, so "/../../x" gives root/x.
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        fs::path here = root();
        for (const auto& r : resolved) here /= r;
        here /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(here, ec))) {
            if (++hops > kMaxLinkHops) return std::nullopt;
            std::string target = fs::read_symlink(here, ec).string();
            if (ec) return std::nullopt;
            // An absolute target is a device path: it starts again at the root.
            if (!target.empty() && target.front() == '/') resolved.clear();
            auto parts = components(target);
            // The target's names go in front of the rest of the path, which is relative to where
            // the link leads. They are looked at in turn, so links inside the target are followed
            // too.
            pending.insert(pending.begin(), parts.begin(), parts.end());
            continue;
        }
        resolved.push_back(std::move(part));
    }
    fs::path out = root();
    for (const auto& r : resolved) out /= r;
    return out;
}

// Resolves the folder but not the last name, so the caller gets a link itself and not what it
// points to. "/", "." and ".." name no entry of a folder and go to hostPath whole.
std::optional<fs::path> hostPathOfEntry(std::string_view devicePath) {
    std::string trimmed(devicePath);
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    std::string name = trimmed.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return hostPath(trimmed);
    std::optional<fs::path> parent = hostPath(slash == 0 ? "/" : trimmed.substr(0, slash));
    if (!parent) return std::nullopt;
    return *parent / name;
}

bool writeFileAtomically(std::string_view devicePath, std::string_view bytes) {
    // A link at the last name has been followed here, so the file it leads to is replaced and the
    // link stays.
    std::optional<fs::path> target = hostPath(devicePath);
    if (!target || !target->has_filename()) return false;
    std::error_code ec;
    fs::create_directories(target->parent_path(), ec);
    if (ec || fs::is_directory(*target, ec)) return false;
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // mkstemp fills in the X's in place, so the string then names the file to rename or unlink.
    std::string temporary = (target->parent_path() / ("." + target->filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp gives access to the owner only, hence the fchmod. The fsync comes before the rename
    // so that the new name does not reach the disk ahead of the bytes.
    bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // close stands on the left so that it runs even when writing failed.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void setProcess(ProcessIdentity value) { identity() = std::move(value); }
const ProcessIdentity& process() { return identity(); }

std::optional<Screen> screenForProfile(std::string_view profile) {
    if (profile == "iphone") return Screen{"iPhone", 390, 844, 3};
    if (profile == "iphone-se") return Screen{"iPhone", 320, 568, 2};
    if (profile == "ipad") return Screen{"iPad", 820, 1180, 2};
    return std::nullopt;
}

Screen screen() { return screenForProfile(state().profile).value_or(*screenForProfile("iphone")); }

State& state() {
    // The initialiser must not reach state() again, for instance through now() or screen():
    // re-entering the initialisation of a static is undefined.
    static State* current = [] {
        auto* s = new State;
        std::ifstream in;
        if (auto path = hostPath(kStatePath)) in.open(*path);
        // With exceptions off, a missing or malformed file gives a discarded value, which is no
        // object, so the defaults of State remain.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_object()) {
            s->profile = j.value("profile", s->profile);
            s->locale = j.value("locale", s->locale);
            s->timeZone = j.value("timeZone", s->timeZone);
            if (j.contains("fixedTime") && j["fixedTime"].is_number()) s->fixedTime = j["fixedTime"].get<double>();
            s->bootTime = j.value("bootTime", 0.0);
            s->batteryLevel = j.value("batteryLevel", s->batteryLevel);
            s->batteryState = j.value("batteryState", s->batteryState);
            if (j.contains("weather") && j["weather"].is_string()) s->weather = j["weather"].get<std::string>();
            s->udid = j.value("udid", "");
            s->safeMode = j.value("safeMode", false);
            if (j.contains("safeModeReason") && j["safeModeReason"].is_string())
                s->safeModeReason = j["safeModeReason"].get<std::string>();
            if (j.contains("startingWith") && j["startingWith"].is_array())
                for (auto& library : j["startingWith"])
                    if (library.is_string()) s->startingWith.push_back(library.get<std::string>());
            if (j.contains("powerRequests") && j["powerRequests"].is_array())
                for (auto& r : j["powerRequests"])
                    if (r.is_object()) s->powerRequests.push_back({r.value("action", ""), r.value("time", 0.0)});
        }
        if (!screenForProfile(s->profile)) s->profile = "iphone";
        // A udid made here outlives the process only if the state is saved.
        if (s->udid.empty()) s->udid = makeUDID();
        return s;
    }();
    return *current;
}

void saveState() {
    if (root().empty()) return;
    State& s = state();
    // Built afresh, so keys not listed here are lost from the file. Unset optional values are left
    // out, and state() takes their absence as unset.
    nlohmann::json j{{"profile", s.profile},         {"locale", s.locale},
                     {"timeZone", s.timeZone},       {"bootTime", s.bootTime},
                     {"batteryLevel", s.batteryLevel}, {"batteryState", s.batteryState},
                     {"udid", s.udid},               {"safeMode", s.safeMode}};
    if (s.fixedTime) j["fixedTime"] = *s.fixedTime;
    if (s.weather) j["weather"] = *s.weather;
    j["powerRequests"] = nlohmann::json::array();
    for (auto& r : s.powerRequests) j["powerRequests"].push_back({{"action", r.action}, {"time", r.time}});
    if (s.safeMode) j["safeModeReason"] = s.safeModeReason;
    if (!s.startingWith.empty()) j["startingWith"] = s.startingWith;
    writeFileAtomically(kStatePath, j.dump(2) + "\n");
}

// An existing file is left alone, whatever it holds.
void saveStateIfNew() {
    std::error_code ec;
    auto path = hostPath(kStatePath);
    if (path && !fs::exists(fs::symlink_status(*path, ec))) saveState();
}

double now() { return clock(); }
void setNow(double secondsSince1970) { clock() = secondsSince1970; }

}  // namespace device
