// What a property list must look like before the plist library is handed it.
// The library recurses once per level of nesting, follows a binary file's
// references however often they repeat and asserts on a dictionary key that is
// not a string, so a hostile file could crash or stall any process that reads
// it. These checks walk the bytes without recursing and refuse such a file;
// the reader then treats it as unreadable.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ns {

// Containers nested deeper than this make a file unreadable, in every form.
inline constexpr int kMaxPlistDepth = 512;

// Whether XML text nests no deeper than the limit (counting every element, so
// no element can take the parser deeper than the containers may).
bool xmlNestingAcceptable(std::string_view text);

// Whether a binary property list is well formed enough to hand on: a sound
// trailer and offset table, references inside the table, no cycles, nesting
// within the limit, dictionary keys that are strings without NUL characters,
// and no more values once shared references are followed than it has bytes.
bool binaryShapeAcceptable(const std::vector<uint8_t>& bytes);

}  // namespace ns
