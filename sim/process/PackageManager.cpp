// The device's package manager (see PackageManager.h). An install first
// checks the whole package against the device, then writes every file as a
// temporary beside its place, and only when all are written renames them
// in: a refusal or a failed write leaves the device as it was.
#include "PackageManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Device.h"
#include "Package.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

using Stanza = std::vector<std::pair<std::string, std::string>>;

const std::string kStatusPath = std::string(kPackageDatabase) + "/status";
constexpr const char* kDeviceArchitecture = ARD_ARCHITECTURE;

std::string listPath(const std::string& name) { return std::string(kPackageDatabase) + "/info/" + name + ".list"; }

std::string fieldOf(const Stanza& stanza, std::string_view name) {
    for (const auto& [key, value] : stanza)
        if (key == name) return value;
    return "";
}

// A device file's text; nothing when it is missing. A file that is there but
// cannot be read (a folder, a FIFO, no permission) is refused, since writing
// the database over it would lose what it held.
std::optional<std::string> readDeviceText(const std::string& devicePath) {
    std::optional<fs::path> host = device::hostPath(devicePath);
    std::error_code ec;
    if (!host || !fs::exists(fs::symlink_status(*host, ec))) return std::nullopt;
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOFOLLOW makes it
    // fail on a link. The kind is then checked with fstat on the open descriptor, so the file
    // checked is the file read.
    int fd = ::open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        throw PackageRefused{"the package database's " + devicePath + " cannot be read"};
    }
    std::string text;
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    ::close(fd);
    return text;
}

// A missing status file reads as no packages installed. Stanzas without a Package field are left
// out, so callers can count on each one having a name.
std::vector<Stanza> readStatus() {
    std::vector<Stanza> installed;
    for (Stanza& s : readControlStanzas(readDeviceText(kStatusPath).value_or("")))
        if (!fieldOf(s, "Package").empty()) installed.push_back(std::move(s));
    return installed;
}

void writeDeviceText(const std::string& devicePath, const std::string& text) {
    if (!device::writeFileAtomically(devicePath, text))
        throw PackageRefused{"cannot write the package database's " + devicePath};
}

void writeStatus(const std::vector<Stanza>& installed) {
    std::string text;
    for (const Stanza& s : installed) {
        // A value with continuation lines holds its newlines and leading blanks, so writing it as
        // it is gives text that readControlStanzas reads back to the same fields.
        for (const auto& [key, value] : s) text += key + ": " + value + "\n";
        text += "\n";
    }
    writeDeviceText(kStatusPath, text);
}

// The paths a package's list names that a package may own: a list is a
// device file, so a hand-edited one is read as warily as a package.
std::vector<std::string> readList(const std::string& name) {
    std::vector<std::string> paths;
    std::istringstream lines(readDeviceText(listPath(name)).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        std::optional<std::string> normal = normalDevicePath(line);
        // A line counts only if it is already in normal form. The "/." that installPackage writes
        // for the root normalises to "/" and so drops out here, as do "/var" and /var/jb itself,
        // which keeps those folders out of removePaths.
        if (normal && *normal == line && isBelowJailbreakRoot(line) && line != kJailbreakRoot &&
            !line.starts_with(std::string(kPackageDatabase) + "/"))
            paths.push_back(line);
    }
    return paths;
}

// Every path another installed package owns, with its owner.
std::map<std::string, std::string> ownedByOthers(const std::vector<Stanza>& installed, const std::string& self) {
    std::map<std::string, std::string> owners;
    for (const Stanza& s : installed) {
        std::string name = fieldOf(s, "Package");
        // The package's own paths are left out, so an upgrade does not collide with the files of
        // the version it replaces.
        if (name == self) continue;
        // Several packages may list the same folder; emplace keeps the first owner found. That is
        // enough, since placesOnDevice asks about owners only for files and links.
        for (std::string& path : readList(name)) owners.emplace(std::move(path), name);
    }
    return owners;
}

// Looks at the entry itself and does not follow a link, so a link whose target is gone still
// counts as existing.
fs::file_status entryStatus(const fs::path& host) {
    std::error_code ec;
    return fs::symlink_status(host, ec);
}

// Removes the listed paths that nothing keeps: files and links themselves,
// folders once empty; children before their folders.
void removePaths(std::vector<std::string> paths, const std::set<std::string>& keep) {
    // Sorting through reverse iterators gives descending order, so /var/jb/a/b comes before
    // /var/jb/a and a folder is reached after its contents.
    std::sort(paths.rbegin(), paths.rend());
    for (const std::string& path : paths) {
        if (keep.count(path)) continue;
        std::optional<fs::path> host = device::hostPathOfEntry(path);
        if (!host) continue;
        fs::file_status status = entryStatus(*host);
        if (!fs::exists(status)) continue;
        // rmdir fails on a folder that still holds something, and that result is ignored on
        // purpose: a folder with other files in it simply stays.
        if (fs::is_directory(status)) ::rmdir(host->c_str());
        else ::unlink(host->c_str());
    }
}

// The writing of one install: temporaries beside their places and the
// folders made for them, undone unless committed.
class Transaction {
public:
    // Runs when an exception leaves installPackage before commit has finished. Temporaries go
    // first so that the new folders are empty, then the folders in reverse order of making,
    // children before parents.
    ~Transaction() {
        if (committed_) return;
        for (auto& [temporary, place] : renames_) ::unlink(temporary.c_str());
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) ::rmdir(it->c_str());
    }

    void makeFolder(const fs::path& host, const std::string& devicePath) {
        std::vector<fs::path> missing;
        // Climbs until something exists, collecting the missing folders deepest first; the loop
        // below makes them from the top down. For /r/a/b with only /r present, missing is {/r/a/b,
        // /r/a} and /r/a is made first. An existing folder leaves nothing to do.
        for (fs::path p = host; !fs::exists(entryStatus(p)); p = p.parent_path()) missing.push_back(p);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0755) != 0) fail(devicePath);
            madeFolders_.push_back(*it);
        }
    }

    void stageFile(const fs::path& place, const PackageEntry& entry) {
        makeFolder(place.parent_path(), entry.path);
        std::string temporary = temporaryBeside(place);
        // O_EXCL refuses a name already in use instead of writing into it, and mode 0600 keeps the
        // half-written file private until fchmod gives its final mode.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) fail(entry.path);
        // Recorded only after the open succeeded, so the destructor unlinks just the temporaries
        // this transaction created.
        renames_.emplace_back(temporary, place);
        bool written = true;
        // write may take only part of the data, so rest shrinks by what was taken. An interrupted
        // call is repeated, any other error or a zero result ends the loop as a failure, and an
        // empty file skips it.
        for (std::string_view rest = entry.contents; written && !rest.empty();) {
            ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) rest.remove_prefix(size_t(n));
        }
        written = written && ::fchmod(fd, entry.executable ? 0755 : 0644) == 0;
        // close stands first in the condition so that the descriptor is closed even when writing
        // failed; an error from close itself also counts as a failed write.
        if (::close(fd) != 0 || !written) fail(entry.path);
    }

    void stageLink(const fs::path& place, const PackageEntry& entry) {
        makeFolder(place.parent_path(), entry.path);
        std::string temporary = temporaryBeside(place);
        if (::symlink(entry.target.c_str(), temporary.c_str()) != 0) fail(entry.path);
        renames_.emplace_back(temporary, place);
    }

    void commit() {
        // Each temporary lies in the same folder as its place, so rename stays within one folder
        // and replaces an existing file or link in a single step.
        for (auto& [temporary, place] : renames_)
            if (::rename(temporary.c_str(), place.c_str()) != 0)
                throw PackageRefused{"cannot put " + place.filename().string() + " in place: " + std::strerror(errno)};
        committed_ = true;
    }

private:
    // The count of renames so far makes the name unique within the transaction: with process id 42
    // and two entries already staged, "tool" becomes ".tool.ardsim-42-2". It relies on each
    // staging adding one to renames_.
    std::string temporaryBeside(const fs::path& place) {
        return (place.parent_path() / ("." + place.filename().string() + ".ardsim-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(renames_.size())))
            .string();
    }
    [[noreturn]] void fail(const std::string& devicePath) {
        throw PackageRefused{"cannot write " + devicePath + ": " + std::strerror(errno)};
    }

    std::vector<std::pair<std::string, fs::path>> renames_;
    std::vector<fs::path> madeFolders_;
    bool committed_ = false;
};

void checkArchitecture(const Package& package) {
    std::string architecture = package.field("Architecture");
    if (architecture.empty()) throw PackageRefused{"its control file has no Architecture field"};
    if (architecture != "all" && architecture != kDeviceArchitecture)
        throw PackageRefused{"it is built for " + architecture + "; this device takes " + kDeviceArchitecture + " or all"};
}

// Where each entry goes on the host, once the device is known to take it.
std::vector<fs::path> placesOnDevice(const Package& package, const std::map<std::string, std::string>& owners) {
    std::vector<fs::path> places;
    for (const PackageEntry& e : package.entries) {
        bool folder = e.kind == PackageEntry::Kind::folder;
        std::optional<fs::path> host = folder ? device::hostPath(e.path) : device::hostPathOfEntry(e.path);
        if (!host) throw PackageRefused{"path " + e.path + " cannot be reached on this device"};
        std::error_code ec;
        // For a folder the status follows links, so a link leading to a folder on the device is
        // accepted as one. For a file or link the entry itself is examined, because the rename
        // will replace it.
        fs::file_status status = folder ? fs::status(*host, ec) : entryStatus(*host);
        if (folder && fs::exists(status) && !fs::is_directory(status))
            throw PackageRefused{"the device has a file at " + e.path + ", where the package puts a folder"};
        if (!folder && fs::is_directory(status))
            throw PackageRefused{"the device has a folder at " + e.path + ", where the package puts a file"};
        auto owner = owners.find(e.path);
        if (!folder && owner != owners.end())
            throw PackageRefused{"path " + e.path + " belongs to " + owner->second};
        // A missing parent is no obstacle, since staging creates it through makeFolder; only a
        // parent that exists and is not a folder refuses the package.
        fs::file_status parent = fs::status(host->parent_path(), ec);
        if (fs::exists(parent) && !fs::is_directory(parent))
            throw PackageRefused{"the device has a file where " + e.path + " needs a folder"};
        // One place for each entry in the same order; installPackage pairs places[i] with
        // package.entries[i].
        places.push_back(*host);
    }
    return places;
}

// The package's own Status field is dropped in favour of the installed one written here. The other
// fields keep their order, and installedPackages later reads Version, Architecture and Name from
// them.
Stanza statusStanza(const Package& package) {
    Stanza stanza{{"Package", package.name()}, {"Status", "install ok installed"}};
    for (const auto& field : package.control)
        if (field.first != "Package" && field.first != "Status") stanza.push_back(field);
    return stanza;
}

}  // namespace

std::string installPackage(std::string_view bytes) {
    PackageRead read = readPackage(bytes);
    if (!read.package) throw PackageRefused{read.refusal};
    const Package& package = *read.package;
    checkArchitecture(package);
    std::vector<Stanza> installed = readStatus();
    // Read before the new list is written over the old one further down; afterwards the previous
    // version's paths would be lost.
    std::vector<std::string> previous = readList(package.name());
    std::vector<fs::path> places = placesOnDevice(package, ownedByOthers(installed, package.name()));

    Transaction writing;
    for (size_t i = 0; i < package.entries.size(); ++i) {
        const PackageEntry& e = package.entries[i];
        if (e.kind == PackageEntry::Kind::folder) writing.makeFolder(places[i], e.path);
        if (e.kind == PackageEntry::Kind::file) writing.stageFile(places[i], e);
        if (e.kind == PackageEntry::Kind::link) writing.stageLink(places[i], e);
    }
    writing.commit();

    std::set<std::string> kept;
    std::string list;
    for (const PackageEntry& e : package.entries) {
        kept.insert(e.path);
        list += (e.path == "/" ? "/." : e.path) + "\n";
    }
    for (const auto& [path, owner] : ownedByOthers(installed, package.name())) kept.insert(path);
    // Removes what the earlier version had and nothing keeps now: with a and b listed before and a
    // and c in the new package, only b goes. On a first install previous is normally empty.
    removePaths(previous, kept);
    writeDeviceText(listPath(package.name()), list);
    // The old stanza goes before the new one is added, so the status file holds one stanza for
    // this name.
    std::erase_if(installed, [&](const Stanza& s) { return fieldOf(s, "Package") == package.name(); });
    installed.push_back(statusStanza(package));
    writeStatus(installed);
    return package.name();
}

void removePackage(const std::string& name) {
    std::vector<Stanza> installed = readStatus();
    auto found = std::find_if(installed.begin(), installed.end(), [&](const Stanza& s) { return fieldOf(s, "Package") == name; });
    if (found == installed.end()) throw PackageRefused{name + " is not installed"};
    std::set<std::string> kept;
    for (const auto& [path, owner] : ownedByOthers(installed, name)) kept.insert(path);
    // The list is read here while it still exists. It is deleted last, after the status file is
    // written, so if that write throws, the package's list is still there.
    removePaths(readList(name), kept);
    installed.erase(found);
    writeStatus(installed);
    if (std::optional<fs::path> list = device::hostPathOfEntry(listPath(name))) ::unlink(list->c_str());
}

std::vector<InstalledPackage> installedPackages() {
    std::vector<InstalledPackage> out;
    for (const Stanza& s : readStatus())
        out.push_back({fieldOf(s, "Package"), fieldOf(s, "Version"), fieldOf(s, "Architecture"), fieldOf(s, "Name")});
    return out;
}

}  // namespace sim
