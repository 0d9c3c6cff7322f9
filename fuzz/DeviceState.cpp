// The device state as a device command reads it and shows it: each input is
// the stored state file, read afresh and shown as `ardsim device` shows it.
#include <cstdlib>

#include "DeviceCommand.h"
#include "FuzzDevice.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput("/.ardsim/device.json", data, size);
    device::State state = device::storedState();
    std::string shown = sim::describeDevice(state);
    if (shown.find('\0') != std::string::npos) std::abort();
    return 0;
}
