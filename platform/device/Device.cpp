// The simulated device (see Device.h).
#include "Device.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

namespace device {

namespace {

fs::path& rootFolder() {
    static auto* path = new fs::path;
    return *path;
}

ProcessIdentity& identity() {
    static auto* current = new ProcessIdentity;
    return *current;
}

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

constexpr int kMaxLinkHops = 40;
constexpr size_t kMaxNameLength = 255;

constexpr const char* kStatePath = "/.ardsim/device.json";

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Temporary files a killed write left behind: older than a minute and not
// locked by a writer still at work.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    constexpr auto kStaleAfter = std::chrono::minutes(1);
    constexpr size_t kRandomPart = 6;  // mkstemp's XXXXXX
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomPart) continue;
        if (!entry.is_regular_file(ec) || now - entry.last_write_time(ec) < kStaleAfter) continue;
        int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

std::string makeUDID() {
    std::random_device random;
    std::mt19937_64 gen(random());
    char text[32];
    std::snprintf(text, sizeof text, "%08X-%016llX", 0x00008110u,
                  static_cast<unsigned long long>(gen()));
    return text;
}

bool fits(const nlohmann::json& value, const std::string&) { return value.is_string(); }
bool fits(const nlohmann::json& value, bool) { return value.is_boolean(); }
bool fits(const nlohmann::json& value, double) { return value.is_number(); }

// Takes a stored field when it has the field's type; notes it as damaged otherwise.
template <class T>
void takeField(const nlohmann::json& stored, const char* name, T& field, std::vector<std::string>& damaged) {
    if (!stored.contains(name)) return;
    if (fits(stored[name], field)) field = stored[name].get<T>();
    else damaged.push_back(name);
}

// A field that may be absent: null is the same as not there.
template <class T>
void takeField(const nlohmann::json& stored, const char* name, std::optional<T>& field, std::vector<std::string>& damaged) {
    if (!stored.contains(name) || stored[name].is_null()) return;
    T value{};
    takeField(stored, name, value, damaged);
    if (fits(stored[name], value)) field = value;
}

// Known indicators only; one of the wrong type is damage, kept at its default.
void readStatusBar(State& s, const nlohmann::json& j) {
    if (!j.contains("statusBar")) return;
    const nlohmann::json& bar = j["statusBar"];
    if (!bar.is_object()) return s.damaged.push_back("statusBar");
    takeField(bar, "serviceName", s.statusBar.serviceName, s.damaged);
    for (auto& [name, on] : s.statusBar.indicators) takeField(bar, name.c_str(), on, s.damaged);
}

void readState(State& s, const nlohmann::json& j) {
    takeField(j, "profile", s.profile, s.damaged);
    takeField(j, "locale", s.locale, s.damaged);
    takeField(j, "timeZone", s.timeZone, s.damaged);
    takeField(j, "fixedTime", s.fixedTime, s.damaged);
    takeField(j, "bootTime", s.bootTime, s.damaged);
    takeField(j, "batteryLevel", s.batteryLevel, s.damaged);
    takeField(j, "batteryState", s.batteryState, s.damaged);
    takeField(j, "weather", s.weather, s.damaged);
    takeField(j, "udid", s.udid, s.damaged);
    takeField(j, "safeMode", s.safeMode, s.damaged);
    readStatusBar(s, j);
    takeField(j, "safeModeReason", s.safeModeReason, s.damaged);
    if (j.contains("startingWith") && j["startingWith"].is_array())
        for (const nlohmann::json& library : j["startingWith"])
            if (library.is_string()) s.startingWith.push_back(library.get<std::string>());
    if (!j.contains("powerRequests")) return;
    if (!j["powerRequests"].is_array()) return s.damaged.push_back("powerRequests");
    for (const nlohmann::json& r : j["powerRequests"]) {
        PowerRequest request{"", 0};
        if (!r.is_object()) continue;
        takeField(r, "action", request.action, s.damaged);
        takeField(r, "time", request.time, s.damaged);
        s.powerRequests.push_back(request);
    }
}

double hostTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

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
    std::deque<std::string> pending;
    for (auto& c : components(devicePath)) pending.push_back(std::move(c));
    // The root and the names resolved so far, kept as a plain string: this
    // runs for every file a process opens, and path objects cost ten times more.
    const std::string& top = root().native();
    std::string here = top;
    size_t depth = 0;
    int hops = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.size() > kMaxNameLength) return std::nullopt;
        if (part == "..") {
            if (depth > 0) here = --depth == 0 ? top : here.substr(0, here.rfind('/'));
            continue;
        }
        size_t resolved = here.size();
        if (here.empty() || here.back() != '/') here += '/';
        here += part;
        struct stat info {};
        if (::lstat(here.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            std::error_code ec;
            if (++hops > kMaxLinkHops) return std::nullopt;
            std::string target = fs::read_symlink(here, ec).string();
            if (ec) return std::nullopt;
            here.resize(resolved);
            // An absolute target is a device path: it starts again at the root.
            if (!target.empty() && target.front() == '/') here = top, depth = 0;
            auto parts = components(target);
            pending.insert(pending.begin(), parts.begin(), parts.end());
            continue;
        }
        ++depth;
    }
    return fs::path(std::move(here));
}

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
    std::optional<fs::path> target = hostPath(devicePath);
    if (!target || !target->has_filename()) return false;
    std::error_code ec;
    fs::create_directories(target->parent_path(), ec);
    if (ec || fs::is_directory(*target, ec)) return false;

    std::string prefix = "." + target->filename().string() + ".";
    removeStaleTemporaries(target->parent_path(), prefix);
    std::string temporary = (target->parent_path() / (prefix + "XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);  // held until closed: a write in progress is never taken for a stale one
    bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// The bytes of an open file when it is a regular one; the file is closed.
std::optional<std::vector<uint8_t>> readOpenFile(int fd) {
    std::vector<uint8_t> bytes;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Room for the size the file gives and a byte more, to meet its end in
    // the next read; a file said to be huge grows its room as it is read.
    if (ok) bytes.resize(std::min<size_t>(size_t(info.st_size), size_t(1) << 20) + 1);
    size_t have = 0;
    while (ok) {
        if (have == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        have += size_t(n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    bytes.resize(have);
    return bytes;
}

// The device file opened by the kernel's own resolution inside the root: -1
// with errno when it cannot be opened, and ENOSYS where the kernel or a
// sandbox refuses the call itself.
int openInRoot(std::string_view devicePath) {
    int rootFd = ::open(root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -1;
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    std::string relative(devicePath.substr(1));
    int fd = int(::syscall(SYS_openat2, rootFd, relative.empty() ? "." : relative.c_str(), &how, sizeof how));
    int error = errno;
    ::close(rootFd);
    errno = error == EPERM ? ENOSYS : error;  // a sandbox that filters the call answers EPERM
    return fd;
}

}  // namespace

std::optional<std::vector<uint8_t>> readRegularFile(const fs::path& hostFile) {
    int fd = ::open(hostFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    return readOpenFile(fd);
}

std::optional<std::vector<uint8_t>> readFile(std::string_view devicePath) {
    static bool kernelResolves = true;
    if (root().empty() || devicePath.empty() || devicePath.front() != '/' || devicePath.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (kernelResolves) {
        int fd = openInRoot(devicePath);
        if (fd >= 0) return readOpenFile(fd);
        if (errno != ENOSYS) return std::nullopt;
        kernelResolves = false;
    }
    std::optional<fs::path> host = hostPath(devicePath);
    return host ? readRegularFile(*host) : std::nullopt;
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
    static State* current = [] {
        auto* s = new State;
        std::optional<std::vector<uint8_t>> bytes;
        if (std::optional<fs::path> path = hostPath(kStatePath)) bytes = readRegularFile(*path);
        if (bytes) {
            nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
            if (j.is_object()) readState(*s, j);
            else s->damaged.push_back("the whole file");
        }
        if (!screenForProfile(s->profile)) s->profile = "iphone";
        if (!std::isfinite(s->batteryLevel) || s->batteryLevel < 0 || s->batteryLevel > 100) s->batteryLevel = State{}.batteryLevel;
        if (s->udid.empty()) s->udid = makeUDID();
        return s;
    }();
    return *current;
}

void saveState() {
    if (root().empty()) return;
    State& s = state();
    nlohmann::json j{{"profile", s.profile},         {"locale", s.locale},
                     {"timeZone", s.timeZone},       {"bootTime", s.bootTime},
                     {"batteryLevel", s.batteryLevel}, {"batteryState", s.batteryState},
                     {"udid", s.udid},               {"safeMode", s.safeMode}};
    if (s.fixedTime) j["fixedTime"] = *s.fixedTime;
    if (s.weather) j["weather"] = *s.weather;
    j["statusBar"] = {{"serviceName", s.statusBar.serviceName}};
    for (const auto& [name, on] : s.statusBar.indicators) j["statusBar"][name] = on;
    j["powerRequests"] = nlohmann::json::array();
    for (auto& r : s.powerRequests) j["powerRequests"].push_back({{"action", r.action}, {"time", r.time}});
    if (s.safeMode) j["safeModeReason"] = s.safeModeReason;
    if (!s.startingWith.empty()) j["startingWith"] = s.startingWith;
    writeFileAtomically(kStatePath, j.dump(2) + "\n");
}

void saveStateIfNew() {
    std::error_code ec;
    auto path = hostPath(kStatePath);
    if (!path || fs::exists(fs::symlink_status(*path, ec))) return;
    if (state().bootTime <= 0) state().bootTime = now();
    saveState();
}

void bootNow() { bootAt(now()); }

void bootAt(double secondsSince1970) {
    state().bootTime = secondsSince1970;
    saveState();
}

void bootIfNeverBooted() {
    if (state().bootTime <= 0) bootNow();
}

double now() { return clock(); }
void setNow(double secondsSince1970) { clock() = secondsSince1970; }

}  // namespace device
