// The device's package database, as dpkg keeps it under
// /var/jb/var/lib/dpkg: the status file (a stanza a package, with its
// Status and, for its configuration files, their checksums as shipped) and
// info/PACKAGE.list (every path it installed, one a line). Beside them,
// info/PACKAGE.found lists the folders the package found on the device when
// it came, which its removal leaves. Everything here is a device file read
// as warily as a package.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Control.h"

namespace sim {

// Thrown when a package or a request is refused; the device is as it was.
struct PackageRefused {
    std::string reason;  // one line
    std::string file = {};  // the package file at fault, when one is
};

// The status file's stanzas; none when it is missing. Refused when it is
// there but unreadable or not sound control text, since writing over it
// would lose what it held.
std::vector<Stanza> readStatus();
void writeStatus(const std::vector<Stanza>& stanzas);

// "installed", "config-files" (removed, its configuration files kept) or
// whatever else the Status field's last word is.
std::string packageState(const Stanza& stanza);
Stanza* findPackage(std::vector<Stanza>& stanzas, std::string_view name);

// A package's record beside the status: "list" or "found". Paths that no
// package could own (outside /var/jb, in the database, not in normal form)
// are not read.
std::vector<std::string> readRecord(const std::string& name, const char* record);
void writeRecord(const std::string& name, const char* record, const std::vector<std::string>& paths);
void deleteRecord(const std::string& name, const char* record);

struct Conffile {
    std::string path, md5;
    bool obsolete = false;  // kept from a version that shipped it; the current one does not
};
std::vector<Conffile> conffilesOf(const Stanza& stanza);
// The Conffiles field's value, in dpkg's form: a line " PATH MD5[ obsolete]" each.
std::string conffilesField(const std::vector<Conffile>& conffiles);

std::string md5Hex(std::string_view bytes);
// The checksum of a device file that is a regular file, or nothing.
std::optional<std::string> deviceFileMd5(const std::string& devicePath);

// True when path is a device path a package may own: normal, below /var/jb,
// outside the database.
bool isPackagePath(std::string_view path);

}  // namespace sim
