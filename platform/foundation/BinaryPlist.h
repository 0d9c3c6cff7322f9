// The binary property-list form as this library reads it: the layout that
// the shape check walks, and a reader that makes the plain kinds into values
// without the plist library (see PlistShape.h for the check that comes first).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Ref.h"

namespace ns {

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

    // The references an object holds, read where they stand: none for a leaf.
    struct References {
        bool container = false;
        uint64_t start = 0, count = 0;
    };

    // Whether the object is sound: a leaf, or a container whose references
    // (keys first for a dictionary) all name objects, its keys strings.
    bool references(uint64_t object, References& out) const {
        out = {};
        uint64_t at = offset(object);
        if (at < 8 || at >= table_) return false;
        uint8_t kind = b_[at] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
        if (!referencesAt(at, kind == 0xD ? 2 : 1, out)) return false;
        for (uint64_t i = 0; i < out.count; ++i)
            if (reference(out, i) >= count_) return false;
        if (kind == 0xD)
            for (uint64_t i = 0; i < out.count / 2; ++i)
                if (!isKeyString(reference(out, i))) return false;
        return true;
    }

    // The references of the container at `at`, `perEntry` to an entry, when
    // they lie inside the object area.
    bool referencesAt(uint64_t at, uint64_t perEntry, References& out) const {
        uint64_t length = 0, start = 0;
        if (!lengthAt(at, length, start) || length > (table_ - start) / uint64_t(refSize_) / perEntry) return false;
        out = {true, start, length * perEntry};
        return true;
    }

    uint64_t reference(const References& r, uint64_t i) const { return number(r.start + i * refSize_, refSize_); }

    uint64_t number(uint64_t at, int size) const {
        uint64_t v = 0;
        for (int i = 0; i < size; ++i) v = (v << 8) | b_[at + i];
        return v;
    }

    uint64_t offset(uint64_t object) const { return number(table_ + object * offsetSize_, offsetSize_); }
    uint64_t tableStart() const { return table_; }
    uint8_t byteAt(uint64_t at) const { return b_[at]; }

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

private:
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

// The values a binary property list holds, made directly, when it holds only
// kinds whose meaning is plain: booleans, integers of up to 64 bits, reals,
// ASCII strings, data, arrays and dictionaries with ASCII keys. Nothing when
// anything else is in it (dates, UTF-16 text, sets, identifiers, a bound
// broken), which the plist library then reads. The bytes have passed the
// shape check.
std::optional<rt::Ref<>> readPlainBinaryPlist(const std::vector<uint8_t>& bytes);

// The same list read by the plist library, as every other kind is.
rt::id readBinaryPlistWithLibrary(const std::vector<uint8_t>& bytes);

}  // namespace ns
