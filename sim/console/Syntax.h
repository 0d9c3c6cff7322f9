// The console's language: message sends in brackets, literals, variables and
// a handful of functions, parsed into a tree the evaluator walks.
//
//   view = [choose(SBIconView) objectAtIndex:0]; [view setHidden:YES]
//
// Every node remembers where it starts in the source, so an error can point
// at it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The functions the language knows besides message sends.
enum class Builtin {
    choose, ivar, kvc, classOf, methods, advance, layout,
    tap, press, swipe, button, alertAction, screenshot, battery, type, key,  // the device's channel
};

struct Node {
    enum class Kind {
        integer, real, string, boolean, nil,
        array,       // @[a, b]: children are the items
        dictionary,  // @{k: v}: children are keys and values, alternating
        structure,   // {a, b}: children are the fields
        name,        // a variable or a class: text is the name
        assignment,  // text = children[0]
        send,        // [children[0] text...]: text is the selector, the rest of children its arguments
        call,        // builtin(children...)
    };

    Kind kind = Kind::nil;
    size_t offset = 0;  // where the node starts in the source
    long long integer = 0;
    double real = 0;
    bool boolean = false;
    std::string text;
    Builtin builtin = Builtin::choose;
    std::vector<Node> children;
};

// Statements in the order they were written, separated by ';' in the source.
using Program = std::vector<Node>;

class SyntaxError : public std::runtime_error {
public:
    SyntaxError(size_t offset, const std::string& message) : std::runtime_error(message), offset_(offset) {}
    size_t offset() const { return offset_; }

private:
    size_t offset_;
};

// Parses one or more statements; a trailing ';' is allowed. Raises SyntaxError
// pointing at the first place that does not fit the language.
Program parse(std::string_view source);

const char* builtinName(Builtin builtin);

// A compact form that spells out the tree: (send receiver sel: arg), (array 1 2),
// (= x 1). Statements are joined with "; ".
std::string toString(const Node& node);
std::string toString(const Program& program);

}  // namespace console
