// ardsim: boots simulated processes on a device root, injects the tweak,
// and lets a user see and inspect what it did.
//
//   ardsim [--root DIR] [--time 2026-12-18T15:45:00] [--locale de_DE] [--profile ipad] COMMAND ...
#include <unicode/ucal.h>
#include <unicode/ustring.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "Defaults.h"
#include "DeviceCommand.h"
#include "Driver.h"
#include "Lumen.h"
#include "NotifyCommand.h"
#include "Render.h"
#include "Surfaces.h"
#include "UIKitPlatform.h"
#include "Device.h"
#include "Install.h"
#include "Lifetime.h"
#include "OutputFolder.h"
#include "PackageCommands.h"
#include "Registration.h"
#include "Replay.h"
#include "Request.h"
#include "Studio.h"

namespace sim {

namespace {

// Thrown for bad command-line input from `run` and its helpers; `main` prints the message's first
// line and exits with 2.
struct UsageError {
    std::string message;
};

// The device-local time the user typed, in the device's time zone.
double parseDeviceTime(const std::string& text, const std::string& zone) {
    // Seconds may be left out, so they start at 0: "2026-12-18T15:45" fills 5 fields, with ":00"
    // 6. `tail` exists to be refused: a character after the seconds, as in "15:45:00Z", makes the
    // count 7.
    int year, month, day, hour, minute, second = 0;
    char tail = 0;
    int fields = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &tail);
    if (fields < 5 || fields > 6 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        throw UsageError{"--time takes a time like 2026-12-18T15:45:00, not '" + text + "'"};
    std::u16string zoneName(zone.begin(), zone.end());
    UErrorCode status = U_ZERO_ERROR;
    UCalendar* calendar = ucal_open(zoneName.c_str(), int32_t(zoneName.size()), "en_US", UCAL_GREGORIAN, &status);
    // ICU counts months from 0, so December is passed as 11. With the zone Europe/Berlin,
    // 2026-12-18T15:45:00 becomes 14:45:00 UTC.
    ucal_setDateTime(calendar, year, month - 1, day, hour, minute, second, &status);
    // A newly opened calendar holds the current moment, and setting date and time leaves its
    // milliseconds alone. Without this line the same text would give a slightly different instant
    // on each run.
    ucal_set(calendar, UCAL_MILLISECOND, 0);
    double millis = ucal_getMillis(calendar, &status);
    ucal_close(calendar);
    if (U_FAILURE(status) || !device::isShowableTime(millis / 1000.0))
        throw UsageError{"--time '" + text + "' is not a time the device can show"};
    return millis / 1000.0;
}

// Chooses the process for boot, console and eval in one of two ways that exclude each other: a
// preset name, or `--name` with `--path`. Either of the two options alone selects the second way
// and is then refused for lacking its partner.
ProcessSpec processNamed(const std::string& preset, const std::string& name, const std::string& path, bool noArgs) {
    ProcessSpec spec;
    if (!name.empty() || !path.empty()) {
        if (name.empty() || path.empty()) throw UsageError{"--name and --path go together"};
        if (!preset.empty()) throw UsageError{"give a process name or --name and --path, not both"};
        if (path.front() != '/') throw UsageError{"--path takes the executable's device path, starting with /"};
        spec = customProcess(name, path);
    } else {
        // An empty preset comes this way too: the lookup finds nothing, and the message then asks
        // which process instead of calling a name unknown.
        auto found = presetProcess(preset);
        if (!found)
            throw UsageError{preset.empty() ? "which process? SpringBoard, Preferences, MobileSMS, MobilePhone, MobileSafari, or --name and --path"
                                            : "unknown process '" + preset + "' (SpringBoard, Preferences, MobileSMS, MobilePhone, MobileSafari, or --name and --path)"};
        spec = *found;
    }
    // Done last so that it applies to presets and custom processes alike.
    if (noArgs) spec.arguments.clear();
    return spec;
}

// Filled by the option parser for boot and console and by `readEvalWords` for eval; `processNamed`
// then settles whether the combination makes sense.
struct ProcessOptions {
    std::string preset, name, path;
    bool noArgs = false;
    bool json = false;
};

// eval's own options, wherever they stand; every other word is the process
// or an expression.
std::vector<std::string> readEvalWords(const std::vector<std::string>& args, ProcessOptions& o) {
    // Keeps the order of the words it does not recognise, since `run` takes the first as the
    // process unless one was named by option. "SpringBoard --json A B" leaves SpringBoard, A, B
    // and sets `json`.
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value, so the loop does not meet it again as a word. The next word
        // is taken whatever it looks like: "--name --json" names the process "--json" and does not
        // ask for JSON.
        auto value = [&](const char* option) {
            if (i + 1 >= args.size()) throw UsageError{std::string(option) + " needs a value"};
            return args[++i];
        };
        if (a == "--json") o.json = true;
        else if (a == "--no-args") o.noArgs = true;
        else if (a == "--name") o.name = value("--name");
        else if (a == "--path") o.path = value("--path");
        else words.push_back(a);
    }
    return words;
}

// The parser keeps references into `o` and writes through them during `parse`, so `o` must outlive
// the command's parsing. The process is not marked required, because `--name` and `--path` may
// replace it; `processNamed` makes that check.
void addProcessOptions(CLI::App* command, ProcessOptions& o) {
    command->add_option("process", o.preset, "SpringBoard, Preferences, MobileSMS, MobilePhone or MobileSafari");
    command->add_option("--name", o.name, "the name of any other process");
    command->add_option("--path", o.path, "its executable's device path");
    command->add_flag("--no-args", o.noArgs, "start it with an empty argument list");
}

// Said once, by the command itself: its processes read the same state.
void warnOfDamagedState() {
    // Needs the device chosen by `useDevice` first. The warning goes to stderr, which keeps JSON
    // reports on stdout readable by a program.
    const std::vector<std::string>& damaged = device::state().damaged;
    if (damaged.empty()) return;
    std::string fields;
    for (const std::string& field : damaged) fields += (fields.empty() ? "" : ", ") + field;
    std::fprintf(stderr, "ardsim: warning: the device state is damaged (%s); the defaults stand in until the next device command\n",
                 fields.c_str());
}

// Draws one surface, or with `compare` draws it twice and joins the pictures. `what` must be a
// name from `surfaces()`, because the lookup is dereferenced unchecked; the parser's membership
// check on the option ensures it.
int runRender(Request request, const std::string& what, std::string out, bool stock, bool compare) {
    const Surface& surface = *surfaceNamed(what);
    // A surface that names no process is drawn in a demo process without the tweak. There is then
    // no stock and tweaked pair to choose between, so both options are refused.
    bool plain = std::string(surface.process).empty();
    if (plain && (stock || compare)) throw UsageError{"--stock and --compare are for what the tweak changes"};
    if (stock && compare) throw UsageError{"--compare already draws the stock one"};
    if (out.empty()) out = what + (compare ? "-compare.png" : ".png");
    // Made absolute here so that the path means the same file whatever folder the process that
    // writes it works in.
    out = std::filesystem::absolute(out).string();
    request.command = "render";
    request.surface = what;
    request.process = plain ? customProcess("ardsim-demo", "/Applications/Demo.app/Demo") : *presetProcess(surface.process);
    if (!compare) {
        request.inject = !stock && !plain;
        request.out = out;
        return runInProcess(request);
    }
    // Must stay in scope until `composeSideBySide` has read both pictures, so it is declared
    // outside any inner block.
    ScratchFolder scratch;
    std::string left = scratch.file("stock.png"), right = scratch.file("tweaked.png");
    request.inject = false;
    request.out = left;
    // Both boots use the same request, apart from injection and output file, so the pictures
    // differ by the tweak alone. Each later step runs only if those before it gave 0, and the
    // first failing status is the one returned.
    int status = runInProcess(request);
    request.inject = true;
    request.out = right;
    if (status == 0) status = runInProcess(request);
    if (status == 0 && !composeSideBySide(left, right, out)) {
        std::fprintf(stderr, "ardsim: cannot write %s\n", out.c_str());
        status = 1;
    }
    return status;
}

// Works in stages: declare the options, parse, check values that need no device, prepare the
// device under a lock, then carry out the one chosen subcommand. The locals bound to options are
// filled by `parse` and mean nothing before it. Returns the exit status and throws `UsageError`
// for bad input.
int run(int argc, char** argv) {
    CLI::App app{"ardsim: the simulated device Ardent is built and tested on"};
    // Exactly one subcommand is required. The dispatch at the end relies on it, as do remove and
    // purge, which share their variables.
    app.require_subcommand(1);
    std::string root, time, locale, profile;
    app.add_option("--root", root, "the device root folder (made from the template when it is not a device yet)");
    app.add_option("--time", time, "the device clock at boot, as 2026-12-18T15:45:00 in the device's time zone");
    app.add_option("--locale", locale, "the device locale for this run, such as de_DE");
    app.add_option("--profile", profile, "the device: iphone (default), iphone-se or ipad");

    ProcessOptions bootOptions;
    CLI::App* boot = app.add_subcommand("boot", "boot a process and print its load report");
    addProcessOptions(boot, bootOptions);
    boot->add_flag("--json", bootOptions.json, "print the report as JSON");

    // Expressions hold brackets and commas that option parsing would take
    // apart, so eval reads its words itself.
    CLI::App* eval = app.add_subcommand("eval", "PROCESS EXPR... [--json] [--name N --path P] [--no-args]: "
                                                "boot a process and evaluate message expressions in it");
    // Words the parser does not know are kept for `remaining()` instead of being refused; device
    // and defaults use the same means.
    eval->prefix_command();

    ProcessOptions consoleOptions;
    CLI::App* console = app.add_subcommand("console", "boot a process and evaluate expressions typed line by line");
    addProcessOptions(console, consoleOptions);
    console->add_flag("--json", consoleOptions.json, "print one JSON value per expression");

    std::string renderWhat, renderOut;
    bool stock = false, compare = false;
    // Both the help text and the accepted names come from `surfaces()`, so a surface added there
    // is offered and allowed without a change here.
    std::vector<std::string> surfaceNames;
    std::string surfaceHelp;
    for (const Surface& s : surfaces()) {
        surfaceNames.push_back(s.name);
        surfaceHelp += std::string("\n  ") + s.name + ": " + s.what;
    }
    CLI::App* render = app.add_subcommand("render", "draw what the device shows:" + surfaceHelp);
    render->add_option("what", renderWhat, "the surface")->required()->check(CLI::IsMember(surfaceNames));
    render->add_option("--out", renderOut, "the PNG file to write (SURFACE.png, or SURFACE-compare.png)");
    render->add_flag("--stock", stock, "without the tweak");
    render->add_flag("--compare", compare, "stock and tweaked side by side");

    bool respringJson = false;
    CLI::App* respring = app.add_subcommand("respring", "restart the home-screen process and print its load report");
    respring->add_flag("--json", respringJson, "print the report as JSON");

    RunOptions runOptions;
    CLI::App* runCommand = app.add_subcommand("run", "keep the device running, driven by JSON requests a line on standard input "
                                                     "(and on --socket); the README lists them");
    // The value is optional, so `--socket` alone leaves the path empty, just as leaving the option
    // out does. The option's pointer is kept so that its count can tell the two apart after
    // parsing.
    CLI::Option* socketOption =
        runCommand->add_option("--socket", runOptions.socketPath, "serve the same channel on a local socket at this path "
                                                                  "(given none, the device root's own, where `notify` delivers)")
            ->expected(0, 1);
    runCommand->add_flag("--compare", runOptions.compare, "run a stock device beside the tweaked one");
    runCommand->add_option("--output-dir", runOptions.outputDir,
                           "the folder the files a client names are written in (the current folder unless given)");
    runCommand->add_option("--record", runOptions.recordPath, "keep every request, its answer and its frame in this file (JSON lines)");

    std::string sessionFile;
    CLI::App* replay = app.add_subcommand("replay", "play a session kept by run --record on a fresh device made the same way; "
                                                    "report the first request whose answer or frame differs");
    replay->add_option("file", sessionFile, "the session file")->required();

    std::string notifyBundle, notifyPayload, notifySocket;
    CLI::App* notify = app.add_subcommand("notify", "deliver a notification to the running device, as an app's push would "
                                                    "(it runs with `ardsim run --socket`)");
    notify->add_option("bundle", notifyBundle, "the bundle identifier of the app it is from")->required();
    notify->add_option("payload", notifyPayload, "a JSON file: {\"aps\": {\"alert\": {\"title\", \"body\"}, \"badge\", \"thread-id\"}}")
        ->required();
    notify->add_option("--socket", notifySocket, "the socket the device runs on, when not the device root's own");

    CLI::App* deviceCommand = app.add_subcommand(
        "device", "show the device, or set: battery LEVEL STATE | weather TEXT|none | timezone ZONE | locale L | profile P");
    deviceCommand->prefix_command();

    std::vector<std::string> packageFiles;
    std::string packageName;
    PackageOptions packageOptions;
    CLI::App* install = app.add_subcommand("install", "install packages (.deb files) into the device, as its package manager would, "
                                                      "those they depend on first");
    install->add_option("files", packageFiles, "the package files")->required();
    CLI::App* remove = app.add_subcommand("remove", "remove an installed package's files; settings and configuration files stay");
    CLI::App* purge = app.add_subcommand("purge", "remove a package and its configuration files too");
    for (CLI::App* command : {remove, purge})
        command->add_option("package", packageName, "the package's name, as `packages` lists it")->required();
    for (CLI::App* command : {install, remove, purge})
        command->add_flag("--force-depends", packageOptions.forceDepends, "go ahead despite unmet dependencies, and say so");
    CLI::App* packages = app.add_subcommand("packages", "list the packages installed on the device");

    CLI::App* defaults = app.add_subcommand("defaults", "read|write|delete DOMAIN [KEY] [-bool|-int|-float|-string VALUE|-array VALUES...]");
    defaults->prefix_command();

    int servePort = 8411;
    CLI::App* serve = app.add_subcommand("serve", "serve the studio, the settings pane beside the device, on 127.0.0.1");
    serve->add_option("--port", servePort, "the port (0: any free one); the address is printed on start")
        ->check(CLI::Range(0, 65535));

    // A call for help is itself a `ParseError`, so it must be caught first; otherwise asking for
    // help would end as a usage error with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        throw UsageError{e.what()};
    }

    // Profile and locale are checked before the root is prepared, so a mistyped value does not
    // leave a new device behind. `--time` has to wait, since it is read in the device's own time
    // zone.
    if (!profile.empty() && !device::screenForProfile(profile))
        throw UsageError{"unknown --profile '" + profile + "' (iphone, iphone-se or ipad)"};
    if (!locale.empty() && locale.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string::npos)
        throw UsageError{"--locale takes a name like de_DE, not '" + locale + "'"};

    // A replayed device is made as the recorded one was: its clock, locale and profile.
    std::optional<SessionHeader> session;
    // The header is read this early because the device's clock, locale and profile must be known
    // before the device is made; an unusable session file also ends the command here.
    if (*replay) {
        std::string why;
        if (!(session = sessionHeader(sessionFile, why))) throw UsageError{why};
    }

    // The common base for the commands that boot processes: root and device overrides are set once
    // here, and each command adds its own fields.
    Request request;
    request.root = (root.empty() ? defaultDeviceRoot() : std::filesystem::absolute(root)).string();
    std::vector<PackageFile> packageBytes;  // read before the device is touched
    // The reader returns the reason for a failure, or an empty string when all went well. The
    // empty string for other commands lets them pass the same test.
    if (std::string unread = *install ? readPackageFiles(packageFiles, packageBytes) : ""; !unread.empty()) throw UsageError{unread};
    {
        // One command at a time makes the device and changes its packages.
        DeviceLock lock(request.root);
        // The lock lasts to the end of this block. Install, remove, purge and packages return from
        // inside it and so run under it, while long-lived commands such as run and serve start
        // after its release and do not block others.
        prepareDeviceRoot(request.root);
        // Only the default root receives the build's packages; a root named by `--root` keeps the
        // packages it has. A refusal is reported but does not stop the command.
        if (root.empty()) {
            std::string refused = installBuildPackagesIfNew();
            if (!refused.empty()) std::fprintf(stderr, "ardsim: the build's package was not installed: %s\n", refused.c_str());
        }
        // Must come before the first use of `device::state()`, which the warning and the time zone
        // below both read.
        useDevice(request.root, {});
        warnOfDamagedState();
        // These go into the request and not into the device state: `--locale` and `--profile` hold
        // for this run, whereas the device command changes what is kept.
        if (!locale.empty()) request.device.locale = locale;
        if (!profile.empty()) request.device.profile = profile;
        if (!time.empty()) request.device.time = parseDeviceTime(time, device::state().timeZone);
        // Replaces all three overrides at once, so when replaying, the session's values win over
        // `--time`, `--locale` and `--profile`.
        if (session) request.device = {session->time, session->locale, session->profile};
        // Has to precede `saveStateIfNew`, or a new device would be saved with the wrong clock.
        if (request.device.time) device::setNow(*request.device.time);  // a device made now boots at the clock asked for
        device::saveStateIfNew();
        if (session && session->bootTime) device::bootAt(*session->bootTime);  // its uptime as the recorded device's
        if (*install) return runInstall(packageBytes, packageOptions);
        // Remove and purge are one operation with this flag between them: it is true only when the
        // purge subcommand was given.
        packageOptions.purge = bool(*purge);
        if (*remove || *purge) return runRemove(packageName, packageOptions);
        if (*packages) return listPackages();
    }

    if (*defaults) {
        // `runDefaults` works in this process through the device's user defaults, which need
        // Foundation registered and the root already set by `useDevice`.
        ns::registerFoundation();
        return runDefaults(defaults->remaining());
    }
    if (*serve) return studio::serve(request.root, servePort);
    if (*deviceCommand) return runDeviceCommand(deviceCommand->remaining());
    if (*notify)
        return runNotifyCommand(notifyBundle, notifyPayload,
                                notifySocket.empty() ? rootSocketPath() : std::filesystem::absolute(notifySocket).string());
    if (*runCommand) {
        runOptions.base = request;
        // Fills in the device root's own socket only when the option was given without a path.
        // Left out altogether, the path stays empty and no socket is asked for.
        if (socketOption->count() && runOptions.socketPath.empty()) runOptions.socketPath = rootSocketPath();
        if (!runOptions.socketPath.empty()) runOptions.socketPath = std::filesystem::absolute(runOptions.socketPath).string();
        if (!runOptions.recordPath.empty()) runOptions.recordPath = std::filesystem::absolute(runOptions.recordPath).string();
        return runDevice(runOptions);
    }
    if (*replay) {
        // Apart from the base, `runOptions` still holds its defaults here, because only the run
        // subcommand's options write to it. The recorded clock, locale and profile arrive through
        // `request.device`.
        runOptions.base = request;
        return replaySession(sessionFile, runOptions);
    }
    if (*render) return runRender(request, renderWhat, renderOut, stock, compare);
    if (*respring) {
        // Class lookup goes by name, so the libraries must be registered before `LUMPowerUtils`
        // can be found. The message is sent in this process first; the home-screen process is then
        // booted through the ordinary boot request, which gives the load report.
        ns::registerFoundation();
        ui::registerUIKit();
        lum::registerLumen();
        rt::send(rt::lookUpClass("LUMPowerUtils"), "respring");
        request.command = "boot";
        request.process = *presetProcess("SpringBoard");
        request.json = respringJson;
        return runInProcess(request);
    }
    if (*eval) {
        ProcessOptions evalOptions;
        std::vector<std::string> words = readEvalWords(eval->remaining(), evalOptions);
        // With a process named by option every remaining word is an expression; otherwise the
        // first is the preset. "SpringBoard A B" gives the expressions A and B, and "--name X
        // --path /X A B" gives the same two.
        bool named = !evalOptions.name.empty() || !evalOptions.path.empty();
        // Also guards `words.front()` below, which must not be called on an empty list. A lone
        // process name gets past this test and is caught once the expressions have been split off.
        if (!named && words.empty()) throw UsageError{"eval needs a process and at least one expression"};
        std::string preset = named ? "" : words.front();
        request.expressions.assign(words.begin() + (named ? 0 : 1), words.end());
        if (request.expressions.empty()) throw UsageError{"eval needs at least one expression"};
        request.command = "eval";
        request.process = processNamed(preset, evalOptions.name, evalOptions.path, evalOptions.noArgs);
        request.json = evalOptions.json;
        return runInProcess(request);
    }
    // Every other subcommand has returned by now, so what is left is console or boot. They differ
    // only in the command name and in which set of options was filled.
    const ProcessOptions& chosen = *console ? consoleOptions : bootOptions;
    request.command = *console ? "console" : "boot";
    request.process = processNamed(chosen.preset, chosen.name, chosen.path, chosen.noArgs);
    request.json = chosen.json;
    return runInProcess(request);
}

// Every word of the command line is text: names, values and paths that the
// device keeps, shows and hands on as JSON. The first that is not UTF-8, if any.
std::optional<int> firstWordNotUtf8(int argc, char** argv) {
    // Starts at 1 to pass over the program's name, so the number returned counts words as the user
    // typed them.
    for (int i = 1; i < argc; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        // Measures without converting: with no buffer, valid text normally ends in a
        // buffer-overflow status. That is why only the two bad-character codes count as failure
        // and a general `U_FAILURE` test would refuse good words.
        u_strFromUTF8(nullptr, 0, &length, argv[i], -1, &status);
        if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND) return i;
    }
    return std::nullopt;
}

}  // namespace

}  // namespace sim

// Every outcome becomes an exit status here: 2 for bad input, 1 for a runtime error, otherwise
// what the command returned. The UTF-8 check stands before anything that reads the words, so no
// later code has to handle broken text from the command line.
int main(int argc, char** argv) {
    sim::endWithParent();
    if (std::optional<int> word = sim::firstWordNotUtf8(argc, argv)) {
        std::fprintf(stderr, "ardsim: word %d of the command line is not UTF-8 text\n", *word);
        return 2;
    }
    // When the environment carries a request, its status ends the program here and the command
    // line is never parsed. An empty result means an ordinary start by the user.
    if (std::optional<int> status = sim::carryOutRequestInEnvironment()) return *status;
    try {
        return sim::run(argc, argv);
    } catch (const sim::UsageError& e) {
        // Keeps the report to one line, since parser messages can run over several. Without a line
        // break `find` gives `npos`, and `substr` then takes the whole message.
        std::string line = e.message.substr(0, e.message.find('\n'));
        std::fprintf(stderr, "ardsim: %s\n", line.c_str());
        return 2;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "ardsim: %s\n", e.what());
        return 1;
    }
}
