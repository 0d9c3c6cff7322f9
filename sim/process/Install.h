// Making a device root and installing the products into it in the rootless
// layout: the tweak library and its filter among the substrate libraries,
// the settings pane among the preference bundles, the support files in their
// folder. The build's products are copied in whenever they changed.
#pragma once

#include <filesystem>

namespace sim {

// The checkout's own device root, used when no --root is given.
std::filesystem::path defaultDeviceRoot();

// Makes root from the template when it is missing or empty, then brings the
// installed products up to date with the build.
void prepareDeviceRoot(const std::filesystem::path& root);

}  // namespace sim
