// What a row takes and the checks of a change to it (see Changes.h).
#include "Changes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "Catalogue.h"
#include "Requests.h"

namespace studio {

namespace {

using nlohmann::json;

// The list a field holds; an empty one when it holds anything else.
const json& listIn(const json& object, const char* name) {
    // Static because the function returns a reference: the empty list has to outlive the call. A
    // list that is found belongs to the object passed in and lives only as long as it does.
    static const json none = json::array();
    if (!object.is_object() || !object.contains(name) || !object[name].is_array()) return none;
    return object[name];
}

bool isHexColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    // The cast matters because isxdigit is undefined for negative values, which a plain char
    // holding a non-ASCII byte can have.
    for (char c : text.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string plainNumber(double n) {
    std::ostringstream out;
    // Fifteen digits keep 1234567 whole, where the stream's usual six would give 1.23457e+06, and
    // still print 0.1 as 0.1.
    out.precision(15);
    out << n;
    return out.str();
}

std::string textOf(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string quoted(const json& value) { return "\u201c" + textOf(value) + "\u201d"; }

std::string labelOf(const json& row) {
    std::string label = row.value("label", "");
    return label.empty() ? row.value("key", "this row") : label;
}

// The catalogue's type of the key; the master switch is a Boolean; the few
// keys no module reads take the type of their row's default.
core::KeyType keyType(const json& row) {
    std::string key = row.value("key", "");
    if (const core::KeySpec* spec = core::keySpec(key)) return spec->type;
    if (key == ARD_MASTER_SWITCH) return core::KeyType::boolean;
    const json& d = row.contains("default") ? row["default"] : json();
    if (d.is_boolean()) return core::KeyType::boolean;
    // Tested before is_number, which is true of integers as well; the other way round, every
    // whole-number default would be taken for a doubleFloat.
    if (d.is_number_integer()) return core::KeyType::integer;
    if (d.is_number()) return core::KeyType::doubleFloat;
    if (d.is_array()) return core::KeyType::list;
    return core::KeyType::string;
}

// The type flags of the "defaults write" command. They become Change::flag, which defaultsWords
// puts first.
const char* flagOf(core::KeyType type) {
    switch (type) {
        case core::KeyType::boolean: return "-bool";
        case core::KeyType::integer: return "-int";
        case core::KeyType::floating:
        case core::KeyType::doubleFloat: return "-float";
        case core::KeyType::string: return "-string";
        case core::KeyType::list: return "-array";
    }
    return "-string";
}

// A colour row: a text key whose default is a colour written #RRGGBB.
bool isColourRow(const json& row) {
    if (keyType(row) != core::KeyType::string) return false;
    // A text default in the catalogue decides alone; the row's own default is looked at only when
    // the catalogue has none.
    const core::KeySpec* spec = core::keySpec(row.value("key", ""));
    if (spec && std::holds_alternative<const char*>(spec->defaultValue))
        return isHexColour(std::get<const char*>(spec->defaultValue));
    const json& d = row.contains("default") ? row["default"] : json();
    return d.is_string() && isHexColour(d.get<std::string>());
}

// Both bounds must be numbers, so code that has passed this test can read min and max without
// checking them again. A slider cell lacking either is treated as a plain row.
bool isSlider(const json& row) {
    return row.value("cell", "") == "PSSliderCell" && row.contains("min") && row["min"].is_number() &&
           row.contains("max") && row["max"].is_number();
}

// A slider moves in whole units for a whole-number key, else in a power of
// ten near a hundredth of its span (1 for a span of 300).
double sliderStep(const json& row) {
    if (keyType(row) == core::KeyType::integer) return 1;
    double span = row["max"].get<double>() - row["min"].get<double>();
    // Written as a negation so that NaN is caught along with zero and negative spans, none of
    // which has a usable logarithm.
    if (!(span > 0)) return 1;
    // A span of 50 gives 0.5, whose logarithm of about -0.3 floors to -1, so the step is 0.1. A
    // span of 2 gives 0.02 and a step of 0.01.
    return std::pow(10.0, std::floor(std::log10(span / 100)));
}

std::optional<double> numberIn(const json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would look like a failure.
    errno = 0;
    double n = std::strtod(text.c_str(), &end);
    // Trailing text such as "12px" leaves end on the "p" and is refused. The empty text needs its
    // own test, since there end already points at the terminator. "inf" and "nan" do parse, so
    // callers check isfinite themselves.
    if (text.empty() || *end || errno == ERANGE) return std::nullopt;
    return n;
}

// The value in the key's type, or a refusal saying what the row takes.
json typedValue(const json& row, core::KeyType type, const json& value) {
    std::string label = labelOf(row);
    // An object, array or null is a malformed request (400); a scalar of the wrong kind for this
    // row is refused below with 422.
    if (!value.is_string() && !value.is_number() && !value.is_boolean())
        throw Refused{400, "a value is a text, a number or a Boolean"};
    switch (type) {
        case core::KeyType::boolean:
            // Only a JSON Boolean will do: 1 and "YES" are both refused.
            if (!value.is_boolean()) throw Refused{422, label + " is on or off, not " + quoted(value)};
            return value;
        case core::KeyType::integer: {
            std::optional<double> n = numberIn(value);
            // "12" and 12.0 both become 12, while 12.5 is refused. The range is checked before the
            // cast below, because converting a double that does not fit the integer type is
            // undefined.
            if (!n || !std::isfinite(*n) || std::floor(*n) != *n || *n < INT32_MIN || *n > INT32_MAX)
                throw Refused{422, label + " takes a whole number, not " + quoted(value)};
            return long(*n);
        }
        case core::KeyType::floating:
        case core::KeyType::doubleFloat: {
            std::optional<double> n = numberIn(value);
            if (!n || !std::isfinite(*n)) throw Refused{422, label + " takes a number, not " + quoted(value)};
            return *n;
        }
        case core::KeyType::string:
            if (!value.is_string()) throw Refused{422, label + " takes a text, not " + quoted(value)};
            return value;
        case core::KeyType::list: throw Refused{422, "a list of applications is changed one application at a time"};
    }
    return value;
}

// A list's value is one of its choices, its default or the value it has.
bool isOffered(const json& row, const json& value) {
    auto same = [&](const json& offered) {
        // Numbers compare by value whether whole or floating, so a typed 1.0 matches an offered 1.
        // A text matches only a text: "1" is not 1.
        return offered.is_string() ? value.is_string() && offered == value : offered.is_number() && offered == value;
    };
    for (const json& choice : listIn(row, "choices"))
        if (choice.is_object() && choice.contains("value") && same(choice["value"])) return true;
    return (row.contains("default") && same(row["default"])) || (row.contains("value") && same(row["value"]));
}

void checkAllowed(const json& row, const json& value) {
    std::string label = labelOf(row);
    // Choices settle the matter alone: a row that has them skips the slider, length and colour
    // checks below.
    if (row.contains("choices") && row["choices"].is_array()) {
        if (!isOffered(row, value)) throw Refused{422, quoted(value) + " is not one of the choices of " + label};
        return;
    }
    if (isSlider(row)) {
        double n = value.get<double>(), min = row["min"].get<double>(), max = row["max"].get<double>();
        // Both ends are allowed: on a slider from 0 to 300, 300 passes and 301 is refused.
        if (n < min || n > max)
            throw Refused{422, label + " goes from " + plainNumber(min) + " to " + plainNumber(max) + "; " + plainNumber(n) +
                                   " is outside that"};
        return;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() > kMaxWord) throw Refused{422, label + " is at most " + std::to_string(kMaxWord) + " characters"};
        if (isColourRow(row) && !isHexColour(text))
            throw Refused{422, label + " is a colour written #RRGGBB, like #FF6900, not " + quoted(value)};
    }
}

void checkInstalled(const json& picker, const std::string& app) {
    for (const json& group : listIn(picker, "groups"))
        for (const json& row : listIn(group, "rows"))
            if (row.is_object() && row.value("bundleIdentifier", "") == app) return;
    throw Refused{404, "no application " + app + " is installed"};
}

Change checkedPick(const json& page, const std::string& app, bool on) {
    // The opener is the row that holds the picked list. Its domain and key are the ones the change
    // writes, not those of the application's row.
    if (!page.contains("opener") || !page["opener"].is_object()) throw Refused{404, "this page picks no applications"};
    const json& opener = page["opener"];
    checkInstalled(page, app);
    json list = json::array();
    // The whole list is rebuilt, since -array replaces the stored value. Leaving the application
    // out first prevents duplicates: with [A, B], turning A on gives [B, A] and turning it off
    // gives [B]. Entries that are not texts are dropped.
    for (const json& item : listIn(opener, "value"))
        if (item.is_string() && item != app) list.push_back(item);
    if (on) list.push_back(app);
    return {opener.value("defaults", ""), opener.value("key", ""), "-array", list, labelOf(opener)};
}

}  // namespace

// Works on its own copy of the row, adding what an editor of it needs: a slider's step, a colour
// mark, and choices that include the default and the current value.
json offeredRow(json row) {
    if (isSlider(row)) row["step"] = sliderStep(row);
    if (row.contains("key") && row.value("cell", "") != "PSLinkCell" && isColourRow(row)) row["colour"] = true;
    if (row.contains("choices") && row["choices"].is_array())
        for (const char* name : {"default", "value"})
            if (row.contains(name) && (row[name].is_string() || row[name].is_number())) {
                bool listed = false;
                for (const json& choice : row["choices"]) listed = listed || (choice.is_object() && choice.value("value", json()) == row[name]);
                // Goes in front, default first and then value: choices 1 and 2 with default 3 and
                // value 5 become 5, 3, 1, 2. A value equal to a default just added is found listed
                // and not added twice. isOffered accepts the same two extras, so what is listed
                // here can also be set.
                if (!listed) row["choices"].insert(row["choices"].begin(), json{{"title", textOf(row[name])}, {"value", row[name]}});
            }
    return row;
}

// Gives a reference into the page, which must outlive its use. The first row with the key wins.
const json& rowForKey(const json& page, const std::string& key) {
    for (const json& group : listIn(page, "groups"))
        for (const json& row : listIn(group, "rows"))
            if (row.is_object() && row.value("key", "") == key) return row;
    throw Refused{404, "no row of " + page.value("title", std::string("this page")) + " sets \"" + key + "\""};
}

Change checkedValue(const json& row, const json& value) {
    std::string domain = row.value("defaults", "");
    if (domain.empty()) throw Refused{404, "the row for " + row.value("key", "") + " names no settings domain"};
    core::KeyType type = keyType(row);
    // Typing comes before the limits, so that a slider's number sent as the text "0.5" is compared
    // as 0.5 and the change carries the converted value.
    json typed = typedValue(row, type, value);
    checkAllowed(row, typed);
    return {domain, row.value("key", ""), flagOf(type), typed, labelOf(row)};
}

Change checkedChange(const json& body, const json& page) {
    // An "app" field makes this a pick on an application page, and any "key" or "value" beside it
    // is not read.
    if (body.contains("app")) return checkedPick(page, textField(body, "app"), flagField(body, "on"));
    if (!body.contains("value")) throw Refused{400, "the request needs the field \"value\""};
    return checkedValue(rowForKey(page, textField(body, "key")), body["value"]);
}

Change checkedApplications(const json& opener, const json& value, const json& picker) {
    // The limit of 200 counts entries as sent, before repeats are removed. An empty list is
    // accepted and clears the picks.
    if (!value.is_array() || value.size() > 200) throw Refused{422, labelOf(opener) + " takes a list of applications"};
    json list = json::array();
    for (const json& app : value) {
        if (!app.is_string()) throw Refused{422, labelOf(opener) + " takes a list of applications"};
        try {
            checkInstalled(picker, app);
        } catch (const Refused& refused) {
            // checkInstalled refuses with 404, which fits a request naming one application; here
            // the application is part of the value, so the same message goes out as 422.
            throw Refused{422, refused.message};
        }
        // Repeats are dropped and the first place kept: [A, B, A] becomes [A, B].
        if (std::find(list.begin(), list.end(), app) == list.end()) list.push_back(app);
    }
    return {opener.value("defaults", ""), opener.value("key", ""), "-array", list, labelOf(opener)};
}

Change checkedChangeRequest(std::string_view body, const json& page) { return checkedChange(parseBody(body), page); }

std::vector<std::string> defaultsWords(const Change& change) {
    // The flag comes first, then the value: one word per application for a list, so an empty list
    // gives the flag alone. List items must be texts, as get throws on others; both list builders
    // above keep only texts.
    std::vector<std::string> words{change.flag};
    const json& v = change.value;
    if (v.is_array())
        for (const json& item : v) words.push_back(item.get<std::string>());
    else if (v.is_boolean()) words.push_back(v.get<bool>() ? "YES" : "NO");
    else if (v.is_string()) words.push_back(v.get<std::string>());
    else words.push_back(v.dump());
    return words;
}

}  // namespace studio
