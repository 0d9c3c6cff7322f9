// Values the console holds (see Value.h).
#include "Value.h"

#include "Values.h"

namespace console {

// Builds the three kinds of Value and puts values and methods into words for messages. The
// factories set only what differs from the defaults, so a Value holding a null object is nil,
// which is distinct from nothing. numberOf is the way from a boxed number to the Number that
// printing works with.
Value Value::of(rt::id object) {
    Value value;
    value.object = object;
    return value;
}

Value Value::structure(std::vector<Value> fields) {
    Value value;
    value.kind = Kind::structure;
    value.fields = std::move(fields);
    return value;
}

Value Value::nothing() {
    Value value;
    value.kind = Kind::nothing;
    return value;
}

bool numberOf(const Value& value, Number& out) {
    if (value.kind != Value::Kind::object || !ns::isNumber(value.object)) return false;
    auto* number = static_cast<ns::NSNumber*>(value.object.get());
    // Booleans count as integers, so callers that must tell YES from 1 have to check for a Boolean
    // first.
    bool integral = number->kind == ns::NSNumber::Kind::boolean || number->kind == ns::NSNumber::Kind::integer;
    out = Number{integral, number->integer, number->real};
    return true;
}

std::string brief(const Value& value) {
    switch (value.kind) {
        case Value::Kind::nothing: return "nothing";
        case Value::Kind::structure: return "a structure of " + std::to_string(value.fields.size()) + " fields";
        case Value::Kind::object: break;
    }
    if (!value.object) return "nil";
    if (ns::isNumber(value.object)) return ns::describe(value.object);
    if (ns::isString(value.object)) return "the string \"" + ns::stringValue(value.object) + "\"";
    rt::Class cls = rt::classOf(value.object);
    // An object whose class is a metaclass is itself a class, so the name comes from the object,
    // not from cls.
    if (rt::isMetaclass(cls))
        return std::string("the class ") + rt::className(static_cast<rt::Class>(value.object.get()));
    return std::string("an object of class ") + rt::className(cls);
}

std::string methodText(rt::id receiver, rt::SEL sel) {
    rt::Class cls = rt::classOf(receiver);
    return std::string(rt::isMetaclass(cls) ? "+[" : "-[") + rt::className(cls) + " " + rt::selectorName(sel) + "]";
}

}  // namespace console
