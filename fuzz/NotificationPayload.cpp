// A notification's payload as `notify` and `ardsim notify` read it: each input
// is read, and one the reader takes is delivered to a booted home screen
// (locked, so it becomes a row of the lock screen's list), with the tweak's
// colouring on, and laid out.
#include "Boot.h"
#include "FuzzDevice.h"
#include "Notify.h"
#include "UIKitPlatform.h"

namespace {

constexpr std::string_view kColouringOn =
    "<plist><dict><key>kARDEnabled</key><true/><key>kARDColorizeBanners</key><true/></dict></plist>";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    fuzzing::writeInput(fuzzing::kSettingsFile, reinterpret_cast<const uint8_t*>(kColouringOn.data()), kColouringOn.size());
    sim::bootProcess(*sim::presetProcess("SpringBoard"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        sim::readNotificationPayload(text);
        nlohmann::json request{{"request", "notify"},
                               {"bundleIdentifier", "com.apple.mobilemail"},
                               {"payload", nlohmann::json::parse(text)}};
        sim::deliverNotification(sim::notificationStep(request));
        ui::layoutWindows();
    } catch (const sim::PayloadRefused&) {
    }
    return 0;
}
