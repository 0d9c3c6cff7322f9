// Writes every colour fixture's decoded pixels to OUT/<file>.rgba (straight
// RGBA, rows top to bottom) and OUT/pixels.json: for each, its size, the
// colours it was painted with, the colours this library finds and how many
// pixels it looked at to find them, so the reference extractors in node work
// on exactly the pixels ours did, and can be asked to look at as many.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ColorExtraction.h"
#include "Fixtures.h"

namespace {

std::string hex(lum::Rgb c) {
    char text[8];
    auto byte = [](double v) { return unsigned(v * 255 + 0.5); };
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
    return text;
}

nlohmann::json ours(const char* group, const lum::Pixels& pixels) {
    if (std::string(group) == "icons") return {{"dominant", hex(lum::dominantColor(pixels))}};
    auto colors = lum::wallpaperColors(pixels);
    if (!colors) return {{"primary", nullptr}, {"secondary", nullptr}};
    return {{"primary", hex(colors->primary)},
            {"secondary", colors->secondary ? nlohmann::json(hex(*colors->secondary)) : nlohmann::json(nullptr)}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    nlohmann::json manifest = nlohmann::json::array();
    for (const char* group : {"icons", "wallpapers"}) {
        for (const auto& f : lumen_fixtures::load(group)) {
            std::string raw = f.file + ".rgba";
            std::ofstream(out / raw, std::ios::binary)
                .write(reinterpret_cast<const char*>(f.bitmap->rgba.data()), std::streamsize(f.bitmap->rgba.size()));
            nlohmann::json painted = f.colors;
            for (const char* note : {"file", "kind", "fallback"}) painted.erase(note);
            manifest.push_back({{"group", group},
                                {"file", f.file},
                                {"raw", raw},
                                {"width", f.bitmap->width},
                                {"height", f.bitmap->height},
                                {"kind", f.kind()},
                                {"painted", painted},
                                {"ours", ours(group, f.pixels())},
                                {"samples", std::string(group) == "icons" ? lum::iconSamplesTaken(f.pixels())
                                                                          : lum::wallpaperSamplesTaken(f.pixels())}});
        }
    }
    std::ofstream(out / "pixels.json") << manifest.dump(2) << '\n';
    return 0;
}
