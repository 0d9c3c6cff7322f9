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

namespace sim {

namespace {

constexpr size_t kMaxMemberBytes = size_t(512) << 20;  // a whole data archive, compressed
// One budget shared by all files of a package: readData keeps the running total and entryFrom
// hands readMember only what is left of it.
constexpr size_t kMaxDataBytes = size_t(512) << 20;    // every file of the package, unpacked
// Applied twice: to the packed control archive in readArchive, and to the control file unpacked
// from it in readControl.
constexpr size_t kMaxControlBytes = 1 << 20;
constexpr size_t kMaxEntries = 100000;
constexpr size_t kMaxPathLength = 4096;
constexpr size_t kMaxNameLength = 255;

// Thrown by the helpers below to end the reading at any depth; readPackage catches it and its text
// becomes the refusal of PackageRead.
struct Refused {
    std::string why;
};

using Archive = std::unique_ptr<archive, int (*)(archive*)>;

// libarchive may have no text for an error, hence the fallback. The cut at the first newline keeps
// a refusal to one line; without a newline, find gives npos and the text stays whole.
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
        // Checked before the append, so bytes never grows past limit; a member of exactly limit
        // bytes is still taken. What counts is the data actually read, not the size a header
        // declares.
        if (bytes.size() + size_t(n) > limit) throw Refused{what + " is larger than a package may be"};
        bytes.append(chunk, size_t(n));
    }
}

// libarchive reads straight from the given buffer without copying it, so bytes must outlive the
// returned archive; readControl and readData hold theirs as a parameter for that long. The
// compression is recognised from the bytes, not from the member's name, and a plain tar needs no
// filter.
Archive openTar(const std::string& bytes) {
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_zstd(a.get());
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        throw Refused{"not a tar archive: " + archiveError(a.get())};
    return a;
}

// The all_of covers the first character too, so "A1" fails although isalnum takes it; the first
// test adds that "-a" and "+a" fail. With no '/' in the alphabet, the name stays a single file
// name when listPath builds a path from it.
bool validPackageName(const std::string& name) {
    if (name.size() < 2 || !std::isalnum(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

// "1:2.0-3~b1" passes and "v1.0" fails on its first character. No space or newline is let in, so a
// version stays on one line of the status file.
bool validVersion(const std::string& version) {
    if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0]))) return false;
    return std::all_of(version.begin(), version.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '~' || c == ':' || c == '-';
    });
}

std::vector<std::pair<std::string, std::string>> readControl(const std::string& controlTar) {
    Archive a = openTar(controlTar);
    archive_entry* entry;
    int status;
    // Any status but ARCHIVE_OK ends the loop, a warning included, and only a proper end of the
    // archive leads to the "no control file" refusal below.
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname(entry);
        // The file may be named "control" or "./control"; both normalise to "/control". Other
        // members are skipped, and the next header call passes over their data.
        if (!name || normalDevicePath(std::string("/") + name) != "/control") continue;
        if (archive_entry_filetype(entry) != AE_IFREG) throw Refused{"its control file is not a file"};
        auto stanzas = readControlStanzas(readMember(a.get(), kMaxControlBytes, "its control file"));
        if (stanzas.size() != 1) throw Refused{"its control file does not hold one package"};
        return stanzas.front();
    }
    if (status != ARCHIVE_EOF) throw Refused{"its control archive: " + archiveError(a.get())};
    throw Refused{"it has no control file"};
}

void checkControl(const Package& package) {
    std::string name = package.name();
    if (name.empty()) throw Refused{"its control file has no Package field"};
    if (!validPackageName(name)) throw Refused{"'" + name + "' is not a package name"};
    if (package.version().empty()) throw Refused{"its control file has no Version field"};
    if (!validVersion(package.version())) throw Refused{"'" + package.version() + "' is not a version"};
}

// Expects a normalised path with a leading slash: "/var/jb" gives "/var", "/var" gives "/", and
// "/" is its own parent.
std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a link's target lands, as a device path.
std::optional<std::string> linkDestination(const PackageEntry& link) {
    if (link.target.empty()) return std::nullopt;
    if (link.target.front() == '/') return normalDevicePath(link.target);
    // A relative target counts from the link's folder: for /var/jb/usr/lib/a with target "../b"
    // this joins /var/jb/usr/lib/../b, which normalises to /var/jb/usr/b.
    return normalDevicePath(parentOf(link.path) + "/" + link.target);
}

PackageEntry entryFrom(archive* a, archive_entry* entry, size_t& dataBytes) {
    const char* raw = archive_entry_pathname(entry);
    std::string name = raw ? raw : "";
    if (name.empty() || name.size() > kMaxPathLength) throw Refused{"an entry's name is empty or too long"};
    std::string spelled = name.front() == '/' ? name : "/" + name;
    // The names are checked as spelled, because normalDevicePath would quietly resolve a "..":
    // "/var/jb/a/../b" is refused here although it would normalise to /var/jb/b.
    for (size_t start = 0; start < spelled.size();) {
        size_t end = std::min(spelled.find('/', start), spelled.size());
        std::string_view part(spelled.data() + start, end - start);
        if (part == "..") throw Refused{"path " + name + " climbs out of the package"};
        if (part.size() > kMaxNameLength) throw Refused{"path " + name + " has a name too long for a device"};
        start = end + 1;
    }
    PackageEntry out;
    // A ".." is the one thing that can make normalDevicePath give nothing, and the loop above let
    // none through, so the optional holds a value.
    out.path = *normalDevicePath(spelled);
    if (archive_entry_hardlink(entry)) throw Refused{"path " + out.path + " is a hard link"};
    switch (archive_entry_filetype(entry)) {
        case AE_IFDIR: out.kind = PackageEntry::Kind::folder; break;
        case AE_IFREG: out.kind = PackageEntry::Kind::file; break;
        case AE_IFLNK: out.kind = PackageEntry::Kind::link; break;
        default: throw Refused{"path " + out.path + " is neither a file, a folder nor a link"};
    }
    // The folders on the way to /var/jb may be listed, as dpkg-deb lists them.
    bool onTheWay = out.path == "/" || out.path == "/var" || out.path == kJailbreakRoot;
    // The three folders on the way must be folders, so a link or file at /var/jb itself is refused
    // even though isBelowJailbreakRoot accepts that path.
    if (onTheWay ? out.kind != PackageEntry::Kind::folder : !isBelowJailbreakRoot(out.path))
        throw Refused{"path " + out.path + " is outside /var/jb"};
    if (out.path == kPackageDatabase || out.path.starts_with(std::string(kPackageDatabase) + "/"))
        throw Refused{"path " + out.path + " is in the package database"};
    if (out.kind == PackageEntry::Kind::file) {
        out.executable = (archive_entry_perm(entry) & 0111) != 0;
        // The subtraction cannot wrap: readMember holds each file to what is left, so dataBytes
        // never exceeds kMaxDataBytes.
        out.contents = readMember(a, kMaxDataBytes - dataBytes, "path " + out.path);
        dataBytes += out.contents.size();
    }
    if (out.kind == PackageEntry::Kind::link) {
        const char* target = archive_entry_symlink(entry);
        out.target = target ? target : "";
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
        if (entries.size() == kMaxEntries) throw Refused{"it holds more entries than a package may"};
        entries.push_back(entryFrom(a.get(), entry, dataBytes));
    }
    if (status != ARCHIVE_EOF) throw Refused{"its data archive: " + archiveError(a.get())};
    // A folder's path is a prefix of its children's and so sorts before them, which the check
    // below relies on. They need not be neighbours: "/var/jb/a-b" falls between "/var/jb/a" and
    // "/var/jb/a/c", hence a map of kinds rather than a look at the previous entry.
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.path < y.path; });
    // A path given twice, or one inside something that is not a folder, has
    // no one meaning on a device.
    std::map<std::string, PackageEntry::Kind> kinds;
    for (const PackageEntry& e : entries) {
        if (!kinds.emplace(e.path, e.kind).second) throw Refused{"path " + e.path + " is in it twice"};
        if (e.path == "/") continue;
        auto parent = kinds.find(parentOf(e.path));
        if (parent != kinds.end() && parent->second != PackageEntry::Kind::folder)
            throw Refused{"path " + e.path + " lies inside " + parent->first + ", which is not a folder"};
    }
    return entries;
}

Package readArchive(std::string_view bytes) {
    Archive a(archive_read_new(), archive_read_free);
    archive_read_support_format_ar(a.get());
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        throw Refused{"not a package: " + archiveError(a.get())};
    std::optional<std::string> controlTar, dataTar;
    archive_entry* entry;
    int status;
    // Only the first member has a fixed place; the control and data archives may follow in either
    // order, and later members whose names begin with an underscore are passed over.
    for (int member = 0; (status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK; ++member) {
        const char* raw = archive_entry_pathname(entry);
        std::string name = raw ? raw : "";
        if (member == 0) {
            if (name != "debian-binary") throw Refused{"not a package: it does not begin with debian-binary"};
            if (!readMember(a.get(), 64, "its format version").starts_with("2."))
                throw Refused{"not a package in format 2"};
        } else if (name.starts_with("control.tar")) {
            if (controlTar) throw Refused{"it has two control archives"};
            controlTar = readMember(a.get(), kMaxControlBytes, "not a package: its control archive");
        } else if (name.starts_with("data.tar")) {
            if (dataTar) throw Refused{"it has two data archives"};
            dataTar = readMember(a.get(), kMaxMemberBytes, "not a package: its data archive");
        } else if (!name.starts_with("_")) {
            throw Refused{"not a package: unknown member " + name};
        }
    }
    if (status != ARCHIVE_EOF) throw Refused{"not a package: " + archiveError(a.get())};
    if (!controlTar || !dataTar) throw Refused{"not a package: its control or data archive is missing"};
    Package package;
    package.control = readControl(*controlTar);
    checkControl(package);
    package.entries = readData(*dataTar);
    return package;
}

std::string trimmed(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r");
    return start == std::string_view::npos ? "" : std::string(text.substr(start, end - start + 1));
}

}  // namespace

std::string Package::field(std::string_view name) const {
    for (const auto& [key, value] : control)
        if (key == name) return value;
    return "";
}

PackageRead readPackage(std::string_view bytes) {
    try {
        return {readArchive(bytes), ""};
    } catch (const Refused& r) {
        return {std::nullopt, r.why};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "it is larger than this device can read"};
    }
}

std::vector<std::vector<std::pair<std::string, std::string>>> readControlStanzas(std::string_view text) {
    std::vector<std::vector<std::pair<std::string, std::string>>> stanzas;
    // True while a stanza is taking fields. A blank line only clears it and the next field starts
    // the new stanza, so a run of blank lines makes no empty ones.
    bool open = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (trimmed(line).empty()) {
            open = false;
            continue;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            // The line keeps its leading blank, so that writeStatus, which puts out key, colon and
            // value, produces a continuation line again. One that comes before any field of its
            // stanza is dropped.
            if (open && !stanzas.back().empty()) stanzas.back().back().second += "\n" + std::string(line);
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line.front() == '#') continue;
        if (!open) stanzas.emplace_back(), open = true;
        // Only the first colon splits the line, so "Version: 1:2.0" gives the value "1:2.0".
        stanzas.back().emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return stanzas;
}

// Works on the text alone, keeping a stack of names that ".." pops: "/a/./b//../c" gives "/a/c",
// "/.." gives nothing, and an empty path gives "/". A path without a leading slash is taken as
// starting at the root.
std::optional<std::string> normalDevicePath(std::string_view path) {
    std::vector<std::string_view> parts;
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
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
    // The test for a slash after the root keeps "/var/jbx" out. The comparison is textual, so
    // callers pass a normalised path; "/var/jb/../x" would match as it stands.
    return path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
}

}  // namespace sim
