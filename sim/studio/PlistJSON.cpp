// Property-list values as JSON and back (see PlistJSON.h).
#include "PlistJSON.h"

#include "Values.h"

namespace studio {

using nlohmann::json;

// Converts runtime property-list values to JSON and back by testing their kind, calling itself for
// the items of a list. A value of no known kind leaves as its description one way, as nothing the
// other.
json jsonOfValue(rt::id value) {
    if (!value) return nullptr;
    if (ns::isString(value)) return ns::stringValue(value);
    if (ns::isNumber(value)) {
        auto* n = static_cast<ns::NSNumber*>(value);
        switch (n->kind) {
            case ns::NSNumber::Kind::boolean: return n->integer != 0;
            case ns::NSNumber::Kind::integer: return n->integer;
            default: return n->real;
        }
    }
    if (ns::isArray(value)) {
        json list = json::array();
        for (const rt::Ref<>& item : static_cast<ns::NSArray*>(value)->items) list.push_back(jsonOfValue(item.get()));
        return list;
    }
    return ns::describe(value);
}

rt::id valueOfJSON(const json& value) {
    if (value.is_string()) return ns::makeString(value.get<std::string>());
    if (value.is_boolean()) return ns::makeBool(value.get<bool>());
    // Tested before is_number, which holds for integers too: otherwise 5 would come back as the
    // real 5.0.
    if (value.is_number_integer()) return ns::makeInteger(value.get<long long>());
    if (value.is_number()) return ns::makeDouble(value.get<double>());
    if (!value.is_array()) return nullptr;
    std::vector<rt::Ref<>> items;
    // An item without a value is dropped, so [1, null, 2] gives a list of two.
    for (const json& item : value)
        if (rt::id v = valueOfJSON(item)) items.emplace_back(v);
    return ns::makeArray(std::move(items));
}

}  // namespace studio
