// The language's functions (see Builtins.h).
#include "Builtins.h"

#include <cmath>

#include "Boxing.h"
#include "RunLoop.h"
#include "Values.h"

namespace console {

namespace {

using rt::Class;
using rt::id;
using rt::operator""_sel;

[[noreturn]] void refuse(Builtin builtin, const std::string& wanted, const Value& got) {
    throw Error(std::string(builtinName(builtin)) + " needs " + wanted + ", not " + brief(got));
}

Class classArgument(Builtin builtin, const Value& value) {
    if (value.kind != Value::Kind::object || !value.object || !rt::isMetaclass(value.object->isa))
        refuse(builtin, "a class", value);
    return static_cast<Class>(value.object.get());
}

// nil is an object here: a function of nil answers nil, as a message to nil does.
id objectArgument(Builtin builtin, const Value& value) {
    if (value.kind != Value::Kind::object) refuse(builtin, "an object", value);
    return value.object;
}

std::string stringArgument(Builtin builtin, const Value& value) {
    if (value.kind != Value::Kind::object || !ns::isString(value.object)) refuse(builtin, "a string", value);
    return ns::stringValue(value.object);
}

Value choose(Class cls) {
    std::vector<rt::Ref<>> instances;
    for (id object : rt::liveInstances(cls)) instances.emplace_back(object);
    return Value::of(ns::makeArray(std::move(instances)));
}

Value ivar(id object, const std::string& name) {
    if (!object) return Value::of(nullptr);
    const rt::Ivar* found = rt::ivarNamed(rt::classOf(object), name);
    if (!found)
        throw Error(std::string(rt::className(rt::classOf(object))) + " has no instance variable named " + name);
    return Value::of(ns::ivarBoxed(object, *found));
}

Value kvc(id object, const std::string& key) {
    return Value::of(rt::send<id>(object, "valueForKey:"_sel, static_cast<id>(ns::makeString(key))));
}

// Each method the class itself defines, instance methods first: "- layoutSubviews v@: (hooked)".
Value methods(Class cls) {
    std::vector<rt::Ref<>> lines;
    for (auto [owner, mark] : {std::pair{cls, "- "}, std::pair{rt::metaclassOf(cls), "+ "}})
        for (const rt::Method& method : owner->methods)
            lines.emplace_back(ns::makeString(mark + std::string(rt::selectorName(method.sel)) + " " + method.types +
                                              (method.replacedByHook ? " (hooked)" : "")));
    return Value::of(ns::makeArray(std::move(lines)));
}

Value advance(const Value& seconds) {
    Number number;
    if (!numberOf(seconds, number) || !std::isfinite(number.asReal()) || number.asReal() < 0)
        refuse(Builtin::advance, "a number of seconds from now on", seconds);
    ns::advanceClock(number.asReal());
    return Value::nothing();
}

void markForLayout(id view) {
    rt::send(view, "setNeedsLayout"_sel);
    rt::Ref<> subviews = rt::send<id>(view, "subviews"_sel);
    unsigned long count = rt::send<unsigned long>(subviews, "count"_sel);
    for (unsigned long i = 0; i < count; ++i) markForLayout(rt::send<id>(subviews, "objectAtIndex:"_sel, i));
}

// The pass the platform runs: the view and every view under it marked, then laid out from the top.
Value layout(id view) {
    markForLayout(view);
    rt::send(view, "layoutIfNeeded"_sel);
    return Value::nothing();
}

}  // namespace

Value callBuiltin(Builtin builtin, const std::vector<Value>& arguments) {
    switch (builtin) {
        case Builtin::choose: return choose(classArgument(builtin, arguments[0]));
        case Builtin::ivar: return ivar(objectArgument(builtin, arguments[0]), stringArgument(builtin, arguments[1]));
        case Builtin::kvc: return kvc(objectArgument(builtin, arguments[0]), stringArgument(builtin, arguments[1]));
        case Builtin::classOf: {
            id object = objectArgument(builtin, arguments[0]);
            return Value::of(object ? rt::classOf(object) : nullptr);
        }
        case Builtin::methods: return methods(classArgument(builtin, arguments[0]));
        case Builtin::advance: return advance(arguments[0]);
        case Builtin::layout: return layout(objectArgument(builtin, arguments[0]));
    }
    throw Error("unknown function");
}

}  // namespace console
