// The device's package manager, keeping dpkg's rules: installs packages'
// files into the device root and records them in the device's package
// database (see PackageDatabase.h); upgrades, downgrades and reinstalls in
// place; keeps the configuration files a user changed; removes exactly what
// a package installed, and on purge its configuration files too. A package
// is installed only when what it depends on is there (or comes with it) and
// nothing it conflicts with or breaks is; it writes nothing through a link
// it does not own and no file of another package it does not replace.
// Works on the device root already set (device::setRoot); every path goes
// through the device's resolution.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PackageDatabase.h"

namespace sim {

struct PackageFile {
    std::string name;   // as the user gave it, for messages
    std::string bytes;
};

struct PackageOptions {
    bool forceDepends = false;  // go ahead despite unmet dependencies, and say so
    bool purge = false;         // removal takes the configuration files too
};

// Installs the packages, those they depend on first; refused as a whole
// (PackageRefused, naming the file at fault) before anything is written when
// one of them cannot be installed. Gives what it did, a line each.
std::vector<std::string> installPackages(const std::vector<PackageFile>& files, const PackageOptions& options = {});

// Removes an installed package's files (folders only once empty, and only
// those it made) and its records, keeping its configuration files unless
// purging; purging also takes what a removal left. Refused when it is not
// there, is essential to the device, or others depend on it. Gives what it
// did, a line each.
std::vector<std::string> removePackage(const std::string& name, const PackageOptions& options = {});

struct InstalledPackage {
    std::string name, version, architecture, title;  // title: the Name field
    bool configOnly = false;                        // removed, its configuration files kept
};
std::vector<InstalledPackage> installedPackages();

}  // namespace sim
