// The colour fixtures: icons and wallpapers painted with known colours (see
// fixtures/MakeFixtures.cpp), decoded by the UI framework's PNG reader, the
// one UIImage uses.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ColorExtraction.h"
#include "UIImage.h"

namespace lumen_fixtures {

struct Fixture {
    std::string file;
    // "dominant" and "kind" (with "fallback" for the icon with nothing
    // visible), or "primary" and "secondary" (null: none)
    nlohmann::json colors;
    std::shared_ptr<ui::Bitmap> bitmap;

    lum::Pixels pixels() const { return {bitmap->width, bitmap->height, bitmap->rgba.data()}; }
    std::optional<lum::Rgb> color(const char* which) const;  // none for a null entry
    std::string kind() const { return colors.value("kind", file); }
};

std::filesystem::path folder();
std::vector<Fixture> load(const char* group);  // "icons" or "wallpapers"

}  // namespace lumen_fixtures
