// Device roots and the default device's products (see Install.h). Every
// file written here goes through the device's own path resolution, so a
// link planted in the root can never take a write outside it.
#include "Install.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "Device.h"
#include "Package.h"
#include "PackageManager.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

// Makes a folder into a device and keeps the built packages installed on it. DeviceLock sets the
// root and holds its lock; prepareDeviceRoot copies the template into a root without the mark and
// registers missing base packages; installBuildPackagesIfNew installs the built packages when
// their stamp has changed. The last two take no lock themselves, so the caller must hold one for
// the whole sequence. The lock, mark and stamp all live in the state folder inside the root.
const fs::path kSourceDir = ARD_SOURCE_DIR;
constexpr const char* kStateFolder = "/.ardsim";
constexpr const char* kLockPath = "/.ardsim/lock";
constexpr const char* kTemplateMark = "/.ardsim/made-from-template";
constexpr const char* kBuildStamp = "/.ardsim/build-package";

// Looks at the entry itself and follows no link, so a link whose target is missing still counts as
// present and is not overwritten.
bool entryExists(const std::optional<fs::path>& host) {
    std::error_code ec;
    return host && fs::exists(fs::symlink_status(*host, ec));
}

void makeFolder(const std::string& devicePath) {
    std::optional<fs::path> host = device::hostPath(devicePath);
    std::error_code ec;
    if (host) fs::create_directories(*host, ec);
}

// A template file where the device has nothing at its path: copied beside
// its place, then renamed in, so a command cut short leaves no half file.
void copyIfAbsent(const fs::path& from, const std::string& devicePath) {
    std::optional<fs::path> place = device::hostPathOfEntry(devicePath);
    if (!place || entryExists(place)) return;
    std::error_code ec;
    fs::create_directories(place->parent_path(), ec);
    // The temporary file sits in the same folder so that the rename stays on one file system and
    // replaces the name in one step. The process id keeps two processes from sharing a temporary
    // name.
    fs::path temporary = place->parent_path() / ("." + place->filename().string() + ".ardsim-" + std::to_string(getpid()));
    if (fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec)) fs::rename(temporary, *place, ec);
    if (ec) fs::remove(temporary, ec);
}

// Must stay below kSourceDir: globals of one source file are initialised from top to bottom, and
// this one is built from the other.
const fs::path kTemplate = kSourceDir / "sim" / "template";

void fillFromTemplate() {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(kTemplate, ec), end; !ec && it != end; it.increment(ec)) {
        std::string devicePath = "/" + fs::relative(it->path(), kTemplate).generic_string();
        if (devicePath == kPackageDatabase) it.disable_recursion_pending();  // registered, never copied over
        else if (it->is_directory()) makeFolder(devicePath);
        else if (it->is_regular_file()) copyIfAbsent(it->path(), devicePath);
    }
    makeFolder("/var/mobile/Library/Preferences");
    makeFolder("/var/jb/var");
    // The jailbreak's view of the mobile user's folder is the folder itself.
    std::optional<fs::path> mobile = device::hostPathOfEntry("/var/jb/var/mobile");
    // The link holds the device path and not the host's, so it does not depend on where the root
    // lies.
    if (mobile && !entryExists(mobile)) fs::create_directory_symlink("/var/mobile", *mobile, ec);
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string hostText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The template's base packages the device's database lacks, with their lists.
// A database that cannot be read is left as it is: the command that needs it
// refuses then.
void registerBasePackages() {
    // The leading slash is cut off because joining a path with an absolute one drops the left
    // side: kTemplate / "/a/b" would be just "/a/b".
    const fs::path database = kTemplate / std::string(kPackageDatabase).substr(1);
    ControlRead base = readControlText(hostText(database / "status"));
    try {
        std::vector<Stanza> status = readStatus();
        bool added = false;
        for (const Stanza& stanza : base.stanzas) {
            std::string name = fieldOf(stanza, "Package");
            if (findPackage(status, name)) continue;
            // The list is written before the status names the package. If a run stops in between,
            // the package is still missing from the status and the next run does both again.
            std::string list = std::string(kPackageDatabase) + "/info/" + name + ".list";
            if (!device::writeFileAtomically(list, hostText(database / "info" / (name + ".list"))))
                throw std::runtime_error("cannot register the base package " + name);
            status.push_back(stanza);
            added = true;
        }
        if (added) writeStatus(status);
    } catch (const PackageRefused&) {
    }
}

// Nothing and "" differ here: an absent file never equals a stamp, not even an empty one.
std::optional<std::string> readSmallDeviceFile(const char* devicePath) {
    std::optional<fs::path> host = device::hostPath(devicePath);
    std::error_code ec;
    if (!host || !fs::is_regular_file(*host, ec)) return std::nullopt;
    return hostText(*host);
}

}  // namespace

fs::path defaultDeviceRoot() { return kSourceDir / "device"; }

std::vector<fs::path> builtPackages() { return {ARD_LUMEN_PACKAGE_FILE, ARD_PACKAGE_FILE}; }

DeviceLock::DeviceLock(const fs::path& root) {
    std::error_code ec;
    fs::create_directories(root, ec);
    // Decides on the folder being there, not on the error code of the step that makes it.
    if (!fs::is_directory(root, ec)) throw std::runtime_error("cannot make the device root " + root.string());
    device::setRoot(root);
    // The lock makes the state folder before any template step, so that folder's presence says
    // nothing about the device being complete; the mark does.
    makeFolder(kStateFolder);
    std::optional<fs::path> lock = device::hostPathOfEntry(kLockPath);
    // O_NOFOLLOW makes a link at the lock's place an error. O_CLOEXEC keeps a program started
    // later from inheriting the descriptor and, with it, the lock.
    if (lock) fd_ = ::open(lock->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error("cannot lock the device root " + root.string() + ": " + std::strerror(errno));
    // Waits until the other holder lets go; a signal that interrupts the wait starts it again.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Closing releases the lock. The file stays, since removing it would let two commands lock two
// different files under one name.
DeviceLock::~DeviceLock() { ::close(fd_); }

void prepareDeviceRoot(const fs::path& root) {
    device::setRoot(root);
    if (!entryExists(device::hostPath(kTemplateMark))) {
        fillFromTemplate();
        // Written last, so a fill cut short leaves no mark and is run again; the files already
        // copied are then skipped.
        if (!device::writeFileAtomically(kTemplateMark, "made from the template\n"))
            throw std::runtime_error("cannot make a device in " + root.string());
    }
    registerBasePackages();
}

std::string installBuildPackagesIfNew(const std::vector<fs::path>& packages) {
    std::string stamp;
    // The stamp is taken before the contents are read. If a build replaces a package in between,
    // the stored stamp is the older one and the next run installs again.
    for (const fs::path& package : packages) {
        std::error_code ec;
        auto size = fs::file_size(package, ec);
        auto time = fs::last_write_time(package, ec);
        // One package missing is enough to skip the whole batch.
        if (ec) return "";  // nothing built yet
        stamp += package.string() + " " + std::to_string(size) + " " + std::to_string(time.time_since_epoch().count()) + "\n";
    }
    if (readSmallDeviceFile(kBuildStamp) == stamp) return "";
    std::vector<PackageFile> files;
    for (const fs::path& package : packages) files.push_back({package.string(), hostText(package)});
    try {
        installPackages(files);
    } catch (const PackageRefused& refused) {
        return (refused.file.empty() ? "" : refused.file + ": ") + refused.reason;
    }
    // Stored only after the install went through, so a refused batch is tried again at the next
    // run.
    device::writeFileAtomically(kBuildStamp, stamp);
    return "";
}

}  // namespace sim
