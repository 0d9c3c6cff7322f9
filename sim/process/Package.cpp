// Reading a Debian package (see Package.h) with libarchive: the outer ar
// archive, then the control and data tar archives inside it. Sizes, counts
// and names are bounded before they are kept, so no archive can make the
// reader run long or hold more than a package could honestly need.
#include "Package.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "Relations.h"
#include "Version.h"

namespace sim {

namespace {

// Reads a package from memory into a Package, or gives the reason it is refused. readPackage calls
// readArchive, which collects the control and data archives from the outer one, then hands them to
// readControlArchive and readData and checks the conffiles list against the entries found. The
// helpers report a fault by throwing Refused, which readPackage turns into text. Paths are brought
// to one spelling by normalDevicePath before they are compared, so the later comparisons can be
// plain string tests.
constexpr size_t kMaxMemberBytes = size_t(512) << 20;  // a whole data archive, compressed
// Counted over all files together through entryFrom's dataBytes, not for each file.
constexpr size_t kMaxDataBytes = size_t(512) << 20;    // every file of the package, unpacked
// Applied to the control archive as stored and again to each member read from it, so a small
// archive that unpacks to a great size is stopped at the second test.
constexpr size_t kMaxControlBytes = 1 << 20;
constexpr size_t kMaxEntries = 100000;
constexpr size_t kMaxPathLength = 4096;
constexpr size_t kMaxNameLength = 255;

struct Refused {
    std::string why;
};

using Archive = std::unique_ptr<archive, int (*)(archive*)>;

// Cut at the first newline so that a refusal stays on one line; libarchive may have no text to
// give, hence the fallback.
std::string archiveError(archive* a) {
    const char* text = archive_error_string(a);
    std::string line = text ? text : "unreadable";
    return line.substr(0, line.find('\n'));
}

// Reads the current member's bytes, refusing more than limit.
std::string readMember(archive* a, size_t limit, const std::string& what) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        la_ssize_t n = archive_read_data(a, chunk, sizeof chunk);
        if (n < 0) throw Refused{what + ": " + archiveError(a)};
        if (n == 0) return bytes;
        // Tested before the bytes are kept, so the string never grows past limit. With a limit of
        // 64 and 60 bytes held, a chunk of 10 is refused; a member of exactly 64 passes.
        if (bytes.size() + size_t(n) > limit) throw Refused{what + " is larger than a package may be"};
        bytes.append(chunk, size_t(n));
    }
}

// libarchive reads straight from bytes and makes no copy, so the string must outlive the Archive
// returned. The callers keep it as a reference that lives through their whole read.
Archive openTar(const std::string& bytes) {
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_format_tar(a.get());
    for (auto filter : {archive_read_support_filter_xz, archive_read_support_filter_gzip, archive_read_support_filter_zstd,
                        archive_read_support_filter_bzip2, archive_read_support_filter_lzma})
        filter(a.get());
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        throw Refused{"not a tar archive: " + archiveError(a.get())};
    return a;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative, and UTF-8 names
// would be taken for control characters.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Lower-case letters, digits and hyphens: "iphoneos-arm64" passes, "ARM" does not.
bool isArchitectureName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

constexpr const char* kRelationFields[] = {"Depends", "Pre-Depends", "Conflicts", "Breaks", "Replaces", "Provides"};
constexpr const char* kMaintainerScripts[] = {"preinst", "postinst", "prerm", "postrm"};

// An absent field and an empty one get the same refusal, since fieldOf gives "" for both. The
// tests run in a fixed order and the first fault is the one told.
void checkControl(const Stanza& control) {
    std::string name = fieldOf(control, "Package"), version = fieldOf(control, "Version");
    if (name.empty()) throw Refused{"its control file has no Package field"};
    if (!isPackageName(name)) throw Refused{"'" + name + "' is not a package name"};
    if (version.empty()) throw Refused{"its control file has no Version field"};
    if (std::string fault = versionFault(version); !fault.empty()) throw Refused{"version '" + version + "': " + fault};
    std::string architecture = fieldOf(control, "Architecture");
    if (architecture.empty()) throw Refused{"its control file has no Architecture field"};
    if (!isArchitectureName(architecture)) throw Refused{"'" + architecture + "' is not an architecture"};
    for (const char* field : kRelationFields)
        if (std::string fault = relationsFault(field, fieldOf(control, field)); !fault.empty()) throw Refused{fault};
}

// The conffiles member: one absolute device path a line.
std::vector<std::string> readConffiles(const std::string& text) {
    std::vector<std::string> paths;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (hasControlCharacter(line)) throw Refused{"its conffiles list holds a control character"};
        // A line must be absolute as written, since normalDevicePath would accept a relative one
        // and put a slash before it. Normalising also lets the duplicate test see "/a/./b" and
        // "/a/b" as the same file, and gives the spelling readArchive looks up among the entries.
        std::optional<std::string> path = line.front() == '/' ? normalDevicePath(line) : std::nullopt;
        if (!path) throw Refused{"its conffiles list names '" + line + "', which is not a device path"};
        if (std::find(paths.begin(), paths.end(), *path) != paths.end()) throw Refused{"its conffiles list names " + *path + " twice"};
        paths.push_back(*path);
    }
    return paths;
}

struct ControlArchive {
    Stanza control;
    // scripts holds the names of the maintainer scripts found, not their text.
    std::vector<std::string> conffiles, scripts;
};

ControlArchive readControlArchive(const std::string& controlTar) {
    Archive a = openTar(controlTar);
    ControlArchive out;
    bool found = false;
    archive_entry* entry;
    int status;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const char* raw = archive_entry_pathname(entry);
        // Archives spell a member "control" or "./control"; with the slash put before it, both
        // become "/control". A name that climbs above the top gives nothing and is skipped.
        std::optional<std::string> name = raw ? normalDevicePath(std::string("/") + raw) : std::nullopt;
        // Entries that are not regular files are passed over, so a link named control does not
        // count as the control file.
        if (!name || archive_entry_filetype(entry) != AE_IFREG) continue;
        if (*name == "/control") {
            ControlRead read = readControlText(readMember(a.get(), kMaxControlBytes, "its control file"));
            if (!read.refusal.empty()) throw Refused{"its control file: " + read.refusal};
            // Text without any field gives no stanza and is refused here, just as text with two
            // stanzas is.
            if (read.stanzas.size() != 1) throw Refused{"its control file does not hold one package"};
            out.control = std::move(read.stanzas.front());
            found = true;
        } else if (*name == "/conffiles") {
            out.conffiles = readConffiles(readMember(a.get(), kMaxControlBytes, "its conffiles list"));
        } else {
            for (const char* script : kMaintainerScripts)
                if (*name == std::string("/") + script) out.scripts.push_back(script);
        }
    }
    // The loop stops at whatever is not ARCHIVE_OK, warnings included; only a proper end of the
    // archive is accepted.
    if (status != ARCHIVE_EOF) throw Refused{"its control archive: " + archiveError(a.get())};
    if (!found) throw Refused{"it has no control file"};
    // Left until the whole archive has been read, because a missing control file has its own
    // refusal and must be told first.
    checkControl(out.control);
    return out;
}

// Needs a path with a slash in it, as normalDevicePath gives: "/a/b" gives "/a", and "/a" gives
// "/".
std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a link's target lands, as a device path.
std::optional<std::string> linkDestination(const PackageEntry& link) {
    // A link without a target lands nowhere, and entryFrom refuses it.
    if (link.target.empty()) return std::nullopt;
    if (link.target.front() == '/') return normalDevicePath(link.target);
    // A relative target counts from the link's own folder: "../b" in /var/jb/lib/a gives
    // /var/jb/lib/../b, which is /var/jb/b. The target itself need not be in the package.
    return normalDevicePath(parentOf(link.path) + "/" + link.target);
}

// dataBytes is the running total of file contents for the whole package; the caller starts it at 0
// and passes the same variable for each entry.
PackageEntry entryFrom(archive* a, archive_entry* entry, size_t& dataBytes) {
    const char* raw = archive_entry_pathname(entry);
    std::string name = raw ? raw : "";
    if (name.empty() || name.size() > kMaxPathLength) throw Refused{"an entry's name is empty or too long"};
    // Tested before the name is quoted in the later messages; this one goes through printable
    // because the name is known to hold such a character.
    if (hasControlCharacter(name)) throw Refused{"path " + printable(name) + " holds a control character in its name"};
    std::string spelled = name.front() == '/' ? name : "/" + name;
    // Looks at the parts as spelled, before normalising. A ".." is refused even where it would
    // cancel out, as in "/var/jb/a/../b", which normalising would quietly turn into "/var/jb/b".
    for (size_t start = 0; start < spelled.size();) {
        size_t end = std::min(spelled.find('/', start), spelled.size());
        std::string_view part(spelled.data() + start, end - start);
        if (part == "..") throw Refused{"path " + name + " climbs out of the package"};
        if (part.size() > kMaxNameLength) throw Refused{"path " + name + " has a name too long for a device"};
        start = end + 1;
    }
    PackageEntry out;
    // Has a value here, because only a ".." can make normalDevicePath give nothing and the loop
    // above has refused those.
    out.path = *normalDevicePath(spelled);
    // Asked before the type: a hard link names another entry's contents, and its type alone need
    // not tell it from a regular file.
    if (archive_entry_hardlink(entry)) throw Refused{"path " + out.path + " is a hard link"};
    switch (archive_entry_filetype(entry)) {
        case AE_IFDIR: out.kind = PackageEntry::Kind::folder; break;
        case AE_IFREG: out.kind = PackageEntry::Kind::file; break;
        case AE_IFLNK: out.kind = PackageEntry::Kind::link; break;
        default: throw Refused{"path " + out.path + " is neither a file, a folder nor a link"};
    }
    // The folders on the way to /var/jb may be listed, as dpkg-deb lists them.
    bool onTheWay = out.path == "/" || out.path == "/var" || out.path == kJailbreakRoot;
    // The folders on the way must be folders, so an entry that makes /var/jb itself a link is
    // refused; any other path must lie below the root.
    if (onTheWay ? out.kind != PackageEntry::Kind::folder : !isBelowJailbreakRoot(out.path))
        throw Refused{"path " + out.path + " is outside /var/jb"};
    // The slash in the prefix keeps a sibling whose name merely starts the same way from being
    // refused.
    if (out.path == kPackageDatabase || out.path.starts_with(std::string(kPackageDatabase) + "/"))
        throw Refused{"path " + out.path + " is in the package database"};
    if (out.kind == PackageEntry::Kind::file) {
        out.executable = (archive_entry_perm(entry) & 0111) != 0;
        // A sparse file's size is its real size, holes and all; a hole at its
        // end gives no data to read.
        la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        // The subtraction cannot wrap, since dataBytes never passes the limit. With 500 MiB
        // already held, 12 MiB remain, and a file that states 20 MiB is refused before any of it
        // is read.
        if (size < 0 || size_t(size) > kMaxDataBytes - dataBytes) throw Refused{"path " + out.path + " is larger than a package may be"};
        out.contents = readMember(a, kMaxDataBytes - dataBytes, "path " + out.path);
        // Fills a hole at the end with zeros: a stated size of 4096 with 1000 bytes read adds
        // 3096. The total below counts the filled length, so holes use up the allowance too.
        if (out.contents.size() < size_t(size)) out.contents.resize(size_t(size), '\0');
        dataBytes += out.contents.size();
    }
    if (out.kind == PackageEntry::Kind::link) {
        const char* target = archive_entry_symlink(entry);
        out.target = target ? target : "";
        if (hasControlCharacter(out.target)) throw Refused{"link " + out.path + " points to a name holding a control character"};
        // Judged by where the target lands, not by how it is spelled, so a relative target may
        // contain ".." as long as it ends up below the root.
        std::optional<std::string> lands = linkDestination(out);
        if (!lands || !isBelowJailbreakRoot(*lands))
            throw Refused{"link " + out.path + " points to " + (out.target.empty() ? "nothing" : out.target) + ", outside /var/jb"};
    }
    return out;
}

std::vector<PackageEntry> readData(const std::string& dataTar) {
    Archive a = openTar(dataTar);
    std::vector<PackageEntry> entries;
    size_t dataBytes = 0;
    archive_entry* entry;
    int status;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        // Tested before the entry is read, so the entry past the last one allowed costs no further
        // memory.
        if (entries.size() == kMaxEntries) throw Refused{"it holds more entries than a package may"};
        entries.push_back(entryFrom(a.get(), entry, dataBytes));
    }
    if (status != ARCHIVE_EOF) throw Refused{"its data archive: " + archiveError(a.get())};
    // The order serves two later steps: a path sorts before the paths inside it, so a listed
    // folder is known before its contents, and readArchive finds conffiles by binary search.
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.path < y.path; });
    // A path given twice, or one inside something that is not a folder, has
    // no one meaning on a device.
    std::map<std::string, PackageEntry::Kind> kinds;
    for (const PackageEntry& e : entries) {
        // emplace leaves the first entry in place and reports the second, so two entries that were
        // spelled differently but normalise to one path are caught here, folders included.
        if (!kinds.emplace(e.path, e.kind).second) throw Refused{"path " + e.path + " is in it twice"};
        if (e.path == "/") continue;
        // A parent the package does not list is no fault; one it lists is already in the map,
        // thanks to the sort.
        auto parent = kinds.find(parentOf(e.path));
        if (parent != kinds.end() && parent->second != PackageEntry::Kind::folder)
            throw Refused{"path " + e.path + " lies inside " + parent->first + ", which is not a folder"};
    }
    return entries;
}

// deb(5)'s member names: the archive's name and one of its compressions.
bool isMemberOf(const std::string& name, const std::string& archive, std::initializer_list<const char*> compressions) {
    return std::any_of(compressions.begin(), compressions.end(), [&](const char* c) { return name == archive + c; });
}

Package readArchive(std::string_view bytes) {
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_format_ar(a.get());
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        throw Refused{"not a package: " + archiveError(a.get())};
    // Optional rather than plain strings, so that an archive present but empty is told apart from
    // one that is missing.
    std::optional<std::string> controlTar, dataTar;
    archive_entry* entry;
    int status;
    // member tells the first entry from the rest, as the format version has to come first.
    for (int member = 0; (status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK; ++member) {
        const char* raw = archive_entry_pathname(entry);
        std::string name = raw ? raw : "";
        if (member == 0) {
            if (name != "debian-binary") throw Refused{"not a package: it does not begin with debian-binary"};
            // A format version needs few bytes, so the limit is small. "2.0" passes, and so does a
            // later minor version such as "2.1".
            if (!readMember(a.get(), 64, "its format version").starts_with("2."))
                throw Refused{"not a package in format 2"};
        } else if (isMemberOf(name, "control.tar", {"", ".gz", ".xz", ".zst"})) {
            if (controlTar) throw Refused{"it has two control archives"};
            controlTar = readMember(a.get(), kMaxControlBytes, "not a package: its control archive");
        } else if (isMemberOf(name, "data.tar", {"", ".gz", ".xz", ".zst", ".bz2", ".lzma"})) {
            if (dataTar) throw Refused{"it has two data archives"};
            dataTar = readMember(a.get(), kMaxMemberBytes, "not a package: its data archive");
        } else if (!name.starts_with("_")) {
            throw Refused{"not a package: unknown member " + name};
        }
    }
    if (status != ARCHIVE_EOF) throw Refused{"not a package: " + archiveError(a.get())};
    if (!controlTar || !dataTar) throw Refused{"not a package: its control or data archive is missing"};
    // The inner archives are opened only after the outer one has been read to its end, so control
    // and data may come in either order. Both strings last until the function returns, as openTar
    // needs.
    ControlArchive control = readControlArchive(*controlTar);
    Package package{std::move(control.control), readData(*dataTar), std::move(control.conffiles), std::move(control.scripts)};
    for (const std::string& path : package.conffiles) {
        // lower_bound gives the first entry not below path, which may be a different one or the
        // end, hence the tests that follow. It relies on the order readData left and on both sides
        // being normalised.
        auto entry = std::lower_bound(package.entries.begin(), package.entries.end(), path,
                                      [](const PackageEntry& e, const std::string& p) { return e.path < p; });
        if (entry == package.entries.end() || entry->path != path || entry->kind != PackageEntry::Kind::file)
            throw Refused{"its conffiles list names " + path + ", which is not a file of the package"};
    }
    return package;
}

}  // namespace

std::string Package::field(std::string_view name) const { return fieldOf(control, name); }

PackageRead readPackage(std::string_view bytes) {
    try {
        return {readArchive(bytes), ""};
    } catch (const Refused& r) {
        // The partly built package is dropped; the caller gets either a package or a reason, not
        // both.
        return {std::nullopt, r.why};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "it is larger than this device can read"};
    }
}

// Works on the text alone and asks nothing of any file system. "/var//jb/./a/../b" becomes
// "/var/jb/b", a relative "a/b" becomes "/a/b", and an empty path becomes "/".
std::optional<std::string> normalDevicePath(std::string_view path) {
    std::vector<std::string_view> parts;
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Climbing above the top gives nothing instead of stopping at "/", so callers can tell
            // such a path from one that really means the root.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view part : parts) (out += '/') += part;
    return out.empty() ? "/" : out;
}

bool isBelowJailbreakRoot(std::string_view path) {
    std::string_view root = kJailbreakRoot;
    // The character after the root must be a slash: "/var/jb/x" is below "/var/jb", "/var/jbx" is
    // not. The root itself counts as below. The path must be normalised first, since a ".." in it
    // is not looked at.
    return path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
}

}  // namespace sim
