// The checks every request's body and fields pass (see Requests.h).
#include "Requests.h"

#include <cmath>

namespace studio {

namespace {

using nlohmann::json;

// Checks a request's body and reads its fields, throwing Refused with an HTTP status at the first
// thing out of order. parseBody comes first and bounds size and depth, then looks through every
// text and name; the field readers after it check presence, kind and length for the one field they
// are asked for.
constexpr int kMaxDepth = 6;       // a body is an object of values, lists of texts and an object of settings
constexpr size_t kMaxPathSteps = 8;

bool hasControlCharacter(std::string_view text) {
    // Read as unsigned because the bytes of "é" are above 0x7f: as signed chars they would be
    // negative and pass for control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Calls itself for each level, which is why parseBody limits the depth before calling it.
void refuseControlCharacters(const json& value) {
    if (value.is_string() && hasControlCharacter(value.get_ref<const std::string&>()))
        throw Refused{400, "a text in the request holds a control character"};
    if (value.is_object())
        for (const auto& [name, inner] : value.items()) {
            if (hasControlCharacter(name)) throw Refused{400, "a name in the request holds a control character"};
            refuseControlCharacters(inner);
        }
    if (value.is_array())
        for (const json& inner : value) refuseControlCharacters(inner);
}

}  // namespace

json parseBody(std::string_view text) {
    if (text.size() > kMaxBody) throw Refused{413, "a request's body is at most 16 KiB"};
    bool tooDeep = false;
    // The last argument turns parse errors into a discarded value instead of an exception;
    // is_object then refuses it.
    json body = json::parse(
        text,
        [&](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // Tested first because the callback drops what is too deep, and the remainder could pass for a
    // whole body.
    if (tooDeep) throw Refused{400, "the request's body nests too deeply"};
    if (!body.is_object()) throw Refused{400, "the request's body is not a JSON object"};
    refuseControlCharacters(body);
    return body;
}

void checkPlainText(std::string_view text, std::string_view what) {
    if (hasControlCharacter(text)) throw Refused{400, std::string(what) + " holds a control character"};
    if (text.size() > kMaxWord) throw Refused{400, std::string(what) + " is longer than " + std::to_string(kMaxWord) + " characters"};
}

std::optional<std::string> optionalText(const json& body, const char* name) {
    // Only a missing field counts as left out; one that is there but null is refused below.
    if (!body.contains(name)) return std::nullopt;
    const json& v = body[name];
    if (!v.is_string()) throw Refused{400, std::string("the field \"") + name + "\" is a text"};
    std::string text = v;
    checkPlainText(text, std::string("the field \"") + name + "\"");
    return text;
}

// An empty text passes; only absence is refused here.
std::string textField(const json& body, const char* name) {
    std::optional<std::string> text = optionalText(body, name);
    if (!text) throw Refused{400, std::string("the request needs the field \"") + name + "\""};
    return *text;
}

double numberField(const json& body, const char* name) {
    if (!body.contains(name)) throw Refused{400, std::string("the request needs the field \"") + name + "\""};
    const json& v = body[name];
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw Refused{400, std::string("the field \"") + name + "\" is a number"};
    return v.get<double>();
}

// Absent means false, but 0 or null is refused.
bool flagField(const json& body, const char* name) {
    if (!body.contains(name)) return false;
    if (!body[name].is_boolean()) throw Refused{400, std::string("the field \"") + name + "\" is true or false"};
    return body[name].get<bool>();
}

json pagePath(const json& body) {
    if (!body.contains("path")) return json::array();
    const json& path = body["path"];
    if (!path.is_array() || path.size() > kMaxPathSteps) throw Refused{400, "a page path is a list of row names"};
    for (const json& step : path) {
        if (!step.is_string()) throw Refused{400, "a page path is a list of row names"};
        // Checked here as well because a path from query parameters has not been through
        // parseBody.
        checkPlainText(step.get_ref<const std::string&>(), "a page path");
    }
    return path;
}

}  // namespace studio
