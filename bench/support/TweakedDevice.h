// A device root as a user has it: made from the template, the build's package
// installed and the tweak's master switch on, removed when the object goes.
// A benchmark timed on one labels its figures with kTweakedDevice, so that
// the output says what was measured.
//
//   static TweakedDevice device;
//   state.SetLabel(kTweakedDevice);
#pragma once

#include "TestDevice.h"

inline constexpr const char* kTweakedDevice = "tweak installed, master switch on";

struct TweakedDevice : testing_device::TestDevice {
    TweakedDevice() { writeSettings({{"kARDEnabled", testing_device::boolean(true)}}); }
};
