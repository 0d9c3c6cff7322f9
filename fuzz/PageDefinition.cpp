// A page definition as the pane loads it: each input is a bundle's page,
// turned into rows by a list controller.
#include "Boot.h"
#include "Foundation.h"
#include "FuzzDevice.h"

namespace {
constexpr const char* kBundle = "/var/jb/Library/PreferenceBundles/Fuzzed.bundle";
rt::id page;  // one page loads every input, as a pane's page is loaded again and again
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    sim::bootProcess(*sim::presetProcess("Preferences"));
    page = rt::send<rt::id>(rt::lookUpClass("PSListController"), rt::selector("new"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput(std::string(kBundle) + "/Page.plist", data, size);
    rt::AutoreleasePool pool;
    rt::id bundle = rt::send<rt::id>(rt::lookUpClass("NSBundle"), rt::selector("bundleWithPath:"), ns::str(kBundle));
    rt::send<rt::id>(page, rt::selector("loadSpecifiersFromPlistName:target:bundle:"), ns::str("Page"), page, bundle);
    return 0;
}
