// What a user of the running device waits for, through its channel as any
// client drives it (`ardsim run`, one JSON line each way), on a device with
// the build's package installed and the tweak on:
//   - a tap on the home screen to its new frame encoded: a tap on the
//     Utilities folder (it opens) or beside it (it closes), then the screen
//     written as a PNG. Goal: a median of 5 ms.
//   - a respring to the first frame of the new home screen, with 96 apps on
//     the home-screen pages: the old process ended, a new one booted with the
//     tweak, its frame written. Goal: 400 ms.
//   - a description of the home screen: what a user can reach of it, each
//     element with its label, value, traits and frame. Goal: a median of 2 ms.
//   - a session of 100 requests kept by run --record, played again by
//     `ardsim replay` on a fresh device: the device started, every request
//     answered and held to the recording, its frames too. Goal: 3 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Command.h"
#include "Ratios.h"
#include "RunningDevice.h"
#include "TweakedDevice.h"

namespace {

using nlohmann::json;
using testing_device::RunningDevice;

bool took(RunningDevice& device, const json& request) { return device.request(request).value("ok", false); }

template <class Step>
void timeEach(benchmark::State& state, Step step) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool done = step();
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!done) return state.SkipWithError("the device refused a step");
        state.SetIterationTime(spent.count());
    }
    state.SetLabel(kTweakedDevice);
}

// Each repetition is one tap, on a device kept for them all, so that the median is of single taps.
void BM_TapToFrameEncoded(benchmark::State& state) {
    static auto root = tweakedDeviceWithApps(0);
    static RunningDevice device(root->root().string());
    static std::string frame = (root->root() / "frame.png").string();
    static bool open = false, onSecondPage = false;
    if (!onSecondPage) {
        device.unlock();
        onSecondPage = took(device, {{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}});
        if (!onSecondPage) return state.SkipWithError("the page swipe was refused");
    }
    timeEach(state, [&] {
        json tap = open ? json{{"request", "tap"}, {"x", 20}, {"y", 60}} : json{{"request", "tap"}, {"label", "Utilities"}};
        open = !open;
        return took(device, tap) && took(device, {{"request", "screenshot"}, {"file", frame}});
    });
}
BENCHMARK(BM_TapToFrameEncoded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true);

void BM_RespringToFirstFrameWith96Apps(benchmark::State& state) {
    static auto root = tweakedDeviceWithApps(96);
    static RunningDevice device(root->root().string());
    static std::string frame = (root->root() / "frame.png").string();
    timeEach(state, [&] {
        json respring = device.request({{"request", "power"}, {"action", "respring"}});
        return respring.value("ok", false) && respring.contains("events") &&
               took(device, {{"request", "screenshot"}, {"file", frame}});
    });
}
void BM_DescribeHomeScreen(benchmark::State& state) {
    static auto root = tweakedDeviceWithApps(0);
    static RunningDevice device(root->root().string());
    static bool unlocked = false;
    if (!unlocked) {
        device.unlock();
        unlocked = true;
    }
    timeEach(state, [&] {
        json answer = device.request({{"request", "describe"}});
        return answer.value("ok", false) && answer["elements"].size() > 20;
    });
}
BENCHMARK(BM_DescribeHomeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(51)->ReportAggregatesOnly(true);

// Taps, swipes, buttons, descriptions and screenshots, as a user's session has them.
std::vector<json> hundredRequests() {
    std::vector<json> requests{{{"request", "swipe"}, {"x1", 190}, {"y1", 840}, {"x2", 190}, {"y2", 500}}};
    const std::vector<json> round = {
        {{"request", "tap"}, {"label", "Mail"}},
        {{"request", "screenshot"}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "describe"}},
        {{"request", "swipe"}, {"x1", 300}, {"y1", 400}, {"x2", 100}, {"y2", 400}},
        {{"request", "tap"}, {"label", "Utilities"}},
        {{"request", "screenshot"}},
        {{"request", "tap"}, {"x", 20}, {"y", 60}},
        {{"request", "button"}, {"button", "home"}},
        {{"request", "state"}},
        {{"request", "advance"}, {"seconds", 1}},
    };
    while (requests.size() < 100) requests.push_back(round[(requests.size() - 1) % round.size()]);
    return requests;
}

void BM_Replay100Requests(benchmark::State& state) {
    static auto recorded = tweakedDeviceWithApps(0);
    static std::string session = (recorded->root() / "session.jsonl").string();
    static bool kept = false;
    if (!kept) {
        RunningDevice device(recorded->root().string(), {"--record", session});
        for (const json& request : hundredRequests())
            if (!took(device, request)) return state.SkipWithError("the recording device refused a request");
        kept = true;
    }
    timeEach(state, [&] {
        auto fresh = tweakedDeviceWithApps(0);
        return testing_device::runArdsim(fresh->root().string(), {"replay", session}).status == 0;
    });
}
BENCHMARK(BM_Replay100Requests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_RespringToFirstFrameWith96Apps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {},
                        {{"BM_TapToFrameEncoded", 0.005, "a tap on the home screen to its frame encoded"},
                         {"BM_RespringToFirstFrameWith96Apps", 0.400, "a respring to the first frame, 96 apps"},
                         {"BM_DescribeHomeScreen", 0.002, "a description of the home screen"},
                         {"BM_Replay100Requests", 3.0, "a session of 100 requests replayed"}});
}
