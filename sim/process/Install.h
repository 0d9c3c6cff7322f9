// Making a device root and keeping the default device's products current.
// A root is a device once the template step has left its mark; a root
// without the mark (missing, empty, or holding a folder the user made
// first) gets the template's files wherever it has none of its own. Every
// device has the template's base packages (the injection library, the
// preference loader, the firmware) in its package database. The default
// device gets the products by installing the packages the build made, again
// whenever the build made new ones; no other root gets anything it did not
// ask for.
#pragma once

#include <filesystem>
#include <vector>

namespace sim {

// The checkout's own device root, used when no --root is given.
std::filesystem::path defaultDeviceRoot();

// The packages this build made: libLumen's, then the products' own.
std::vector<std::filesystem::path> builtPackages();

// Holds a device root for one command: the device is made, and packages
// change, by one command at a time. Sets the device root.
class DeviceLock {
public:
    explicit DeviceLock(const std::filesystem::path& root);
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    int fd_ = -1;
};

// Sets the device root and makes it a device from the template when it does
// not carry the template's mark; what is there already stays as it is. The
// template's base packages the device's database lacks are registered.
void prepareDeviceRoot(const std::filesystem::path& root);

// Installs the packages into the device root set (the package manager's
// way, as one batch), unless they are the very files installed this way last
// time. Gives a one-line refusal, or "" when the device has them.
std::string installBuildPackagesIfNew(const std::vector<std::filesystem::path>& packages = builtPackages());

}  // namespace sim
