// One console session: the evaluator with its variables, and the way results
// and failures are shown.
#pragma once

#include <iosfwd>
#include <string_view>

#include "Console.h"
#include "Evaluator.h"

namespace console {

class Session {
public:
    explicit Session(Options options) : options_(options), evaluator_(options_.device) {}

    // Parses and evaluates one expression (statements separated by ';'),
    // printing the value of the last to out, or what failed to err: a syntax
    // error as the source line with a caret under the place, anything else as
    // one line. False when it failed.
    bool evaluate(std::string_view source, std::ostream& out, std::ostream& err);

private:
    void show(const Value& value, std::ostream& out) const;

    Options options_;
    Evaluator evaluator_;
};

}  // namespace console
