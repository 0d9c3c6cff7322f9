// Child processes of the studio (see Children.h), started with posix_spawn
// so that a server with many threads never runs code between fork and exec.
#include "Children.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "Boot.h"
#include "Lifetime.h"
#include "Request.h"

extern char** environ;

namespace studio {

namespace {

// Every child is started from one thread that lasts as long as the studio:
// the kernel tells a child that its parent went when the thread that started
// it ends, and the threads that answer requests come and go.
class LastingThread {
public:
    static int run(std::function<int()> work) {
        static auto* thread = new LastingThread;  // never taken down: it lasts as long as the process
        std::packaged_task<int()> task(std::move(work));
        std::future<int> done = task.get_future();
        {
            std::lock_guard<std::mutex> guard(thread->lock_);
            thread->tasks_.push_back(std::move(task));
        }
        thread->changed_.notify_one();
        return done.get();
    }

private:
    LastingThread() {
        std::thread([this] {
            for (;;) {
                std::unique_lock<std::mutex> guard(lock_);
                changed_.wait(guard, [this] { return !tasks_.empty(); });
                std::packaged_task<int()> task = std::move(tasks_.front());
                tasks_.pop_front();
                guard.unlock();
                task();
            }
        }).detach();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<int()>> tasks_;
};

std::string selfPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : "/proc/self/exe";
}

// Reads both pipes to their end, whichever has something to say.
void drain(int outFd, int errFd, Finished& finished) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&finished.out, &finished.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) sinks[i]->append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Starts this binary with argv and the extra environment; fds gives the
// descriptors its standard input, output and error are taken from (-1: /dev/null
// for input, the studio's own otherwise).
pid_t startChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                 const int (&fds)[3]) {
    std::vector<std::string> environment(extraEnvironment);
    environment.push_back(sim::parentEntry());
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("ARDSIM_REQUEST=") && !std::string_view(*e).starts_with("ARDSIM_PARENT="))
            environment.emplace_back(*e);
    std::vector<char*> args, env;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fds[0] < 0) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (int i = 0; i < 3; ++i)
        if (fds[i] >= 0) posix_spawn_file_actions_adddup2(&actions, fds[i], i);
    // The server blocks the stop signals for its own waiting thread; its
    // children take them as usual.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    static const std::string self = selfPath();
    pid_t child = -1;
    int started = LastingThread::run([&] { return posix_spawn(&child, self.c_str(), &actions, &attributes, args.data(), env.data()); });
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return started == 0 ? child : -1;
}

Finished spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment) {
    Finished finished;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return finished;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return finished;
    }
    pid_t child = startChild(argv, extraEnvironment, {-1, out[1], err[1]});
    close(out[1]);
    close(err[1]);
    if (child > 0) drain(out[0], err[0], finished);
    close(out[0]);
    close(err[0]);
    if (child < 0) return finished;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return finished;
}

std::vector<std::string> ardsimArguments(const std::string& root, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ardsim", "--root", root};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Starts the child with pipes to its standard input and output, and leaves it running.
Spawned spawnWithChannel(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return {};
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return {};
    }
    pid_t child = startChild(argv, extraEnvironment, {in[0], out[1], -1});
    close(in[0]);
    close(out[1]);
    if (child < 0) {
        close(in[1]);
        close(out[0]);
        return {};
    }
    return {child, in[1], out[0]};
}

}  // namespace

Finished runArdsim(const std::string& root, const std::vector<std::string>& args) {
    return spawn(ardsimArguments(root, args), {});
}

Spawned spawnArdsim(const std::string& root, const std::vector<std::string>& args) {
    return spawnWithChannel(ardsimArguments(root, args), {});
}

Spawned spawnPane(const std::string& root) {
    sim::Request request;
    request.command = "pane";
    request.root = root;
    request.process = *sim::presetProcess("Preferences");
    request.inject = false;
    std::vector<std::string> argv = request.process.arguments;
    if (argv.empty()) argv.push_back(request.process.name);
    return spawnWithChannel(argv, {"ARDSIM_REQUEST=" + sim::toJson(request).dump()});
}

}  // namespace studio
