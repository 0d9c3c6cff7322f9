// A device root as a user has it: made from the template, the build's package
// installed and the tweak's master switch on, removed when the object goes.
// A benchmark timed on one labels its figures with kTweakedDevice, so that
// the output says what was measured.
//
//   static TweakedDevice device;
//   state.SetLabel(kTweakedDevice);
#pragma once

#include <memory>

#include "Device.h"
#include "GeneratedApps.h"
#include "Registration.h"
#include "TestDevice.h"

inline constexpr const char* kTweakedDevice = "tweak installed, master switch on";

struct TweakedDevice : testing_device::TestDevice {
    TweakedDevice() { writeSettings({{"kARDEnabled", testing_device::boolean(true)}}); }
};

// One with that many apps on its pages (none: the template's own).
inline std::unique_ptr<TweakedDevice> tweakedDeviceWithApps(size_t apps) {
    auto root = std::make_unique<TweakedDevice>();
    if (apps) {
        device::setRoot(root->root());
        ns::registerFoundation();
        rt::AutoreleasePool pool;
        bench_apps::writeHomeScreen(bench_apps::installApps(root->root(), apps), apps);
    }
    return root;
}
