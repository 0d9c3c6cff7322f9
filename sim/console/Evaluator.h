// Walks a parsed program in the process it runs in: looks names up, builds
// literals, sends messages and runs the language's functions. Variables live
// as long as the evaluator, across every expression it is given.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Console.h"
#include "Syntax.h"
#include "Value.h"

namespace console {

class Evaluator {
public:
    explicit Evaluator(DeviceChannel device = {}) : device_(std::move(device)) {}

    // Runs the statements in order and answers the value of the last. Raises
    // Error for what the console refuses, and lets whatever the process raises
    // (rt::Exception) through.
    Value run(const Program& program);

private:
    Value evaluate(const Node& node);
    Value evaluateValue(const Node& node);  // refuses an expression that answers nothing
    Value lookUp(const Node& name) const;
    Value send(const Node& node);
    Value call(const Node& node);
    Value array(const Node& node);
    Value dictionary(const Node& node);
    Value structure(const Node& node);

    DeviceChannel device_;
    std::map<std::string, Value, std::less<>> variables_;
};

}  // namespace console
