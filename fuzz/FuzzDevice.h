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

inline const std::filesystem::path& fuzzRoot() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ardent-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        sim::prepareDeviceRoot(pattern);
        if (!sim::installBuildPackagesIfNew().empty()) std::abort();
        device::setRoot(pattern);
        return std::filesystem::path(pattern);
    }();
    return root;
}

inline void writeInput(const std::string& devicePath, const uint8_t* data, size_t size) {
    std::filesystem::path host = *device::hostPath(devicePath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline constexpr const char* kSettingsFile = "/var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";

}  // namespace fuzzing
