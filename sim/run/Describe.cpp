#include "Describe.h"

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
    return nullptr;
}

}  // namespace

json describeScreen() {
    json elements = json::array();
    for (const ui::AccessibleElement& e : ui::accessibleElements()) elements.push_back(elementJson(e));
    return {{"elements", elements}};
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
