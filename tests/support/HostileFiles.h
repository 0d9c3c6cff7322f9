// Property lists a hostile package could leave on a device: nesting far past
// any real file in each of the three forms, and binary files whose object
// graph is malformed in the ways a reader must survive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_device {

inline std::string nestedXml(int depth) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text + "</plist>\n";
}

inline std::string nestedOldStyle(int depth) { return std::string(size_t(depth), '(') + std::string(size_t(depth), ')'); }

// A binary property list made object by object; references and offsets are
// four bytes wide so any number of objects fits.
class BinaryPlistBuilder {
public:
    size_t add(std::vector<uint8_t> object) {
        objects_.push_back(std::move(object));
        return objects_.size() - 1;
    }
    static std::vector<uint8_t> ref(size_t index) {
        return {uint8_t(index >> 24), uint8_t(index >> 16), uint8_t(index >> 8), uint8_t(index)};
    }
    // A container's marker and references ("array" 0xA, "dictionary" 0xD).
    static std::vector<uint8_t> container(uint8_t kind, const std::vector<size_t>& refs, size_t count) {
        std::vector<uint8_t> out{uint8_t(kind << 4 | count)};
        for (size_t r : refs) {
            auto bytes = ref(r);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }
    std::string build(size_t top = 0) const {
        std::string out = "bplist00";
        std::vector<size_t> offsets;
        for (const auto& o : objects_) {
            offsets.push_back(out.size());
            out.append(o.begin(), o.end());
        }
        size_t table = out.size();
        for (size_t offset : offsets) for (uint8_t b : ref(offset)) out += char(b);
        out += std::string(6, '\0');
        out += char(4);
        out += char(4);
        for (uint64_t v : {uint64_t(objects_.size()), uint64_t(top), uint64_t(table)})
            for (int shift = 56; shift >= 0; shift -= 8) out += char(uint8_t(v >> shift));
        return out;
    }

private:
    std::vector<std::vector<uint8_t>> objects_;
};

inline std::string nestedBinary(int depth) {
    BinaryPlistBuilder b;
    for (int i = 0; i + 1 < depth; ++i) b.add(BinaryPlistBuilder::container(0xA, {size_t(i + 1)}, 1));
    b.add({0xA0});
    return b.build();
}

// {7 = "x"}: a dictionary whose key is a number.
inline std::string binaryWithNumberKey() {
    BinaryPlistBuilder b;
    b.add(BinaryPlistBuilder::container(0xD, {1, 2}, 1));
    b.add({0x10, 0x07});
    b.add({0x51, 'x'});
    return b.build();
}

// {"a\0b" = "x"}: a key with a NUL inside.
inline std::string binaryWithNulInKey() {
    BinaryPlistBuilder b;
    b.add(BinaryPlistBuilder::container(0xD, {1, 2}, 1));
    b.add({0x53, 'a', 0, 'b'});
    b.add({0x51, 'x'});
    return b.build();
}

// An array that holds itself.
inline std::string binaryCycle() {
    BinaryPlistBuilder b;
    b.add(BinaryPlistBuilder::container(0xA, {0}, 1));
    return b.build();
}

// Forty arrays each holding the next one twice: a few hundred bytes that
// would become 2^40 values if every reference were followed.
inline std::string binarySharedBomb() {
    BinaryPlistBuilder b;
    for (size_t i = 0; i < 40; ++i) b.add(BinaryPlistBuilder::container(0xA, {i + 1, i + 1}, 2));
    b.add({0xA0});
    return b.build();
}

}  // namespace testing_device
