// The colour fixtures (see Fixtures.h).
#include "Fixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumen_fixtures {

std::filesystem::path folder() { return LUMEN_FIXTURES_DIR; }

// A missing key throws from at(), while a null entry means "no such colour" and gives nullopt.
// Text that does not parse throws with the fixture's file name, so a mistyped manifest cannot pass
// for an absent colour.
std::optional<lum::Rgb> Fixture::color(const char* which) const {
    const nlohmann::json& text = colors.at(which);
    if (text.is_null()) return std::nullopt;
    auto parsed = lum::parseHexColor(text.get<std::string>());
    if (!parsed) throw std::runtime_error(file + ": not a colour: " + text.dump());
    return parsed;
}

std::vector<Fixture> load(const char* group) {
    std::ifstream manifest(folder() / "fixtures.json");
    nlohmann::json entries = nlohmann::json::parse(manifest).at(group);
    std::vector<Fixture> out;
    for (const nlohmann::json& entry : entries) {
        // The whole manifest entry becomes the colors field, which is how color() and kind() later
        // find their keys in it.
        Fixture f{entry.at("file").get<std::string>(), entry, nullptr};
        std::ifstream in(folder() / f.file, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        f.bitmap = ui::decodePNG(bytes);
        if (!f.bitmap) throw std::runtime_error("cannot decode " + f.file);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace lumen_fixtures
