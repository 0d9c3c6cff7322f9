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

// Made on the heap and never destroyed, so it stays usable while other static objects are torn
// down at exit. It is empty until setRoot runs, and an empty root makes hostPath, readFile and
// saveState refuse their work.
fs::path& rootFolder() {
    static auto* path = new fs::path;
    return *path;
}

ProcessIdentity& identity() {
    static auto* current = new ProcessIdentity;
    return *current;
}

// Empty parts and "." are dropped, so "/var//mobile/./x/" gives var, mobile, x. ".." is left in,
// because what it means depends on the links resolved before it, which hostPath knows.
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

// Counted over one whole hostPath call, not per name: the fortieth link is still followed and the
// next refuses the path, which is also what ends a loop of links.
constexpr int kMaxLinkHops = 40;
constexpr size_t kMaxNameLength = 255;

constexpr const char* kStatePath = "/.ardsim/device.json";
constexpr const char* kStateLockPath = "/.ardsim/device.lock";

// A write may take only part of the bytes, so what was taken is cut from the front and the rest
// tried again. An interrupted call is repeated; empty input succeeds without a call.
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
        // The exact length matters as well as the prefix: for device.json the prefix
        // ".device.json." has 13 characters, so only names of 19 are considered and
        // ".device.json.backup1" is left alone.
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomPart) continue;
        if (!entry.is_regular_file(ec) || now - entry.last_write_time(ec) < kStaleAfter) continue;
        // The entry can be replaced between the check above and this open, so a link is still not
        // followed and a FIFO not waited on.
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

// The second argument is never read; its type picks the overload that matches the field. A double
// field takes any JSON number, so 80 fits as well as 80.5.
bool fits(const nlohmann::json& value, const std::string&) { return value.is_string(); }
bool fits(const nlohmann::json& value, bool) { return value.is_boolean(); }
bool fits(const nlohmann::json& value, double) { return value.is_number(); }

// Takes a stored field when it has the field's type; notes it as damaged otherwise.
template <class T>
void takeField(const nlohmann::json& stored, const char* name, T& field, std::vector<std::string>& damaged) {
    // A missing field leaves the default and is not damage; a null in a field that isn't optional
    // is.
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
    // The call above reports damage but returns nothing, so the type is tested again here. Without
    // it a stored weather of 21 would become an empty string instead of staying unset.
    if (fits(stored[name], value)) field = value;
}

// A time beyond what the device can show is damage, and stays unknown.
template <class Time>
void takeTime(const nlohmann::json& stored, const char* name, Time& field, std::vector<std::string>& damaged) {
    // Read into a copy, so that a time out of range never reaches the field: 1e12 is a valid
    // number but beyond the year 9999, and is noted while the field keeps its default.
    Time read = field;
    takeField(stored, name, read, damaged);
    // An absent optional time is checked as 0, which is showable, so it passes and stays absent.
    double seconds = 0;
    // The choice is made at compile time because the other branch dereferences the value, which a
    // plain double does not allow.
    if constexpr (std::is_same_v<Time, double>) seconds = read;
    else if (read) seconds = *read;
    if (isShowableTime(seconds)) field = read;
    else damaged.push_back(name);
}

// Known indicators only; one of the wrong type is damage, kept at its default.
void readStatusBar(State& s, const nlohmann::json& j) {
    if (!j.contains("statusBar")) return;
    const nlohmann::json& bar = j["statusBar"];
    if (!bar.is_object()) return s.damaged.push_back("statusBar");
    takeField(bar, "serviceName", s.statusBar.serviceName, s.damaged);
    // The walk goes over the indicators the state starts with, not over the file's names, so the
    // map's keys stay fixed. keepChanges needs that: it looks each name up with at(), which throws
    // for a missing one.
    for (auto& [name, on] : s.statusBar.indicators) takeField(bar, name.c_str(), on, s.damaged);
}

// Lays the stored fields over the defaults already in s. It checks types and times only;
// storedState checks the profile and the battery's range afterwards.
void readState(State& s, const nlohmann::json& j) {
    takeField(j, "profile", s.profile, s.damaged);
    takeField(j, "locale", s.locale, s.damaged);
    takeField(j, "timeZone", s.timeZone, s.damaged);
    takeTime(j, "fixedTime", s.fixedTime, s.damaged);
    takeTime(j, "bootTime", s.bootTime, s.damaged);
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
        // The request is kept even when its fields are missing or damaged, with an empty action or
        // an unknown time; an entry that is not an object is passed over.
        PowerRequest request{"", std::nullopt};
        if (!r.is_object()) continue;
        takeField(r, "action", request.action, s.damaged);
        takeTime(r, "time", request.time, s.damaged);
        s.powerRequests.push_back(request);
    }
}

double hostTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Set once, at first use, from the fixed time or else the host's. It doesn't advance by itself:
// after that only setNow moves it, and a later change to fixedTime in the state has no effect on
// it.
double& clock() {
    static double current = state().fixedTime.value_or(hostTime());
    return current;
}

}  // namespace

// Made absolute so that a later change of working folder does not move the device. Call it before
// the first use of state(), which reads the stored file once and does not read it again for a new
// root.
void setRoot(const fs::path& hostFolder) { rootFolder() = fs::absolute(hostFolder).lexically_normal(); }

const fs::path& root() { return rootFolder(); }

// Walks the path a name at a time and puts a link's target back in the queue. With /var linked to
// "/private/var", "/var/a" becomes private, var, a, walked again from the root. A name that does
// not exist is kept as it is, so a file yet to be created has a path too.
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
    // The number of names below the root in here; at 0 a ".." is ignored, which keeps the walk
    // inside.
    size_t depth = 0;
    int hops = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.size() > kMaxNameLength) return std::nullopt;
        if (part == "..") {
            // Going up to depth 0 restores the root's own text rather than cutting at the last
            // slash, since the root may itself end in one.
            if (depth > 0) here = --depth == 0 ? top : here.substr(0, here.rfind('/'));
            continue;
        }
        // The length before the slash and the name are added, so that a link's own name can be cut
        // off again, leaving the folder that holds it.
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
            // The target's names go ahead of those still waiting. A relative target such as
            // "../lib" is thus taken from the link's folder, and the rest of the path follows from
            // where it leads.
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
    // These have no name of their own to keep ("/" leaves an empty one), so the whole path is
    // resolved instead; hostPath also refuses the NUL.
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
    // The temporary sits in the target's own folder because a rename replaces a file in one step
    // only within one file system.
    std::string temporary = (target->parent_path() / (prefix + "XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);  // held until closed: a write in progress is never taken for a stale one
    // mkstemp creates the file readable by its owner alone, hence the change of mode. The flush
    // must come before the rename, or a crash could leave the final name on contents that never
    // reached the disk.
    bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // The close comes first in the expression so that it runs even after a failed write; its own
    // failure counts as one too.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// The bytes of an open file when it is a regular one within the bound; the
// file is closed. A file that grows past the bound as it is read is refused
// too: the reading stops one byte past it.
FileBytes readOpenFile(int fd, size_t largest) {
    FileBytes out;
    std::vector<uint8_t> bytes;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && uint64_t(info.st_size) > largest) {
        ::close(fd);
        out.tooLarge = true;
        return out;
    }
    // Room for the size the file gives and a byte more, to meet its end in
    // the next read; a file said to be smaller than it is grows its room as it is read.
    if (ok) bytes.resize(std::min<size_t>(size_t(info.st_size), largest) + 1);
    size_t have = 0;
    // A file of 100 bytes gets room for 101: the first read fills 100 and the next returns 0 and
    // ends the loop. One that reports size 0 but has contents grows through 1, 2, 4, 8 and so on,
    // up to one byte past the bound.
    while (ok && have <= largest) {
        if (have == bytes.size()) bytes.resize(std::min(bytes.size() * 2, largest + 1));
        ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        // A read error leaves both bytes and tooLarge unset, so the caller sees the same as for a
        // file that isn't there.
        if (n < 0) ok = false;
        if (n <= 0) break;
        have += size_t(n);
    }
    ::close(fd);
    if (ok && have > largest) out.tooLarge = true;
    else if (ok) {
        // Cuts off the spare room. An empty file gives an empty vector, which is not the same as
        // no bytes at all.
        bytes.resize(have);
        out.bytes = std::move(bytes);
    }
    return out;
}

// The device file opened by the kernel's own resolution inside the root: -1
// with errno when it cannot be opened, and ENOSYS where the kernel or a
// sandbox refuses the call itself.
int openInRoot(std::string_view devicePath) {
    int rootFd = ::open(root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -1;
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    // With the first flag, absolute links and ".." are taken relative to rootFd, as hostPath does
    // by hand; the second refuses the /proc kind of link that jumps straight to an open file.
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    // The caller must have checked for the leading slash removed here. "/" leaves an empty name,
    // which the kernel does not accept, so "." is passed in its place.
    std::string relative(devicePath.substr(1));
    int fd = int(::syscall(SYS_openat2, rootFd, relative.empty() ? "." : relative.c_str(), &how, sizeof how));
    // Saved before the close, which may change errno, because readFile decides by it.
    int error = errno;
    ::close(rootFd);
    errno = error == EPERM ? ENOSYS : error;  // a sandbox that filters the call answers EPERM
    return fd;
}

}  // namespace

size_t largestFile(FileKind kind) {
    constexpr size_t MiB = size_t(1) << 20;
    switch (kind) {
        case FileKind::propertyList: return 32 * MiB;  // a settings domain of 300,000 keys fits, twice over
        case FileKind::image: return 32 * MiB;
        case FileKind::font: return 64 * MiB;          // a font for every script
        case FileKind::deviceState: return 4 * MiB;
        case FileKind::data: return 64 * MiB;
    }
    // Reached only by a value outside the enumeration, for which no file with contents is small
    // enough.
    return 0;
}

FileBytes readRegularFile(const fs::path& hostFile, FileKind kind) {
    // Opened first and examined through the descriptor afterwards, so the file that is checked is
    // the file that is read.
    int fd = ::open(hostFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    return readOpenFile(fd, largestFile(kind));
}

FileBytes readFile(std::string_view devicePath, FileKind kind) {
    // Cleared at the first ENOSYS and never set again, so later reads in this process go directly
    // to the walk.
    static bool kernelResolves = true;
    if (root().empty() || devicePath.empty() || devicePath.front() != '/' || devicePath.find('\0') != std::string_view::npos)
        return {};
    if (kernelResolves) {
        int fd = openInRoot(devicePath);
        if (fd >= 0) return readOpenFile(fd, largestFile(kind));
        // Any other error, such as a missing file, is the final answer and the walk is not tried.
        if (errno != ENOSYS) return {};
        kernelResolves = false;
    }
    std::optional<fs::path> host = hostPath(devicePath);
    return host ? readRegularFile(*host, kind) : FileBytes{};
}

void setProcess(ProcessIdentity value) { identity() = std::move(value); }
const ProcessIdentity& process() { return identity(); }

std::optional<Screen> screenForProfile(std::string_view profile) {
    if (profile == "iphone") return Screen{"iPhone", 390, 844, 3};
    if (profile == "iphone-se") return Screen{"iPhone", 320, 568, 2};
    if (profile == "ipad") return Screen{"iPad", 820, 1180, 2};
    return std::nullopt;
}

// state().profile can be changed in memory to a name the table lacks, so the fallback is needed
// here too. "iphone" must stay in the table: its entry is dereferenced on every call.
Screen screen() { return screenForProfile(state().profile).value_or(*screenForProfile("iphone")); }

State storedState() {
    State s;
    FileBytes read;
    if (std::optional<fs::path> path = hostPath(kStatePath)) read = readRegularFile(*path, FileKind::deviceState);
    if (read.tooLarge) s.damaged.push_back("unreadable: too large");
    if (std::optional<std::vector<uint8_t>>& bytes = read.bytes) {
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
        // so is noted as damage below. A missing file never gets here and just yields the
        // defaults.
        nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
        if (j.is_object()) readState(s, j);
        else s.damaged.push_back("the whole file");
    }
    if (!screenForProfile(s.profile)) s.profile = "iphone";
    // An impossible level goes back to the default instead of the nearest limit: 150 becomes 80,
    // not 100.
    if (!std::isfinite(s.batteryLevel) || s.batteryLevel < 0 || s.batteryLevel > 100) s.batteryLevel = State{}.batteryLevel;
    return s;
}

namespace {

// This process's state, and the state as it read it or last saved it: what
// it changed since is what differs.
struct HeldState {
    State mine;
    State seen;
};

// Read once per process. The initialiser calls storedState and must not reach state(), which would
// enter this same static while it is being set up.
HeldState& held() {
    static HeldState* h = [] {
        State read = storedState();
        auto* held = new HeldState{read, read};
        // Set in mine only: the difference from seen is what makes saveState write it.
        if (held->mine.udid.empty()) held->mine.udid = makeUDID();  // a new device's, kept at its first save
        return held;
    }();
    return *h;
}

// If this process read a battery level of 80 and another has since stored 50, an untouched 80
// leaves the 50 in place, while a change to 30 here overwrites it.
template <class T>
void keepChange(T& stored, const T& mine, const T& seen) {
    if (!(mine == seen)) stored = mine;
}

// A list this process only added to keeps what others added meanwhile.
template <class T>
void keepAdditions(std::vector<T>& stored, const std::vector<T>& mine, const std::vector<T>& seen) {
    // With seen A, mine A B and stored A C, the result is A C B. If mine no longer begins with all
    // of seen, because entries were removed or altered, it replaces the stored list entirely.
    bool onlyAdded = mine.size() >= seen.size() && std::equal(seen.begin(), seen.end(), mine.begin());
    if (!onlyAdded) stored = mine;
    else stored.insert(stored.end(), mine.begin() + long(seen.size()), mine.end());
}

// A field added to State must be handled here, in readState and in stateJson, or it will not
// survive a save. The damaged list is deliberately local to a reading and is not merged.
void keepChanges(State& stored, const State& mine, const State& seen) {
    keepChange(stored.profile, mine.profile, seen.profile);
    keepChange(stored.locale, mine.locale, seen.locale);
    keepChange(stored.timeZone, mine.timeZone, seen.timeZone);
    keepChange(stored.fixedTime, mine.fixedTime, seen.fixedTime);
    keepChange(stored.bootTime, mine.bootTime, seen.bootTime);
    keepChange(stored.batteryLevel, mine.batteryLevel, seen.batteryLevel);
    keepChange(stored.batteryState, mine.batteryState, seen.batteryState);
    keepChange(stored.weather, mine.weather, seen.weather);
    keepChange(stored.statusBar.serviceName, mine.statusBar.serviceName, seen.statusBar.serviceName);
    for (auto& [name, on] : stored.statusBar.indicators)
        keepChange(on, mine.statusBar.indicators.at(name), seen.statusBar.indicators.at(name));
    keepChange(stored.udid, mine.udid, seen.udid);
    keepAdditions(stored.powerRequests, mine.powerRequests, seen.powerRequests);
    keepChange(stored.safeMode, mine.safeMode, seen.safeMode);
    keepChange(stored.safeModeReason, mine.safeModeReason, seen.safeModeReason);
    keepAdditions(stored.startingWith, mine.startingWith, seen.startingWith);
}

nlohmann::json stateJson(const State& s) {
    nlohmann::json j{{"profile", s.profile},         {"locale", s.locale},
                     {"timeZone", s.timeZone},       {"bootTime", s.bootTime},
                     {"batteryLevel", s.batteryLevel}, {"batteryState", s.batteryState},
                     {"udid", s.udid},               {"safeMode", s.safeMode}};
    // Unset optional values are left out, and readState takes their absence as unset.
    if (s.fixedTime) j["fixedTime"] = *s.fixedTime;
    if (s.weather) j["weather"] = *s.weather;
    j["statusBar"] = {{"serviceName", s.statusBar.serviceName}};
    for (const auto& [name, on] : s.statusBar.indicators) j["statusBar"][name] = on;
    j["powerRequests"] = nlohmann::json::array();
    // An unknown time is written as null, which the optional takeField reads back as unknown
    // without noting damage.
    for (auto& r : s.powerRequests)
        j["powerRequests"].push_back({{"action", r.action}, {"time", r.time ? nlohmann::json(*r.time) : nlohmann::json()}});
    // The reason is stored only while safe mode is on, so the first save after it is turned off
    // drops it from the file.
    if (s.safeMode) j["safeModeReason"] = s.safeModeReason;
    if (!s.startingWith.empty()) j["startingWith"] = s.startingWith;
    return j;
}

// Held while a process reads the stored state to change it, until it is written.
class StateLock {
public:
    // The lock has a file of its own because each save renames a new file over device.json; a lock
    // on that one would stay with the replaced file.
    StateLock() {
        std::optional<fs::path> path = hostPathOfEntry(kStateLockPath);
        std::error_code ec;
        if (path) fs::create_directories(path->parent_path(), ec);
        fd_ = path ? ::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~StateLock() {
        // Closing the descriptor also releases the lock, since nothing else here shares it.
        if (fd_ >= 0) ::close(fd_);
    }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

State& state() { return held().mine; }

bool saveState() {
    if (root().empty()) return false;
    State& mine = held().mine;
    State& seen = held().seen;
    // Taken before the stored state is read and held until the function returns, so that no other
    // saveState can write between this read and this write.
    StateLock lock;
    State stored = storedState();
    keepChanges(stored, mine, seen);
    // Text that is not UTF-8 (a carrier name from a tweak) is kept as replacement characters.
    std::string text = stateJson(stored).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!writeFileAtomically(kStatePath, text)) return false;
    // Set to mine, not to the merged state: another process's change is not in mine, and would
    // otherwise look like a difference made here and be undone by the next save. After a failed
    // write seen is unchanged, so the same changes are tried again.
    seen = mine;
    return true;
}

void saveStateIfNew() {
    std::error_code ec;
    auto path = hostPath(kStatePath);
    // A state file that exists is left alone, even a damaged one.
    if (!path || fs::exists(fs::symlink_status(*path, ec))) return;
    // Set before the save so that the UDID and the boot time are written together.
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

bool isShowableTime(double secondsSince1970) {
    constexpr double kFirstOfYear1 = -62135596800, kEndOfYear9999 = 253402300800;
    // The end is exclusive, being the first second of the year 10000. NaN fails both comparisons
    // and is refused.
    return secondsSince1970 >= kFirstOfYear1 && secondsSince1970 < kEndOfYear9999;
}

std::optional<std::tm> utcTime(double secondsSince1970) {
    if (!isShowableTime(secondsSince1970)) return std::nullopt;
    // Rounded down, since a plain conversion goes towards zero: -0.5 must give 23:59:59 on 31
    // December 1969, not midnight of 1970. The range check above keeps the conversion within what
    // time_t can hold.
    std::time_t t = std::time_t(std::floor(secondsSince1970));
    std::tm fields{};
    if (!gmtime_r(&t, &fields)) return std::nullopt;
    return fields;
}

}  // namespace device
