// A package archive as `ardsim install` takes it: read and checked, and when
// it passes, installed into the device and removed again, so every entry the
// checks let through meets the real installer.
#include "FuzzDevice.h"
#include "Package.h"
#include "PackageManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sim::PackageRead read = sim::readPackage(bytes);
    // The build's own packages stay installed: the fuzzed one may not replace them.
    if (!read.package || read.package->name() == "com.quillworks.ardent4" || read.package->name() == "liblumen") return 0;
    try {
        sim::installPackages({{"fuzzed.deb", std::string(bytes)}}, {.forceDepends = true});
        sim::removePackage(read.package->name(), {.forceDepends = true, .purge = true});
    } catch (const sim::PackageRefused&) {
    }
    return 0;
}
