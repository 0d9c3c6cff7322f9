// A fresh device root in the temporary folder for one benchmark program,
// made the device's root at once and removed with everything in it when the
// object goes (a function-local static goes when the program ends).
//
//   static BenchDeviceRoot root("ardent-scroll");
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Device.h"

class BenchDeviceRoot {
public:
    explicit BenchDeviceRoot(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
        device::setRoot(path_);
    }
    ~BenchDeviceRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchDeviceRoot(const BenchDeviceRoot&) = delete;
    BenchDeviceRoot& operator=(const BenchDeviceRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
