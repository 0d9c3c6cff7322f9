// What the studio costs a person using it, measured through its own HTTP
// requests to `ardsim serve` on a loopback port of its own, in a device root
// of its own with the build's package installed, as a user installs it and
// with the tweak on (the suite and the icon layout applied before any
// round): the page loaded (the page, its script, style and icon,
// the pane's root page and the changes waiting for Apply); a change to its
// new preview frame (the change kept to wait for Apply, the preview device
// started again with it and its frame drawn); a setting changed, applied and
// shown (the write, Apply confirmed and the running device resprung, its new
// frame); and a click on the picture to the frame after it (the tap, the new
// frame).
//
// Goals: page load within 100 ms; a change to its preview frame within
// 150 ms, median; a change applied to a new picture within 500 ms, median; a
// click to its new frame within 100 ms, median.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "Install.h"
#include "Ratios.h"
#include "TweakedDevice.h"

namespace {

namespace fs = std::filesystem;

// ardsim, built beside this program.
std::string ardsim() { return (fs::read_symlink("/proc/self/exe").parent_path() / "ardsim").string(); }

// `ardsim --root ROOT install` with the packages this build made.
bool installBuiltPackage(const fs::path& root) {
    std::string tool = ardsim(), rootArg = root.string(), lumen = sim::builtPackages()[0].string(),
                tweak = sim::builtPackages()[1].string();
    pid_t pid = fork();
    if (pid == 0) {
        execl(tool.c_str(), tool.c_str(), "--root", rootArg.c_str(), "install", lumen.c_str(), tweak.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `ardsim serve --port 0` on the bench's device root, ended with the program.
class Server {
public:
    explicit Server(const fs::path& root) {
        if (!installBuiltPackage(root)) return;
        int out[2];
        if (pipe(out) != 0) return;
        std::string tool = ardsim(), rootArg = root.string();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(tool.c_str(), tool.c_str(), "--root", rootArg.c_str(), "serve", "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) line += c;
        close(out[0]);
        size_t at = line.find("127.0.0.1:");
        if (at != std::string::npos) port_ = std::stoi(line.substr(at + 10));
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

const BenchDeviceRoot& root() {
    static BenchDeviceRoot made("ardent-studio");
    return made;
}

Server& server() {
    static Server running(root().path());
    return running;
}

std::unique_ptr<httplib::Client> client() {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server().port());
    c->set_read_timeout(30, 0);
    c->set_default_headers({{"Origin", "http://127.0.0.1:" + std::to_string(server().port())}});
    return c;
}

bool ok(const httplib::Result& r) { return r && r->status == 200 && !r->body.empty(); }

bool loadPage(httplib::Client& c) {
    return ok(c.Get("/")) && ok(c.Get("/studio.js")) && ok(c.Get("/studio.css")) && ok(c.Get("/favicon.svg")) &&
           ok(c.Get("/api/page")) && ok(c.Get("/api/pending"));
}

// The suite and the icon layout on, as the user has them before looking at
// columns: set once, for every benchmark of the run.
bool tweakOn() {
    static bool on = [] {
        if (server().port() == 0) return false;
        auto c = client();
        return ok(c->Post("/api/set", R"({"path":[],"key":"kARDEnabled","value":true})", "application/json")) &&
               ok(c->Post("/api/set", R"({"path":["Home Screen","Layout"],"key":"kARDIconLayout","value":true})",
                          "application/json")) &&
               ok(c->Post("/api/press", R"({"path":["Home Screen","Layout"],"press":"Apply","choose":"Yes"})",
                          "application/json"));
    }();
    return on;
}

std::string columnsChange(int round) {
    return R"({"path":["Home Screen","Layout"],"key":"kARDIconColumns","value":)" + std::string(round % 2 ? "5" : "6") + "}";
}

template <class Step>
void timed(benchmark::State& state, Step step) {
    if (!tweakOn())
        return state.SkipWithError("ardsim serve did not start, the build's package did not install, or the tweak did not switch on");
    auto c = client();
    if (!step(*c, 0)) return state.SkipWithError("the studio did not answer");
    int round = 1;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool answered = step(*c, round++);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!answered) return state.SkipWithError("the studio did not answer");
        state.SetIterationTime(took.count());
    }
    state.SetLabel(kTweakedDevice);
}

void BM_StudioPageLoad(benchmark::State& state) {
    timed(state, [](httplib::Client& c, int) { return loadPage(c); });
}

// Columns between five and six, waiting for Apply, so that every round
// starts the preview again with a new picture.
void BM_StudioChangeToPreviewFrame(benchmark::State& state) {
    timed(state, [](httplib::Client& c, int round) {
        return ok(c.Post("/api/set", columnsChange(round), "application/json")) &&
               ok(c.Get("/api/screen?look=preview&surface=home"));
    });
    client()->Post("/api/discard", "{}", "application/json");
}

// Columns between five and six, so that every round changes the picture.
void BM_StudioChangeAppliedToPicture(benchmark::State& state) {
    timed(state, [](httplib::Client& c, int round) {
        return ok(c.Post("/api/set", columnsChange(round), "application/json")) &&
               ok(c.Post("/api/press", R"({"path":["Home Screen","Layout"],"press":"Apply","choose":"Yes"})",
                         "application/json")) &&
               ok(c.Get("/api/screen"));
    });
}

// A tap in the middle of the lock screen, and the frame after it.
void BM_StudioClickToFrame(benchmark::State& state) {
    timed(state, [](httplib::Client& c, int) {
        return ok(c.Post("/api/touch", R"({"kind":"tap","x":195,"y":500,"duration":0.05})", "application/json")) &&
               ok(c.Get("/api/screen"));
    });
}

BENCHMARK(BM_StudioPageLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StudioChangeToPreviewFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_StudioChangeAppliedToPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StudioClickToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runWithGoals(argc, argv, {},
                        {{"BM_StudioPageLoad", 0.100, "studio page load, wall time"},
                         {"BM_StudioChangeToPreviewFrame", 0.150, "studio change to its new preview frame, median"},
                         {"BM_StudioChangeAppliedToPicture", 0.500, "studio change applied to a new picture, median"},
                         {"BM_StudioClickToFrame", 0.100, "studio click on the picture to its new frame, median"}});
}
