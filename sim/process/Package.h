// A Debian package read from its bytes and checked before anything of it
// reaches a device: the ar archive with its format version, the control
// archive (the control file's fields, the configuration files it names, the
// maintainer scripts it holds) and the data tree, each entry a folder, a file
// or a link at a device path under /var/jb, its name free of control
// characters. Everything else refuses the package.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Control.h"

namespace sim {

constexpr const char* kJailbreakRoot = "/var/jb";
constexpr const char* kPackageDatabase = "/var/jb/var/lib/dpkg";

struct PackageEntry {
    enum class Kind { folder, file, link };
    std::string path;  // device path: "/", "/var", "/var/jb" or below it
    Kind kind = Kind::file;
    std::string contents;  // a file's bytes, holes of a sparse file as zeros
    std::string target;    // a link's target, as the archive gives it
    bool executable = false;
};

struct Package {
    Stanza control;                      // fields in the control file's order
    std::vector<PackageEntry> entries;   // parents before their children
    std::vector<std::string> conffiles;  // device paths of its files the user may change
    std::vector<std::string> scripts;    // the maintainer scripts it holds, by name (preinst, postinst, ...)

    std::string field(std::string_view name) const;  // "" when absent
    std::string name() const { return field("Package"); }
    std::string version() const { return field("Version"); }
};

struct PackageRead {
    std::optional<Package> package;
    std::string refusal;  // one line: why the bytes are not a package this device takes
};

PackageRead readPackage(std::string_view bytes);

// A device path with "." and empty names dropped; nothing when a ".." would
// climb above "/".
std::optional<std::string> normalDevicePath(std::string_view path);

// True when path is /var/jb or lies below it.
bool isBelowJailbreakRoot(std::string_view path);

}  // namespace sim
