// What `ardsim render home` costs as a user runs it: the whole command, from
// process start to the PNG file written, in a device root of its own with the
// build's package installed and the tweak on (a first run is not timed).
// Goal: 400 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "Ratios.h"
#include "TweakedDevice.h"

namespace {

// The whole command; its time when it wrote the picture.
std::optional<double> renderHome(const TweakedDevice& root) {
    std::string out = (root.root() / "home.png").string();
    std::filesystem::remove(out);
    std::optional<double> took = secondsToRun({ardsimBesideThis(), "--root", root.root().string(), "render", "home", "--out", out});
    if (!std::filesystem::exists(out)) return std::nullopt;
    return took;
}

void BM_ArdsimRenderHome(benchmark::State& state) {
    static TweakedDevice root;
    if (!renderHome(root)) return state.SkipWithError("ardsim render home failed");
    for (auto _ : state) {
        std::optional<double> took = renderHome(root);
        if (!took) return state.SkipWithError("ardsim render home failed");
        state.SetIterationTime(*took);
    }
    state.SetLabel(kTweakedDevice);
}
BENCHMARK(BM_ArdsimRenderHome)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {}, {{"BM_ArdsimRenderHome", 0.400, "ardsim render home, wall time"}});
}
