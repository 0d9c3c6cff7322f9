// The running device's channel against hostile clients and hostile ends:
// another user at its socket, file names that lead out of the folder it
// writes to, clients that never read their answers, far-off clocks, SIGTERM
// and a parent that goes. The device answers everyone else, writes nowhere
// else, and ends with nothing of it left running.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "Command.h"
#include "OutputFolder.h"
#include "RunningDevice.h"
#include "TestDevice.h"

using namespace testing_device;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A folder of the test's own that anyone may enter and write to, as /tmp is.
class SharedFolder {
public:
    SharedFolder() {
        std::string pattern = (fs::temp_directory_path() / "ardent-shared-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
        chmod(path_.c_str(), 01777);
    }
    ~SharedFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

int connectTo(const fs::path& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The next line from fd, waiting up to a minute; "" when it ends first.
std::string readLine(int fd, std::string& buffer) {
    for (;;) {
        if (size_t end = buffer.find('\n'); end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        char chunk[65536];
        ssize_t n = poll(&p, 1, 60000) > 0 ? read(fd, chunk, sizeof chunk) : 0;
        if (n <= 0) return "";
        buffer.append(chunk, size_t(n));
    }
}

bool sendAll(int fd, const std::string& text) {
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// What a process of another user meets at the socket.
enum class Met { answered, refusedAtConnect, droppedUnanswered };

Met asAnotherUser(const fs::path& socketPath) {
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
        int fd = connectTo(socketPath);
        if (fd < 0) _exit(1);
        std::string buffer;
        _exit(sendAll(fd, "{\"request\":\"state\"}\n") && !readLine(fd, buffer).empty() ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_NE(code, 9) << "could not become another user";
    return code == 0 ? Met::answered : code == 1 ? Met::refusedAtConnect : Met::droppedUnanswered;
}

// A process's stat line, or nothing once it has gone (a read of a process that
// ends meanwhile fails with ESRCH, which a stream would throw on).
std::string procStat(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[1024];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, size_t(n)) : "";
}

// Gone: reaped, a zombie, or never there.
bool processGone(pid_t pid) {
    std::string text = procStat("/proc/" + std::to_string(pid) + "/stat");
    size_t close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// ---- the socket --------------------------------------------------------------------------

// Whatever the umask, the socket is its owner's alone: another user cannot
// connect, and one let in by a mode opened later is dropped unanswered.
TEST(ChannelSocket, OnlyTheDevicesOwnerIsAnswered) {
    if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    TestDevice device;
    SharedFolder shared;
    fs::path socketPath = shared.path() / "device.sock";
    mode_t before = umask(0);
    RunningDevice d(device.root().string(), {"--socket", socketPath.string()});
    umask(before);
    d.state();
    struct stat info {};
    ASSERT_EQ(lstat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0077, 0u) << std::oct << info.st_mode;

    struct Case {
        const char* name;
        std::function<void()> before;
        Met met;
    };
    const Case cases[] = {
        {"another user under umask 000", [] {}, Met::refusedAtConnect},
        {"another user, the socket opened to all", [&] { chmod(socketPath.c_str(), 0777); }, Met::droppedUnanswered},
    };
    for (const Case& c : cases) {
        c.before();
        EXPECT_EQ(asAnotherUser(socketPath), c.met) << c.name;
    }
    int owner = connectTo(socketPath);
    std::string buffer;
    ASSERT_TRUE(sendAll(owner, "{\"request\":\"state\",\"id\":7}\n"));
    EXPECT_EQ(json::parse(readLine(owner, buffer))["id"], 7);
    close(owner);
}

// The socket replaces only an old socket; anything else at its path stays,
// and the device does not start.
TEST(ChannelSocket, ASocketPathHoldingSomethingElseIsRefused) {
    TestDevice device;
    SharedFolder shared;
    struct Case {
        const char* name;
        std::function<fs::path()> place;
        int status;
    };
    const Case cases[] = {
        {"a file of the owner's", [&] { writeFile(shared.path() / "notes", "mine"); return shared.path() / "notes"; }, 2},
        {"a folder that is not there", [&] { return shared.path() / "missing" / "device.sock"; }, 2},
        {"a link to a file", [&] {
             writeFile(shared.path() / "target", "mine");
             fs::create_symlink(shared.path() / "target", shared.path() / "link");
             return shared.path() / "link";
         }, 2},
    };
    for (const Case& c : cases) {
        fs::path path = c.place();
        CommandResult run = runArdsim(device.root(), {"run", "--socket", path.string()});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    }
    EXPECT_EQ(readFile(shared.path() / "notes"), "mine");
    EXPECT_EQ(readFile(shared.path() / "target"), "mine");

    // A socket left behind by a device that was killed is replaced.
    fs::path stale = shared.path() / "stale.sock";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    CommandResult run = runArdsim(device.root(), {"run", "--socket", stale.string()}, "{\"request\":\"quit\"}\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));  // and removed when the device ends
}

// ---- what the channel writes -----------------------------------------------------------------

// Every name a client gives resolves inside the output folder, a link inside
// it never leads a write out, and the one refused says so in one line.
TEST(OutputFolder, NamesStayInsideTheFolderTheDeviceWritesTo) {
    SharedFolder outputs, elsewhere;
    writeFile(elsewhere.path() / "victim", "the owner's file");
    fs::create_directory(outputs.path() / "shots");
    fs::create_directory_symlink(elsewhere.path(), outputs.path() / "out");
    fs::create_symlink(elsewhere.path() / "victim", outputs.path() / "linked.png");
    sim::OutputFolder folder(outputs.path());
    struct Case {
        const char* name;
        std::string named;
        std::string landsAt;  // inside the output folder; "" when refused
    };
    const Case cases[] = {
        {"a host file elsewhere", (elsewhere.path() / "victim").string(), ""},
        {"up and out", "../" + elsewhere.path().filename().string() + "/victim", ""},
        {"through a link inside to a folder outside", "out/victim", ""},
        {"the folder itself", outputs.path().string(), ""},
        {"a name holding NUL", std::string("a\0b", 3), ""},
        {"a plain name", "shot.png", "shot.png"},
        {"an absolute name inside", (outputs.path() / "shots" / "one.png").string(), "shots/one.png"},
        {"up and back in", "shots/../two.png", "two.png"},
        {"a link in place of the file: the file replaces the link", "linked.png", "linked.png"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> refused = folder.write(c.named, "PNG bytes");
        if (c.landsAt.empty()) {
            ASSERT_TRUE(refused) << c.name;
            EXPECT_EQ(refused->find('\n'), std::string::npos) << c.name;
            continue;
        }
        ASSERT_FALSE(refused) << c.name << ": " << *refused;
        fs::path landed = outputs.path() / c.landsAt;
        EXPECT_FALSE(fs::is_symlink(landed)) << c.name;
        EXPECT_EQ(readFile(landed), "PNG bytes") << c.name;
    }
    EXPECT_EQ(readFile(elsewhere.path() / "victim"), "the owner's file");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
}

// A file a client names, a screenshot's or a recording's, lands in the folder
// the device was given, never at a host path elsewhere nor through a link out
// of it; with no folder given, it is the one the device was started from.
TEST(OutputFolder, AFileARequestNamesElsewhereIsRefused) {
    TestDevice device;
    SharedFolder outputs, elsewhere;
    writeFile(elsewhere.path() / "victim", "the owner's file");
    fs::create_directory_symlink(elsewhere.path(), outputs.path() / "out");
    RunningDevice d(device.root().string(), {"--output-dir", outputs.path().string()});
    auto screenshot = [&](const std::string& file) { return d.request({{"request", "screenshot"}, {"file", file}}); };
    auto recording = [&](const std::string& file) {
        json started = d.request({{"request", "recording"}, {"action", "start"}, {"file", file}});
        if (!started.value("ok", false)) return started;
        d.take({{"request", "advance"}, {"seconds", 0.1}});
        return d.request({{"request", "recording"}, {"action", "stop"}});
    };
    struct Case {
        const char* name;
        std::function<json(const std::string&)> ask;
        std::string file;
        bool written;
    };
    const std::string victim = (elsewhere.path() / "victim").string();
    const std::string upAndOut = "../" + elsewhere.path().filename().string() + "/victim";
    const Case cases[] = {
        {"a screenshot to a host path elsewhere", screenshot, victim, false},
        {"a screenshot up and out", screenshot, upAndOut, false},
        {"a screenshot through a link out", screenshot, "out/victim", false},
        {"a recording to a host path elsewhere", recording, victim, false},
        {"a recording up and out", recording, upAndOut, false},
        {"a recording through a link out", recording, "out/victim", false},
        {"a screenshot by its name", screenshot, "home.png", true},
        {"a recording by its name", recording, "home-movie.png", true},
    };
    for (const Case& c : cases) {
        json answer = c.ask(c.file);
        EXPECT_EQ(answer["ok"], c.written) << c.name << ": " << answer;
        if (!c.written) {
            EXPECT_FALSE(answer.value("error", "").empty()) << c.name << ": " << answer;
            continue;
        }
        EXPECT_EQ(answer["file"], (fs::canonical(outputs.path()) / c.file).string()) << c.name;
        EXPECT_EQ(readFile(outputs.path() / c.file).substr(1, 3), "PNG") << c.name;
    }
    EXPECT_EQ(readFile(elsewhere.path() / "victim"), "the owner's file");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);

    fs::path here = fs::current_path();
    fs::current_path(outputs.path());
    EXPECT_EQ(sim::OutputFolder({}).path(), fs::canonical(outputs.path()));
    fs::current_path(here);
    CommandResult missing = runArdsim(device.root(), {"run", "--output-dir", (outputs.path() / "none").string()});
    EXPECT_EQ(missing.status, 2) << missing.err;
}

// ---- clients that do not read -----------------------------------------------------------------

// A client that keeps asking and never reads holds up nobody: the others are
// answered at once, and it is dropped once its unread answers fill its queue.
TEST(ChannelClients, AClientThatNeverReadsHoldsUpNobody) {
    TestDevice device;
    SharedFolder shared;
    fs::path socketPath = shared.path() / "device.sock";
    RunningDevice d(device.root().string(), {"--socket", socketPath.string()});
    d.state();
    int silent = connectTo(socketPath);
    ASSERT_GE(silent, 0);
    int shrunk = 4096;
    setsockopt(silent, SOL_SOCKET, SO_RCVBUF, &shrunk, sizeof shrunk);
    std::string many;
    for (int i = 0; i < 200; ++i) many += "{\"request\":\"screenshot\",\"id\":" + std::to_string(i) + "}\n";
    ASSERT_TRUE(sendAll(silent, many));

    struct Case {
        const char* name;
        std::function<bool()> answered;
    };
    int late = connectTo(socketPath), gone = connectTo(socketPath);
    ASSERT_TRUE(sendAll(late, "{\"request\":\"state\",\"id\":\"late\"}\n"));
    ASSERT_TRUE(sendAll(gone, "{\"request\":\"state\"}\n"));
    close(gone);  // its answer has nowhere to go
    std::string lateBuffer;
    const Case cases[] = {
        {"standard input, while the silent one is still connected", [&] { return d.state()["on"] == true; }},
        {"a client that reads only now", [&] { return json::parse(readLine(late, lateBuffer))["id"] == "late"; }},
        {"standard input, after a client went without its answer", [&] { return d.state()["on"] == true; }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.answered()) << c.name;

    // The device hangs up on the silent client once its unread answers fill
    // its queue; reading at last, it finds that it was dropped part way.
    pollfd hungUp{silent, POLLRDHUP, 0};
    ASSERT_EQ(poll(&hungUp, 1, 300000), 1) << "the silent client was never dropped";
    std::string buffer;
    int answers = 0;
    while (!readLine(silent, buffer).empty()) ++answers;
    EXPECT_GT(answers, 0);
    EXPECT_LT(answers, 200);
    close(silent);
    close(late);
}

// An answer that carries text from a file that is not UTF-8 (an app's name)
// goes out as one line, the bytes shown as U+FFFD; no process ends over it.
TEST(ChannelAnswers, TextFromAFileThatIsNotUtf8GoesOutAsOneLine) {
    TestDevice device;
    fs::path info = device.hostPath("/Applications/MobileSMS.app/Info.plist");
    std::string text = readFile(info);
    size_t at = text.find("<string>Messages</string>");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 25, "<string>Mess\xff" "ages</string>");
    writeFile(info, text);
    RunningDevice d(device.root().string());
    long home = d.state()["processes"][0]["pid"];
    d.unlock();
    json described = d.take({{"request", "describe"}});
    EXPECT_NE(described.dump().find("Mess\uFFFDages"), std::string::npos);
    EXPECT_EQ(d.state()["processes"][0]["pid"], home);
}

// ---- bounded requests and the ends of a device ---------------------------------------------------

// A move of the clock is refused past a day, on the channel and in the
// console alike, and a day's move is over soon whatever its timers repeat.
TEST(DeviceClock, AnAdvanceBeyondADayIsRefused) {
    TestDevice device;
    struct Case {
        double seconds;
        bool taken;
    };
    const Case cases[] = {{1e308, false}, {8.64e6, false}, {-1, false}, {86400, true}, {0, true}};
    {
        RunningDevice d(device.root().string());
        double start = d.state()["time"];
        double moved = 0;
        for (const Case& c : cases) {
            json answer = d.request({{"request", "advance"}, {"seconds", c.seconds}});
            EXPECT_EQ(answer["ok"], c.taken) << c.seconds << ": " << answer;
            if (c.taken) moved += c.seconds;
        }
        EXPECT_EQ(d.state()["time"].get<double>(), start + moved);
    }
    std::string input;
    for (const Case& c : cases) input += "advance(" + json(c.seconds).dump() + ")\n";
    CommandResult console = runArdsim(device.root(), {"console", "SpringBoard"}, input + "[@\"ok\" length]\n");
    EXPECT_EQ(console.status, 0);
    EXPECT_EQ(console.out, "2\n");
    EXPECT_EQ(std::count(console.err.begin(), console.err.end(), '\n'), 3) << console.err;
}

// A process started to stand in for a parent: it starts the command with a
// pipe on its standard input (held open by the test too, so that only the
// parent's end can end the command) and tells the command's pid.
struct Parent {
    pid_t pid = -1;
    pid_t command = -1;
    int input = -1;  // the command's standard input
    int output = -1;
    Parent() = default;
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    ~Parent() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(input);
        close(output);
    }
};

std::unique_ptr<Parent> startUnderAParent(const std::vector<std::string>& words) {
    int in[2], out[2], told[2];
    if (pipe(in) || pipe(out) || pipe(told)) throw std::runtime_error("pipe");
    pid_t parent = fork();
    if (parent == 0) {
        pid_t command = fork();
        if (command == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1], told[0], told[1]}) close(fd);
            std::vector<std::string> copy{ARD_ARDSIM};
            copy.insert(copy.end(), words.begin(), words.end());
            std::vector<char*> argv;
            for (auto& w : copy) argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(ARD_ARDSIM, argv.data());
            _exit(127);
        }
        if (write(told[1], &command, sizeof command) != sizeof command) _exit(1);
        for (;;) pause();
    }
    pid_t command = -1;
    if (read(told[0], &command, sizeof command) != sizeof command) throw std::runtime_error("no command");
    for (int fd : {in[0], out[1], told[0], told[1]}) close(fd);
    auto started = std::make_unique<Parent>();
    started->pid = parent;
    started->command = command;
    started->input = in[1];
    started->output = out[0];
    return started;
}

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string text = procStat(entry.path() / "stat");
        size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == pid && state != "Z") found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// Every process under pid, its children's children too.
std::vector<pid_t> descendantsOf(pid_t pid) {
    std::vector<pid_t> found = childrenOf(pid);
    for (size_t i = 0; i < found.size(); ++i)
        for (pid_t grandchild : childrenOf(found[i])) found.push_back(grandchild);
    return found;
}

// What the studio at the address its first line names answers a GET of
// path with: the status line, "" when it does not answer.
std::string studioAnswers(const std::string& firstLine, const std::string& path) {
    size_t at = firstLine.rfind(':');
    if (at == std::string::npos) return "";
    int port = std::atoi(firstLine.c_str() + at + 1);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer, buffer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        sendAll(fd, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n"))
        answer = readLine(fd, buffer);
    close(fd);
    return answer;
}

// Every process of a device ends on SIGTERM, even when whoever started it
// ignores SIGTERM, and when its parent goes, however busy it is: the console,
// the running device and the studio alike, and every process under them.
TEST(DeviceEnds, OnSigtermAndWhenItsParentGoes) {
    TestDevice device;
    std::string root = device.root().string();
    const std::vector<std::string> console{"--root", root, "console", "SpringBoard"}, run{"--root", root, "run"},
        studio{"--root", root, "serve", "--port", "0"};
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string firstLine;  // what the command is sent once up, and answers with a line
        bool ignoreSigterm;     // as its starter had set it
        bool killParent;        // else SIGTERM to the command
    };
    const Case cases[] = {
        {"the console, its parent killed", console, "[@\"ok\" length]\n", false, true},
        {"the running device, its parent killed", run, "{\"request\":\"state\"}\n", false, true},
        {"the running device, SIGTERM", run, "{\"request\":\"state\"}\n", false, false},
        {"the console, SIGTERM inherited as ignored", console, "[@\"ok\" length]\n", true, false},
        {"the studio and its device, its parent killed", studio, "", false, true},
        {"the studio and its device, SIGTERM inherited as ignored", studio, "", true, false},
    };
    for (const Case& c : cases) {
        if (c.ignoreSigterm) signal(SIGTERM, SIG_IGN);
        std::unique_ptr<Parent> p = startUnderAParent(c.words);
        signal(SIGTERM, SIG_DFL);
        std::string buffer;
        ASSERT_EQ(write(p->input, c.firstLine.data(), c.firstLine.size()), ssize_t(c.firstLine.size()));
        std::string answered = readLine(p->output, buffer);
        ASSERT_FALSE(answered.empty()) << c.name;
        // The studio starts its device when a page first asks about it.
        if (c.words == studio) {
            EXPECT_EQ(studioAnswers(answered, "/api/device").substr(9, 3), "200") << c.name;
        }
        std::vector<pid_t> under = descendantsOf(p->command);
        ASSERT_FALSE(under.empty()) << c.name;
        if (c.words == studio) {
            EXPECT_GE(under.size(), 2u) << c.name << ": the device and the process it simulates";
        }
        kill(c.killParent ? p->pid : p->command, c.killParent ? SIGKILL : SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return processGone(p->command); })) << c.name;
        for (pid_t s : under) EXPECT_TRUE(waitUntil([&] { return processGone(s); })) << c.name;
    }
}

}  // namespace
