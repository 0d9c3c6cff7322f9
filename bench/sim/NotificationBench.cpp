// A notification, from the request that brings it to the frame that shows
// it, through the running device's channel as any client drives it (`ardsim
// run`, one JSON line each way): the tweak installed and colouring banners,
// the home screen unlocked, a `notify` answered and the screen with its
// banner written as a PNG. The list the notifications join grows by one with
// each. Goal: a median of 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Ratios.h"
#include "RunningDevice.h"
#include "TestDevice.h"

namespace {

using nlohmann::json;
using testing_device::RunningDevice;
using testing_device::TestDevice;

bool took(RunningDevice& device, const json& request) { return device.request(request).value("ok", false); }

// The build's package installed, the tweak on and colouring banners.
struct ColouringDevice {
    TestDevice root;
    ColouringDevice() {
        root.writeSettings({{"kARDEnabled", testing_device::boolean(true)}, {"kARDColorizeBanners", testing_device::boolean(true)}});
    }
};

void BM_NotificationToBannerFrame(benchmark::State& state) {
    static ColouringDevice colouring;
    static RunningDevice device(colouring.root.root().string());
    static std::string frame = (colouring.root.root() / "frame.png").string();
    static bool unlocked = (device.unlock(), true);
    static int sent = 0;
    for (auto _ : state) {
        json notify{{"request", "notify"},
                    {"bundleIdentifier", "com.apple.mobilemail"},
                    {"payload", {{"aps", {{"alert", {{"title", "Lena Ortiz"}, {"body", "Lunch on Friday? #" + std::to_string(++sent)}}}}}}}};
        auto start = std::chrono::steady_clock::now();
        bool shown = device.request(notify).value("shown", "") == "banner" && took(device, {{"request", "screenshot"}, {"file", frame}});
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!unlocked || !shown) return state.SkipWithError("the banner did not show");
        state.SetIterationTime(spent.count());
    }
}
BENCHMARK(BM_NotificationToBannerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {}, {{"BM_NotificationToBannerFrame", 0.050, "a notification to its banner frame"}});
}
