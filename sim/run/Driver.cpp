// The running device (see Driver.h). Each request a client sends is checked
// here, turned into steps for the serving processes (a tap is a touch-down,
// the clock moved on, a touch-up) and answered once they are done; what the
// processes asked of the device on the way (an app to open, a respring) is
// carried out before the answer and reported in it.
#include "Driver.h"

#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

#include "Channel.h"
#include "Describe.h"
#include "Device.h"
#include "DeviceCommand.h"
#include "Geometry.h"
#include "InputReport.h"
#include "JsonLine.h"
#include "Notify.h"
#include "OutputFolder.h"
#include "PropertyList.h"
#include "Registration.h"
#include "RunLoop.h"
#include "Render.h"
#include "Recording.h"
#include "Serve.h"
#include "Session.h"
#include "Values.h"

namespace sim {

using nlohmann::json;
using rt::id;
namespace fs = std::filesystem;

namespace {

constexpr int kAnswerTimeoutMs = 30000;
constexpr double kBottomEdge = 34;      // points of the home indicator's strip
constexpr double kSideHoldSeconds = 2;  // held this long, the side button brings up the power-down screen
constexpr double kSwitcherHoldSeconds = 1;
constexpr int kSwipeSteps = 12;
// Past this many apps running, the device ends the one longest out of sight, as it does when memory runs short.
constexpr size_t kMostRunningApps = 8;
// Where an app's last frame is kept for its card in the switcher, and its
// pixels a point: a card is smaller than the screen and needs no more.
constexpr const char* kSnapshotsFolder = "/var/mobile/Library/SplashBoard/Snapshots/";
constexpr double kSnapshotScale = 2;

// Thrown from any depth of a request to give it up; Driver::answer() sends the message to the
// client as the error, and the device keeps running.
struct Refused {
    std::string message;
};

// ---- serving processes -------------------------------------------------------------------

struct Child {
    ProcessSpec spec;
    // Below zero while no process runs. endChild() and readAnswer() set it back, and
    // recoverFromEnded() goes by it to see what was lost.
    pid_t pid = -1;
    // This side's ends of the two pipes: requests are written to the first, answers read from the
    // second.
    int to = -1, from = -1;
    LineBuffer buffer;
    bool injected = false;
    bool local = false;            // this very process (a console's): its requests are handled here
    std::string bundleIdentifier;  // of an app
};

// Processes told to end and not yet reaped. A process with a large heap
// takes tens of milliseconds to be torn down; its successor starts meanwhile.
std::vector<pid_t>& endingProcesses() {
    static std::vector<pid_t> ending;
    return ending;
}

// The ended processes reaped: those already gone, or every one when waiting.
void reapEnded(bool wait) {
    std::erase_if(endingProcesses(), [wait](pid_t pid) {
        pid_t reaped;
        while ((reaped = waitpid(pid, nullptr, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
        }
        // With WNOHANG, waitpid gives 0 for a process still being torn down, which keeps it in the
        // list for a later call. A reaped one, or one that cannot be waited for, leaves the list.
        return reaped != 0;
    });
}

void endChild(Child& c) {
    // Makes a second call harmless. It also keeps -1 away from kill(), where it would mean every
    // process this user may signal, and keeps a console from ending itself.
    if (c.pid <= 0 || c.local) return;
    kill(c.pid, SIGKILL);  // first, so that it runs nothing more of its own, not even its exit
    close(c.to);
    close(c.from);
    // The wait is left to reapEnded(), so a successor can be started at once.
    endingProcesses().push_back(c.pid);
    c.pid = -1;
}

// Thrown when a process gave no usable answer. The status is its exit code, 128 plus the signal
// that ended it, or -1 when its answer was not a JSON object.
struct ChildEnded {
    std::string process;
    int status;
};

std::string readAnswer(Child& c) {
    for (;;) {
        // The buffer comes first: an earlier read may already have brought this line, and poll()
        // would then wait for bytes that do not come.
        if (auto line = takeLine(c.buffer)) return *line;
        pollfd p{c.from, POLLIN, 0};
        int ready = poll(&p, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        char chunk[65536];
        // A wait that ran out or failed counts as zero bytes, the same as the end of the channel,
        // so a hanging process and a dead one take the same way out below.
        ssize_t n = ready > 0 ? read(c.from, chunk, sizeof chunk) : 0;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int status = 0;
            // A process that hangs has to be killed before waitpid(), which would otherwise block
            // for good. One that has already exited keeps its own status.
            kill(c.pid, SIGKILL);
            while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
            close(c.to);
            close(c.from);
            c.pid = -1;
            // For example, exit(3) is reported as 3, and a process killed here after the timeout
            // as 128 + 9 = 137.
            throw ChildEnded{c.spec.name, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
        }
        c.buffer.text.append(chunk, size_t(n));
    }
}

// One line out, then one line back. No second request goes to a process before the first is
// answered, so answers need no numbers to be matched. dump() escapes newlines inside strings,
// which keeps the request on one line.
json ask(Child& c, json request) {
    if (c.local) return handleServeRequest(request);
    writeAll(c.to, request.dump() + "\n");
    // Parsed without exceptions: broken text gives a discarded value, which is no object and is
    // handled on the next line.
    json answer = json::parse(readAnswer(c), nullptr, false);
    if (!answer.is_object()) throw ChildEnded{c.spec.name, -1};
    return answer;
}

// Starts a serving process: its requests on descriptor 3, its answers on 4,
// its own output on standard error so that it never mixes into the channel.
Child startChild(Request request) {
    request.command = "serve";
    std::string encoded = toJson(request).dump();
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) < 0 || pipe2(fromChild, O_CLOEXEC) < 0) throw Refused{"cannot start a process"};
    std::fflush(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        int in = fcntl(toChild[0], F_DUPFD, 10), out = fcntl(fromChild[1], F_DUPFD, 10);
        dup2(in, kServeRequestsFd);
        dup2(out, kServeAnswersFd);
        dup2(2, 1);
        execAsSimulatedProcess(request, encoded, parent);
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    Child c;
    c.spec = request.process;
    c.pid = pid;
    c.to = toChild[1];
    c.from = fromChild[0];
    if (pid < 0) throw Refused{"cannot start a process"};
    json hello = json::parse(readAnswer(c), nullptr, false);
    c.injected = hello.is_object() && hello.value("injected", false);
    return c;
}

// ---- the device ---------------------------------------------------------------------------

struct SimDevice {
    bool inject = true;
    Child home = {};
    std::vector<Child> apps = {};  // each app running, the one most recently in front first
    bool appInFront = false;       // the first app shows; otherwise the home screen
    bool overApps = false;           // the home screen shows windows over the app in front
    bool touchOverApp = false;       // the finger down came down on them
    bool statusBarOverApps = false;  // and one of them (Control Center) a status bar of its own
    Child& front() { return appInFront ? apps.front() : home; }
    Child* app(const std::string& bundleIdentifier) {
        for (Child& a : apps)
            if (a.bundleIdentifier == bundleIdentifier) return &a;
        return nullptr;
    }
};

// The stock device beside the tweaked one keeps its frames apart.
std::string snapshotPath(const SimDevice& d, const Child& app) {
    return kSnapshotsFolder + app.bundleIdentifier + (d.inject ? "/last.png" : "/last-stock.png");
}

void removeSnapshot(const SimDevice& d, const Child& app) {
    std::error_code ec;
    if (auto host = device::hostPath(snapshotPath(d, app))) fs::remove(*host, ec);
}

// Three bytes make 24 bits, read as four digits of 6 bits each: "Man" is 77, 97, 110, which gives
// 19, 22, 5, 46, or "TWFu". The casts to unsigned char keep bytes from 128 up from turning
// negative and spilling into the other bits.
std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += digits[(v >> k) & 63];
    }
    // One byte left over gives two digits and "==", two give three digits and "=": "M" alone
    // becomes "TQ==".
    if (i < bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (i + 1 < bytes.size() ? (unsigned char)bytes[i + 1] << 8 : 0);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The app of an installed bundle: its folder's executable, as the device names the process.
std::optional<ProcessSpec> appProcess(const std::string& bundleIdentifier) {
    rt::AutoreleasePool pool;  // the Info.plists read go with it: the driver has no run loop to drain them
    auto folder = device::hostPath("/Applications");
    std::error_code ec;
    if (!folder) return std::nullopt;
    for (const auto& entry : fs::directory_iterator(*folder, ec)) {
        std::string name = entry.path().filename().string();
        if (!name.ends_with(".app")) continue;
        id info = ns::readPropertyListFile("/Applications/" + name + "/Info.plist");
        if (!ns::isDictionary(info)) continue;
        auto* dict = static_cast<ns::NSDictionary*>(info);
        if (ns::stringValue(dict->find(ns::makeString("CFBundleIdentifier"))) != bundleIdentifier) continue;
        std::string exe = ns::stringValue(dict->find(ns::makeString("CFBundleExecutable")));
        if (exe.empty() || exe.find('/') != std::string::npos) return std::nullopt;
        if (auto preset = presetProcess(exe)) return preset;
        return customProcess(exe, "/Applications/" + name + "/" + exe);
    }
    return std::nullopt;
}

// The fallback stands in only for a missing key. A value that is present but of the wrong kind is
// refused even where there is a fallback.
double number(const json& r, const char* key, std::optional<double> fallback = std::nullopt) {
    if (!r.contains(key)) {
        if (fallback) return *fallback;
        throw Refused{std::string("'") + key + "' is missing"};
    }
    if (!r[key].is_number()) throw Refused{std::string("'") + key + "' is a number"};
    double v = r[key].get<double>();
    // NaN would pass the range checks of the callers, because every comparison with it is false.
    if (!std::isfinite(v)) throw Refused{std::string("'") + key + "' is a finite number"};
    return v;
}

std::string text(const json& r, const char* key) {
    if (!r.contains(key) || !r[key].is_string()) throw Refused{std::string("'") + key + "' is a string"};
    return r[key].get<std::string>();
}

// Both limits are allowed. The fallback goes through the same check as a given value.
double seconds(const json& r, const char* key, double fallback, double most = 3600) {
    double s = number(r, key, fallback);
    if (s < 0 || s > most) throw Refused{std::string("'") + key + "' is seconds from 0 to " + std::to_string(int(most))};
    return s;
}

class Driver {
public:
    explicit Driver(const RunOptions& options) : options_(options), outputs_(options.outputDir) {
        useDevice(options.base.root, options.base.device);
        clock_ = device::now();
        devices_.push_back({.inject = true});
        if (options.compare) devices_.push_back({.inject = false});
    }

    // A driver whose home is this process, already booted (a console's).
    struct InThisProcess {};
    Driver(const RunOptions& options, InThisProcess) : options_(options), outputs_(options.outputDir), local_(true) {
        clock_ = device::now();
        devices_.push_back({.inject = true});
        devices_[0].home.spec.name = device::process().name;
        devices_[0].home.pid = getpid();
        devices_[0].home.local = true;
        off_ = false;
    }

    // The first start of the device, which keeps running between commands: its boot time stays.
    void startUp() { startHomes(false); }
    // A device that was off, or one restarting, boots: a new boot time.
    void boot() { startHomes(true); }

    void shutDown() {
        for (SimDevice& d : devices_) {
            endApps(d);
            endChild(d.home);
        }
        off_ = true;
    }

    bool quitting() const { return quit_; }
    // A recording still running when input ends is written all the same.
    void finishRecording() { endRecording(); }

    // One line in, one line out.
    std::string answer(const std::string& line) {
        json reply = answer(line.size() == 1 && line[0] == '\0' ? json() : parseJsonLine(line), line);
        return reply.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";  // a label from a file may not be UTF-8
    }

    double clock() const { return clock_; }
    // The device clock when the last request was taken, after the host's clock moved it.
    double takenAt() const { return takenAt_; }
    void advanceTo(double deviceTime) {
        if (deviceTime > clock_ && !off_) advance(deviceTime - clock_);
    }

    // The request as read from its line (null for a line too long to read).
    json answer(const json& request, const std::string& line = {}) {
        json reply;
        events_ = json::array();
        takenAt_ = clock_;
        if (request.is_object() && request.contains("id")) reply["id"] = request["id"];
        try {
            if (line.size() == 1 && line[0] == '\0') throw Refused{"the line is longer than the channel takes"};
            if (request.is_discarded()) throw Refused{"not JSON"};
            if (!request.is_object()) throw Refused{"a request is a JSON object"};
            if (!request.contains("request") || !request["request"].is_string()) throw Refused{"'request' names the request"};
            reapEnded(false);
            followRealTime();
            takenAt_ = clock_;
            json result = carryOut(request["request"].get<std::string>(), request);
            if (result.is_object()) reply.update(result);
            reply["ok"] = true;
        } catch (const Refused& refused) {
            reply["ok"] = false;
            reply["error"] = refused.message;
        } catch (const ChildEnded& ended) {
            events_.push_back({{"event", "ended"}, {"process", ended.process}, {"status", ended.status}});
            recoverFromEnded();
            reply["ok"] = false;
            reply["error"] = ended.process + " ended while answering";
        } catch (const std::exception& failed) {
            reply["ok"] = false;
            reply["error"] = std::string("the device could not: ") + failed.what();
        }
        reply["time"] = clock_;
        if (!events_.empty()) reply["events"] = events_;
        return reply;
    }

private:
    Child startHome(const SimDevice& d, bool deviceBoots = false) {
        Request r = options_.base;
        r.process = *presetProcess("SpringBoard");
        r.inject = d.inject;
        r.deviceBoots = deviceBoots;
        r.device.time = clock_;
        return startChild(r);
    }

    void startHomes(bool deviceBoots) {
        for (SimDevice& d : devices_) d.home = startHome(d, deviceBoots);
        off_ = false;
    }

    void followRealTime() {
        auto wall = std::chrono::steady_clock::now();
        if (realTime_ && !options_.recordedClock) {
            double elapsed = std::chrono::duration<double>(wall - lastWall_).count();
            if (elapsed > 0 && !off_) advance(elapsed);
        }
        lastWall_ = wall;
    }

    // ---- steps to the processes --------------------------------------------------------------

    json toChild(SimDevice& d, Child& c, json request) {
        if (&c != &d.home && &c == &d.front()) return toAppInFront(d, c, std::move(request));
        return forward(d, c, std::move(request));
    }

    // The home screen keeps windows over the app in front (a banner, Control
    // Center) and the edge Control Center opens from: a touch that comes down
    // on them is the home screen's to its end, and what is described or drawn
    // of the app has those windows over it.
    json toAppInFront(SimDevice& d, Child& app, json request) {
        std::string step = request.value("do", "");
        json over = request;
        over["overApps"] = true;
        if (step == "touch") {
            if (request["phase"] == "down") {
                json home = forward(d, d.home, over);
                d.touchOverApp = home.value("taken", false);
                if (d.touchOverApp) return home;
            } else if (d.touchOverApp) {
                if (request["phase"] == "up") d.touchOverApp = false;
                return forward(d, d.home, over);
            }
            return forward(d, app, std::move(request));
        }
        if (!d.overApps) return forward(d, app, std::move(request));
        if (step == "describePoint")
            if (json home = forward(d, d.home, over); !home["element"].is_null()) return home;
        if (step == "frame" && !request.contains("scale")) return frameOverApp(d, app, request, over);
        json answer = forward(d, app, request);
        if (step == "describe" && answer.value("ok", false)) {
            json home = forward(d, d.home, over);
            answer["elements"] = uncovered(answer["elements"], home["covers"]);
            for (const json& e : home["elements"]) answer["elements"].push_back(e);
        }
        return answer;
    }

    // The app's frame is handed to the home screen as drawn, which draws its
    // windows over it and writes the whole.
    json frameOverApp(SimDevice& d, Child& app, json request, json over) {
        std::string under = (fs::temp_directory_path() / ("ardsim-run-" + std::to_string(getpid()) + "-under.frame")).string();
        request["file"] = under;
        request["handed"] = true;
        if (d.statusBarOverApps) request["underStatusBar"] = true;
        json answer = forward(d, app, request);
        over["under"] = under;
        if (answer.value("ok", false)) answer = forward(d, d.home, over);
        std::error_code ec;
        fs::remove(under, ec);
        return answer;
    }

    // The request to that process; what its answer asks of the device is done.
    json forward(SimDevice& d, Child& c, json request) {
        request["now"] = clock_;
        json answer = ask(c, request);
        if (&c == &d.home) {
            d.overApps = answer.value("overApps", false);
            d.statusBarOverApps = answer.value("statusBarOverApps", false);
        }
        if (&c == &d.home && answer.contains("terminate"))
            for (const json& app : answer["terminate"]) endApp(d, app, "switcher");
        if (answer.contains("launched") && &c == &d.home && launch(d, answer["launched"]))
            answer["launchedProcess"] = d.apps.front().spec.name;
        if (answer.contains("power"))
            for (const json& action : answer["power"]) power_.push_back({size_t(&d - devices_.data()), action});
        if (answer.contains("statusBar")) relayFacts(d, c, answer["statusBar"]);
        return answer;
    }

    // Facts one process changed (a Control Center toggle) reach the device's others.
    void relayFacts(SimDevice& d, const Child& from, const json& statusBar) {
        json facts{{"do", "facts"}, {"statusBar", statusBar}};
        if (&from != &d.home) toChild(d, d.home, facts);
        for (Child& app : d.apps)
            if (&app != &from) toChild(d, app, facts);
    }

    // The same step on the front process of every device; each one's answer.
    std::vector<json> toFronts(const json& request) {
        std::vector<json> answers;
        for (SimDevice& d : devices_) answers.push_back(toChild(d, d.front(), request));
        if (!answers[0].value("ok", false)) throw Refused{answers[0].value("error", "the process refused")};
        return answers;
    }

    // The home screen first, whose answer may start or end apps, then every app running after it.
    void toEveryProcess(SimDevice& d, const json& request) {
        toChild(d, d.home, request);
        for (size_t i = 0; i < d.apps.size(); ++i) toChild(d, d.apps[i], request);
    }

    // Unlike toFront(), this does not throw when the process refuses; the answer is handed back
    // unchecked.
    json toHome(const json& request) {
        json first;
        for (size_t i = 0; i < devices_.size(); ++i) {
            json answer = toChild(devices_[i], devices_[i].home, request);
            if (i == 0) first = answer;
        }
        return first;
    }

    void advance(double seconds) {
        clock_ += seconds;
        for (SimDevice& d : devices_) toEveryProcess(d, {{"do", "clock"}});
        captureFrame();
    }

    // An app asked for comes to the front: back from the background when it
    // runs, in a process of its own otherwise. True when it is in front.
    bool launch(SimDevice& d, const std::string& bundleIdentifier) {
        if (Child* running = d.app(bundleIdentifier)) {
            bringToFront(d, *running);
            return true;
        }
        auto spec = appProcess(bundleIdentifier);
        if (!spec) return false;
        closeApp(d);
        Request r = options_.base;
        r.process = *spec;
        r.inject = d.inject;
        r.device.time = clock_;
        d.apps.insert(d.apps.begin(), startChild(r));
        d.apps.front().bundleIdentifier = bundleIdentifier;
        d.appInFront = true;
        if (&d == &devices_[0])
            events_.push_back({{"event", "launched"}, {"process", spec->name}, {"bundleIdentifier", bundleIdentifier},
                               {"injected", d.apps.front().injected}});
        while (d.apps.size() > kMostRunningApps) endApp(d, d.apps.back().bundleIdentifier, "memory");
        return true;
    }

    void bringToFront(SimDevice& d, Child& app) {
        if (d.appInFront && &app == &d.apps.front()) return;
        closeApp(d);
        auto at = d.apps.begin() + (&app - d.apps.data());
        std::rotate(d.apps.begin(), at, at + 1);
        d.appInFront = true;
        if (&d == &devices_[0])
            events_.push_back({{"event", "resumed"}, {"process", d.apps.front().spec.name},
                               {"bundleIdentifier", d.apps.front().bundleIdentifier}});
    }

    // The app in front goes to the background (its process runs on), leaving
    // its last frame for its card in the switcher.
    void closeApp(SimDevice& d) {
        if (!d.appInFront) return;
        Child& app = d.apps.front();
        if (auto host = device::hostPath(snapshotPath(d, app))) {
            std::error_code ec;
            fs::create_directories(host->parent_path(), ec);
            toChild(d, app, {{"do", "frame"}, {"file", host->string()}, {"scale", std::min(kSnapshotScale, device::screen().scale)}});
        }
        d.appInFront = false;
        if (&d == &devices_[0]) events_.push_back({{"event", "closed"}, {"process", app.spec.name}});
    }

    // Ends an app's process, as the switcher or the device's want of memory asks.
    void endApp(SimDevice& d, const std::string& bundleIdentifier, const char* reason) {
        Child* app = d.app(bundleIdentifier);
        if (!app) return;
        if (&d == &devices_[0])
            events_.push_back({{"event", "terminated"}, {"process", app->spec.name}, {"bundleIdentifier", bundleIdentifier},
                               {"reason", reason}});
        if (app == &d.apps.front()) d.appInFront = false;
        endChild(*app);
        removeSnapshot(d, *app);
        d.apps.erase(d.apps.begin() + (app - d.apps.data()));
    }

    void endApps(SimDevice& d) {
        for (Child& app : d.apps) {
            endChild(app);
            removeSnapshot(d, app);
        }
        d.apps.clear();
        d.appInFront = false;
    }

    // What the processes asked of the device while the request ran. Under
    // --compare one step reaches both devices, and each screen offers its own
    // power actions there (the stock power-down screen has no modes): what
    // the first device to ask chose is done on both, as each does it.
    void actOnPowerRequests() {
        std::vector<std::string> asked;
        for (const auto& [device, action] : power_)
            if (device == power_.front().first) asked.push_back(action);
        power_.clear();
        for (const std::string& action : asked) {
            if (off_) return;
            if (local_) {
                // The process a console evaluates in stays as it is; the device only says what it was asked.
                events_.push_back({{"event", action}});
            } else if (action == "respring" || action == "safemode") {
                for (SimDevice& d : devices_) {
                    endApps(d);
                    endChild(d.home);
                    d.home = startHome(d);
                }
                events_.push_back({{"event", action}});
            } else if (action == "reboot") {
                shutDown();
                boot();
                events_.push_back({{"event", "reboot"}});
            } else if (action == "poweroff") {
                shutDown();
                events_.push_back({{"event", "poweroff"}});
            }
        }
    }

    void recoverFromEnded() {
        for (SimDevice& d : devices_) {
            if (d.appInFront && d.apps.front().pid < 0) d.appInFront = false;
            std::erase_if(d.apps, [](const Child& app) { return app.pid < 0; });
            if (d.home.pid < 0 && !off_) d.home = startHome(d);
        }
    }

    // ---- requests ---------------------------------------------------------------------------

    json carryOut(const std::string& what, const json& r) {
        if (what == "quit") {
            quit_ = true;
            endRecording();
            return {};
        }
        if (what == "boot") {
            if (!off_) throw Refused{"the device is already on"};
            boot();
            return {};
        }
        if (what == "state") return state();
        if (off_) throw Refused{"the device is off (boot starts it)"};
        json result = carryOutOnDevice(what, r);
        actOnPowerRequests();
        if (what != "describe" && what != "describe-all" && what != "describe-point" && what != "screenshot") captureFrame();
        return result;
    }

    json carryOutOnDevice(const std::string& what, const json& r) {
        if (what == "tap") return tap(r);
        if (what == "swipe") return swipe(r);
        if (what == "touch") return touch(r);
        if (what == "button") return button(r);
        if (what == "face") return face(r);
        if (what == "tilt") return tilt(r);
        if (what == "describe" || what == "describe-all") return describe(r.contains("device") ? *shownIn(r)[0] : devices_[0]);
        if (what == "describe-point") return describePoint(r);
        if (what == "screenshot") return screenshot(r);
        if (what == "alertAction") return alertAction(r);
        if (what == "device" || what == "status_bar") return deviceFacts(r);
        if (what == "advance") {
            advance(seconds(r, "seconds", 0, ns::kLongestAdvance));
            return {};
        }
        if (what == "clock") {
            if (!r.contains("realTime") || !r["realTime"].is_boolean()) throw Refused{"'realTime' is true or false"};
            realTime_ = r["realTime"];
            return {};
        }
        if (what == "power") return power(r);
        if (what == "recording") return recording(r);
        if (what == "report") return {{"report", toChild(devices_[0], devices_[0].home, {{"do", "report"}})["report"]}};
        if (what == "notify") return notify(r);
        if (what == "text" || what == "key") return type(what, r);
        throw Refused{"unknown request '" + what + "'"};
    }

    // Points on the right and bottom edges count as on the screen. Numbers go through json for the
    // message because dump() writes them short, where std::to_string() would add six decimals.
    CGPoint point(const json& r, const char* x, const char* y) {
        CGPoint p{number(r, x), number(r, y)};
        device::Screen s = device::screen();
        if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height)
            throw Refused{"the point (" + json(p.x).dump() + ", " + json(p.y).dump() + ") is off the " +
                          json(s.width).dump() + " x " + json(s.height).dump() + " screen"};
        return p;
    }

    // Where a touch lands on each device: the same point on all, or what has
    // that label on each device's own screen (nowhere on one that lacks it).
    using Points = std::vector<std::optional<CGPoint>>;

    // One step of a touch on each device that has a point for it, its answer in the report.
    void touchAt(const char* phase, const Points& at, InputReport& report) {
        for (size_t i = 0; i < devices_.size(); ++i) {
            if (!at[i]) continue;
            json answer = toChild(devices_[i], devices_[i].front(), {{"do", "touch"}, {"phase", phase}, {"x", at[i]->x}, {"y", at[i]->y}});
            if (i == 0 && !answer.value("ok", false)) throw Refused{answer.value("error", "the process refused")};
            report.add(i, answer);
        }
    }

    Points everywhere(CGPoint p) { return Points(devices_.size(), p); }

    // The front-most described element with that label on each device, the point a touch reaches it at.
    Points labelled(const std::string& label, InputReport& report) {
        Points at(devices_.size());
        std::string absent = "nothing on the screen is labelled '" + label + "'";
        for (size_t i = 0; i < devices_.size(); ++i) {
            json elements = describe(devices_[i])["elements"];
            for (auto it = elements.rbegin(); it != elements.rend() && !at[i]; ++it)
                if ((*it)["label"] == label) at[i] = CGPoint{(*it)["point"][0].get<double>(), (*it)["point"][1].get<double>()};
            if (!at[i]) report.missed(i, absent);
        }
        if (std::none_of(at.begin(), at.end(), [](const auto& p) { return p.has_value(); })) throw Refused{absent};
        return at;
    }

    json tap(const json& r) {
        InputReport report(devices_.size());
        Points at = r.contains("label") ? labelled(text(r, "label"), report) : everywhere(point(r, "x", "y"));
        double held = seconds(r, "duration", 0.05, 60);
        double count = number(r, "count", 1);
        if (count != 1 && count != 2) throw Refused{"'count' is 1 or 2"};
        for (int i = 0; i < int(count); ++i) {
            if (i) advance(0.1);
            touchAt("down", at, report);
            advance(held);
            touchAt("up", at, report);
        }
        return report.answer();
    }

    json swipe(const json& r) {
        CGPoint a = point(r, "x1", "y1"), b = point(r, "x2", "y2");
        double duration = seconds(r, "duration", 0.3, 60);
        device::Screen s = device::screen();
        if (a.y >= s.height - kBottomEdge && b.y < a.y - 40) return homeGesture(duration);
        InputReport report(devices_.size());
        touchAt("down", everywhere(a), report);
        for (int i = 1; i <= kSwipeSteps; ++i) {
            advance(duration / kSwipeSteps);
            double t = double(i) / kSwipeSteps;
            touchAt(i == kSwipeSteps ? "up" : "move", everywhere({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}), report);
        }
        return report.answer();
    }

    // From the bottom edge: unlocks the lock screen; otherwise home, or the
    // switcher when the finger rests before letting go.
    json homeGesture(double duration) {
        advance(duration);
        std::string gesture = "unlock";
        if (toHome({{"do", "state"}}).value("locked", false)) {
            toHome({{"do", "button"}, {"button", "unlock"}});
        } else {
            gesture = duration >= kSwitcherHoldSeconds ? "switcher" : "home";
            for (SimDevice& d : devices_) {
                if (closesControlCenterOverApp(d)) continue;
                closeApp(d);
                toChild(d, d.home, {{"do", "button"}, {"button", gesture}, {"apps", switcherCards(d)}});
            }
        }
        InputReport report(devices_.size());
        for (size_t i = 0; i < devices_.size(); ++i) report.step(i, {{"kind", "homeGesture"}, {"gesture", gesture}});
        return report.answer();
    }

    // Over an app, the home button and the home gesture close Control Center
    // only, as the swipe up does over the lock screen. Whether they did.
    bool closesControlCenterOverApp(SimDevice& d) {
        if (!d.appInFront || !d.overApps) return false;
        return toChild(d, d.home, {{"do", "button"}, {"button", "closeControlCenter"}}).value("closed", false);
    }

    // A card for each app running, the most recent first, with its last frame.
    json switcherCards(const SimDevice& d) {
        json cards = json::array();
        for (const Child& app : d.apps) cards.push_back({{"bundleIdentifier", app.bundleIdentifier}, {"snapshot", snapshotPath(d, app)}});
        return cards;
    }

    json touch(const json& r) {
        std::string phase = text(r, "phase");
        if (phase != "down" && phase != "move" && phase != "up") throw Refused{"'phase' is down, move or up"};
        CGPoint p = point(r, "x", "y");
        double after = seconds(r, "after", 0, 3600);
        if (after > 0) advance(after);
        InputReport report(devices_.size());
        touchAt(phase.c_str(), everywhere(p), report);
        json answer = report.answer();
        if (phase == "move") return {};
        if (phase == "down") answer.erase("did");
        else answer.erase("hit");
        return answer;
    }

    json button(const json& r) {
        std::string which = text(r, "button");
        double held = seconds(r, "duration", 0.1, 60);
        if (which == "home" || which == "HOME") {
            for (SimDevice& d : devices_) {
                if (closesControlCenterOverApp(d)) continue;
                closeApp(d);
                toChild(d, d.home, {{"do", "button"}, {"button", "home"}});
            }
        } else if (which == "side" || which == "SIDE_BUTTON" || which == "LOCK" || which == "lock") {
            advance(held);
            toHome({{"do", "button"}, {"button", "side"}, {"held", held >= kSideHoldSeconds}});
        } else {
            throw Refused{"unknown button '" + which + "' (home or side)"};
        }
        return {};
    }

    json face(const json& r) {
        std::string which = text(r, "face");
        if (which != "down" && which != "up") throw Refused{"'face' is down or up"};
        toHome({{"do", "face"}, {"face", which}});
        return {};
    }

    // The device's attitude, held until the next: pitch tips the top edge
    // away (positive) or towards the user, roll lowers the right edge
    // (positive) or the left, each in degrees from -90 to 90 off upright.
    json tilt(const json& r) {
        double pitch = number(r, "pitch", 0), roll = number(r, "roll", 0);
        if (std::abs(pitch) > 90 || std::abs(roll) > 90) throw Refused{"'pitch' and 'roll' are degrees from -90 to 90"};
        toHome({{"do", "tilt"}, {"x", std::sin(roll * std::numbers::pi / 180)}, {"y", std::sin(pitch * std::numbers::pi / 180)}});
        return {};
    }

    json describe(SimDevice& d) {
        json answer = toChild(d, d.front(), {{"do", "describe"}});
        if (!answer.value("ok", false)) throw Refused{answer.value("error", "the process refused")};
        return {{"elements", answer["elements"]}};
    }

    // The element under a point, on each device.
    json describePoint(const json& r) {
        CGPoint p = point(r, "x", "y");
        std::vector<json> answers = toFronts({{"do", "describePoint"}, {"x", p.x}, {"y", p.y}});
        json answer{{"element", answers[0]["element"]}};
        if (answers.size() > 1)
            for (size_t i = 0; i < answers.size(); ++i)
                answer["sides"].push_back({{"device", i ? "stock" : "tweaked"}, {"element", answers[i]["element"]}});
        return answer;
    }

    std::string temporaryFrame(size_t i) { return scratch_.file("frame-" + std::to_string(i) + ".png"); }

    // The devices a screenshot shows: both under --compare, unless it names one.
    std::vector<SimDevice*> shownIn(const json& r) {
        std::vector<SimDevice*> shown;
        // Same order as devices_: the tweaked one first, the stock one second.
        for (SimDevice& d : devices_) shown.push_back(&d);
        if (!r.contains("device")) return shown;
        std::string which = text(r, "device");
        if (which != "tweaked" && which != "stock") throw Refused{"'device' is tweaked or stock"};
        if (which == "stock" && devices_.size() < 2) throw Refused{"no stock device runs without --compare"};
        return {shown[which == "stock" ? 1 : 0]};
    }

    // Where a file a request names is written: every file a client names goes
    // through here, and is refused when it leaves the output folder.
    std::string outputFile(const json& r) {
        std::string named = text(r, "file");
        if (std::optional<std::string> refused = outputs_.whyRefused(named)) throw Refused{*refused};
        return outputs_.place(named)->string();
    }

    // Drawn into this driver's own folder first, then written where the output folder allows.
    json screenshot(const json& r) {
        std::optional<std::string> file;
        if (r.contains("file")) file = outputFile(r);
        std::vector<SimDevice*> shown = shownIn(r);
        std::vector<std::string> frames;
        for (size_t i = 0; i < shown.size(); ++i) {
            frames.push_back(temporaryFrame(i));
            json answer = toChild(*shown[i], shown[i]->front(), {{"do", "frame"}, {"file", frames.back()}});
            if (!answer.value("ok", false)) throw Refused{answer.value("error", "cannot draw the frame")};
        }
        std::string picture = frames[0];
        if (shown.size() == 2) {
            picture = temporaryFrame(2);
            bool composed = composeSideBySide(frames[1], frames[0], picture);
            for (const std::string& f : frames) fs::remove(f);
            if (!composed) throw Refused{"cannot compose the two frames"};
        }
        std::string png = readFile(picture);
        fs::remove(picture);
        if (!file) return {{"png", base64(png)}};
        if (std::optional<std::string> refused = outputs_.write(*file, png)) throw Refused{*refused};
        return {{"file", *file}};
    }

    // ---- a recording of the screen -------------------------------------------------------------

    json recording(const json& r) {
        std::string action = text(r, "action");
        if (action == "start") {
            if (recording_) throw Refused{"a recording runs already: stop it first"};
            recording_.emplace(outputFile(r), clock_);
            captureFrame();
            return {{"file", recording_->file()}};
        }
        if (action != "stop") throw Refused{"'action' is start or stop"};
        if (!recording_) throw Refused{"no recording runs"};
        captureFrame();
        json answer = endRecording();
        if (answer.contains("error")) throw Refused{answer["error"]};
        return answer;
    }

    // The screen now, a frame of the recording: the devices side by side under --compare, at a point a pixel.
    void captureFrame() {
        if (!recording_ || off_) return;
        std::vector<cairo_surface_t*> frames;
        for (size_t i = 0; i < devices_.size(); ++i) {
            std::string file = temporaryFrame(i);
            toChild(devices_[i], devices_[i].front(), {{"do", "frame"}, {"file", file}, {"scale", 1}});
            frames.push_back(cairo_image_surface_create_from_png(file.c_str()));
            fs::remove(file);
        }
        cairo_surface_t* frame = frames.size() == 2 ? sideBySide(frames[1], frames[0]) : cairo_surface_reference(frames[0]);
        for (cairo_surface_t* f : frames) cairo_surface_destroy(f);
        if (frame && cairo_surface_status(frame) == CAIRO_STATUS_SUCCESS) recording_->add(frame, clock_);
        else if (frame) cairo_surface_destroy(frame);
    }

    // The recording written out: what it holds, or why it could not be written.
    json endRecording() {
        if (!recording_) return {};
        json answer{{"file", recording_->file()}, {"seconds", clock_ - recording_->startedAt()}};
        std::vector<uint8_t> movie = recording_->finish(clock_);
        answer["frames"] = recording_->frames();
        if (recording_->cut()) answer["cut"] = true;
        recording_.reset();
        std::string_view bytes(reinterpret_cast<const char*>(movie.data()), movie.size());
        if (std::optional<std::string> refused = outputs_.write(answer["file"], bytes)) answer["error"] = *refused;
        return answer;
    }

    json alertAction(const json& r) {
        std::string title = text(r, "title");
        json elements = describe(devices_[0])["elements"];
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            if ((*it)["label"] == title && (*it)["class"] == "UILabel") return tap({{"label", title}});
        throw Refused{"no alert shows a button '" + title + "'"};
    }

    json deviceFacts(const json& r) {
        const auto indicators = device::StatusBarFacts{}.indicators;
        json facts{{"do", "facts"}};
        json statusBar = json::object();
        for (const auto& [key, value] : r.items()) {
            if (key == "request" || key == "id") continue;
            if (key == "batteryLevel") {
                double level = number(r, "batteryLevel");
                if (level < 0 || level > 100) throw Refused{"'batteryLevel' is from 0 to 100"};
                facts[key] = level;
            } else if (key == "batteryState") {
                std::string s = text(r, "batteryState");
                if (s != "Charging" && s != "Fully Charged" && s != "Unplugged")
                    throw Refused{"'batteryState' is Charging, Fully Charged or Unplugged"};
                facts[key] = s;
            } else if (key == "timeZone") {
                if (!isKnownTimeZone(text(r, "timeZone"))) throw Refused{"unknown time zone '" + r[key].get<std::string>() + "'"};
                facts[key] = value;
            } else if (key == "weather") {
                if (!value.is_null() && !value.is_string()) throw Refused{"'weather' is a text or null"};
                facts[key] = value;
            } else if (key == "operatorName") {
                statusBar["serviceName"] = text(r, "operatorName");
            } else if (indicators.count(key)) {
                if (!value.is_boolean()) throw Refused{"'" + key + "' is true or false"};
                statusBar[key] = value;
            } else {
                throw Refused{"unknown device fact '" + key + "'"};
            }
        }
        if (!statusBar.empty()) facts["statusBar"] = statusBar;
        if (facts.size() > 1)
            for (SimDevice& d : devices_) toEveryProcess(d, facts);
        return {{"device", toChild(devices_[0], devices_[0].home, {{"do", "state"}})["device"]}};
    }

    // The keyboard of the process in front types into what is being edited.
    json type(const std::string& what, const json& r) {
        std::string typed = text(r, what.c_str());
        if (what == "key" && typed != "return" && typed != "delete") throw Refused{"'key' is return or delete"};
        toFronts({{"do", "type"}, {what, typed}});
        return {};
    }

    // To the home screen of every device (Notify.h); what showed on the tweaked one.
    json notify(const json& r) {
        json step;
        try {
            step = notificationStep(r);
        } catch (const PayloadRefused& refused) {
            throw Refused{refused.message};
        }
        json answer = toHome(step);
        if (!answer.value("ok", false)) throw Refused{answer.value("error", "the home screen refused the notification")};
        return {{"shown", answer["shown"]}};
    }

    json power(const json& r) {
        std::string action = text(r, "action");
        if (action != "respring" && action != "reboot" && action != "poweroff" && action != "safemode")
            throw Refused{"'action' is respring, reboot, poweroff or safemode"};
        // Asked of one home process only. The action its answer names comes back through power_,
        // and actOnPowerRequests() then applies it to each device.
        toChild(devices_[0], devices_[0].home, {{"do", "power"}, {"action", action}});
        return {};
    }

    json state() {
        json answer{{"on", !off_}};
        if (off_) return answer;
        SimDevice& d = devices_[0];
        json home = toChild(d, d.home, {{"do", "state"}});
        json front = d.appInFront ? toChild(d, d.front(), {{"do", "state"}}) : home;
        answer["foreground"] = d.front().spec.name;
        answer["locked"] = home.value("locked", false);
        answer["openFolder"] = home.value("openFolder", false);
        answer["contextMenu"] = home.value("contextMenu", false);
        answer["powerDown"] = home.value("powerDown", false);
        answer["switcher"] = home.value("switcher", false);
        answer["controlCenter"] = home.value("controlCenter", false);
        answer["search"] = home.value("search", false);
        answer["today"] = home.value("today", false);
        answer["camera"] = home.value("camera", false);
        answer["pasteboard"] = front.value("pasteboard", "");
        answer["device"] = home["device"];
        json processes = json::array();
        processes.push_back({{"name", d.home.spec.name}, {"pid", d.home.pid}, {"injected", d.home.injected},
                             {"foreground", !d.appInFront}});
        for (const Child& app : d.apps)
            processes.push_back({{"name", app.spec.name}, {"pid", app.pid}, {"injected", app.injected},
                                 {"bundleIdentifier", app.bundleIdentifier}, {"foreground", d.appInFront && &app == &d.apps.front()}});
        answer["processes"] = processes;
        return answer;
    }

    RunOptions options_;
    OutputFolder outputs_;
    ScratchFolder scratch_;
    std::vector<SimDevice> devices_;
    std::vector<std::pair<size_t, std::string>> power_;  // by the device whose process asked
    json events_;
    double clock_ = 0;
    double takenAt_ = 0;
    std::optional<ScreenRecording> recording_;
    bool off_ = true;
    bool quit_ = false;
    bool realTime_ = false;
    bool local_ = false;
    std::chrono::steady_clock::time_point lastWall_ = std::chrono::steady_clock::now();
};

}  // namespace

struct DeviceSession::Running {
    explicit Running(const RunOptions& options) : driver(options) {
        try {
            driver.startUp();
        } catch (const ChildEnded& ended) {
            throw std::runtime_error(ended.process + " ended while starting");
        }
    }
    ~Running() {
        driver.shutDown();
        reapEnded(true);
    }
    Driver driver;
};

DeviceSession::DeviceSession(const RunOptions& options) {
    signal(SIGPIPE, SIG_IGN);
    ns::registerFoundation();
    running_ = std::make_unique<Running>(options);
}
DeviceSession::~DeviceSession() = default;
std::string DeviceSession::answer(const std::string& line) { return running_->driver.answer(line); }
double DeviceSession::clock() const { return running_->driver.clock(); }
void DeviceSession::advanceTo(double deviceTime) { running_->driver.advanceTo(deviceTime); }

std::function<json(const json&)> channelInThisProcess(const RunOptions& options) {
    // Shared, because std::function needs something it can copy; all copies of the channel then
    // talk to the same driver.
    auto driver = std::make_shared<Driver>(options, Driver::InThisProcess{});
    return [driver](const json& request) { return driver->answer(request); };
}

std::string rootSocketPath() { return device::hostPathOfEntry("/.ardsim/run.sock").value_or(fs::path()).string(); }

int runDevice(const RunOptions& options) {
    signal(SIGPIPE, SIG_IGN);
    ns::registerFoundation();
    std::optional<Driver> made;
    std::optional<PrivateSocket> socket;
    try {
        made.emplace(options);
        if (!options.socketPath.empty()) socket.emplace(options.socketPath);
    } catch (const std::runtime_error& refused) {
        std::fprintf(stderr, "ardsim: %s\n", refused.what());
        return 2;
    }
    Driver& driver = *made;
    std::optional<SessionRecorder> recorder;
    if (!options.recordPath.empty()) {
        std::string why;
        const device::State& made = device::state();
        recorder = SessionRecorder::open(options.recordPath, {driver.clock(), made.locale, made.profile, options.compare, made.bootTime}, why);
        if (!recorder) {
            std::fprintf(stderr, "ardsim: %s\n", why.c_str());
            return 2;
        }
    }
    try {
        driver.startUp();
    } catch (const std::exception&) {
        std::fprintf(stderr, "ardsim: the device did not start\n");
        return 1;
    } catch (const ChildEnded& ended) {
        std::fprintf(stderr, "ardsim: %s ended while starting\n", ended.process.c_str());
        return 1;
    }
    auto answerAndNote = [&](const std::string& line) {
        std::string answer = driver.answer(line);
        if (recorder) recorder->note(line, driver.takenAt(), answer);
        return answer;
    };
    serveClients(socket ? socket->listener() : -1, {answerAndNote, [&] { return driver.quitting(); }});
    driver.finishRecording();
    driver.shutDown();
    reapEnded(true);
    return 0;
}

}  // namespace sim
