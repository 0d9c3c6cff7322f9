// Runs a program as a user would from the shell and gives back what it
// printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace testing_device {

struct CommandResult {
    int status;  // the exit status; 128 + n for a signal
    std::string out;
    std::string err;
};

CommandResult runCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& input = {});

// The ardsim the build made, with --root root put before the arguments.
CommandResult runArdsim(const std::string& root, const std::vector<std::string>& arguments, const std::string& input = {});

}  // namespace testing_device
