// The package commands (see PackageCommands.h).
#include "PackageCommands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Control.h"

namespace sim {

namespace {

// 1 << 30 is 1073741824 bytes, one gibibyte. The check is for larger, so a file of exactly that
// size is still read.
constexpr std::uintmax_t kMaxPackageFileBytes = std::uintmax_t(1) << 30;

void say(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::printf("%s\n", printable(line).c_str());
}

void complain(const std::string& line) { std::fprintf(stderr, "ardsim: %s\n", printable(line).c_str()); }

}  // namespace

// Takes the names in order and stops at the first that fails, so files may already hold the ones
// before it: use files only when the reason is empty, which means that all were read.
std::string readPackageFiles(const std::vector<std::string>& names, std::vector<PackageFile>& files) {
    for (const std::string& name : names) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(name, ec)) return "no package file " + name;
        if (std::filesystem::file_size(name, ec) > kMaxPackageFileBytes) return name + " is larger than a package may be";
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Looks at the file's stream, not at bytes: a failed open shows here, while an empty file
        // passes as a package of no bytes.
        if (!in) return "cannot read " + name;
        files.push_back({name, bytes.str()});
    }
    return "";
}

int runInstall(const std::vector<PackageFile>& files, const PackageOptions& options) {
    try {
        say(installPackages(files, options));
        return 0;
    } catch (const PackageRefused& refused) {
        // A refusal may name no file; the reason then stands alone, without a stray colon before
        // it.
        complain("refused " + (refused.file.empty() ? "" : refused.file + ": ") + refused.reason);
        return 2;
    }
}

int runRemove(const std::string& name, const PackageOptions& options) {
    try {
        say(removePackage(name, options));
        return 0;
    } catch (const PackageRefused& refused) {
        complain(refused.reason);
        return 1;
    }
}

int listPackages() {
    try {
        for (const InstalledPackage& p : installedPackages()) {
            std::string title = p.configOnly ? "(removed; its configuration files remain)" : p.title;
            // The widths are minimums: a name past 32 characters is printed whole and pushes the
            // later columns right.
            std::printf("%-32s %-12s %-14s %s\n", printable(p.name).c_str(), printable(p.version).c_str(),
                        printable(p.architecture).c_str(), printable(title).c_str());
        }
        return 0;
    } catch (const PackageRefused& refused) {
        complain(refused.reason);
        return 1;
    }
}

}  // namespace sim
