#include "InputReport.h"

namespace sim {

using nlohmann::json;

void InputReport::add(size_t device, const json& answer) {
    Side& side = sides_[device];
    if (answer.contains("hit") && !side.touchedDown) {
        side.hit = answer["hit"];
        side.touchedDown = true;
    }
    if (answer.contains("did"))
        for (const json& step : answer["did"]) side.did.push_back(step);
    if (answer.contains("launched"))
        side.did.push_back({{"kind", "launched"}, {"bundleIdentifier", answer["launched"]},
                            {"process", answer.value("launchedProcess", "")}});
}

json InputReport::answer() const {
    auto sideAnswer = [](const Side& side) {
        if (!side.missed.empty()) return json{{"hit", nullptr}, {"did", json::array()}, {"missed", side.missed}};
        return json{{"hit", side.hit}, {"did", side.did}};
    };
    json answer = sideAnswer(sides_[0]);
    if (sides_.size() > 1) {
        static const char* names[] = {"tweaked", "stock"};
        for (size_t i = 0; i < sides_.size(); ++i) {
            json side = sideAnswer(sides_[i]);
            side["device"] = names[i];
            answer["sides"].push_back(side);
        }
    }
    return answer;
}

}  // namespace sim
