// The evaluator (see Evaluator.h).
#include "Evaluator.h"

#include "Builtins.h"
#include "Call.h"
#include "Values.h"

namespace console {

// Values of earlier statements are dropped. If a statement raises, the rest do not run, but
// variables already assigned keep their values.
Value Evaluator::run(const Program& program) {
    Value last = Value::nothing();
    for (const Node& statement : program) last = evaluate(statement);
    return last;
}

// Literals become objects at once, so apart from structures and nothing, every value can receive
// messages.
Value Evaluator::evaluate(const Node& node) {
    switch (node.kind) {
        case Node::Kind::integer: return Value::of(ns::makeInteger(node.integer));
        case Node::Kind::real: return Value::of(ns::makeDouble(node.real));
        case Node::Kind::string: return Value::of(ns::makeString(node.text));
        case Node::Kind::boolean: return Value::of(ns::makeBool(node.boolean));
        case Node::Kind::nil: return Value::of(nullptr);
        case Node::Kind::array: return array(node);
        case Node::Kind::dictionary: return dictionary(node);
        case Node::Kind::structure: return structure(node);
        case Node::Kind::name: return lookUp(node);
        // The right side is evaluated before the map is touched, so when it fails, no empty
        // variable appears and an old value stays. The assignment itself answers the stored value.
        case Node::Kind::assignment: return variables_[node.text] = evaluateValue(node.children[0]);
        case Node::Kind::send: return send(node);
        case Node::Kind::call: return call(node);
    }
    throw Error("unknown expression");
}

Value Evaluator::evaluateValue(const Node& node) {
    Value value = evaluate(node);
    if (value.kind == Value::Kind::nothing) {
        // A function call is named by its spelling; for a message, node.text is the selector.
        std::string what = node.kind == Node::Kind::call ? builtinName(node.builtin) : node.text;
        throw Error(what + " answers nothing, so it cannot be used as a value");
    }
    return value;
}

// A variable of this run, else a class of this process.
Value Evaluator::lookUp(const Node& name) const {
    // Variables come first, so assigning to a class's name hides that class for the rest of the
    // session.
    if (auto it = variables_.find(name.text); it != variables_.end()) return it->second;
    if (rt::Class cls = rt::lookUpClass(name.text)) return Value::of(cls);
    throw Error("no class or variable named " + name.text);
}

Value Evaluator::send(const Node& node) {
    // The receiver is evaluated first, then the arguments from left to right. They are evaluated
    // even when the receiver turns out to be nil, so their effects still happen.
    Value receiver = evaluateValue(node.children[0]);
    if (receiver.kind == Value::Kind::structure) throw Error("a structure cannot receive " + node.text);
    std::vector<Value> arguments;
    for (size_t i = 1; i < node.children.size(); ++i) arguments.push_back(evaluateValue(node.children[i]));
    return sendMessage(receiver.object, rt::selector(node.text), arguments);
}

Value Evaluator::call(const Node& node) {
    std::vector<Value> arguments;
    for (const Node& argument : node.children) arguments.push_back(evaluateValue(argument));
    return callBuiltin(node.builtin, arguments, device_);
}

namespace {

// Collections hold objects only, and never nil, as the platform's do.
rt::id element(const Value& value, const char* collection) {
    if (value.kind == Value::Kind::structure) throw Error(std::string("a structure cannot go into ") + collection);
    // Nil has to be refused explicitly, because it is an ordinary value of the object kind with a
    // null pointer.
    if (!value.object) throw Error(std::string("nil cannot go into ") + collection);
    return value.object;
}

}  // namespace

Value Evaluator::array(const Node& node) {
    std::vector<rt::Ref<>> items;
    for (const Node& item : node.children) items.emplace_back(element(evaluateValue(item), "an array"));
    return Value::of(ns::makeArray(std::move(items)));
}

Value Evaluator::dictionary(const Node& node) {
    ns::NSDictionary* made = ns::makeDictionary();
    // Children alternate key and value. The parser adds them in pairs, so i + 1 always exists.
    for (size_t i = 0; i < node.children.size(); i += 2) {
        Value key = evaluateValue(node.children[i]);
        Value value = evaluateValue(node.children[i + 1]);
        made->set(element(key, "a dictionary"), element(value, "a dictionary"));
    }
    return Value::of(made);
}

Value Evaluator::structure(const Node& node) {
    std::vector<Value> fields;
    for (const Node& field : node.children) {
        Value value = evaluateValue(field);
        Number number;
        // number is only a test here; the field keeps its boxed value. Its width is settled in
        // sendMessage, where the parameter's type is known.
        if (value.kind != Value::Kind::structure && !numberOf(value, number))
            throw Error("a structure's fields are numbers, not " + brief(value));
        fields.push_back(std::move(value));
    }
    return Value::structure(std::move(fields));
}

}  // namespace console
