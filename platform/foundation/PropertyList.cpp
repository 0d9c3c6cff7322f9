// Property lists in and out of the value classes (see PropertyList.h). XML
// goes through libplist, and so does binary but for lists of plain kinds,
// which BinaryPlist.cpp reads; the old-style form has its own reader.
#include "PropertyList.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

#include <plist/plist.h>

#include "BinaryPlist.h"
#include "Device.h"
#include "Journal.h"
#include "OldStylePlist.h"
#include "PlistShape.h"
#include "XmlPlist.h"

namespace ns {

namespace {

namespace fs = std::filesystem;

// Plist dates count from 2001-01-01; NSDate here counts from 1970.
constexpr double kSecondsFrom1970To2001 = 978307200;

// plist_free releases a node with everything below it, so only the root of a tree may be held in a
// Node.
struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

// ---- plist nodes to values -------------------------------------------------

id fromNode(plist_t node, int depth);

// `depth` already counts this array. One item that cannot be converted fails the whole array
// rather than leaving a gap that would shift the later indexes.
id arrayFromNode(plist_t node, int depth) {
    std::vector<Ref<>> items;
    uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        // The item still belongs to the array node and must not be freed here.
        id item = fromNode(plist_array_get_item(node, i), depth);
        if (!item) return nullptr;
        items.emplace_back(item);
    }
    return makeArray(std::move(items));
}

id dictionaryFromNode(plist_t node, int depth) {
    NSDictionary* out = makeDictionary();
    uint32_t size = plist_dict_get_size(node);
    out->entries.reserve(size);
    out->stringIndex.reserve(size);
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        std::unique_ptr<char, decltype(&std::free)> ownKey(key, &std::free);
        if (!key) return out;
        id value = fromNode(item, depth);
        if (!value) return nullptr;
        out->set(makeString(key), value);
    }
}

// The library keeps negative integers and those above the signed range in the
// same 64 bits; only its XML writer still tells them apart.
bool isAboveSignedRange(plist_t node, uint64_t value) {
    // Up to INT64_MAX both readings agree, which spares most integers the cost of writing XML.
    if (value <= uint64_t(INT64_MAX)) return false;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    // With all 64 bits set, the writer prints -1 for a negative number and 18446744073709551615
    // for an unsigned one, so the minus sign decides.
    bool above = xml && std::string_view(xml, length).find("<integer>-") == std::string_view::npos;
    plist_to_xml_free(xml);
    return above;
}

// `depth` counts the containers around the node. A type without a case here, such as a UID, gives
// nothing, and that fails every container above it.
id fromNode(plist_t node, int depth) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return makeBool(b != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            if (isAboveSignedRange(node, v)) return makeDouble(double(v));  // as near as a number here can hold it
            return makeInteger(static_cast<long long>(v));  // negative integers are stored two's complement
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return makeDouble(v);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return makeString(std::string_view(text ? text : "", text ? length : 0));
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The node holds seconds since 2001, so a stored 0 becomes 978307200.
            return makeDate(kSecondsFrom1970To2001 + sec + usec / 1e6);
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            auto* bytes = reinterpret_cast<const uint8_t*>(plist_get_data_ptr(node, &length));
            return makeData(bytes ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>{});
        }
        // The same limit as in the old-style reader: the container is refused when kMaxPlistDepth
        // others already surround it.
        case PLIST_ARRAY: return depth < kMaxPlistDepth ? arrayFromNode(node, depth + 1) : nullptr;
        case PLIST_DICT: return depth < kMaxPlistDepth ? dictionaryFromNode(node, depth + 1) : nullptr;
        default: return nullptr;
    }
}

// ---- values to plist nodes -------------------------------------------------

plist_t toNode(id value);

plist_t numberNode(const NSNumber* n) {
    switch (n->kind) {
        case NSNumber::Kind::boolean: return plist_new_bool(n->integer != 0);
        // A negative integer goes in as its two's complement bits, the form fromNode casts back.
        case NSNumber::Kind::integer: return plist_new_uint(static_cast<uint64_t>(n->integer));
        case NSNumber::Kind::floating:
        // Both widths become the same kind of node, so a float reads back as a double.
        case NSNumber::Kind::doubleFloat: return plist_new_real(n->real);
    }
    return nullptr;
}

// Nothing for a date the library cannot hold: it keeps whole seconds in 32 bits.
plist_t dateNode(const NSDate* d) {
    double since2001 = d->secondsSince1970 - kSecondsFrom1970To2001;
    // Rounding down keeps the microseconds from going negative before 2001: -0.25 becomes -1
    // second and 750000 microseconds.
    double whole = std::floor(since2001);
    // The + 1 leaves room for the carry below, and the negated test also turns away NaN, for which
    // every comparison is false.
    if (!(whole >= INT32_MIN && whole + 1 <= INT32_MAX)) return nullptr;
    auto usec = static_cast<int32_t>(std::lround((since2001 - whole) * 1e6));
    // Rounding can reach a full second: a fraction of 0.9999999 gives 1000000 microseconds, which
    // must carry into the seconds.
    if (usec >= 1000000) {
        whole += 1;
        usec = 0;
    }
    return plist_new_date(static_cast<int32_t>(whole), usec);
}

plist_t arrayNode(const NSArray* a) {
    // The Node frees the half-built array if a later child fails. Appending hands each child to
    // the array, so children are not freed separately.
    Node out(plist_new_array());
    for (const Ref<>& item : a->items) {
        plist_t child = toNode(item);
        if (!child) return nullptr;
        plist_array_append_item(out.get(), child);
    }
    return out.release();
}

plist_t dictionaryNode(const NSDictionary* d) {
    Node out(plist_new_dict());
    for (const auto& [key, item] : d->entries) {
        // Plist dictionaries have string keys only, so another kind of key fails the whole
        // dictionary.
        if (!isString(key)) return nullptr;
        plist_t child = toNode(item);
        if (!child) return nullptr;
        plist_dict_set_item(out.get(), stringValue(key).c_str(), child);
    }
    return out.release();
}

// Nothing for an object a property list cannot hold.
plist_t toNode(id value) {
    if (isString(value)) return plist_new_string(stringValue(value).c_str());
    if (isNumber(value)) return numberNode(static_cast<NSNumber*>(value));
    if (isArray(value)) return arrayNode(static_cast<NSArray*>(value));
    if (isDictionary(value)) return dictionaryNode(static_cast<NSDictionary*>(value));
    if (isDate(value)) return dateNode(static_cast<NSDate*>(value));
    if (isData(value)) {
        auto& bytes = static_cast<NSData*>(value)->bytes;
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return nullptr;
}

// ---- telling the forms apart -----------------------------------------------

bool looksBinary(const std::vector<uint8_t>& bytes) {
    static constexpr std::string_view magic = "bplist";
    // The size test must come first, since std::equal would read past the end of a shorter file.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// XML opens with a declaration, a doctype, a comment or the plist element;
// an old-style file may open with '<' only for data, followed by a hex digit.
bool looksXml(std::string_view text) {
    // Trims only this local view; the library is still given the mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '<' || first + 1 >= text.size()) return false;
    char next = text[first + 1];
    // The letter p is not a hex digit, so <plist and data such as <0fbd> cannot be confused.
    return next == '?' || next == '!' || next == 'p';
}

// True when a decimal integer's text lies outside what 64 bits hold either
// way: below the signed range, or above the unsigned one.
bool beyondSixtyFourBits(std::string_view digits) {
    bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size() != limit.size() ? digits.size() > limit.size() : digits > limit;
}

// The library saturates such an integer and negates the result (a 26-digit
// negative one would read as 1); given to it as a real, it keeps its magnitude.
std::string withWideIntegersAsReals(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    constexpr std::string_view open = "<integer>", close = "</integer>";
    size_t at = 0;
    for (size_t start; (start = text.find(open, at)) != std::string_view::npos;) {
        size_t end = text.find(close, start + open.size());
        if (end == std::string_view::npos) break;
        std::string_view digits = text.substr(start + open.size(), end - start - open.size());
        out.append(text.substr(at, start - at));
        if (beyondSixtyFourBits(digits)) out.append("<real>").append(digits).append("</real>");
        else out.append(text.substr(start, end + close.size() - start));
        at = end + close.size();
    }
    return out.append(text.substr(at));
}

std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Bytes whose shape has passed its check: the library must never see what could crash it.
id parseWithLibplist(std::string_view text, bool binary) {
    plist_t root = nullptr;
    if (binary) {
        plist_from_bin(text.data(), static_cast<uint32_t>(text.size()), &root);
    } else {
        std::string xml = withWideIntegersAsReals(text);
        plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    }
    Node owned(root);
    return root ? fromNode(root, 0) : nullptr;
}

// A list written the plain way is read here; the library reads the rest.
id readXml(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (std::optional<Ref<>> plain = readPlainXmlPlist(text)) return plain->get();
    return readXmlPlistWithLibrary(text);
}

// The plain kinds that make up settings and app records are read here; the
// library reads the rest.
id readBinary(const std::vector<uint8_t>& bytes) {
    if (!binaryShapeAcceptable(bytes)) return nullptr;
    if (std::optional<Ref<>> plain = readPlainBinaryPlist(bytes)) return plain->get();
    return parseWithLibplist(asText(bytes), true);
}

}  // namespace

void noteUnreadable(std::string_view devicePath, std::string why) {
    rt::JournalEntry entry(rt::JournalEntry::Kind::fileUnreadable);
    entry.name = devicePath;
    entry.note = std::move(why);
    rt::journal(std::move(entry));
}

id readPropertyList(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
    if (looksBinary(bytes)) return readBinary(bytes);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (looksXml(text)) return readXml(bytes);
    return readOldStylePropertyList(text);
}

id readBinaryPlistWithLibrary(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > UINT32_MAX || !binaryShapeAcceptable(bytes)) return nullptr;
    return parseWithLibplist(asText(bytes), true);
}

id readXmlPlistWithLibrary(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark the library would refuse
    if (text.size() > UINT32_MAX || !xmlNestingAcceptable(text)) return nullptr;
    return parseWithLibplist(text, false);
}

namespace {

// A large list read again unchanged (the settings domain, which each module
// opens as it loads, by either of its two paths) is the value read the first
// time, or nothing again when it could not be read: its bytes are compared,
// not parsed again. The values are of the immutable classes.
constexpr size_t kKeptFromBytes = 64 << 10;
constexpr size_t kMostKept = 4;

struct KeptList {
    std::vector<uint8_t> bytes;
    Ref<> value;
};

std::deque<KeptList>& keptLists() {
    static auto* kept = new std::deque<KeptList>;
    return *kept;
}

id readKeptOrNew(std::vector<uint8_t>&& bytes) {
    if (bytes.size() < kKeptFromBytes) return readPropertyList(bytes);
    std::deque<KeptList>& kept = keptLists();
    for (const KeptList& k : kept)
        if (k.bytes == bytes) return k.value ? autorelease(retain(k.value.get())) : nullptr;
    id value = readPropertyList(bytes);
    if (kept.size() == kMostKept) kept.pop_front();
    kept.push_back({std::move(bytes), Ref<>(value)});
    return value;
}

}  // namespace

id readPropertyListFile(std::string_view devicePath) {
    device::FileBytes read = device::readFile(devicePath, device::FileKind::propertyList);
    std::optional<std::vector<uint8_t>>& bytes = read.bytes;
    if (read.tooLarge) noteUnreadable(devicePath, "too large");
    if (!bytes) {
        std::optional<fs::path> host = device::hostPath(devicePath);
        std::error_code ec;
        if (!read.tooLarge && host && fs::exists(fs::symlink_status(*host, ec))) noteUnreadable(devicePath, "not a regular file");
        return nullptr;
    }
    id value = readKeptOrNew(std::move(*bytes));
    if (!value) noteUnreadable(devicePath, "not a property list, or nested deeper than " + std::to_string(kMaxPlistDepth));
    return value;
}

// An empty result means failure: either the value holds something a plist cannot, or the library
// produced no output.
std::vector<uint8_t> writePropertyList(id value, PlistFormat format) {
    Node root(toNode(value));
    if (!root) return {};
    char* out = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::binary) plist_to_bin(root.get(), &out, &length);
    else plist_to_xml(root.get(), &out, &length);
    // Copies before the library's buffer is freed below; a null buffer gives an empty range.
    std::vector<uint8_t> bytes(out, out + (out ? length : 0));
    if (format == PlistFormat::binary) plist_to_bin_free(out);
    else plist_to_xml_free(out);
    return bytes;
}

bool writeFileAtomically(std::string_view devicePath, const std::vector<uint8_t>& bytes) {
    return device::writeFileAtomically(devicePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> readDeviceFile(std::string_view devicePath, device::FileKind kind) {
    device::FileBytes read = device::readFile(devicePath, kind);
    if (read.tooLarge) noteUnreadable(devicePath, "too large");
    return std::move(read.bytes);
}

}  // namespace ns
