// Showing results as text and as JSON (see Printer.h).
#include "Printer.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "Values.h"

namespace console {

namespace {

using rt::id;

// A real goes through to_chars without a precision, which gives the shortest text that reads back
// as the same double: 0.1 stays 0.1, and 3.0 shows as 3. Such text is far shorter than 64
// characters, so result.ec is not looked at.
std::string numberText(const Number& number) {
    if (number.integral) return std::to_string(number.integer);
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, number.real);
    return std::string(text, result.ptr);
}

// The two kinds stay apart so that JSON keeps the difference: an integer 3 is written 3, a real
// 3.0 is written 3.0.
nlohmann::json numberJson(const Number& number) {
    return number.integral ? nlohmann::json(number.integer) : nlohmann::json(number.real);
}


std::string address(id object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(object));
    return text;
}

// The numbers of a structure boxed with its encoding, when the console can read them.
std::optional<std::vector<Number>> boxedStructure(id object) {
    if (!rt::isKindOf(object, rt::lookUpClass("NSValue"))) return std::nullopt;
    auto* boxed = static_cast<ns::NSValue*>(object);
    try {
        Type type = parseType(boxed->types);
        FfiTypes ffi;
        // The leaves are read at offsets worked out from the encoding, so the bytes must have
        // exactly the size it implies; {CGPoint=dd} needs 16. The structure test comes first, so a
        // boxed scalar ends here without being measured.
        if (!type.isStructure() || ffi.sizeOf(type) != boxed->bytes.size()) return std::nullopt;
        return structureLeaves(type, ffi, reinterpret_cast<const std::byte*>(boxed->bytes.data()));
    } catch (const Error&) {
        // An encoding that cannot be parsed, or a field that is not a number, is no failure for
        // printing: the callers go on to their next form.
        return std::nullopt;
    }
}

// The numbers of a structure written as {…}, depth first.
void collectNumbers(const Value& structure, std::vector<Number>& out) {
    for (const Value& field : structure.fields) {
        Number number;
        if (field.kind == Value::Kind::structure) collectNumbers(field, out);
        else if (numberOf(field, number)) out.push_back(number);
    }
}

// A boolean is an NSNumber as well, so objectText and objectJson ask this before numberOf;
// otherwise YES could come out as a number.
bool isBoolean(id object) {
    return ns::isNumber(object) && static_cast<ns::NSNumber*>(object)->kind == ns::NSNumber::Kind::boolean;
}

std::string structureText(const std::vector<Number>& numbers) {
    std::string out = "{";
    for (const Number& number : numbers) out += (out.size() > 1 ? ", " : "") + numberText(number);
    return out + "}";
}

std::string objectText(id object);

// A structure written as {…} shows as it was written, nesting included.
std::string writtenStructureText(const Value& structure) {
    std::string out = "{";
    for (const Value& field : structure.fields) {
        std::string part =
            field.kind == Value::Kind::structure ? writtenStructureText(field) : objectText(field.object);
        out += (out.size() > 1 ? ", " : "") + part;
    }
    return out + "}";
}

std::string objectText(id object) {
    if (!object) return "nil";
    if (ns::isString(object)) return quoted(ns::stringValue(object));
    if (isBoolean(object)) return static_cast<ns::NSNumber*>(object)->integer ? "YES" : "NO";
    Number number;
    if (numberOf(Value::of(object), number)) return numberText(number);
    // NSNumber is itself a kind of NSValue on the platform, so plain numbers are settled above
    // before a boxed structure is tried.
    if (auto numbers = boxedStructure(object)) return structureText(*numbers);
    return ns::describe(object);
}

nlohmann::json objectJson(id object) {
    if (!object || rt::isMemberOf(object, rt::lookUpClass("NSNull"))) return nullptr;
    if (ns::isString(object)) return ns::stringValue(object);
    if (isBoolean(object)) return static_cast<ns::NSNumber*>(object)->integer != 0;
    Number number;
    if (numberOf(Value::of(object), number)) return numberJson(number);
    if (auto numbers = boxedStructure(object)) {
        nlohmann::json out = nlohmann::json::array();
        for (const Number& n : *numbers) out.push_back(numberJson(n));
        return out;
    }
    if (ns::isArray(object)) {
        nlohmann::json out = nlohmann::json::array();
        for (const rt::Ref<>& item : static_cast<ns::NSArray*>(object)->items) out.push_back(objectJson(item));
        return out;
    }
    if (ns::isDictionary(object)) {
        nlohmann::json out = nlohmann::json::object();
        // Two keys with the same text, such as the string 1 and the number 1, share one JSON
        // member, and the later entry wins. The default nlohmann object sorts its keys, so the
        // dictionary's own order is lost.
        for (const auto& [key, item] : static_cast<ns::NSDictionary*>(object)->entries)
            out[ns::isString(key) ? ns::stringValue(key) : objectText(key)] = objectJson(item);
        return out;
    }
    return {{"class", rt::className(rt::classOf(object))}, {"address", address(object)}};
}

}  // namespace

std::string text(const Value& value) {
    switch (value.kind) {
        case Value::Kind::nothing: return "";
        case Value::Kind::structure: return writtenStructureText(value);
        case Value::Kind::object: break;
    }
    return objectText(value.object);
}

nlohmann::json json(const Value& value) {
    switch (value.kind) {
        case Value::Kind::nothing: return nullptr;
        case Value::Kind::structure: {
            // Flattening gives a written structure the same JSON shape as a boxed one from
            // objectJson, whereas text keeps the nested braces.
            std::vector<Number> numbers;
            collectNumbers(value, numbers);
            nlohmann::json out = nlohmann::json::array();
            for (const Number& n : numbers) out.push_back(numberJson(n));
            return out;
        }
        case Value::Kind::object: break;
    }
    return objectJson(value.object);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Multi-byte UTF-8 passes through whole, because none of its bytes equals a quote or a
        // backslash.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace console
