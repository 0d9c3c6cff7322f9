// What a user of Control Center waits for, through the running device's
// channel (`ardsim run` with the tweak installed and on, every Control Center
// setting of it on): a swipe down from the top-right edge to the first frame
// of Control Center, encoded as a PNG, over the home screen and over Settings
// (where the app's frame is drawn beneath it). Each repetition closes Control
// Center first (not timed) with a tap beside its modules.
// Goal: a median of 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchDeviceRoot.h"
#include "Command.h"
#include "Install.h"
#include "Ratios.h"
#include "RunningDevice.h"

namespace {

using nlohmann::json;
using testing_device::RunningDevice;

bool took(RunningDevice& device, const json& request) { return device.request(request).value("ok", false); }

BenchDeviceRoot& tweakedRoot() {
    static BenchDeviceRoot root("ardent-controlcenter");
    static bool prepared = [] {
        sim::prepareDeviceRoot(root.path());
        for (const char* key : {"kARDEnabled", "kARDHideStatusBarCC", "kARDProperBackgroundCC", "kARDRoundedModulesCC",
                                "kARDShowPercentageCC"})
            if (testing_device::runArdsim(root.path().string(), {"defaults", "write", "com.quillworks.ardent4.prefs", key, "-bool", "YES"})
                    .status != 0)
                return false;
        return true;
    }();
    if (!prepared) std::abort();
    return root;
}

void swipeToFirstFrame(benchmark::State& state, RunningDevice& device) {
    std::string frame = (tweakedRoot().path() / "frame.png").string();
    json opening{{"request", "swipe"}, {"x1", 340}, {"y1", 8}, {"x2", 340}, {"y2", 400}};
    for (auto _ : state) {
        if (!took(device, {{"request", "tap"}, {"x", 200}, {"y", 700}})) return state.SkipWithError("the tap beside was refused");
        auto start = std::chrono::steady_clock::now();
        bool done = took(device, opening) && took(device, {{"request", "screenshot"}, {"file", frame}});
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!done || !device.state().value("controlCenter", false)) return state.SkipWithError("Control Center did not open");
        state.SetIterationTime(spent.count());
    }
}
void BM_SwipeToFirstControlCenterFrame(benchmark::State& state) {
    static RunningDevice device(tweakedRoot().path().string());
    static bool unlocked = (device.unlock(), true);
    (void)unlocked;
    swipeToFirstFrame(state, device);
}
BENCHMARK(BM_SwipeToFirstControlCenterFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

void BM_SwipeToFirstControlCenterFrameOverAnApp(benchmark::State& state) {
    static RunningDevice device(tweakedRoot().path().string());
    static bool inSettings = (device.unlock(), took(device, {{"request", "tap"}, {"label", "Settings"}}));
    if (!inSettings) return state.SkipWithError("Settings did not open");
    swipeToFirstFrame(state, device);
}
BENCHMARK(BM_SwipeToFirstControlCenterFrameOverAnApp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {}, {{"BM_SwipeToFirstControlCenterFrame", 0.050, "a swipe from the top-right edge to Control Center's first frame"},
                                          {"BM_SwipeToFirstControlCenterFrameOverAnApp", 0.050, "the same over an app"}});
}
