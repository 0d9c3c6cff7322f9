// The plain reader of binary property lists (see BinaryPlist.h). It asks no
// more of the bytes than the plist library would and gives up, rather than
// guess, on any kind it leaves to the library.
#include "BinaryPlist.h"

#include <bit>
#include <cstring>

#include "PlistShape.h"
#include "Values.h"

namespace ns {

namespace {

class PlainReader {
public:
    explicit PlainReader(const BinaryPlist& plist) : p_(plist) {}

    // The object as a value, or nothing to leave the whole list to the library.
    rt::id object(uint64_t index, int depth) {
        if (index >= p_.count()) return nullptr;
        uint64_t at = p_.offset(index);
        if (at < 8 || at >= p_.tableStart()) return nullptr;
        uint8_t marker = p_.byteAt(at);
        switch (marker >> 4) {
            case 0x0: return marker == 0x08 || marker == 0x09 ? makeBool(marker == 0x09) : nullptr;
            case 0x1: return integer(at, marker & 0xF);
            case 0x2: return real(at, marker & 0xF);
            case 0x4: return data(at);
            case 0x5: return ascii(at);
            case 0xA: return depth < kMaxPlistDepth ? array(at, depth + 1) : nullptr;
            case 0xD: return depth < kMaxPlistDepth ? dictionary(at, depth + 1) : nullptr;
            default: return nullptr;
        }
    }

private:
    bool inObjects(uint64_t start, uint64_t length) const {
        return start <= p_.tableStart() && length <= p_.tableStart() - start;
    }

    // One, two and four bytes are unsigned; eight are two's complement.
    rt::id integer(uint64_t at, int sizeCode) {
        if (sizeCode > 3) return nullptr;
        int size = 1 << sizeCode;
        if (!inObjects(at + 1, uint64_t(size))) return nullptr;
        return makeInteger(static_cast<long long>(p_.number(at + 1, size)));
    }

    rt::id real(uint64_t at, int sizeCode) {
        if (sizeCode != 2 && sizeCode != 3) return nullptr;
        int size = 1 << sizeCode;
        if (!inObjects(at + 1, uint64_t(size))) return nullptr;
        uint64_t bits = p_.number(at + 1, size);
        if (size == 4) return makeDouble(double(std::bit_cast<float>(uint32_t(bits))));
        return makeDouble(std::bit_cast<double>(bits));
    }

    rt::id data(uint64_t at) {
        uint64_t length = 0, start = 0;
        if (!p_.lengthAt(at, length, start) || !inObjects(start, length)) return nullptr;
        std::vector<uint8_t> bytes(length);
        for (uint64_t i = 0; i < length; ++i) bytes[i] = p_.byteAt(start + i);
        return makeData(std::move(bytes));
    }

    // Text of bytes below 0x80 and above NUL; anything else is the library's to convert.
    rt::id ascii(uint64_t at) {
        uint64_t length = 0, start = 0;
        if (!p_.lengthAt(at, length, start) || !inObjects(start, length)) return nullptr;
        std::string text(length, '\0');
        for (uint64_t i = 0; i < length; ++i) {
            uint8_t c = p_.byteAt(start + i);
            if (c == 0 || c >= 0x80) return nullptr;
            text[i] = char(c);
        }
        return makeString(text);
    }

    rt::id array(uint64_t at, int depth) {
        BinaryPlist::References refs;
        if (!p_.referencesAt(at, 1, refs)) return nullptr;
        std::vector<rt::Ref<>> items;
        items.reserve(refs.count);
        for (uint64_t i = 0; i < refs.count; ++i) {
            rt::id item = object(p_.reference(refs, i), depth);
            if (!item) return nullptr;
            items.emplace_back(item);
        }
        return makeArray(std::move(items));
    }

    rt::id dictionary(uint64_t at, int depth) {
        BinaryPlist::References refs;
        if (!p_.referencesAt(at, 2, refs)) return nullptr;
        uint64_t entries = refs.count / 2;
        NSDictionary* out = makeDictionary();
        out->entries.reserve(entries);
        out->stringIndex.reserve(entries);
        for (uint64_t i = 0; i < entries; ++i) {
            rt::id key = object(p_.reference(refs, i), depth);  // a UTF-16 key gives nothing: the library's
            rt::id value = isString(key) ? object(p_.reference(refs, entries + i), depth) : nullptr;
            if (!value) return nullptr;
            out->set(key, value);
        }
        return out;
    }

    const BinaryPlist& p_;
};

}  // namespace

std::optional<rt::Ref<>> readPlainBinaryPlist(const std::vector<uint8_t>& bytes) {
    static constexpr char kVersion00[] = "bplist00";  // the one version the library reads
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kVersion00, 8) != 0) return std::nullopt;
    BinaryPlist plist(bytes);
    if (!plist.readTrailer()) return std::nullopt;
    rt::id value = PlainReader(plist).object(plist.top(), 0);
    if (!value) return std::nullopt;
    return rt::Ref<>(value);
}

}  // namespace ns
