// What the console holds while it evaluates: an object (nil included), a
// structure written as {…} whose type is only known once it meets a
// parameter, or the nothing a void method answers.
#pragma once

#include <string>
#include <vector>

#include "Runtime.h"
#include "Types.h"

namespace console {

struct Value {
    enum class Kind { object, structure, nothing };

    Kind kind = Kind::object;
    rt::Ref<> object;           // kept alive for as long as the value is
    std::vector<Value> fields;  // a structure's fields: numbers or structures

    static Value of(rt::id object);
    static Value structure(std::vector<Value> fields);
    static Value nothing();
};

// The number a value holds, when it is an NSNumber.
bool numberOf(const Value& value, Number& out);
// A short text naming a value in an error message: 1.5, "text", nil, a Shape.
std::string brief(const Value& value);

// "-[Shape setSides:]" or "+[Shape kind]", as the platform names a method.
std::string methodText(rt::id receiver, rt::SEL sel);

}  // namespace console
