// What a user of the switcher waits for, through the running device's
// channel (`ardsim run` with the tweak installed and on): a tap on a card to
// the frame of the app it brings back, encoded as a PNG. Three apps run; each
// repetition opens the switcher (not timed) and taps the card left of the
// most recent, which brings back an app running in the background.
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
    static BenchDeviceRoot root("ardent-switcher");
    static bool prepared = [] {
        sim::prepareDeviceRoot(root.path());
        return testing_device::runArdsim(root.path().string(),
                                         {"defaults", "write", "com.quillworks.ardent4.prefs", "kARDEnabled", "-bool", "YES"})
                   .status == 0;
    }();
    if (!prepared) std::abort();
    return root;
}

bool openThreeApps(RunningDevice& device) {
    device.unlock();
    for (const char* app : {"Messages", "Settings", "Safari"})
        if (!took(device, {{"request", "button"}, {"button", "home"}}) || !took(device, {{"request", "tap"}, {"label", app}}))
            return false;
    return true;
}

void BM_CardTapToAppFrame(benchmark::State& state) {
    static RunningDevice device(tweakedRoot().path().string());
    static std::string frame = (tweakedRoot().path() / "frame.png").string();
    static bool running = openThreeApps(device);
    if (!running) return state.SkipWithError("the apps did not open");
    json holdHome{{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}, {"duration", 1.2}};
    for (auto _ : state) {
        if (!took(device, holdHome) || !took(device, {{"request", "advance"}, {"seconds", 1}}))
            return state.SkipWithError("the switcher did not open");
        auto start = std::chrono::steady_clock::now();
        json tap = device.request({{"request", "tap"}, {"x", 28}, {"y", 400}});
        bool done = tap.value("ok", false) && tap.contains("events") && took(device, {{"request", "screenshot"}, {"file", frame}});
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!done) return state.SkipWithError("the card tap brought nothing back");
        state.SetIterationTime(spent.count());
    }
}
BENCHMARK(BM_CardTapToAppFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {}, {{"BM_CardTapToAppFrame", 0.050, "a card tap to the frame of the app it brings back"}});
}
