// Device roots and product installation (see Install.h).
#include "Install.h"

#include <fstream>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

namespace {

const fs::path kSourceDir = ARD_SOURCE_DIR;
const fs::path kLibraryDir = ARD_LIBRARY_DIR;

constexpr const char* kSupportFolder = "var/jb/Library/Tweak Support/Tarnwick/Ardent 4";
constexpr const char* kSubstrateFolder = "var/jb/Library/MobileSubstrate/DynamicLibraries";
constexpr const char* kPaneBundle = "var/jb/Library/PreferenceBundles/ArdentPrefs.bundle";
constexpr const char* kPaneEntry = "var/jb/Library/PreferenceLoader/Preferences/ArdentPrefs.plist";

bool isEmptyFolder(const fs::path& p) {
    std::error_code ec;
    return !fs::exists(p, ec) || (fs::is_directory(p, ec) && fs::is_empty(p, ec));
}

// A changed file is copied beside its target and renamed over it, so a
// process that has the old one open keeps it intact.
void installFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return;
    if (fs::exists(to, ec) && fs::file_size(from, ec) == fs::file_size(to, ec) &&
        fs::last_write_time(from, ec) <= fs::last_write_time(to, ec))
        return;
    fs::create_directories(to.parent_path());
    fs::path temporary = to;
    temporary += ".installing";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, to);
}

void installFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    for (const auto& entry : fs::recursive_directory_iterator(from))
        if (entry.is_regular_file()) installFile(entry.path(), to / fs::relative(entry.path(), from));
}

void makeFromTemplate(const fs::path& root) {
    fs::create_directories(root);
    fs::copy(kSourceDir / "sim" / "template", root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directories(root / "var/mobile/Library/Preferences");
    fs::create_directories(root / "var/jb/var");
    // The jailbreak's view of the mobile user's folder is the folder itself.
    fs::create_directory_symlink("/var/mobile", root / "var/jb/var/mobile");
}

}  // namespace

fs::path defaultDeviceRoot() { return kSourceDir / "device"; }

void prepareDeviceRoot(const fs::path& root) {
    if (isEmptyFolder(root)) makeFromTemplate(root);
    installFile(kLibraryDir / "ardent4.dylib", root / kSubstrateFolder / "ardent4.dylib");
    installFile(kSourceDir / "core" / "ardent4.plist", root / kSubstrateFolder / "ardent4.plist");
    installFolder(kSourceDir / "support", root / kSupportFolder);
    installFile(kLibraryDir / "ArdentPrefs", root / kPaneBundle / "ArdentPrefs");
    installFolder(kSourceDir / "prefs" / "resources", root / kPaneBundle);
    installFile(kSourceDir / "prefs" / "Info.plist", root / kPaneBundle / "Info.plist");
    installFile(kSourceDir / "prefs" / "entry.plist", root / kPaneEntry);
}

}  // namespace sim
