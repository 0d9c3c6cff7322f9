// The power-menu table as the tweak reads it on the home screen: each input
// is the table when the power-down screen opens and its knob is tapped.
#include "Boot.h"
#include "FuzzDevice.h"
#include "Foundation.h"
#include "RunLoop.h"
#include "system/SystemSurfaces.h"
#include "UIKitPlatform.h"

namespace {

constexpr const char* kModeTable = "/var/jb/Library/Tweak Support/Tarnwick/Ardent 4/ZuzedOde.plist";
constexpr std::string_view kPowerMenuOn =
    "<plist><dict><key>kARDEnabled</key><true/><key>kARDZuzedOde</key><true/></dict></plist>";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    fuzzing::writeInput(fuzzing::kSettingsFile, reinterpret_cast<const uint8_t*>(kPowerMenuOn.data()), kPowerMenuOn.size());
    sim::bootProcess(*sim::presetProcess("SpringBoard"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeInput(kModeTable, data, size);
    rt::AutoreleasePool pool;
    systemsurfaces::presentPowerDown();
    for (int tap = 0; tap < 3; ++tap) {
        ui::simulateTap(rt::send<rt::id>(systemsurfaces::powerDownSlider(), rt::selector("_knobView")));
        ns::advanceClock(1);
    }
    systemsurfaces::dismissPowerDown();
    return 0;
}
