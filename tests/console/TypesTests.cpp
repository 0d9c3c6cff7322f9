// Type encodings read back into types, and which numbers fit which scalars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "Types.h"

using namespace console;

namespace {

// Parses encoding strings and checks the types that come out, then uses such types to lay out
// structures and to move numbers in and out of raw bytes. Layout is compared with sizeof and
// offsetof of a matching C++ struct, and storage with a table of values near the limits of the
// scalars. The two kinds of failure differ: a bad encoding throws Error, while a number that
// doesn't fit makes storeNumber return false.
TEST(TypesTest, SignaturesReadBackFromEncodings) {
    // The result comes first, then the receiver @ and the selector :, which are not counted as
    // arguments. @? is a single argument, a block, so three remain: @?, ^@ and B.
    Signature s = parseSignature("{CGRect={CGPoint=dd}{CGSize=dd}}@:@?^@B");
    EXPECT_EQ(s.result.name, "CGRect");
    ASSERT_EQ(s.result.fields.size(), 2u);
    EXPECT_EQ(s.result.fields[1].encoding, "{CGSize=dd}");
    EXPECT_EQ(s.result.fields[1].fields[0].encoding, "d");
    ASSERT_EQ(s.arguments.size(), 3u);
    EXPECT_TRUE(s.arguments[0].isBlock());
    EXPECT_EQ(s.arguments[1].encoding, "^@");
    EXPECT_EQ(s.arguments[2].encoding, "B");
    EXPECT_EQ(leafCount(s.result), 4u);

    // Frame offsets, as a device's encodings carry them, are skipped.
    EXPECT_EQ(parseSignature("v24@0:8q16").arguments.at(0).encoding, "q");

    // In turn: nothing at all, no receiver, no selector, an array passed by value, and a structure
    // left open in the result and in an argument.
    for (const char* bad : {"", "v", "v@", "v@:[4i]", "{CGPoint=dd", "v@:{A=d"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseSignature(bad), Error);
    }
}

// Structures are laid out as C lays them out: each field at its alignment.
TEST(TypesTest, StructureLayoutFollowsAlignment) {
    struct Mixed { unsigned char a; int b; bool c; double d; };
    FfiTypes ffi;
    Type mixed = parseType("{Mixed=CiBd}");
    EXPECT_EQ(ffi.sizeOf(mixed), sizeof(Mixed));
    EXPECT_EQ(ffi.fieldOffsets(mixed), (std::vector<size_t>{offsetof(Mixed, a), offsetof(Mixed, b),
                                                            offsetof(Mixed, c), offsetof(Mixed, d)}));
    // 200 would read as -56 if C were taken as signed, and -5 shows that the int keeps its sign.
    Mixed value{200, -5, true, 2.5};
    std::vector<Number> leaves = structureLeaves(mixed, ffi, reinterpret_cast<const std::byte*>(&value));
    ASSERT_EQ(leaves.size(), 4u);
    EXPECT_EQ(leaves[0].integer, 200);
    EXPECT_EQ(leaves[1].integer, -5);
    EXPECT_EQ(leaves[2].integer, 1);
    EXPECT_EQ(leaves[3].real, 2.5);
    EXPECT_THROW(ffi.sizeOf(parseType("{Opaque}")), Error);
}

struct Fit {
    const char* type;
    Number number;
    bool fits;
};

Number integer(long long n) { return {true, n, 0}; }
Number real(double r) { return {false, 0, r}; }

// A number fits where its value does, and nowhere else.
TEST(TypesTest, NumbersFitOnlyWhereTheirValueFits) {
    // Integers must survive exactly: 16777217 is 2^24 + 1, which a float can't hold, and
    // 9007199254740993 is 2^53 + 1, too fine for a double. A real may lose precision, as 0.1 does
    // in a float, but not exceed the range, as 1e39 does.
    const Fit cases[] = {
        {"B", integer(0), true},       {"B", integer(1), true},        {"B", integer(3), false},
        {"B", real(1.0), true},        {"B", real(0.5), false},        {"c", integer(-128), true},
        {"c", integer(128), false},    {"C", integer(255), true},      {"C", integer(-1), false},
        {"s", integer(-32768), true},  {"S", integer(65536), false},   {"i", integer(2147483647), true},
        {"i", integer(2147483648), false}, {"I", integer(-1), false},  {"q", integer(-9223372036854775807), true},
        {"Q", integer(-1), false},     {"q", real(4.0), true},         {"q", real(1.5), false},
        {"q", real(1e300), false},     {"q", real(NAN), false},        {"d", integer(3), true},
        {"d", real(-0.25), true},      {"d", integer(9007199254740993), false}, {"f", real(1e39), false},
        {"f", integer(16777217), false}, {"f", real(0.1), true},
    };
    for (const Fit& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.number.asReal()));
        alignas(8) std::byte storage[8] = {};
        EXPECT_EQ(storeNumber(parseType(c.type), c.number, storage), c.fits);
    }
}

// What is stored reads back as the same number.
TEST(TypesTest, StoredNumbersLoadBack) {
    const Fit cases[] = {
        {"c", integer(-7), true}, {"S", integer(65535), true}, {"I", integer(4000000000), true},
        {"q", integer(-9000000000), true}, {"f", real(0.5), true}, {"d", real(-1e-300), true},
    };
    for (const Fit& c : cases) {
        SCOPED_TRACE(c.type);
        alignas(8) std::byte storage[8] = {};
        Type type = parseType(c.type);
        ASSERT_TRUE(storeNumber(type, c.number, storage));
        Number back = loadNumber(type, storage);
        // Comparing as doubles works because these values are exact in both the stored type and a
        // double; 0.1 stored as a float would not come back equal.
        EXPECT_EQ(back.asReal(), c.number.asReal());
    }
}

}  // namespace
