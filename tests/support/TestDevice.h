// A device root of the test's own, made from the template with the build's
// package installed, and ways to boot a simulated process on it.
//
// Module state lives as long as its process, so a scenario that boots a
// process runs it in a forked child: bootAndReport() gives the child's load
// report, inChild() any text the child's work returns.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Boot.h"
#include "Runtime.h"

namespace testing_device {

class TestDevice {
public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path hostPath(const std::string& devicePath) const;

    // Writes the settings domain as the pane would leave it (a binary plist);
    // each value is made by the given function once Foundation is up.
    using Value = std::function<rt::id()>;
    void writeSettings(std::initializer_list<std::pair<const char*, Value>> values) const;
    void writeSettings(const std::vector<std::pair<std::string, Value>>& values) const;
    void writeSettingsBytes(const std::string& bytes) const;

    // Runs work in a forked child with this device's root; gives what it returns.
    std::string inChild(const std::function<std::string()>& work) const;
    // Boots the process in a forked child and gives its load report.
    nlohmann::json bootAndReport(const sim::ProcessSpec& spec) const;

private:
    std::filesystem::path root_;
};

// Values for writeSettings.
TestDevice::Value boolean(bool v);
TestDevice::Value integer(long v);
TestDevice::Value real(double v);
TestDevice::Value text(const char* v);
TestDevice::Value strings(std::initializer_list<const char*> v);

// A host file's bytes; "" when it cannot be read.
std::string hostFileText(const std::filesystem::path& file);

// Everything below a root: each file with its size and a hash of its
// contents, each link with its target, each folder; to see that nothing
// changed.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

sim::ProcessSpec springBoard();
sim::ProcessSpec app(const std::string& name, const std::string& path);

}  // namespace testing_device
