// Control-file text as deb-control(5) writes it: a package's control file and
// the device's status file. Stanzas are separated by blank lines; each field
// is "Name: value" on a line of its own, continued on lines that begin with a
// space or a tab. A field name is printable ASCII other than a colon and opens
// with neither '#' nor '-'; a stanza holds each field once (names are the
// same whatever their letter case); no value holds a control character.
// Lines opening with '#' are comments.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

using ControlField = std::pair<std::string, std::string>;
using Stanza = std::vector<ControlField>;  // fields in the text's order

struct ControlRead {
    std::vector<Stanza> stanzas;
    std::string refusal;  // one line naming the line at fault; "" when the text is sound
};

ControlRead readControlText(std::string_view text);

// A field's value, its continuation lines joined by "\n"; "" when absent.
std::string fieldOf(const Stanza& stanza, std::string_view name);

// The stanza as text, each field "Name: value" and each continuation line as
// it was read, ending in the blank line that closes it.
std::string stanzaText(const Stanza& stanza);

// Text from a package or the device's files made safe to print: every control
// character (C0, DEL and C1) and every byte that is not UTF-8 becomes '?'.
std::string printable(std::string_view text);

}  // namespace sim
