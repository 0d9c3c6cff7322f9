// What the command line asks a simulated process to do. The parent ardsim
// hands it to the child it starts, which boots the process and carries it out.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Boot.h"

namespace sim {

struct DeviceOverrides {
    std::optional<double> time;          // the device clock at boot, seconds since 1970
    std::optional<std::string> locale;
    std::optional<std::string> profile;
};

struct Request {
    std::string command;  // "boot"
    std::string root;
    DeviceOverrides device;
    ProcessSpec process;
    bool json = false;
    bool inject = true;        // false: a stock run, no tweak loaded
    bool deviceBoots = false;  // the process starts with the device (a boot of the running device)
    std::vector<std::string> expressions;
    std::string surface;  // what to render
    std::string out;      // a host path to write to
};

nlohmann::json toJson(const Request& request);
Request requestFromJson(const nlohmann::json& j);

// Becomes the simulated process the request names (the device's process
// program, with the device's argument list and the request in its
// environment), a child that ends with its parent; returns only when the
// exec fails.
void execAsSimulatedProcess(const Request& request, const std::string& encoded, pid_t parent);

// Starts the simulated process as a child OS process with the identity the
// device gives it and waits for it; returns its exit status.
int runInProcess(const Request& request);

// The child's side: boots the process the request names and carries it out.
int carryOut(const Request& request);

// Where a child finds its request.
inline constexpr const char* kRequestVariable = "ARDSIM_REQUEST";

// Carries out the request this process was started with, if it was started
// with one: 2 for one that is not JSON.
std::optional<int> carryOutRequestInEnvironment();

// Sets up this process's view of the device: its root and the overrides.
void useDevice(const std::string& root, const DeviceOverrides& overrides);

}  // namespace sim
