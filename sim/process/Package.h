// A Debian package read from its bytes and checked before anything of it
// reaches a device: the ar archive with its format version, the control
// file's fields, and the data tree, each entry a folder, a file or a link
// at a device path under /var/jb. Everything else refuses the package.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

constexpr const char* kJailbreakRoot = "/var/jb";
constexpr const char* kPackageDatabase = "/var/jb/var/lib/dpkg";

struct PackageEntry {
    enum class Kind { folder, file, link };
    std::string path;  // device path: "/", "/var", "/var/jb" or below it
    Kind kind = Kind::file;
    std::string contents;  // a file's bytes
    std::string target;    // a link's target, as the archive gives it
    bool executable = false;
};

struct Package {
    std::vector<std::pair<std::string, std::string>> control;  // fields in the control file's order
    std::vector<PackageEntry> entries;                         // parents before their children

    std::string field(std::string_view name) const;  // "" when absent
    std::string name() const { return field("Package"); }
    std::string version() const { return field("Version"); }
};

struct PackageRead {
    std::optional<Package> package;
    std::string refusal;  // one line: why the bytes are not a package this device takes
};

PackageRead readPackage(std::string_view bytes);

// Control-file text (the control file, or the device's status file): its
// stanzas, each its fields in order; continuation lines stay in the value.
std::vector<std::vector<std::pair<std::string, std::string>>> readControlStanzas(std::string_view text);

// A device path with "." and empty names dropped; nothing when a ".." would
// climb above "/".
std::optional<std::string> normalDevicePath(std::string_view path);

// True when path is /var/jb or lies below it.
bool isBelowJailbreakRoot(std::string_view path);

}  // namespace sim
