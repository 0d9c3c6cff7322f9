// What `ardsim render home` costs as a user runs it: the whole command, from
// process start to the PNG file written, in a device root of its own (made
// from the template by a first run that is not timed). Goal: 400 ms.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchDeviceRoot.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

// ardsim, built beside this program.
std::string ardsim() { return (fs::read_symlink("/proc/self/exe").parent_path() / "ardsim").string(); }

bool renderHome(const BenchDeviceRoot& root) {
    std::string tool = ardsim(), rootArg = root.path().string(), out = (root.path() / "home.png").string();
    pid_t child = fork();
    if (child == 0) {
        execl(tool.c_str(), tool.c_str(), "--root", rootArg.c_str(), "render", "home", "--out", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           fs::file_size(out) > 0;
}

void BM_ArdsimRenderHome(benchmark::State& state) {
    static BenchDeviceRoot root("ardent-render");
    if (!renderHome(root)) return state.SkipWithError("ardsim render home failed");
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool rendered = renderHome(root);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!rendered) return state.SkipWithError("ardsim render home failed");
        state.SetIterationTime(took.count());
    }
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
