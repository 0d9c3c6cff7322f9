// Another package's preference-loader entry as the Settings app reads it:
// each input is the entry when the root list reloads its rows.
#include "Boot.h"
#include "Foundation.h"
#include "FuzzDevice.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    sim::bootProcess(*sim::presetProcess("Preferences"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput("/var/jb/Library/PreferenceLoader/Preferences/Fuzzed.plist", data, size);
    rt::AutoreleasePool pool;
    for (rt::id root : rt::liveInstances(rt::lookUpClass("PSUIPrefsListController"))) {
        rt::send(root, rt::selector("reloadSpecifiers"));
        rt::send<rt::id>(root, rt::selector("specifiers"));
    }
    return 0;
}
