// The plain reader of XML property lists (see XmlPlist.h). It reads in one
// pass, a container at a time, and gives up rather than guess at anything
// whose meaning the plist library might read otherwise.
#include "XmlPlist.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "PlistShape.h"
#include "Values.h"

namespace ns {

namespace {

class PlainXmlReader {
public:
    explicit PlainXmlReader(std::string_view text) : t_(text) {}

    rt::id document() {
        take("\xEF\xBB\xBF");
        skipSpace();
        if (take("<?xml") && !skipTagRest("?>")) return nullptr;
        skipSpace();
        if (take("<!DOCTYPE") && !skipTagRest()) return nullptr;
        skipSpace();
        if (!take("<plist") || at_ >= t_.size() || (t_[at_] != '>' && t_[at_] != ' ') || !skipTagRest() ||
            t_[at_ - 2] == '/')
            return nullptr;
        rt::id value = valueAfterSpace(0);
        skipSpace();
        if (!value || !take("</plist>")) return nullptr;
        skipSpace();
        return at_ == t_.size() ? value : nullptr;
    }

private:
    bool take(std::string_view word) {
        if (t_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    void skipSpace() {
        while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\t' || t_[at_] == '\n')) ++at_;
    }

    // The rest of a tag whose attributes are not read, up to its end, its
    // double quotes paired as the library pairs them: a quote left open, a
    // '>' within quotes, a '<' or an internal subset ('[') is more than plain.
    bool skipTagRest(std::string_view end = ">") {
        for (bool quoted = false; at_ < t_.size(); ++at_) {
            char c = t_[at_];
            if (!quoted && t_.substr(at_, end.size()) == end) {
                at_ += end.size();
                return true;
            }
            if (c == '"') quoted = !quoted;
            else if (c == '<' || c == '>' || c == '[') return false;
        }
        return false;
    }

    rt::id valueAfterSpace(int depth) {
        skipSpace();
        return value(depth);
    }

    rt::id value(int depth) {
        if (take("<dict>")) return depth < kMaxPlistDepth ? dictionary(depth + 1) : nullptr;
        if (take("<array>")) return depth < kMaxPlistDepth ? array(depth + 1) : nullptr;
        if (take("<dict/>")) return makeDictionary();
        if (take("<array/>")) return makeArray();
        if (take("<string>")) return string("</string>");
        if (take("<string/>")) return makeString("");
        if (take("<integer>")) return integer();
        if (take("<real>")) return real();
        if (take("<true/>")) return makeBool(true);
        if (take("<false/>")) return makeBool(false);
        return nullptr;
    }

    rt::id dictionary(int depth) {
        NSDictionary* out = makeDictionary();
        for (;;) {
            skipSpace();
            if (take("</dict>")) return out;
            if (!take("<key>")) return nullptr;
            rt::id key = string("</key>");
            rt::id item = key ? valueAfterSpace(depth) : nullptr;
            if (!item) return nullptr;
            out->set(key, item);
        }
    }

    rt::id array(int depth) {
        std::vector<rt::Ref<>> items;
        for (;;) {
            skipSpace();
            if (take("</array>")) return makeArray(std::move(items));
            rt::id item = value(depth);
            if (!item) return nullptr;
            items.emplace_back(item);
        }
    }

    // Printable ASCII, tabs and newlines, and the five named entities, up to the end tag.
    std::optional<std::string> text(std::string_view endTag) {
        std::string out;
        for (; at_ < t_.size() && t_[at_] != '<'; ++at_) {
            char c = t_[at_];
            if (c == '&') {
                char entity = namedEntity();
                if (!entity) return std::nullopt;
                out += entity;
                continue;
            }
            if ((c < 0x20 && c != '\t' && c != '\n') || c > 0x7E) return std::nullopt;
            out += c;
        }
        if (!take(endTag)) return std::nullopt;
        return out;
    }

    // The character an entity at the cursor stands for, the cursor left on its ';'.
    char namedEntity() {
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (auto [name, c] : kEntities)
            if (t_.substr(at_, name.size()) == name) {
                at_ += name.size() - 1;
                return c;
            }
        return 0;
    }

    rt::id string(std::string_view endTag) {
        std::optional<std::string> read = text(endTag);
        return read ? makeString(*read) : nullptr;
    }

    // An optional minus and digits, within 64 signed bits.
    rt::id integer() {
        std::optional<std::string> digits = text("</integer>");
        if (!digits || digits->empty() || digits->find_first_not_of("-0123456789") != std::string::npos) return nullptr;
        // The library reads a leading zero as octal ("010" is 8, "09" is 0): that is its to read.
        std::string_view magnitude = std::string_view(*digits).substr(digits->front() == '-' ? 1 : 0);
        if (magnitude.size() > 1 && magnitude.front() == '0') return nullptr;
        long long v = 0;
        auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), v);
        if (error != std::errc() || end != digits->data() + digits->size()) return nullptr;
        return makeInteger(v);
    }

    // Decimal digits with a point and an exponent at most: no words, no hexadecimal.
    rt::id real() {
        std::optional<std::string> digits = text("</real>");
        if (!digits || digits->empty() || digits->find_first_not_of("-+.0123456789eE") != std::string::npos ||
            !(std::isdigit(static_cast<unsigned char>(digits->front())) || digits->front() == '-'))
            return nullptr;
        double v = 0;
        auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), v);
        if (error != std::errc() || end != digits->data() + digits->size()) return nullptr;
        return makeDouble(v);
    }

    std::string_view t_;
    size_t at_ = 0;
};

}  // namespace

std::optional<rt::Ref<>> readPlainXmlPlist(std::string_view text) {
    rt::id value = PlainXmlReader(text).document();
    if (!value) return std::nullopt;
    return rt::Ref<>(value);
}

}  // namespace ns
