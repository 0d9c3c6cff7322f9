// Work run in a child OS process, so that the benchmark's own process stays
// as fresh as a process before boot and each run starts from nothing, as a
// respring does. The work returns a plain value (a time it measured itself,
// say), which comes back through a pipe; nothing comes back when the child
// failed.
//
//   std::optional<double> took = inChildProcess([] { ...; return seconds; });
//
// A whole command is timed from its exec to its exit, as a user waits for it:
//
//   std::optional<double> took = secondsToRun({ardsimBesideThis(), "--root", root, "render", "home"});
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class Work, class Result = decltype(std::declval<Work>()())>
std::optional<Result> inChildProcess(Work work) {
    static_assert(std::is_trivially_copyable_v<Result>);
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        Result result = work();
        bool sent = write(ends[1], &result, sizeof result) == sizeof result;
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    Result result{};
    bool received = child > 0 && read(ends[0], &result, sizeof result) == sizeof result;
    close(ends[0]);
    int status = 0;
    bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!received || !exited) return std::nullopt;
    return result;
}

// Seconds that work took on the wall clock.
template <class Work>
double secondsFor(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ardsim, built beside the benchmark program.
inline std::string ardsimBesideThis() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ardsim").string();
}

// The wall time of the command, from fork and exec to its exit; nothing when it failed.
inline std::optional<double> secondsToRun(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    bool ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ran) return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
