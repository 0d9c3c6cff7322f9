// Checks on a property list's bytes before the plist library reads them (see
// PlistShape.h). Both walk with their own stack, so the check itself is safe
// at any depth.
#include "PlistShape.h"

#include <algorithm>

namespace ns {

namespace {

// XML elements: the plist element and a leaf may sit below the deepest container.
constexpr int kMaxXmlElementDepth = kMaxPlistDepth + 2;

// Where the markup opened at `at` ends (one past it), or npos.
size_t markupEnd(std::string_view text, size_t at) {
    std::string_view rest = text.substr(at);
    auto after = [&](std::string_view closer) {
        size_t found = text.find(closer, at + 2);
        return found == std::string_view::npos ? found : found + closer.size();
    };
    if (rest.starts_with("<!--")) return after("-->");
    if (rest.starts_with("<![CDATA[")) return after("]]>");
    if (rest.starts_with("<?")) return after("?>");
    return after(">");
}

// The binary form: an eight-byte header, the objects, a table of their
// offsets and a 32-byte trailer saying how big the table's numbers are.
class BinaryPlist {
public:
    explicit BinaryPlist(const std::vector<uint8_t>& bytes) : b_(bytes) {}

    bool readTrailer() {
        constexpr size_t kHeader = 8, kTrailer = 32;
        if (b_.size() < kHeader + 1 + kTrailer) return false;
        size_t t = b_.size() - kTrailer;
        offsetSize_ = b_[t + 6];
        refSize_ = b_[t + 7];
        count_ = number(t + 8, 8);
        top_ = number(t + 16, 8);
        table_ = number(t + 24, 8);
        return offsetSize_ >= 1 && offsetSize_ <= 8 && refSize_ >= 1 && refSize_ <= 8 && count_ >= 1 &&
               top_ < count_ && table_ > kHeader && table_ <= t && count_ <= (t - table_) / offsetSize_;
    }

    uint64_t count() const { return count_; }
    uint64_t top() const { return top_; }

    // Whether the object is a container, and the objects it refers to (keys
    // first for a dictionary); false when the object is malformed.
    bool children(uint64_t object, std::vector<uint64_t>& out, bool& container) const {
        out.clear();
        uint64_t at = offset(object);
        if (at < 8 || at >= table_) return false;
        uint8_t kind = b_[at] >> 4;
        container = kind == 0xA || kind == 0xC || kind == 0xD;
        if (!container) return true;
        uint64_t length = 0, start = 0;
        if (!lengthAt(at, length, start)) return false;
        uint64_t refs = kind == 0xD ? 2 : 1;
        if (length > (table_ - start) / refSize_ / refs) return false;
        for (uint64_t i = 0; i < length * refs; ++i) {
            uint64_t ref = number(start + i * refSize_, refSize_);
            if (ref >= count_) return false;
            out.push_back(ref);
        }
        if (kind == 0xD)
            for (uint64_t i = 0; i < length; ++i)
                if (!isKeyString(out[i])) return false;
        return true;
    }

private:
    uint64_t number(uint64_t at, int size) const {
        uint64_t v = 0;
        for (int i = 0; i < size; ++i) v = (v << 8) | b_[at + i];
        return v;
    }

    uint64_t offset(uint64_t object) const { return number(table_ + object * offsetSize_, offsetSize_); }

    // A string's or container's length, from its marker or the integer after
    // it, and where its contents start.
    bool lengthAt(uint64_t at, uint64_t& length, uint64_t& start) const {
        length = b_[at] & 0xF;
        start = at + 1;
        if (length != 0xF) return true;
        if (start >= table_ || (b_[start] >> 4) != 0x1) return false;
        int size = 1 << (b_[start] & 0xF);
        if (size > 8 || start + 1 + size > table_) return false;
        length = number(start + 1, size);
        start += 1 + size;
        return true;
    }

    // An ASCII or UTF-16 string inside the object area, holding no NUL.
    bool isKeyString(uint64_t object) const {
        uint64_t at = offset(object);
        if (at < 8 || at >= table_) return false;
        uint8_t kind = b_[at] >> 4;
        uint64_t length = 0, start = 0;
        if ((kind != 0x5 && kind != 0x6) || !lengthAt(at, length, start)) return false;
        uint64_t unit = kind == 0x6 ? 2 : 1;
        if (length > (table_ - start) / unit) return false;
        for (uint64_t i = 0; i < length; ++i)
            if (number(start + i * unit, int(unit)) == 0) return false;
        return true;
    }

    const std::vector<uint8_t>& b_;
    int offsetSize_ = 0, refSize_ = 0;
    uint64_t count_ = 0, top_ = 0, table_ = 0;
};

}  // namespace

bool xmlNestingAcceptable(std::string_view text) {
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        size_t end = markupEnd(text, at);
        if (end == std::string_view::npos) return true;  // cut short: the library refuses it
        bool element = text.size() > at + 1 && text[at + 1] != '!' && text[at + 1] != '?';
        if (element && text[at + 1] == '/') --depth;
        else if (element && text[end - 2] != '/' && ++depth > kMaxXmlElementDepth) return false;
        at = end;
    }
    return true;
}

bool binaryShapeAcceptable(const std::vector<uint8_t>& bytes) {
    BinaryPlist plist(bytes);
    if (!plist.readTrailer()) return false;
    enum : uint8_t { unseen, open, done };
    std::vector<uint8_t> state(plist.count(), unseen);
    std::vector<uint64_t> values(plist.count(), 0);  // how many values each object becomes
    struct Frame {
        uint64_t object;
        std::vector<uint64_t> children;
        size_t next = 0;
        uint64_t values = 1;
    };
    std::vector<Frame> stack;
    const uint64_t budget = bytes.size();
    std::vector<uint64_t> found;
    bool container = false;

    // Adds a finished object's values to the container that refers to it.
    auto account = [&](uint64_t object) {
        if (stack.empty()) return true;
        stack.back().values += values[object];
        return stack.back().values <= budget;
    };
    auto visit = [&](uint64_t object) {
        if (state[object] == open) return false;  // a cycle
        if (state[object] == done) return account(object);
        if (!plist.children(object, found, container)) return false;
        if (!container) {
            state[object] = done;
            values[object] = 1;
            return account(object);
        }
        if (stack.size() >= size_t(kMaxPlistDepth)) return false;
        state[object] = open;
        stack.push_back(Frame{object, found});
        return true;
    };

    if (!visit(plist.top())) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            if (!visit(frame.children[frame.next++])) return false;
            continue;
        }
        uint64_t object = frame.object;
        state[object] = done;
        values[object] = frame.values;
        stack.pop_back();
        if (!account(object)) return false;
    }
    return true;
}

}  // namespace ns
