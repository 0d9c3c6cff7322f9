// The studio page's files, built into the binary (Embed.cmake makes them
// from sim/studio/page): the only files the server ever answers with.
#pragma once

#include <string_view>
#include <vector>

namespace studio {

struct StaticFile {
    std::string_view name;  // "index.html"
    std::string_view bytes;
};

const std::vector<StaticFile>& staticFiles();

}  // namespace studio
