// The device's package manager (see PackageManager.h). An install first
// checks every package of the batch against the device and each other, then
// writes each package's files as temporaries beside their places, and only
// when all are written renames them in: a refusal or a failed write leaves
// the device as it was. A path is placed only where no link lies on its way,
// so its host path is the root joined with the device path itself.
#include "PackageManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "Dependencies.h"
#include "Device.h"
#include "Package.h"
#include "Relations.h"
#include "Version.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeviceArchitecture = ARD_ARCHITECTURE;
constexpr const char* kList = "list";
constexpr const char* kFound = "found";
// Endings of files that may lie beside a configuration file and go with it on a purge. installOne
// writes .dpkg-dist; the others are names dpkg itself uses.
constexpr const char* kLeftoverSuffixes[] = {".dpkg-dist", ".dpkg-old", ".dpkg-new"};

// "/var/jb" gives "/var", "/var" gives "/", and "/" gives itself, so a loop that climbs with this
// must stop at "/". The path has to start with a slash.
std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The leading slash is cut off because joining a filesystem path with an absolute one would
// discard the root and name the host's own path.
fs::path hostOf(const std::string& devicePath) { return device::root() / devicePath.substr(1); }

// Does not follow a link at the end and does not throw; a missing entry comes back as a status for
// which fs::exists is false.
fs::file_status entryStatus(const fs::path& host) {
    std::error_code ec;
    return fs::symlink_status(host, ec);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
}

// The first link on the way to path as the device has it now: among its
// folders, and the path itself when itself is set.
std::optional<std::string> linkOnTheWay(const std::string& path, bool itself) {
    fs::path host = device::root();
    std::string walked;
    for (size_t start = 1; start < path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, end - start);
        start = end + 1;
        walked += "/" + part;
        host /= part;
        // walked reaches the full length only at the last name. For "/var/jb/etc" with itself
        // unset, /var and /var/jb are tested and etc is not. A name that does not exist is no
        // link, so the walk goes on past it.
        if (walked.size() == path.size() && !itself) break;
        if (fs::is_symlink(entryStatus(host))) return walked;
    }
    return std::nullopt;
}

// Who owns what on the device, as one package's install sees it.
struct Ownership {
    std::map<std::string, std::string> others;  // every path another package lists, with that package
    std::set<std::string> own;                  // what the package's installed version lists

    // Other packages are asked first, so a path both listed by another package and by the
    // installed version is reported as the other's.
    std::string whose(const std::string& path) const {
        if (auto o = others.find(path); o != others.end()) return "which belongs to " + o->second;
        if (own.count(path)) return "which its installed version made";
        return "which is the device's";
    }
};

// The excepted package is the one being installed or removed, whose own paths must not count as
// foreign. The stanza's state is not looked at, so a removed package with kept configuration files
// still owns what its list names.
std::map<std::string, std::string> ownersOf(const std::vector<Stanza>& status, std::string_view except) {
    std::map<std::string, std::string> owners;
    for (const Stanza& s : status) {
        std::string name = fieldOf(s, "Package");
        if (name == except) continue;
        // emplace leaves an existing key alone, so where two packages list one path, the earlier
        // stanza in the status file is its owner.
        for (std::string& path : readRecord(name, kList)) owners.emplace(std::move(path), name);
    }
    return owners;
}

// Removes the listed paths that nothing keeps: files and links themselves,
// folders once empty; children before their folders, never through a link.
void removePaths(std::vector<std::string> paths, const std::set<std::string>& keep) {
    // Descending order puts "/var/jb/a/b" before "/var/jb/a", since a path sorts after its own
    // prefix. A folder is thus tried once its listed contents are gone.
    std::sort(paths.rbegin(), paths.rend());
    for (const std::string& path : paths) {
        // A link among the path's folders would lead the removal to some other place, so such a
        // path is left alone.
        if (keep.count(path) || linkOnTheWay(path, false)) continue;
        fs::path host = hostOf(path);
        fs::file_status status = entryStatus(host);
        if (!fs::exists(status)) continue;
        // rmdir fails on a folder that still holds something, and that failure is ignored: this is
        // how folders with other files in them stay.
        if (fs::is_directory(status)) ::rmdir(host.c_str());
        else ::unlink(host.c_str());
    }
}

// The writing of one install: temporaries beside their places and the
// folders made for them, undone unless committed.
class Transaction {
public:
    // Runs when staging throws. Temporaries go first because rmdir takes only empty folders, then
    // the folders go in the reverse of the order they were made, the deepest first.
    ~Transaction() {
        if (committed_) return;
        for (auto& [temporary, place] : renames_) ::unlink(temporary.c_str());
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(hostOf(*it).c_str());
    }

    // Climbs until something exists, then creates downwards. With /var/jb present, "/var/jb/opt/a"
    // collects opt/a and opt, and makes opt before opt/a. A folder already there makes nothing and
    // records nothing.
    void makeFolder(const std::string& devicePath) {
        std::vector<std::string> missing;
        for (std::string p = devicePath; !fs::exists(entryStatus(hostOf(p))); p = parentOf(p)) missing.push_back(p);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(hostOf(*it).c_str(), 0755) != 0) fail(devicePath);
            // Recorded only once mkdir has succeeded, so the destructor does not touch folders
            // that were there before.
            made_.push_back(*it);
        }
    }

    void stageFile(const std::string& devicePath, const PackageEntry& entry) {
        makeFolder(parentOf(devicePath));
        fs::path place = hostOf(devicePath);
        std::string temporary = temporaryBeside(place);
        // O_EXCL refuses a name already taken, whether by a file or a link, instead of writing
        // into it. Mode 0600 keeps the unfinished contents from other users until fchmod sets the
        // final mode.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) fail(devicePath);
        // Added only after the open succeeded, so undoing never unlinks a file this install did
        // not create.
        renames_.emplace_back(temporary, place);
        bool written = true;
        for (std::string_view rest = entry.contents; written && !rest.empty();) {
            ssize_t n = ::write(fd, rest.data(), rest.size());
            // An interrupted write is tried again with rest unchanged. A write of 0 bytes counts
            // as failure below, so the loop cannot go round without progress.
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) rest.remove_prefix(size_t(n));
        }
        // fchmod sets the exact mode, while a mode given to open would be narrowed by the
        // process's umask.
        written = written && ::fchmod(fd, entry.executable ? 0755 : 0644) == 0;
        // close stands first in the condition so that the descriptor is closed after a failed
        // write too. Its own failure counts, since some file systems report a write error only
        // then.
        if (::close(fd) != 0 || !written) fail(devicePath);
    }

    // The target is written into the link as the archive gives it and is not resolved here. Like a
    // file, the link waits under a temporary name until commit.
    void stageLink(const PackageEntry& entry) {
        makeFolder(parentOf(entry.path));
        fs::path place = hostOf(entry.path);
        std::string temporary = temporaryBeside(place);
        if (::symlink(entry.target.c_str(), temporary.c_str()) != 0) fail(entry.path);
        renames_.emplace_back(temporary, place);
    }

    // Each temporary lies in the folder of its place, so rename stays on one file system and swaps
    // out an old file or link in a single step. committed_ is set only after the last rename,
    // which turns the destructor's undoing off.
    void commit() {
        for (auto& [temporary, place] : renames_)
            if (::rename(temporary.c_str(), place.c_str()) != 0)
                throw PackageRefused{"cannot put " + place.filename().string() + " in place: " + std::strerror(errno)};
        committed_ = true;
    }

private:
    // The process id keeps two running processes apart and the count of entries staged so far
    // keeps names apart within one install: the third entry, "tool", in process 812 becomes
    // ".tool.ardsim-812-2".
    std::string temporaryBeside(const fs::path& place) {
        return (place.parent_path() / ("." + place.filename().string() + ".ardsim-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(renames_.size())))
            .string();
    }
    [[noreturn]] void fail(const std::string& devicePath) {
        throw PackageRefused{"cannot write " + devicePath + ": " + std::strerror(errno)};
    }

    // Temporary and final place, in the order staged; commit and the destructor both walk it.
    std::vector<std::pair<std::string, fs::path>> renames_;
    // Device paths of folders this install created, parents before children.
    std::vector<std::string> made_;
    bool committed_ = false;
};

// The refusal carries no file name; installPackages catches it and adds the one at fault.
void checkArchitecture(const Package& package) {
    std::string architecture = package.field("Architecture");
    if (architecture != "all" && architecture != kDeviceArchitecture)
        throw PackageRefused{"it is built for " + architecture + "; this device takes " + kDeviceArchitecture + " or all"};
}

// Refuses an entry the device cannot take where it stands now.
void checkPlace(const PackageEntry& e, const Ownership& owners, const std::vector<std::string>& replaced) {
    bool folder = e.kind == PackageEntry::Kind::folder;
    if (e.path == "/") return;
    // For a folder the path itself is tested too, since a link there would carry everything the
    // package puts inside it elsewhere. For a file or link only its folders are tested, as an old
    // link at the end may be allowed to be replaced.
    if (std::optional<std::string> link = linkOnTheWay(e.path, folder))
        throw PackageRefused{"path " + e.path + " passes through the link " + *link + ", " + owners.whose(*link)};
    fs::file_status status = entryStatus(hostOf(e.path));
    if (folder && fs::exists(status) && !fs::is_directory(status))
        throw PackageRefused{"the device has a file at " + e.path + ", where the package puts a folder"};
    // Folders may be shared by several packages, so the ownership tests below concern files and
    // links only.
    if (folder) return;
    if (fs::is_directory(status)) throw PackageRefused{"the device has a folder at " + e.path + ", where the package puts a file"};
    auto owner = owners.others.find(e.path);
    // A path of another package may be taken when that package is among those this one replaces.
    bool takenOver = owner != owners.others.end() &&
                     std::find(replaced.begin(), replaced.end(), owner->second) != replaced.end();
    if (owner != owners.others.end() && !takenOver) throw PackageRefused{"path " + e.path + " belongs to " + owner->second};
    // An existing link is replaced only when it is the installed version's own or is taken over. A
    // plain file that no package lists passes and is overwritten.
    if (fs::is_symlink(status) && !takenOver && !owners.own.count(e.path))
        throw PackageRefused{"the device has a link at " + e.path + ", " + owners.whose(e.path) + "; the package may not replace it"};
}

// What becomes of each configuration file the package ships, as dpkg
// decides it: the user's change is kept, and a new version the package
// brings lands beside it.
enum class ConffileWrite { replace, keep, beside };

struct ConffilePlan {
    // Keyed by device path; a path without an entry is no configuration file, and installOne
    // simply replaces it.
    std::map<std::string, ConffileWrite> how;
    std::vector<Conffile> records;  // the Conffiles field to keep
    std::vector<std::string> said;
};

ConffileWrite conffileWrite(const std::string& shipped, const Conffile* record, const std::optional<std::string>& current) {
    if (!current) return record ? ConffileWrite::keep : ConffileWrite::replace;  // one the user deleted stays deleted
    // With recorded checksum A: device A and shipped C gives replace, device B and shipped A gives
    // keep, device B and shipped C gives beside. Without a record, a device file that differs from
    // the shipped one gives beside.
    if (*current == shipped || (record && *current == record->md5)) return ConffileWrite::replace;
    if (record && shipped == record->md5) return ConffileWrite::keep;  // the package did not change it; the user did
    return ConffileWrite::beside;
}

ConffilePlan planConffiles(const Package& package, const std::vector<Conffile>& previous) {
    ConffilePlan plan;
    auto recordOf = [&](const std::string& path) -> const Conffile* {
        auto r = std::find_if(previous.begin(), previous.end(), [&](const Conffile& c) { return c.path == path; });
        return r == previous.end() ? nullptr : &*r;
    };
    for (const std::string& path : package.conffiles) {
        // Precondition: each path in conffiles has its entry in the same package, for the result
        // is used without a test.
        auto entry = std::find_if(package.entries.begin(), package.entries.end(), [&](const PackageEntry& e) { return e.path == path; });
        std::string shipped = md5Hex(entry->contents);
        ConffileWrite how = conffileWrite(shipped, recordOf(path), deviceFileMd5(path));
        plan.how[path] = how;
        // The record takes the shipped checksum even when the user's file is kept, so the next
        // upgrade can still tell the user's change from the package's.
        plan.records.push_back({path, shipped});
        if (how == ConffileWrite::beside)
            plan.said.push_back("kept " + path + " as it was changed on the device; the package's version is beside it as " + path +
                                ".dpkg-dist");
    }
    // One an older version shipped and this one does not stays until purged.
    for (const Conffile& c : previous) {
        // An old configuration file that is gone from the device is dropped from the records; one
        // still there is carried on with its old checksum and the obsolete mark.
        bool shipped = std::any_of(package.entries.begin(), package.entries.end(), [&](const PackageEntry& e) { return e.path == c.path; });
        if (!shipped && deviceFileMd5(c.path)) plan.records.push_back({c.path, c.md5, true});
    }
    return plan;
}

Stanza statusStanza(const Package& package, const std::vector<Conffile>& conffiles) {
    Stanza stanza{{"Package", package.name()}, {"Status", "install ok installed"}};
    // Status and Conffiles from the package's own control file are left out, so its state and
    // checksums come from this install alone. The remaining fields keep their order.
    for (const auto& field : package.control)
        if (field.first != "Package" && field.first != "Status" && field.first != "Conffiles") stanza.push_back(field);
    if (!conffiles.empty()) stanza.emplace_back("Conffiles", conffilesField(conffiles));
    return stanza;
}

void setField(Stanza& stanza, const std::string& name, const std::string& value) {
    for (auto& field : stanza)
        if (field.first == name) {
            field.second = value;
            return;
        }
    stanza.emplace_back(name, value);
}

// A package of which only configuration files were left counts as newly installed, not as
// upgraded, because its state is not "installed".
std::string installedLine(const Package& package, const Stanza* previous) {
    std::string name = package.name(), version = package.version();
    if (!previous || packageState(*previous) != "installed") return "installed " + name + " " + version;
    std::string was = fieldOf(*previous, "Version");
    int order = compareVersions(version, was);
    if (order == 0) return "reinstalled " + name + " " + version;
    return std::string(order > 0 ? "upgraded " : "downgraded ") + name + " from " + was + " to " + version;
}

bool ships(const Package& package, const std::string& path) {
    // A binary search, which needs the entries in ascending order of path as std::string compares
    // them.
    auto e = std::lower_bound(package.entries.begin(), package.entries.end(), path,
                              [](const PackageEntry& entry, const std::string& p) { return entry.path < p; });
    return e != package.entries.end() && e->path == path;
}

// Who owns what as the package's install sees it. A path that an installed
// package of the same batch no longer ships in its new version is free.
Ownership ownershipFor(const Package& package, const std::vector<Stanza>& status, const std::vector<Package>& batch) {
    std::vector<std::string> own = readRecord(package.name(), kList);
    Ownership owners{ownersOf(status, package.name()), {own.begin(), own.end()}};
    // If the batch brings a new version of "a" without /var/jb/x, which the installed "a" lists,
    // then "b" from the same batch may place /var/jb/x. A batch package that is not yet installed
    // owns nothing here, so nothing is erased for it.
    for (const Package& mate : batch)
        if (mate.name() != package.name())
            std::erase_if(owners.others, [&](const auto& owned) { return owned.second == mate.name() && !ships(mate, owned.first); });
    return owners;
}

// The package's folders: those it lists and those its paths lie in, as
// dpkg-deb would list them.
std::set<std::string> foldersOf(const Package& package) {
    std::set<std::string> folders;
    for (const PackageEntry& e : package.entries) {
        if (e.kind == PackageEntry::Kind::folder) folders.insert(e.path);
        // For "/var/jb/a" this adds /var/jb, /var and "/", ending once "/" has been put in; the
        // list therefore names each folder on the way even when the archive does not.
        for (std::string p = e.path; p != "/";) folders.insert(p = parentOf(p));
    }
    return folders;
}

// One package of a batch whose relations were checked.
std::vector<std::string> installOne(const Package& package, std::vector<Stanza>& status, const Ownership& owners) {
    const std::string name = package.name();
    // Points into status and is read until installedLine has run; status must not change before
    // that.
    const Stanza* previous = findPackage(status, name);
    std::vector<std::string> previousList(owners.own.begin(), owners.own.end()), previousFound = readRecord(name, kFound);
    std::vector<std::string> replaced = replacedBy(package.control, status);
    // The same test as in installPackages, made again because packages earlier in the batch have
    // changed the device since.
    for (const PackageEntry& e : package.entries) checkPlace(e, owners, replaced);
    // Must come before anything is written, as it compares the checksums of the files now on the
    // device.
    ConffilePlan conffiles = planConffiles(package, previous ? conffilesOf(*previous) : std::vector<Conffile>{});

    // A folder the package finds in place and no package made is the device's, and stays when it goes.
    std::set<std::string> folders = foldersOf(package), found;
    for (const std::string& folder : folders) {
        // A folder the installed version lists counts as found only if the earlier "found" record
        // says so. Otherwise an upgrade would take a folder the old version made for the device's,
        // and removal would leave it behind.
        bool wasFound = !owners.own.count(folder) || std::count(previousFound.begin(), previousFound.end(), folder);
        // Looked up before makeFolder runs, since afterwards each of the package's folders would
        // exist and seem to have been found.
        if (isPackagePath(folder) && fs::is_directory(entryStatus(hostOf(folder))) && !owners.others.count(folder) && wasFound)
            found.insert(folder);
    }

    Transaction writing;
    for (const PackageEntry& e : package.entries) {
        auto conffile = conffiles.how.find(e.path);
        ConffileWrite how = conffile == conffiles.how.end() ? ConffileWrite::replace : conffile->second;
        if (e.kind == PackageEntry::Kind::folder) writing.makeFolder(e.path);
        if (e.kind == PackageEntry::Kind::link) writing.stageLink(e);
        // A kept configuration file is not staged at all; one to lie beside goes to its path with
        // .dpkg-dist added, leaving the user's file untouched.
        if (e.kind == PackageEntry::Kind::file && how != ConffileWrite::keep)
            writing.stageFile(how == ConffileWrite::beside ? e.path + ".dpkg-dist" : e.path, e);
    }
    writing.commit();

    std::set<std::string> list = folders;
    for (const PackageEntry& e : package.entries) list.insert(e.path);
    for (const std::string& other : replaced) {
        std::vector<std::string> theirs = readRecord(other, kList);
        // Paths this package now holds leave the replaced package's list; otherwise they would
        // have two owners and later checks could name the wrong one.
        std::erase_if(theirs, [&](const std::string& path) { return list.count(path) > 0; });
        writeRecord(other, kList, theirs);
    }
    // What remains of the old version's list is removed unless something keeps it. With bin/a and
    // bin/b listed before and only bin/a now, bin/b goes, provided no other package lists it and
    // it is no recorded configuration file.
    std::set<std::string> keep = found;
    keep.insert(previousFound.begin(), previousFound.end());
    keep.insert(list.begin(), list.end());
    for (const auto& [path, owner] : owners.others) keep.insert(path);
    for (const Conffile& c : conffiles.records) keep.insert(c.path);
    // Runs after the commit, so old files go only once the new ones are in place.
    removePaths(previousList, keep);
    writeRecord(name, kList, {list.begin(), list.end()});
    // With no found folders, a record left by the earlier version is deleted so that it cannot
    // speak for this one.
    if (found.empty()) deleteRecord(name, kFound);
    else writeRecord(name, kFound, {found.begin(), found.end()});

    // Has to be built before the erase_if below, which moves stanzas within status and leaves
    // previous pointing at the wrong one or at none.
    std::vector<std::string> said{installedLine(package, previous)};
    said.insert(said.end(), conffiles.said.begin(), conffiles.said.end());
    for (const std::string& script : package.scripts)
        said.push_back(name + ": its " + script + " script is not run on the simulated device");
    std::erase_if(status, [&](const Stanza& s) { return fieldOf(s, "Package") == name; });
    status.push_back(statusStanza(package, conffiles.records));
    // Written last, so the status file calls the package installed only after its files and
    // records have been written.
    writeStatus(status);
    return said;
}

// Refuses a batch whose packages would meet on one path: the same file in
// two of them (unless the later replaces the earlier), or a path inside
// another's file or link.
void checkBatchPaths(const std::vector<Package>& packages, const std::vector<size_t>& order,
                     const std::vector<PackageFile>& files) {
    std::map<std::string, size_t> nonFolders;  // path → the package it comes in
    // Goes in install order, so "earlier" means installed earlier, and only the later package's
    // Replaces field can settle a shared path.
    for (size_t i : order) {
        for (const PackageEntry& e : packages[i].entries) {
            // Climbs from the entry's folder to just below "/", looking for a file or link seen so
            // far that stands where a folder is needed.
            for (std::string p = parentOf(e.path); p != "/"; p = parentOf(p))
                if (auto under = nonFolders.find(p); under != nonFolders.end())
                    throw PackageRefused{"path " + e.path + " lies inside " + p + " of " + packages[under->second].name(), files[i].name};
            if (e.kind == PackageEntry::Kind::folder) continue;
            auto earlier = nonFolders.find(e.path);
            if (earlier != nonFolders.end()) {
                std::vector<Alternatives> replaces = relationsOf(packages[i].control, "Replaces");
                std::string other = packages[earlier->second].name();
                bool replacing = std::any_of(replaces.begin(), replaces.end(), [&](const Alternatives& g) { return g.front().name == other; });
                if (!replacing) throw PackageRefused{"path " + e.path + " is in " + other + " too", files[i].name};
            }
            // The later package becomes the holder, so a third one with the same path must replace
            // that one.
            nonFolders[e.path] = i;
        }
    }
}

void refuseOrForce(const std::vector<RelationProblem>& problems, const std::vector<PackageFile>& files,
                   const PackageOptions& options, std::vector<std::string>& said) {
    std::vector<std::string> unmet;
    // A problem that is not a dependency refuses at once, even with forceDepends set. Dependencies
    // are gathered first so that the message names all of them.
    for (const RelationProblem& p : problems) {
        if (!p.dependency) throw PackageRefused{p.text, files[p.package].name};
        unmet.push_back(p.text);
    }
    if (unmet.empty()) return;
    if (!options.forceDepends) throw PackageRefused{"unmet dependencies: " + joined(unmet), files[problems.front().package].name};
    said.push_back("installing despite unmet dependencies (--force-depends): " + joined(unmet));
}

}  // namespace

std::vector<std::string> installPackages(const std::vector<PackageFile>& files, const PackageOptions& options) {
    std::vector<Package> packages;
    std::vector<Stanza> batch;
    for (const PackageFile& file : files) {
        PackageRead read = readPackage(file.bytes);
        if (!read.package) throw PackageRefused{read.refusal, file.name};
        try {
            checkArchitecture(*read.package);
        } catch (PackageRefused& refused) {
            throw PackageRefused{refused.reason, file.name};
        }
        for (const Package& earlier : packages)
            if (earlier.name() == read.package->name()) throw PackageRefused{earlier.name() + " is given twice", file.name};
        // packages, batch and files stay in step: an index from installOrder or a RelationProblem
        // means the same package in each. The control stanza is copied here, before the package is
        // moved.
        batch.push_back(read.package->control);
        packages.push_back(std::move(*read.package));
    }
    std::vector<Stanza> status = readStatus();
    std::vector<std::string> said;
    refuseOrForce(installProblems(status, batch), files, options, said);
    std::vector<size_t> order = installOrder(batch);
    checkBatchPaths(packages, order, files);
    // Each package's places are checked before any is written; the first
    // package's own records may change what the next one's check sees, so
    // each is checked again when its turn comes.
    for (size_t i : order) {
        // This pass only reads, so a refusal in it comes before any package of the batch has been
        // written.
        Ownership owners = ownershipFor(packages[i], status, packages);
        try {
            for (const PackageEntry& e : packages[i].entries) checkPlace(e, owners, replacedBy(packages[i].control, status));
        } catch (const PackageRefused& refused) {
            throw PackageRefused{refused.reason, files[i].name};
        }
    }
    for (size_t i : order) {
        try {
            // Worked out afresh for each package, because installOne has changed status and the
            // records since the first pass.
            Ownership owners = ownershipFor(packages[i], status, packages);
            for (std::string& line : installOne(packages[i], status, owners)) said.push_back(std::move(line));
        } catch (const PackageRefused& refused) {
            throw PackageRefused{refused.reason, files[i].name};
        }
    }
    return said;
}

std::vector<std::string> removePackage(const std::string& name, const PackageOptions& options) {
    std::vector<Stanza> status = readStatus();
    Stanza* stanza = findPackage(status, name);
    if (!stanza) throw PackageRefused{name + " is not installed"};
    std::vector<std::string> said;
    // Essential and dependency checks apply to an installed package only. One reduced to its
    // configuration files skips them, and purging is all that can still be done with it.
    if (packageState(*stanza) == "installed") {
        // Comes before forceDepends is looked at, so that option does not get an essential package
        // removed.
        if (fieldOf(*stanza, "Essential") == "yes") throw PackageRefused{name + " is essential to the device and stays"};
        std::vector<std::string> problems = removalProblems(status, name);
        if (!problems.empty() && !options.forceDepends)
            throw PackageRefused{"removing " + name + " would leave unmet dependencies: " + joined(problems)};
        if (!problems.empty()) said.push_back("removing despite unmet dependencies (--force-depends): " + joined(problems));
    } else if (!options.purge) {
        throw PackageRefused{name + " is removed already; its configuration files stay until it is purged"};
    }

    std::map<std::string, std::string> others = ownersOf(status, name);
    std::vector<Conffile> conffiles = conffilesOf(*stanza);
    std::vector<std::string> list = readRecord(name, kList), found = readRecord(name, kFound);
    // Folders the package found on the device and paths other packages list survive, also on a
    // purge.
    std::set<std::string> keep(found.begin(), found.end());
    for (const auto& [path, owner] : others) keep.insert(path);
    for (const Conffile& c : conffiles) {
        if (!options.purge) {
            keep.insert(c.path);
            continue;
        }
        // An obsolete configuration file may no longer be in the list, so a purge adds each one by
        // name. A path added twice does no harm: removePaths finds it missing the second time.
        list.push_back(c.path);
        // Leftovers beside a file that is kept for another package, or that lies behind a link,
        // are not touched.
        if (keep.count(c.path) || linkOnTheWay(c.path, false)) continue;
        for (const char* suffix : kLeftoverSuffixes) ::unlink(hostOf(c.path + suffix).c_str());
    }
    removePaths(list, keep);

    bool keptConfiguration = !options.purge && !conffiles.empty();
    if (keptConfiguration) {
        setField(*stanza, "Status", "deinstall ok config-files");
        // What still exists after the removal, such as the kept configuration files and the
        // folders around them, stays listed for a later purge. The "found" record is left as well,
        // so that purge spares the same folders.
        std::erase_if(list, [&](const std::string& path) { return others.count(path) || !fs::exists(entryStatus(hostOf(path))); });
        writeRecord(name, kList, list);
    } else {
        // stanza must not be used after this, since erasing moves the elements it points among.
        std::erase_if(status, [&](const Stanza& s) { return fieldOf(s, "Package") == name; });
        deleteRecord(name, kList);
        deleteRecord(name, kFound);
    }
    writeStatus(status);
    if (options.purge) said.push_back("purged " + name);
    else said.push_back("removed " + name + (keptConfiguration ? "; its configuration files stay (purge removes them)" : ""));
    return said;
}

std::vector<InstalledPackage> installedPackages() {
    std::vector<InstalledPackage> out;
    for (const Stanza& s : readStatus()) {
        std::string state = packageState(s);
        // Packages in other states are left out; the last value of each item tells a removed
        // package with kept configuration files from an installed one.
        if (state != "installed" && state != "config-files") continue;
        out.push_back({fieldOf(s, "Package"), fieldOf(s, "Version"), fieldOf(s, "Architecture"), fieldOf(s, "Name"),
                       state == "config-files"});
    }
    return out;
}

}  // namespace sim
