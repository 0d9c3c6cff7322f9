// Checks on a property list's bytes before the plist library reads them (see
// PlistShape.h). Both walk with their own stack, so the check itself is safe
// at any depth.
#include "PlistShape.h"

#include <algorithm>

#include "BinaryPlist.h"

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
    std::vector<uint32_t> values(plist.count(), 0);  // how many values each object becomes, at most the budget
    struct Frame {
        uint64_t object;
        BinaryPlist::References refs;
        uint64_t next = 0;
        uint64_t values = 1;
    };
    std::vector<Frame> stack;
    const uint64_t budget = bytes.size();  // a file read at all holds fewer than 2^32 bytes
    BinaryPlist::References found;

    // Adds a finished object's values to the container that refers to it.
    auto account = [&](uint64_t object) {
        if (stack.empty()) return true;
        stack.back().values += values[object];
        return stack.back().values <= budget;
    };
    auto visit = [&](uint64_t object) {
        if (state[object] == open) return false;  // a cycle
        if (state[object] == done) return account(object);
        if (!plist.references(object, found)) return false;
        if (!found.container) {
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
        if (frame.next < frame.refs.count) {
            if (!visit(plist.reference(frame.refs, frame.next++))) return false;
            continue;
        }
        uint64_t object = frame.object;
        state[object] = done;
        values[object] = uint32_t(frame.values);
        stack.pop_back();
        if (!account(object)) return false;
    }
    return true;
}

}  // namespace ns
