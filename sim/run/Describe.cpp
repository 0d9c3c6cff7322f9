/*
 * Turns what the accessibility layer reports into JSON. Full listings and single-point lookups
 * share one element builder, so an element has the same fields either way. The covering filter
 * reads only that JSON, so it can compare elements and windows described by different processes.
 */
#include "Describe.h"

#include <algorithm>

#include "UIKitPlatform.h"

namespace sim {

using nlohmann::json;

namespace {

json elementJson(const ui::AccessibleElement& e) {
    return {{"class", e.className},
            {"label", e.label},
            {"value", e.value},
            {"traits", ui::accessibilityTraitNames(e.traits)},
            {"identifier", e.identifier},
            {"frame", {e.frame.origin.x, e.frame.origin.y, e.frame.size.width, e.frame.size.height}},
            {"point", {e.point.x, e.point.y}}};
}

// The field each kind of step names its detail by.
const char* detailName(const std::string& kind) {
    if (kind == "gesture") return "state";
    if (kind == "control") return "event";
    if (kind == "barButton") return "title";
    // Other kinds, such as "back" and "scroll", get no detail field, even if the effect carries a
    // detail.
    return nullptr;
}

}  // namespace

json describeScreen(const ui::WindowFilter& only) {
    json elements = json::array();
    for (const ui::AccessibleElement& e : ui::accessibleElements(only)) elements.push_back(elementJson(e));
    return {{"elements", elements}};
}

json uncovered(const json& elements, const json& covers) {
    json kept = json::array();
    for (const json& e : elements) {
        double x = e["point"][0], y = e["point"][1];
        // Left and top edges count as covered, right and bottom do not: under [0, 0, 390, 54], the
        // point (100, 53) is dropped and (100, 54) is kept.
        bool covered = std::any_of(covers.begin(), covers.end(), [&](const json& c) {
            return x >= c[0].get<double>() && x < c[0].get<double>() + c[2].get<double>() && y >= c[1].get<double>() &&
                   y < c[1].get<double>() + c[3].get<double>();
        });
        // Order is preserved, because label searches walk the list from its end to find the
        // front-most match.
        if (!covered) kept.push_back(e);
    }
    return kept;
}

json elementAt(CGPoint p) {
    auto element = ui::accessibleElementAt(p);
    return element ? elementJson(*element) : json(nullptr);
}

json touchEffects() {
    json did = json::array();
    for (const ui::TouchEffect& effect : ui::touchEffects()) {
        json step{{"kind", effect.kind}};
        if (!effect.className.empty() && effect.kind != "barButton") step["class"] = effect.className;
        if (const char* name = detailName(effect.kind)) step[name] = effect.detail;
        step["actions"] = effect.actions;
        did.push_back(step);
    }
    return did;
}

}  // namespace sim
