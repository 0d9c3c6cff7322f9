// The studio's server (see Studio.h). It listens on loopback only, answers
// only requests addressed to that address (no other host name reaches it),
// takes changes only from its own page (the Origin of every request that
// changes state is checked), bounds what it reads, and answers paths from
// a fixed set of routes and built-in files: nothing a request names is
// ever opened on disk.
#include "Studio.h"

#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "Changes.h"
#include "Children.h"
#include "Defaults.h"
#include "Device.h"
#include "Registration.h"
#include "ChildChannel.h"
#include "HttpFront.h"
#include "PageSurface.h"
#include "Pending.h"
#include "Presets.h"
#include "Preview.h"
#include "Requests.h"
#include "StaticFiles.h"

namespace studio {

namespace {

using nlohmann::json;

// The first line a command printed on its error stream, without the tool's name.
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.rfind("ardsim: ", 0) == 0) line.erase(0, 8);
    return line.empty() ? "the device did not answer" : line;
}

std::string contentType(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

std::optional<double> numberIn(const std::string& text) {
    char* end = nullptr;
    double n = std::strtod(text.c_str(), &end);
    if (text.empty() || *end) return std::nullopt;
    return n;
}

// A folder of the studio's own, where the device leaves the frames it draws
// for it (a file each, so that frames asked for at once never share one),
// removed with everything in it when the studio ends.
class FrameFolder {
public:
    FrameFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ardsim-studio-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~FrameFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    const std::string& path() const { return path_; }

    // A file for the next frame; nothing when the folder could not be made.
    std::optional<std::string> next() {
        if (path_.empty()) return std::nullopt;
        return path_ + "/frame-" + std::to_string(++count_) + ".png";
    }

    // The frame's bytes, and the file gone.
    static std::string take(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return bytes;
    }

private:
    std::string path_;
    std::atomic<unsigned long> count_{0};
};

class Studio {
public:
    Studio(std::string root, int port) : root_(std::move(root)), port_(port) {}

    int run() {
        configure();
        port_ = server_.listenOnLoopback(port_);
        if (port_ <= 0) {
            std::fprintf(stderr, "ardsim: cannot listen on 127.0.0.1 (is the port taken?)\n");
            return 1;
        }
        std::printf("ardsim: the studio for %s is at http://127.0.0.1:%d/\n", root_.c_str(), port_);
        std::fflush(stdout);
        std::thread stopper = stopOnSignal();
        server_.listen_after_bind();
        stopper.join();
        return 0;
    }

private:
    // SIGINT and SIGTERM are waited for by a thread of their own, which stops the server.
    std::thread stopOnSignal() {
        return std::thread([this] {
            sigset_t stops;
            sigemptyset(&stops);
            sigaddset(&stops, SIGINT);
            sigaddset(&stops, SIGTERM);
            int signal = 0;
            sigwait(&stops, &signal);
            server_.stop();
        });
    }

    bool hostAllowed(const std::string& host) const {
        std::string port = ":" + std::to_string(port_);
        return host == "127.0.0.1" + port || host == "localhost" + port;
    }
    bool originAllowed(const std::string& origin) const {
        std::string port = ":" + std::to_string(port_);
        return origin == "http://127.0.0.1" + port || origin == "http://localhost" + port;
    }

    static void answer(httplib::Response& res, int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    // The gate every request passes before it is routed, and before a body is read.
    httplib::Server::HandlerResponse gate(const httplib::Request& req, httplib::Response& res) const {
        if (!hostAllowed(req.get_header_value("Host"))) {
            answer(res, 403, {{"error", "this studio answers only at http://127.0.0.1:" + std::to_string(port_) + "/"}});
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "GET" || req.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
        if (!originAllowed(req.get_header_value("Origin"))) {
            answer(res, 403, {{"error", "changes are taken only from the studio's own page"}});
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
            answer(res, 415, {{"error", "changes are sent as JSON"}});
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    // Runs a handler, turning a refusal into its answer.
    template <class F>
    auto guarded(F f) {
        return [this, f](const httplib::Request& req, httplib::Response& res) {
            try {
                f(req, res);
            } catch (const Refused& refused) {
                answer(res, refused.status, {{"error", refused.message}});
            }
        };
    }

    json ask(const json& question) {
        json answered = pane_.ask(question);
        if (answered.contains("ok")) throw Refused{500, answered.value("error", "the settings pane did not answer")};
        if (answered.contains("error")) throw Refused{404, answered["error"].get<std::string>()};
        return answered;
    }

    void write(const Change& change) const {
        std::vector<std::string> args{"write", change.domain, change.key};
        for (std::string& word : defaultsWords(change)) args.push_back(std::move(word));
        sim::DefaultsOutcome outcome = sim::defaults(args);
        if (outcome.status != 0) throw Refused{422, outcome.error};
    }

    // The page as the page shows it: each row as it will be after Apply, with
    // what it takes, and the surface of the device the page is about.
    json shownPage(const json& path) {
        json page = pageAfterApply(ask({{"path", path}}), loadPending());
        for (json& group : page["groups"])
            for (json& row : group["rows"]) row = offeredRow(std::move(row));
        if (std::optional<std::string> surface = surfaceOfPage(page.value("controller", ""))) page["surface"] = *surface;
        return page;
    }

    // A row's new value, checked against the row the page offers for the
    // key, kept with the changes that wait for Apply; a change back to the
    // value the domain holds waits no more.
    json setValue(const json& body) {
        std::lock_guard<std::mutex> one(changes_);
        json path = pagePath(body);
        json applied = ask({{"path", path}});
        std::vector<PendingChange> pending = loadPending();
        Change change = checkedChange(body, pageAfterApply(applied, pending));
        json before = body.contains("app") ? applied["opener"].value("value", json::array())
                                           : rowForKey(applied, change.key).value("value", json());
        pending = withChange(std::move(pending), {change, path}, before);
        savePending(pending);
        if (pending.empty()) preview_.end();
        return {{"changes", pendingJSON(pending)}};
    }

    // Every change that waits, written in the order it was made; one that
    // cannot be written stays waiting with those after it.
    void applyPending() {
        std::vector<PendingChange> pending = loadPending();
        while (!pending.empty()) {
            write(pending.front().change);
            pending.erase(pending.begin());
            savePending(pending);
        }
        preview_.end();
    }

    // A preset's settings, checked as writes are, join the changes that wait.
    json importPreset(const json& body) {
        if (!body.contains("preset")) throw Refused{400, "the request needs the field \"preset\""};
        std::lock_guard<std::mutex> one(changes_);
        std::vector<PresetChange> changes = checkedPreset(body["preset"], [this](const json& path) { return ask({{"path", path}}); });
        std::vector<PendingChange> pending = loadPending();
        for (PresetChange& c : changes) pending = withChange(std::move(pending), std::move(c.pending), c.applied);
        savePending(pending);
        if (pending.empty()) preview_.end();
        return {{"changes", pendingJSON(pending)}, {"imported", changes.size()}};
    }

    json discardPending() {
        std::lock_guard<std::mutex> one(changes_);
        savePending({});
        preview_.end();
        return {{"changes", json::array()}};
    }

    // A button of the pane. Its Apply first writes the changes that wait;
    // the power actions its confirmation asks for (Apply's respring, the
    // one after Restore Defaults) are carried out by the running device, and
    // what still waited is dropped: the device now shows what is stored.
    json press(const json& body) {
        json path = pagePath(body);
        std::string what = textField(body, "press");
        json question{{"path", path}, {"press", what}};
        if (std::optional<std::string> choice = optionalText(body, "choose")) question["choose"] = *choice;
        std::lock_guard<std::mutex> one(changes_);
        if (ask({{"path", path}}).value("barButton", "") == what) applyPending();
        json answered = ask(question);
        json power = answered.value("powerRequests", json::array());
        for (const json& action : power) {
            json done = device_.ask({{"request", "power"}, {"action", action}});
            if (!done.value("ok", false)) throw Refused{500, done.value("error", "the device did not respring")};
        }
        if (!power.empty()) {
            savePending({});
            preview_.end();
        }
        return answered;
    }

    json askDevice(const json& request) {
        json answer = device_.ask(request);
        if (!answer.value("ok", false)) throw Refused{422, answer.value("error", "the device did not answer")};
        return answer;
    }

    // The device as it will be after Apply, on the surface asked for.
    std::string previewFrame(const std::string& surface) {
        if (!isSurface(surface)) throw Refused{400, "no surface of the device is called \u201c" + surface + "\u201d"};
        std::vector<PendingChange> pending = loadPending();
        if (pending.empty()) throw Refused{404, "no change waits for Apply"};
        std::optional<std::string> file = frames_.next();
        if (!file) throw Refused{500, "the studio has no folder for the device's frames"};
        preview_.draw(settingsAfterApply(pending), surface, clockOptions(), *file);
        std::string png = FrameFolder::take(*file);
        if (png.empty()) throw Refused{500, "the preview drew no frame"};
        return png;
    }

    // The running device brought to the surface a page is about.
    json follow(const json& body) {
        std::string surface = textField(body, "surface");
        if (!isSurface(surface)) throw Refused{400, "no surface of the device is called \u201c" + surface + "\u201d"};
        bringTo(surface, [this](const json& request) { return device_.ask(request); });
        return askDevice({{"request", "state"}});
    }

    // The tweaked device's frame, the stock one's, or both side by side.
    std::string frame(const std::string& look) {
        json request{{"request", "screenshot"}};
        if (look == "tweaked" || look == "stock") request["device"] = look;
        else if (look != "compare") throw Refused{400, "a look is tweaked, stock or compare"};
        // Drawn straight to a file, the frame travels as its bytes, not as text in an answer.
        std::optional<std::string> file = frames_.next();
        if (!file) throw Refused{500, "the studio has no folder for the device's frames"};
        request["file"] = *file;
        askDevice(request);
        std::string png = FrameFolder::take(*file);
        if (png.empty()) throw Refused{500, "the device drew no frame"};
        return png;
    }

    // A finger on the screen or a press of a button, checked field by field
    // before it reaches the device.
    json touch(const json& body) {
        auto number = [&](const char* name) { return numberField(body, name); };
        std::string kind = textField(body, "kind");
        json request{{"request", kind}};
        if (kind == "tap") request.update({{"x", number("x")}, {"y", number("y")}, {"duration", number("duration")}});
        else if (kind == "swipe")
            request.update({{"x1", number("x1")}, {"y1", number("y1")}, {"x2", number("x2")}, {"y2", number("y2")},
                            {"duration", number("duration")}});
        else if (kind == "button") {
            std::string button = textField(body, "button");
            if (button != "side" && button != "home") throw Refused{400, "a button is side or home"};
            request.update({{"button", button}, {"duration", number("duration")}});
        } else
            throw Refused{400, "a touch is a tap, a swipe or a button"};
        return askDevice(request);
    }

    // The facts as the running device has them, and its screen's size.
    json deviceFacts() {
        json facts = askDevice({{"request", "device"}})["device"];
        json out{{"facts", facts}};
        if (std::optional<device::Screen> screen = device::screenForProfile(facts.value("profile", "")))
            out["screen"] = {{"width", screen->width}, {"height", screen->height}, {"scale", screen->scale}};
        if (std::optional<std::string> time = deviceTime()) out["time"] = *time;
        return out;
    }

    // Every method hooked in the running home screen and the libraries whose
    // hooks are on it, from its load report.
    json hookedMethods() { return {{"hookedMethods", askDevice({{"request", "report"}})["report"]["hookedMethods"]}}; }

    std::optional<std::string> deviceTime() {
        std::lock_guard<std::mutex> guard(timeLock_);
        return time_;
    }

    // A fact of the device: the running device takes the battery, the
    // weather and the time zone at once; the locale and the profile are set
    // by ardsim's own device command, and they and the clock (checked as the
    // command line checks it) take effect as the device starts again.
    json setFact(const json& body) {
        json words = body.value("words", json());
        if (!words.is_array() || words.empty() || words.size() > 3) throw Refused{400, "a fact is a few words"};
        std::vector<std::string> args;
        for (const json& w : words) {
            if (!w.is_string()) throw Refused{400, "a fact is a few words"};
            checkPlainText(w.get_ref<const std::string&>(), "a fact");
            args.push_back(w);
        }
        std::lock_guard<std::mutex> one(changes_);
        const std::string& fact = args[0];
        auto value = [&](size_t i) {
            if (args.size() <= i) throw Refused{400, fact + " needs a value"};
            return args[i];
        };
        if (fact == "battery") {
            auto level = numberIn(value(1));
            if (!level || *level < 0 || *level > 100) throw Refused{422, "a battery level is a number from 0 to 100, not \u201c" + value(1) + "\u201d"};
            if (value(2) != "Unplugged" && value(2) != "Charging" && value(2) != "Fully Charged")
                throw Refused{422, "a battery is Unplugged, Charging or Fully Charged"};
            tellDevices({{"request", "device"}, {"batteryLevel", *level}, {"batteryState", value(2)}});
        } else if (fact == "weather") {
            std::string text = value(1);
            tellDevices({{"request", "device"}, {"weather", text == "none" || text.empty() ? json() : json(text)}});
        } else if (fact == "timezone") {
            tellDevices({{"request", "device"}, {"timeZone", value(1)}});
        } else if (fact == "time") {
            Finished f = runArdsim(root_, {"--time", value(1), "device"});
            if (f.status != 0) throw Refused{422, "a time is a date and a time of day like 2026-12-18T15:45:00, not \u201c" + value(1) + "\u201d"};
            {
                std::lock_guard<std::mutex> guard(timeLock_);
                time_ = args[1];
            }
            restartDevice();
        } else if (fact == "locale" || fact == "profile") {
            if (fact == "profile" && !device::screenForProfile(value(1))) throw Refused{422, "a profile is iphone, iphone-se or ipad"};
            Finished f = runArdsim(root_, {"device", fact, value(1)});
            if (f.status != 0) throw Refused{422, firstLine(f.err)};
            restartDevice();
        } else {
            throw Refused{400, "unknown fact " + fact};
        }
        return deviceFacts();
    }

    // A fact the running device takes at once reaches the preview too.
    void tellDevices(const json& request) {
        askDevice(request);
        preview_.tell(request);
    }

    // The running device, its preview and the Settings app read the locale,
    // the profile and the clock as they start.
    void restartDevice() {
        device_.restart();
        pane_.restart();
        preview_.end();
    }

    // The clock the page last set, as ardsim's options.
    std::vector<std::string> clockOptions() {
        std::optional<std::string> time = deviceTime();
        return time ? std::vector<std::string>{"--time", *time} : std::vector<std::string>{};
    }

    // `ardsim run --compare`, at the clock the page last set, drawing its frames into the studio's folder.
    Spawned startDevice() {
        std::vector<std::string> args = clockOptions();
        args.insert(args.end(), {"run", "--compare", "--output-dir", frames_.path()});
        return spawnArdsim(root_, args);
    }

    void configure() {
        server_.setDefaultHeaders({{"Cache-Control", "no-store"},
                                     {"X-Content-Type-Options", "nosniff"},
                                     {"Content-Security-Policy", "default-src 'self'; img-src 'self' blob:; frame-ancestors 'none'"},
                                     {"Referrer-Policy", "no-referrer"}});
        // Nothing a handler meets unforeseen ends the studio or leaves an empty answer.
        server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
            std::string what = "the studio could not answer";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                what += std::string(": ") + e.what();
            } catch (...) {
            }
            answer(res, 500, {{"error", what}});
        });
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return gate(req, res); });
        for (const StaticFile& file : staticFiles()) {
            std::string route = file.name == "index.html" ? "/" : "/" + std::string(file.name);
            server_.Get(route, [file](const httplib::Request&, httplib::Response& res) {
                res.set_content(file.bytes.data(), file.bytes.size(), contentType(file.name).c_str());
            });
        }
        server_.Get("/api/page", guarded([this](const httplib::Request& req, httplib::Response& res) {
            json path = json::array();
            for (size_t i = 0; i < req.get_param_value_count("path"); ++i) path.push_back(req.get_param_value("path", i));
            answer(res, 200, shownPage(pagePath({{"path", path}})));
        }));
        server_.Post("/api/set", guarded([this](const httplib::Request& req, httplib::Response& res) {
            answer(res, 200, setValue(parseBody(req.body)));
        }));
        server_.Get("/api/pending", guarded([](const httplib::Request&, httplib::Response& res) {
            answer(res, 200, {{"changes", pendingJSON(loadPending())}});
        }));
        server_.Post("/api/discard", guarded([this](const httplib::Request& req, httplib::Response& res) {
            parseBody(req.body);
            answer(res, 200, discardPending());
        }));
        server_.Get("/api/preset", guarded([this](const httplib::Request&, httplib::Response& res) {
            answer(res, 200, {{"preset", exportPreset(loadPending(), [this](const json& path) { return ask({{"path", path}}); })}});
        }));
        server_.Post("/api/preset", guarded([this](const httplib::Request& req, httplib::Response& res) {
            answer(res, 200, importPreset(parseBody(req.body)));
        }));
        server_.Post("/api/follow", guarded([this](const httplib::Request& req, httplib::Response& res) {
            answer(res, 200, follow(parseBody(req.body)));
        }));
        server_.Post("/api/press", guarded([this](const httplib::Request& req, httplib::Response& res) {
            answer(res, 200, press(parseBody(req.body)));
        }));
        server_.Get("/api/screen", guarded([this](const httplib::Request& req, httplib::Response& res) {
            std::string look = req.has_param("look") ? req.get_param_value("look") : "tweaked";
            checkPlainText(look, "a look");
            if (look == "preview") {
                std::string surface = req.has_param("surface") ? req.get_param_value("surface") : "home";
                checkPlainText(surface, "a surface");
                return res.set_content(previewFrame(surface), "image/png");
            }
            res.set_content(frame(look), "image/png");
        }));
        // What the device shows and where, and its state: read-only questions of its channel.
        for (const char* question : {"describe", "state"})
            server_.Get(std::string("/api/") + question, guarded([this, question](const httplib::Request&, httplib::Response& res) {
                answer(res, 200, askDevice({{"request", question}}));
            }));
        server_.Post("/api/touch", guarded([this](const httplib::Request& req, httplib::Response& res) {
            answer(res, 200, touch(parseBody(req.body)));
        }));
        server_.Get("/api/hooks", guarded([this](const httplib::Request&, httplib::Response& res) {
            answer(res, 200, hookedMethods());
        }));
        server_.Get("/api/device", guarded([this](const httplib::Request&, httplib::Response& res) {
            answer(res, 200, deviceFacts());
        }));
        server_.Post("/api/device", guarded([this](const httplib::Request& req, httplib::Response& res) {
            answer(res, 200, setFact(parseBody(req.body)));
        }));
    }

    std::string root_;
    int port_;
    FrameFolder frames_;
    FrontedServer server_;
    ChildChannel device_{"the device", [this] { return startDevice(); }};
    ChildChannel pane_{"the settings pane", [this] { return spawnPane(root_); }};
    Preview preview_{root_, frames_.path()};
    std::mutex changes_;  // one change at a time: each replaces a file the next one reads
    std::mutex timeLock_;
    std::optional<std::string> time_;
};

}  // namespace

int serve(const std::string& root, int port) {
    // Blocked before any thread starts, so only the stopping thread takes them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // A device that ended leaves a closed pipe; writing to it is an error, not the end of the studio.
    signal(SIGPIPE, SIG_IGN);
    // Settings are written here, under the lock of changes, by the code `ardsim defaults write` runs.
    ns::registerFoundation();
    return Studio(root, port).run();
}

}  // namespace studio
