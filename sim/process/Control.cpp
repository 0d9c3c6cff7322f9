// Control-file text (see Control.h), read line by line. The first fault ends
// the reading with a refusal that names its line, so no half-read stanza ever
// reaches the device's package database.
#include "Control.h"

#include <algorithm>
#include <cctype>

namespace sim {

namespace {

// Turns control text into stanzas and back again. readControlText runs a Reader over the text:
// read cuts it into lines, and take adds each to the stanza being filled, with open_ telling
// whether there is one. A fault is thrown as Refused and caught in readControlText, which then
// gives a refusal and no stanzas. fieldOf and stanzaText work on stanzas already read, and
// printable replaces what should not reach a terminal in text quoted by a message.
bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string_view trimmedView(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Why name is not a field name, or "".
std::string fieldNameFault(std::string_view name) {
    if (name.empty()) return "a field has no name";
    if (name.front() == '#') return "comments are not allowed";
    if (name.front() == '-') return "a field name may not begin with '-'";
    for (char c : name)
        if (c <= ' ' || c > '~') return "field name '" + printable(name) + "' holds a character not allowed in a name";
    return "";
}

struct Refused {
    std::string why;
};

class Reader {
public:
    std::vector<Stanza> read(std::string_view text) {
        for (size_t start = 0; start < text.size(); ++number_) {
            // With no newline left, find gives npos and min puts the end at the text's own; start
            // then lands past it and the loop stops. A newline that ends the text therefore opens
            // no further line.
            size_t end = std::min(text.find('\n', start), text.size());
            take(text.substr(start, end - start));
            start = end + 1;
        }
        return std::move(stanzas_);
    }
    // number_ counts finished lines, so when take throws it is still the index of the line at
    // fault: a fault in the third line leaves 2 and gives 3.
    size_t line() const { return number_ + 1; }

private:
    void take(std::string_view line) {
        // Spaces and tabs alone also close a stanza. This comes before the continuation test,
        // which would otherwise take such a line for part of a value.
        if (trimmedView(line).empty()) {
            open_ = false;
            return;
        }
        // A carriage return counts as a control character, so text with CRLF line ends is refused
        // at its first line.
        auto control = std::find_if(line.begin(), line.end(), [](char c) { return c != '\t' && isControlByte(c); });
        if (control != line.end()) throw Refused{"a control character is not allowed"};
        if (line.front() == ' ' || line.front() == '\t') {
            if (!open_) throw Refused{"a continuation line belongs to no field"};
            stanzas_.back().back().second += "\n" + std::string(line);
            return;
        }
        size_t colon = line.find(':');
        std::string_view name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        // Asked before the colon test, so a line opening with '#' is refused as a comment even
        // when it holds no colon.
        if (std::string fault = fieldNameFault(name); !fault.empty()) throw Refused{fault};
        if (colon == std::string_view::npos) throw Refused{"field name '" + printable(name) + "' is not followed by a colon"};
        // A stanza is made only when a field is about to go into it, so runs of blank lines leave
        // no empty stanzas and an open stanza has a last field to continue.
        if (!open_) stanzas_.emplace_back(), open_ = true;
        for (const ControlField& field : stanzas_.back())
            if (sameName(field.first, name)) throw Refused{"field " + printable(name) + " is given twice"};
        stanzas_.back().emplace_back(std::string(name), std::string(trimmedView(line.substr(colon + 1))));
    }

    std::vector<Stanza> stanzas_;
    bool open_ = false;
    size_t number_ = 0;
};

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
size_t utf8Length(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // The shift keeps the lead byte's payload bits. For C3 A9 the length is 2: 0xc3 & 0x1f is 3,
    // and (3 << 6) | 0x29 gives 0xe9.
    unsigned long code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3f);
    static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses longer spellings of small codes (C0 AF decodes to 0x2f, below 0x80), codes past
    // Unicode's end, and surrogates.
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

}  // namespace

ControlRead readControlText(std::string_view text) {
    Reader reader;
    try {
        return {reader.read(text), ""};
    } catch (const Refused& r) {
        return {{}, "line " + std::to_string(reader.line()) + ": " + r.why};
    }
}

std::string fieldOf(const Stanza& stanza, std::string_view name) {
    for (const auto& [key, value] : stanza)
        if (sameName(key, name)) return value;
    return "";
}

std::string stanzaText(const Stanza& stanza) {
    std::string text;
    for (const auto& [key, value] : stanza)
        text += key + (value.empty() || value.front() == '\n' ? ":" : ": ") + value + "\n";
    return text + "\n";
}

std::string printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8Length(text, i);
        // U+0080 to U+009F are spelled C2 80 to C2 9F; such a pair becomes one '?', while a stray
        // byte is replaced by itself.
        bool c1 = length == 2 && static_cast<unsigned char>(text[i]) == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (length == 0 || c1 || (length == 1 && isControlByte(static_cast<unsigned char>(text[i])))) {
            out += '?';
            i += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace sim
