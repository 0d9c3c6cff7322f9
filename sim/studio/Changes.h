// What a row of the pane takes, and a change to it checked against the row
// before it is kept: the key's type from the catalogue, a list's choices, a
// slider's bounds, a colour written #RRGGBB, a text's length. These checks
// are the request handler's own, callable with a page and a body alone, so
// a fuzzer can drive them without a device.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace studio {

// One setting as it is to be written: the row's domain and key, the type
// flag `defaults write` takes for it, and the value in that type (a Boolean,
// an integer, a real, a text, or a list of texts).
struct Change {
    std::string domain, key, flag;
    nlohmann::json value;
    std::string label;  // the row's name, for the list of changes waiting
};

// The row as the page shows it: a slider's step, a colour field marked as
// one, and a list's choices holding the value it has and its default too
// (a font list shows the "None" it stores).
nlohmann::json offeredRow(nlohmann::json row);

// The row of the page that sets the key; refused when the page has none.
const nlohmann::json& rowForKey(const nlohmann::json& page, const std::string& key);

// A new value for the row, checked and typed; refused (422, in plain words)
// when the row does not take it.
Change checkedValue(const nlohmann::json& row, const nlohmann::json& value);

// The body of a change on the page: a value for the row of a key, or an
// application turned on or off in an app picker (the page's opener keeps
// the list, in the order the applications were picked).
Change checkedChange(const nlohmann::json& body, const nlohmann::json& page);

// A whole list of applications for an app picker's opener row: texts, each
// one the picker (its page, as the pane describes it) offers.
Change checkedApplications(const nlohmann::json& opener, const nlohmann::json& value, const nlohmann::json& picker);

// The same from the body's bytes: every check a write request passes.
Change checkedChangeRequest(std::string_view body, const nlohmann::json& page);

// What `defaults write DOMAIN KEY` takes after the key for the change.
std::vector<std::string> defaultsWords(const Change& change);

}  // namespace studio
