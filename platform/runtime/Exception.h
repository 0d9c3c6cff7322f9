// Exceptions raised inside a simulated process: an unrecognised selector, a
// message sent with the wrong argument types, an unknown key. They carry the
// platform's exception name and a reason naming what failed.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

class Exception : public std::runtime_error {
public:
    Exception(std::string name, const std::string& reason)
        : std::runtime_error(reason), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }

private:
    std::string name_;
};

[[noreturn]] void raise(const std::string& name, const std::string& reason);

}  // namespace rt
