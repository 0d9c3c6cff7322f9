/*
 * Runs a child process with its three standard streams on pipes: the input is written first, then
 * both outputs are gathered together until they close, and last the child is reaped for its
 * status. runArdsim only builds the arguments and takes the same path.
 */
#include "Command.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_device {

CommandResult runCommand(const std::string& program, const std::vector<std::string>& arguments, const std::string& input) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
    pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers lead into words, which must not change from here on.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; 127 is the shell's status for a command not found.
        _exit(127);
    }
    // Unless the parent gives up its write ends, the output pipes never report their end and the
    // loop below never finishes.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {}
    // Tells the child that its input has ended.
    close(in[1]);
    CommandResult result{0, {}, {}};
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // poll skips an entry whose descriptor is -1, so a finished pipe is not read again.
            if (n > 0) (i == 0 ? result.out : result.err).append(buffer, size_t(n));
            else { fds[i].fd = -1; --open; }
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

CommandResult runArdsim(const std::string& root, const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> words{"--root", root};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runCommand(ARD_ARDSIM, words, input);
}

}  // namespace testing_device
