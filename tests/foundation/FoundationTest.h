// The fixture every Foundation test starts from: a fresh device root in a
// temporary folder, a fixed device clock and Foundation registered.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Device.h"
#include "Foundation.h"
#include "Registration.h"
#include "Values.h"

namespace foundation_tests {

namespace fs = std::filesystem;

// A moment well away from zero, so that times before and after it are easy to spell.
constexpr double kStart = 1'700'000'000;

inline fs::path makeTemporaryRoot() {
    std::string pattern = (fs::temp_directory_path() / "ardfoundation-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTemporaryRoot();
        device::setRoot(root);
        device::setNow(kStart);
        ns::registerFoundation();
    }
    void TearDown() override {
        pool.drain();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Writes a file below the device root, making its folders.
    fs::path writeHostFile(const std::string& devicePath, const std::string& contents) {
        fs::path host = root / devicePath.substr(1);
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << contents;
        return host;
    }

    fs::path root;
    rt::AutoreleasePool pool;
};

}  // namespace foundation_tests
