// `ardsim install`, `remove`, `purge` and `packages`: the device's package
// manager on the command line. What a package or the device's database says
// is printed with its control characters made harmless.
#pragma once

#include <string>
#include <vector>

#include "PackageManager.h"

namespace sim {

// Reads the package files named, before the device is touched. Gives a
// one-line reason when one is missing, unreadable or too large.
std::string readPackageFiles(const std::vector<std::string>& names, std::vector<PackageFile>& files);

// Each gives the command's exit status: 0; 2 for a refused install (one
// line on standard error, the device unchanged); 1 for a refused removal
// or an unreadable database.
int runInstall(const std::vector<PackageFile>& files, const PackageOptions& options);
int runRemove(const std::string& name, const PackageOptions& options);
int listPackages();

}  // namespace sim
