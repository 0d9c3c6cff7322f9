// What the studio takes from a request before anything acts on it: the
// body as a JSON object of bounded size and depth, its fields each of the
// kind it must be, and no control character in any text (a NUL would reach
// a settings file as the end of a value). A refusal carries the HTTP status
// and a message in plain words; nothing is written before every check passed.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace studio {

struct Refused {
    int status;
    std::string message;
};

constexpr size_t kMaxBody = 16 * 1024;
constexpr size_t kMaxWord = 200;  // characters of a value, a row's name, a fact

// The body as a JSON object, every text in it (names too) free of control characters.
nlohmann::json parseBody(std::string_view text);

// Refuses a text holding a control character (a query parameter, say); what names it in the message.
void checkPlainText(std::string_view text, std::string_view what);

// A field that must be there and be a text of at most kMaxWord characters.
std::string textField(const nlohmann::json& body, const char* name);
// The same when the field may be left out.
std::optional<std::string> optionalText(const nlohmann::json& body, const char* name);
// A field that must be there and be a finite number.
double numberField(const nlohmann::json& body, const char* name);
// A field that may be left out (false) or be a Boolean.
bool flagField(const nlohmann::json& body, const char* name);

// A page of the pane named by the rows tapped from its root: a list of a
// few texts; an empty list when the body names none.
nlohmann::json pagePath(const nlohmann::json& body);

}  // namespace studio
