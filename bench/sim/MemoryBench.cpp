// What the running device keeps as apps come and go, through its channel as
// any client drives it, the tweak installed and on: ten apps opened in turn from the home screen and
// closed by the home button, more than the device keeps running, so that
// every open starts an app's process and ends the oldest. The device's
// resident memory (the driver and every process it runs) after 1,000 opens
// stays within 5 % of what it was after 10; the same apps run at both marks.
// And a device of 384 apps on its home-screen pages, unlocked and its screen
// drawn, keeps within 1.25x the memory of one of 48.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Ratios.h"
#include "RunningDevice.h"
#include "TestDevice.h"
#include "TweakedDevice.h"

namespace {

using nlohmann::json;
using testing_device::RunningDevice;
using testing_device::TestDevice;

const char* const kApps[] = {"Safari", "Messages", "Phone", "Settings", "Mail", "Calendar", "Photos", "Camera", "Notes", "Maps"};

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A process and everything it started, with the resident memory of each.
long residentOfTree(pid_t pid) {
    long total = residentKiB(pid);
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return total;
    while (dirent* task = readdir(dir)) {
        std::ifstream children(tasks + "/" + task->d_name + "/children");
        for (pid_t child; children >> child;) total += residentOfTree(child);
    }
    closedir(dir);
    return total;
}

bool openAndClose(RunningDevice& device, int i) {
    return device.request({{"request", "tap"}, {"label", kApps[i % std::size(kApps)]}}).value("ok", false) &&
           device.request({{"request", "button"}, {"button", "home"}}).value("ok", false);
}

void BM_ResidentMemoryOver1000AppOpens(benchmark::State& state) {
    TestDevice root;  // the tweak installed, and on
    root.writeSettings({{"kARDEnabled", testing_device::boolean(true)}});
    RunningDevice device(root.root().string());
    device.unlock();
    for (auto _ : state) {
        double afterTen = 0, afterAll = 0;
        for (int i = 1; i <= 1000; ++i) {
            if (!openAndClose(device, i)) return state.SkipWithError("the device refused an open or a close");
            if (i == 10) afterTen = double(residentOfTree(device.pid()));
        }
        afterAll = double(residentOfTree(device.pid()));
        state.counters["KiBAfter10"] = afterTen;
        state.counters["KiBAfter1000"] = afterAll;
    }
}
BENCHMARK(BM_ResidentMemoryOver1000AppOpens)->Iterations(1)->Unit(benchmark::kSecond);

// The resident memory of a running device with that many apps, unlocked and its screen drawn; 0 when it refused.
double residentWithApps(size_t apps) {
    auto root = tweakedDeviceWithApps(apps);
    RunningDevice device(root->root().string());
    device.unlock();
    bool drawn = device.request({{"request", "screenshot"}, {"file", (root->root() / "frame.png").string()}}).value("ok", false);
    return drawn ? double(residentOfTree(device.pid())) : 0;
}

void BM_ResidentMemoryWith384AppsBeside48(benchmark::State& state) {
    for (auto _ : state) {
        double with48 = residentWithApps(48), with384 = residentWithApps(384);
        if (!with48 || !with384) return state.SkipWithError("a device did not draw its screen");
        state.counters["KiBWith48"] = with48;
        state.counters["KiBWith384"] = with384;
    }
    state.SetLabel(kTweakedDevice);
}
BENCHMARK(BM_ResidentMemoryWith384AppsBeside48)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {}, {},
                        {{"BM_ResidentMemoryOver1000AppOpens", "KiBAfter1000", "KiBAfter10", 1.05,
                          "the device's resident memory, 1,000 app opens beside 10"},
                         {"BM_ResidentMemoryWith384AppsBeside48", "KiBWith384", "KiBWith48", 1.25,
                          "the device's resident memory, 384 apps beside 48"}});
}
