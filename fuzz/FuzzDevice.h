// What every fuzz target shares: a device root of its own, made once from the
// template with the products installed, and the input written to a device path.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Device.h"
#include "Install.h"

namespace fuzzing {

// The device root, removed with everything in it when the run ends (libFuzzer
// ends a run by exit, which destroys function-local statics).
class FuzzRoot {
public:
    FuzzRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ardent-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        sim::prepareDeviceRoot(path_);
        if (!sim::installBuildPackagesIfNew().empty()) std::abort();
        device::setRoot(path_);
    }
    ~FuzzRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzRoot(const FuzzRoot&) = delete;
    FuzzRoot& operator=(const FuzzRoot&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& fuzzRoot() {
    static const FuzzRoot root;
    return root.path();
}

inline void writeInput(const std::string& devicePath, const uint8_t* data, size_t size) {
    std::filesystem::path host = *device::hostPath(devicePath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline constexpr const char* kSettingsFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";

}  // namespace fuzzing
