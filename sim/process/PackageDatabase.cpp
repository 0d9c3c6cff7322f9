// The device's package database (see PackageDatabase.h).
#include "PackageDatabase.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Device.h"
#include "Package.h"
#include "Relations.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

const std::string kStatusPath = std::string(kPackageDatabase) + "/status";
// Far above what a device's database holds; a larger file is refused, not read.
constexpr size_t kMaxDatabaseFileBytes = size_t(64) << 20;

// Builds the host-independent path of one record: package "foo" with record "list" gives
// /var/jb/var/lib/dpkg/info/foo.list.
std::string recordPath(const std::string& name, const char* record) {
    return std::string(kPackageDatabase) + "/info/" + name + "." + record;
}

// A database file's text; nothing when it is missing. A file that is there
// but cannot be read (a folder, a FIFO, no permission, too large) is refused.
std::optional<std::string> readDatabaseFile(const std::string& devicePath) {
    std::optional<fs::path> host = device::hostPath(devicePath);
    std::error_code ec;
    // symlink_status looks at the entry itself, so a dangling link at this place counts as present
    // and is refused at the open below instead of passing for a missing file.
    if (!host || !fs::exists(fs::symlink_status(*host, ec))) return std::nullopt;
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting for a writer
    // when the entry is a FIFO, which the S_ISREG test then turns down.
    int fd = ::open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    bool readable = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= kMaxDatabaseFileBytes;
    std::string text;
    char chunk[65536];
    for (ssize_t n; readable && (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, size_t(n));
        // The size is tested again while reading because the file may grow after fstat; the loop
        // stops at most one chunk past the limit.
        readable = text.size() <= kMaxDatabaseFileBytes;
    }
    if (fd >= 0) ::close(fd);
    if (!readable) throw PackageRefused{"the package database's " + devicePath + " cannot be read"};
    return text;
}

void writeDatabaseFile(const std::string& devicePath, const std::string& text) {
    if (!device::writeFileAtomically(devicePath, text))
        throw PackageRefused{"cannot write the package database's " + devicePath};
}

}  // namespace

std::vector<Stanza> readStatus() {
    // A missing status file is read as empty text. An unreadable one has already thrown, so a
    // later writeStatus cannot replace a database nobody could read.
    ControlRead read = readControlText(readDatabaseFile(kStatusPath).value_or(""));
    if (!read.refusal.empty()) throw PackageRefused{"the package database's status file: " + read.refusal};
    // The name becomes part of the record paths under info, so a stanza without a proper one is
    // refused before any caller builds a path from it.
    for (const Stanza& s : read.stanzas)
        if (!isPackageName(fieldOf(s, "Package")))
            throw PackageRefused{"the package database's status file holds a stanza without a package name"};
    return read.stanzas;
}

// Rewrites the whole file from the vector, so a stanza the caller erased is gone from the database
// after this call.
void writeStatus(const std::vector<Stanza>& stanzas) {
    std::string text;
    for (const Stanza& s : stanzas) text += stanzaText(s);
    writeDatabaseFile(kStatusPath, text);
}

// "install ok installed" gives "installed" and "deinstall ok config-files" gives "config-files"; a
// value without a space is returned whole.
std::string packageState(const Stanza& stanza) {
    std::string status = fieldOf(stanza, "Status");
    size_t space = status.rfind(' ');
    return space == std::string::npos ? status : status.substr(space + 1);
}

// The pointer leads into the caller's vector and holds only until an element is added to it or
// erased from it.
Stanza* findPackage(std::vector<Stanza>& stanzas, std::string_view name) {
    auto found = std::find_if(stanzas.begin(), stanzas.end(), [&](const Stanza& s) { return fieldOf(s, "Package") == name; });
    return found == stanzas.end() ? nullptr : &*found;
}

// Comparing with the normal form turns down "/var/jb/./a" and "/var/jb/a/". The slash added to the
// database path keeps a sibling such as /var/jb/var/lib/dpkg-extra allowed.
bool isPackagePath(std::string_view path) {
    std::optional<std::string> normal = normalDevicePath(path);
    return normal && *normal == path && isBelowJailbreakRoot(path) && path != kJailbreakRoot &&
           path != kPackageDatabase && !path.starts_with(std::string(kPackageDatabase) + "/");
}

std::vector<std::string> readRecord(const std::string& name, const char* record) {
    std::vector<std::string> paths;
    std::string text = readDatabaseFile(recordPath(name, record)).value_or("");
    for (size_t start = 0; start < text.size();) {
        // A last line without a newline makes find return npos, which min turns into the end of
        // the text.
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The lines "/.", "/var" and "/var/jb" that writeRecord puts into a list are dropped here,
        // so callers never get them as paths to own or remove.
        if (isPackagePath(line)) paths.push_back(std::move(line));
    }
    return paths;
}

void writeRecord(const std::string& name, const char* record, const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (path == "/" ? "/." : path) + "\n";
    writeDatabaseFile(recordPath(name, record), text);
}

// The result of unlink is not looked at, so deleting a record that was never written is no error.
void deleteRecord(const std::string& name, const char* record) {
    if (std::optional<fs::path> host = device::hostPathOfEntry(recordPath(name, record))) ::unlink(host->c_str());
}

std::vector<Conffile> conffilesOf(const Stanza& stanza) {
    std::vector<Conffile> out;
    std::string field = fieldOf(stanza, "Conffiles");
    for (size_t start = 0; start < field.size();) {
        size_t end = std::min(field.find('\n', start), field.size());
        std::string line = field.substr(start, end - start);
        start = end + 1;
        size_t first = line.find_first_not_of(" \t");
        // The field's value begins with a newline, so its first line is empty and is passed over
        // here.
        if (first == std::string::npos) continue;
        line = line.substr(first);
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        Conffile c{line.substr(0, space), line.substr(space + 1)};
        // " obsolete" is 9 characters long: "0123abcd obsolete" leaves the checksum "0123abcd" and
        // sets the flag.
        if (c.md5.ends_with(" obsolete")) c.md5.resize(c.md5.size() - 9), c.obsolete = true;
        if (isPackagePath(c.path)) out.push_back(std::move(c));
    }
    return out;
}

std::string conffilesField(const std::vector<Conffile>& conffiles) {
    std::string field;
    // The newline comes before each entry, which leaves the field's own line empty and makes each
    // entry a continuation line starting with a space, the form conffilesOf reads back.
    for (const Conffile& c : conffiles) field += "\n " + c.path + " " + c.md5 + (c.obsolete ? " obsolete" : "");
    return field;
}

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    // The high half of a byte comes first: 0xa7 gives "a7". The 16 bytes of an MD5 digest make 32
    // digits.
    for (unsigned int i = 0; i < length; ++i) hex += kHex[digest[i] >> 4], hex += kHex[digest[i] & 15];
    return hex;
}

std::optional<std::string> deviceFileMd5(const std::string& devicePath) {
    std::optional<fs::path> host = device::hostPathOfEntry(devicePath);
    std::optional<std::vector<uint8_t>> bytes = host ? device::readRegularFile(*host, device::FileKind::data).bytes : std::nullopt;
    if (!bytes) return std::nullopt;
    return md5Hex(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace sim
