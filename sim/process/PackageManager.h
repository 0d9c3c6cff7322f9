// The device's package manager: installs a package's files into the device
// root, records it in the device's package database (the status file and
// info/PACKAGE.list under /var/jb/var/lib/dpkg), upgrades it in place and
// removes exactly its files. Works on the device root already set
// (device::setRoot); every path goes through the device's resolution.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Thrown when a package or a request is refused; the device is as it was.
struct PackageRefused {
    std::string reason;  // one line
};

struct InstalledPackage {
    std::string name, version, architecture, title;  // title: the Name field
};

// Installs the package in the given bytes; an installed version of it is
// replaced, and its files the new version lacks are removed. Gives the
// package's name.
std::string installPackage(std::string_view bytes);

// Removes an installed package's files (folders only once empty) and its
// records. Throws PackageRefused when it is not installed.
void removePackage(const std::string& name);

std::vector<InstalledPackage> installedPackages();

}  // namespace sim
