// The old-style ASCII property-list reader (see OldStylePlist.h). It reads
// what the device's own reader accepts: escapes \a \b \f \n \r \t \v \" \'
// \\, octal \ooo and \Uxxxx (UTF-16 units), either quote character, and a
// trailing comma in an array. Every failure (garbage, a truncated file, an
// unterminated comment, nesting too deep to be real) gives nothing.
#include "OldStylePlist.h"
#include "PlistShape.h"

#include <cstdint>
#include <string>

namespace ns {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The slash is in this set and skipSpace runs only between tokens, so a bare string such as a//b
// is read whole, while // at the start of a token opens a comment.
bool isBareChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// The -1 for any other character makes data() fail, but only makes hexUnit() stop.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Does not check for surrogates, so the caller must keep them out. 0x20AC takes the three-byte
// branch and comes out as E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Recursive descent over one text. Each token method starts with at_ on the token's first
// character and leaves it just past the last, and a null from any of them travels up and fails the
// whole read.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // A lone value must be followed by nothing but space and comments. In "a = 1;" the first value
    // is the string a and the next character is '=', so the position goes back and the same text
    // is read again as dictionary entries.
    id read() {
        if (s_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        if (!skipSpace() || atEnd()) return nullptr;
        size_t start = at_;
        id top = value(0);
        if (!top || !skipSpace()) return nullptr;
        if (atEnd()) return top;
        // "key = value; ..." at the top: a dictionary without its braces.
        if (!isString(top) || peek() != '=') return nullptr;
        at_ = start;
        // Depth is 1 because the dictionary without braces still counts as a container around its
        // values.
        id entries = dictionary(1, false);
        return entries && skipSpace() && atEnd() ? entries : nullptr;
    }

private:
    bool atEnd() const { return at_ >= s_.size(); }
    // The '\0' given at the end matches none of the punctuation the callers test for, so they can
    // compare without a check of their own.
    char peek() const { return atEnd() ? '\0' : s_[at_]; }

    // Skips white space and comments; false on an unterminated comment.
    bool skipSpace() {
        while (!atEnd()) {
            if (isSpace(s_[at_])) {
                ++at_;
            } else if (s_.substr(at_).starts_with("//")) {
                size_t end = s_.find('\n', at_);
                // A line comment that runs to the end of the text is complete without a newline.
                at_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else if (s_.substr(at_).starts_with("/*")) {
                size_t end = s_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                at_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // `depth` counts the containers around the value.
    id value(int depth) {
        if (atEnd()) return nullptr;
        char c = s_[at_];
        // Bounds the recursion: with a limit of 512, a container with 511 around it is read and
        // one with 512 around it is refused.
        if ((c == '{' || c == '(') && depth >= kMaxPlistDepth) return nullptr;
        if (c == '{') return dictionary(depth + 1, true);
        if (c == '(') return array(depth + 1);
        if (c == '<') return data();
        if (c == '"' || c == '\'') return quoted();
        if (isBareChar(c)) return bare();
        return nullptr;
    }

    id string() {
        char c = peek();
        if (c == '"' || c == '\'') return quoted();
        return isBareChar(c) ? bare() : nullptr;
    }

    // Entries up to the closing brace, or to the end of the text when the
    // top-level dictionary has no braces. Each entry ends in ';'.
    id dictionary(int depth, bool braced) {
        // An empty pair of braces gives an empty dictionary. The ';' is required after the last
        // entry too, and an entry is stored only once its ';' has been seen.
        if (braced) ++at_;  // '{'
        NSDictionary* out = makeDictionary();
        for (;;) {
            if (!skipSpace()) return nullptr;
            if (braced && peek() == '}') {
                ++at_;
                return out;
            }
            // Without braces only the end of the text closes the dictionary; a stray '}' fails as
            // a key.
            if (!braced && atEnd()) return out;
            id key = string();
            if (!key || !skipSpace() || peek() != '=') return nullptr;
            ++at_;
            if (!skipSpace()) return nullptr;
            id item = value(depth);
            if (!item || !skipSpace() || peek() != ';') return nullptr;
            ++at_;
            out->set(key, item);
        }
    }

    // The ')' test comes before each item, which is what allows both an empty array and a trailing
    // comma. A comma with no item before it fails in value().
    id array(int depth) {
        ++at_;  // '('
        std::vector<Ref<>> items;
        for (;;) {
            if (!skipSpace()) return nullptr;
            if (peek() == ')') break;
            id item = value(depth);
            if (!item || !skipSpace()) return nullptr;
            items.emplace_back(item);
            if (peek() == ',') ++at_;
            else if (peek() != ')') return nullptr;
        }
        ++at_;
        return makeArray(std::move(items));
    }

    id data() {
        ++at_;  // '<'
        std::vector<uint8_t> bytes;
        // Holds the first digit of a pair, or -1 when none is waiting. White space does not reset
        // it, so a pair may be split.
        int high = -1;
        for (; !atEnd(); ++at_) {
            char c = s_[at_];
            if (isSpace(c)) continue;
            if (c == '>') {
                ++at_;
                // A digit still waiting means an odd count: <0fa1> gives two bytes, <0fa> gives
                // nothing.
                return high < 0 ? makeData(std::move(bytes)) : nullptr;
            }
            int digit = hexDigit(c);
            if (digit < 0) return nullptr;
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(uint8_t(high << 4 | digit));
                high = -1;
            }
        }
        return nullptr;
    }

    // The callers have checked the first character, so the string is never empty. Digits get no
    // special treatment: 12 becomes a string, not a number.
    id bare() {
        size_t start = at_;
        while (!atEnd() && isBareChar(s_[at_])) ++at_;
        return makeString(s_.substr(start, at_ - start));
    }

    // Only the quote character that opened the string closes it; the other one is ordinary text
    // inside.
    id quoted() {
        char quote = s_[at_++];
        std::string out;
        while (!atEnd()) {
            char c = s_[at_++];
            if (c == quote) return makeString(out);
            if (c != '\\') out += c;
            else if (!escape(out)) return nullptr;
        }
        return nullptr;  // the text ended inside the string
    }

    // Called with the backslash already consumed; fails only when the text ends there.
    bool escape(std::string& out) {
        if (atEnd()) return false;
        char c = s_[at_++];
        switch (c) {
            case 'a': out += '\a'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'v': out += '\v'; return true;
            case 'U': appendUnicode(out); return true;
            default: break;
        }
        if (c >= '0' && c <= '7') {
            uint32_t code = uint32_t(c - '0');
            // Takes at most three digits. The result is a code point, not a raw byte: \351 is 3*64
            // + 5*8 + 1 = 233, which is written as two UTF-8 bytes.
            for (int n = 1; n < 3 && !atEnd() && s_[at_] >= '0' && s_[at_] <= '7'; ++n) code = code * 8 + uint32_t(s_[at_++] - '0');
            appendUtf8(out, code);
            return true;
        }
        out += c;  // \" \' \\ and any other character stand for themselves
        return true;
    }

    // Stops early at a character that is not a hex digit, so \U41 followed by a space gives 0x41.
    uint32_t hexUnit() {
        uint32_t unit = 0;
        for (int n = 0; n < 4 && !atEnd() && hexDigit(s_[at_]) >= 0; ++n) unit = unit * 16 + uint32_t(hexDigit(s_[at_++]));
        return unit;
    }

    // \Uxxxx is one UTF-16 unit; a surrogate pair spans two escapes.
    void appendUnicode(std::string& out) {
        uint32_t unit = hexUnit();
        if (isHighSurrogate(unit) && s_.substr(at_).starts_with("\\U")) {
            size_t mark = at_;
            at_ += 2;
            uint32_t low = hexUnit();
            if (isLowSurrogate(low)) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return;
            }
            // The second escape was not a low surrogate, so it is left unread for quoted() to
            // handle on its own.
            at_ = mark;
        }
        // UTF-8 has no form for a surrogate without its partner, so the replacement character
        // stands in.
        appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? 0xFFFD : unit);
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view s_;
    size_t at_ = 0;
};

}  // namespace

id readOldStylePropertyList(std::string_view text) { return Reader(text).read(); }

}  // namespace ns
