// Handing a request to a child process and carrying it out there.
#include "Request.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "Console.h"
#include "Device.h"
#include "Driver.h"
#include "Lifetime.h"
#include "LoadReport.h"
#include "PaneProcess.h"
#include "Serve.h"
#include "Surfaces.h"

namespace sim {

using nlohmann::json;

// The overrides are written only when set, so an absent key means that none was given.
// requestFromJson reads the same keys: a field added here must be added there too.
json toJson(const Request& r) {
    json j{{"command", r.command}, {"root", r.root}, {"json", r.json}, {"inject", r.inject}, {"deviceBoots", r.deviceBoots},
           {"expressions", r.expressions}, {"surface", r.surface}, {"out", r.out},
           {"process", {{"name", r.process.name}, {"path", r.process.path}, {"arguments", r.process.arguments},
                        {"hasProcessInfo", r.process.hasProcessInfo}}}};
    if (r.device.time) j["time"] = *r.device.time;
    if (r.device.locale) j["locale"] = *r.device.locale;
    if (r.device.profile) j["profile"] = *r.device.profile;
    return j;
}

// Each key but time, locale and profile is required: at() throws when one is missing, and the
// conversion throws when a value has the wrong type.
Request requestFromJson(const json& j) {
    Request r;
    r.command = j.at("command");
    r.root = j.at("root");
    r.json = j.at("json");
    r.inject = j.at("inject");
    r.deviceBoots = j.at("deviceBoots");
    r.expressions = j.at("expressions").get<std::vector<std::string>>();
    r.surface = j.at("surface");
    r.out = j.at("out");
    const json& p = j.at("process");
    r.process = {p.at("name"), p.at("path"), p.at("arguments").get<std::vector<std::string>>(), p.at("hasProcessInfo")};
    if (j.contains("time")) r.device.time = j["time"].get<double>();
    if (j.contains("locale")) r.device.locale = j["locale"].get<std::string>();
    if (j.contains("profile")) r.device.profile = j["profile"].get<std::string>();
    return r;
}

namespace {

// The program the device's processes run: the lean one built beside this
// one, which maps only the libraries a process needs (no package archives,
// no web server), else this program itself.
const std::string& simulatedProcessProgram() {
    static const std::string program = [] {
        std::error_code ec;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path lean = self.parent_path() / "ardsim-process";
        return !ec && access(lean.c_str(), X_OK) == 0 ? lean.string() : std::string("/proc/self/exe");
    }();
    return program;
}

}  // namespace

void execAsSimulatedProcess(const Request& request, const std::string& encoded, pid_t parent) {
    setenv(kRequestVariable, encoded.c_str(), 1);
    nameParent(parent);
    // The device's argument list, or just the name when the process is given none.
    std::vector<std::string> words = request.process.arguments;
    if (words.empty()) words.push_back(request.process.name);
    // argv points into the strings of words, so words must not change from here to the execv. The
    // first entry is the device's word, not the program's path: no arguments and the name Mail
    // give Mail and the closing null.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(simulatedProcessProgram().c_str(), argv.data());
}

int runInProcess(const Request& request) {
    std::string encoded = toJson(request).dump();
    // Writes out what is buffered, so that it comes before the child's output and is not copied
    // into the child.
    std::fflush(nullptr);
    // Taken before the fork: in the child getpid gives the child's own number, and getppid another
    // process's once the parent has ended.
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        std::perror("ardsim: fork");
        return 1;
    }
    if (child == 0) {
        execAsSimulatedProcess(request, encoded, parent);
        std::perror("ardsim: exec");
        // _exit leaves out the exit handlers and stream buffers copied from the parent; 127 is the
        // shell's usual status for a command that could not be run.
        _exit(127);
    }
    int status = 0;
    // A signal that arrives during the wait can break it off with EINTR before the child has
    // ended, so the wait is taken up again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "ardsim: process %s ended by signal %d (%s)\n", request.process.name.c_str(),
                     WTERMSIG(status), strsignal(WTERMSIG(status)));
        return 1;
    }
    return WEXITSTATUS(status);
}

// The root is set before the state is fetched, so the overrides are laid over what is there for
// that root; one not given leaves its value alone.
void useDevice(const std::string& root, const DeviceOverrides& overrides) {
    device::setRoot(root);
    device::State& state = device::state();
    if (overrides.locale) state.locale = *overrides.locale;
    if (overrides.profile) state.profile = *overrides.profile;
    if (overrides.time) device::setNow(*overrides.time);
}

std::optional<int> carryOutRequestInEnvironment() {
    const char* encoded = std::getenv(kRequestVariable);
    if (!encoded) return std::nullopt;
    json decoded = json::parse(encoded, nullptr, false);
    // Removed once decoded, so that programs started from here do not inherit it and a second call
    // finds no request. encoded must not be read after this.
    unsetenv(kRequestVariable);
    if (decoded.is_discarded()) return 2;
    return carryOut(requestFromJson(decoded));
}

int carryOut(const Request& request) {
    // Device first, then boot: the process boots with the root and overrides in place, and each
    // command below works on the booted process.
    useDevice(request.root, request.device);
    bootProcess(request.process, {.inject = request.inject, .deviceBoots = request.deviceBoots});
    if (request.command == "boot") {
        json report = loadReport();
        std::cout << (request.json ? loadReportJson(report, 2) + "\n" : loadReportText(report));
        return 0;
    }
    if (request.command == "serve") {
        bool injected = false;
        for (const InjectionRecord& r : injectionRecords()) injected = injected || r.loaded;
        std::string hello = json{{"ok", true}, {"process", request.process.name}, {"injected", injected}}.dump() + "\n";
        // The greeting goes out before any request is served, so the reader at the other end gets
        // it as the first line.
        if (write(kServeAnswersFd, hello.data(), hello.size()) != ssize_t(hello.size())) return 1;
        return serveRequests(kServeRequestsFd, kServeAnswersFd);
    }
    if (request.command == "render") {
        const Surface* surface = surfaceNamed(request.surface);
        bool drawn = surface && drawSurface(*surface, request.out);
        if (!drawn) std::fprintf(stderr, "ardsim: cannot draw %s to %s\n", request.surface.c_str(), request.out.c_str());
        return drawn ? 0 : 1;
    }
    if (request.command == "pane") return studio::answerPaneQuestions(0, 1);
    RunOptions here;
    here.base = request;
    // The console's channel is this process itself, so a touch typed there acts on the same
    // process whose objects the expressions reach.
    console::Options options{request.json, {channelInThisProcess(here), screenFrameOf}};
    if (request.command == "eval") return console::evaluateAll(request.expressions, options, std::cout, std::cerr);
    if (request.command == "console") return console::runConsole(std::cin, std::cout, std::cerr, isatty(0), options);
    std::fprintf(stderr, "ardsim: unknown request %s\n", request.command.c_str());
    return 2;
}

}  // namespace sim
