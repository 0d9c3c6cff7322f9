// Packages made by a test, hostile ones included: the archive holds exactly
// the names, kinds and targets given, with no checking, as any tool could
// write it.
#pragma once

#include <string>
#include <vector>

namespace testing_device {

struct ArchiveEntry {
    enum class Kind { file, folder, link, fifo };
    std::string name;  // as the archive spells it: "./var/jb/x", "../../x", "/etc/x"
    Kind kind = Kind::file;
    std::string contents;  // a file's bytes, or a link's target
};

// A .deb: debian-binary, control.tar.xz holding ./control, data.tar.xz.
std::string makePackage(const std::string& control, const std::vector<ArchiveEntry>& data);

// A .deb with more in it: files beside ./control in the control archive
// (conffiles, postinst, ...), and the data archive's compression ("xz",
// "gz", "bz2", "lzma" or "" for none), or a data archive made elsewhere.
struct PackageParts {
    std::string control;
    std::vector<ArchiveEntry> data;
    std::vector<ArchiveEntry> controlFiles = {};
    std::string compression = "xz";
    std::string dataTar = {};  // when not empty: the data archive's bytes as they are, named data.tar.COMPRESSION
};
std::string makePackage(const PackageParts& parts);

// A control file with the fields a package needs, for this device's architecture.
std::string controlFor(const std::string& name, const std::string& version);

}  // namespace testing_device
