// Property lists: real files in all three forms, the old-style reader's
// grammar and its refusals, writing XML and binary, atomic file writes, and
// the value classes' contents-of-file methods.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "FoundationTest.h"
#include "support/HostileFiles.h"
#include "BinaryPlist.h"
#include "PropertyList.h"
#include "XmlPlist.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// The length travels with the text: a literal passed as const char* ends at its first NUL, while a
// std::string keeps NULs inside it, which the binary cases below depend on.
std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Takes a host path, not a device path, so it checks what is on the disk without going through the
// device's own reader. A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ARD_SOURCE_DIR must be set before these tests run: getenv gives null for a missing variable, and
// a path can't be built from null.
fs::path corpus() { return fs::path(std::getenv("ARD_SOURCE_DIR")) / "tests/foundation/corpus"; }

std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"filter-plists", "preferenceloader-entries", "specifier-plists"})
        for (const auto& entry : fs::directory_iterator(corpus() / folder)) files.push_back(entry.path());
    // Folder iteration has no promised order. Sorting fixes it, which matters beyond tidy output:
    // the damage test below draws from one random sequence across all files, so a file's place in
    // the list decides which bytes of it are overwritten. Adding a file changes the damage done to
    // those sorted after it.
    std::sort(files.begin(), files.end());
    return files;
}

id readCorpus(const std::string& relative) { return ns::readPropertyList(fileBytes(corpus() / relative)); }

// Values to compare against, built the way the reader builds them.
id S(std::string_view text) { return ns::makeString(text); }
id A(std::vector<Ref<>> items) { return ns::makeArray(std::move(items)); }
// Takes a list of pairs rather than a map so that entries go in as written. The round-trip test
// compares descriptions, key order included, and a sorted container here would hide a writer or
// reader that sorts.
id D(std::vector<std::pair<std::string, Ref<>>> entries) {
    ns::NSDictionary* d = ns::makeDictionary();
    for (auto& [k, v] : entries) d->set(ns::makeString(k), v);
    return d;
}
id data(std::vector<uint8_t> bytes) { return ns::makeData(std::move(bytes)); }

using ns::objectAt;
using ns::objectForKey;

class PropertyListTest : public FoundationTest {};

// ---- the corpus --------------------------------------------------------------

// Every real file reads as a dictionary, whichever form it is in.
TEST_F(PropertyListTest, EveryCorpusFileReadsAsADictionary) {
    int binary = 0, xml = 0, oldStyle = 0;
    for (const fs::path& file : corpusFiles()) {
        std::vector<uint8_t> bytes = fileBytes(file);
        // Six bytes are enough for both marks, "bplist" and "<?xml", and the minimum keeps a
        // shorter file from being read past its end. An XML list without a declaration would be
        // counted as old-style here, though the reading itself does not depend on this count.
        std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 6));
        (head == "bplist" ? binary : head.starts_with("<?xml") ? xml : oldStyle)++;
        EXPECT_TRUE(ns::isDictionary(ns::readPropertyList(bytes))) << file;
    }
    EXPECT_GT(binary, 0);  // the walk met all three forms
    EXPECT_GT(xml, 0);
    EXPECT_GT(oldStyle, 0);
}

TEST_F(PropertyListTest, CorpusFilesReadWithTheirValues) {
    // Old-style, trailing commas in arrays, bare executable names.
    id imhack = objectForKey(readCorpus("filter-plists/andrewwiik-Tweaks-IMHack.plist"), "Filter");
    EXPECT_TRUE(ns::equal(objectForKey(imhack, "Executables"), A({S("callservicesd"), S("imagent"), S("identityservicesd")})));
    EXPECT_EQ(ns::count(objectForKey(imhack, "Bundles")), 6u);
    EXPECT_EQ(ns::text(objectForKey(imhack, "Mode")), "Any");

    // Binary.
    id siri = objectForKey(readCorpus("filter-plists/andrewwiik-Tweaks-MoreSiri.plist"), "Filter");
    EXPECT_TRUE(ns::equal(objectForKey(siri, "Bundles"), A({S("com.apple.AssistantServices"), S("com.apple.springboard")})));
    EXPECT_EQ(ns::text(objectAt(objectForKey(siri, "Executables"), 3)), "com.apple.voicetrigger.voicetriggerservice");

    // XML with a <real> in an array.
    id typeStatus = objectForKey(readCorpus("filter-plists/hbang-TypeStatus-TypeStatusMessages.plist"), "Filter");
    id version = objectAt(objectForKey(typeStatus, "CoreFoundationVersion"), 0);
    // Stops the test here on a wrong type, because the next line casts without checking.
    ASSERT_TRUE(ns::isNumber(version));
    // The kind is checked as well as the value: an integer 1240 would also give 1240 as a double,
    // so the value alone would not show that the <real> stayed a real.
    EXPECT_EQ(static_cast<ns::NSNumber*>(version)->kind, ns::NSNumber::Kind::doubleFloat);
    EXPECT_EQ(send<double>(version, "doubleValue"_sel), 1240);

    // Old-style without outer braces, with UTF-8 text; bare numbers stay strings.
    id fullForce = objectForKey(readCorpus("preferenceloader-entries/rpetrich-FullForce-FullForce.plist"), "entry");
    EXPECT_EQ(ns::text(objectForKey(fullForce, "bundle")), "AppList");
    EXPECT_TRUE(ns::equal(objectForKey(fullForce, "isController"), S("1")));
    id sections = objectForKey(fullForce, "ALSectionDescriptors");
    EXPECT_EQ(ns::text(objectForKey(objectAt(sections, 1), "footer-title")), "\u00A9 2010-2014 Ryan Petrich");
    EXPECT_TRUE(ns::contains(objectForKey(objectAt(sections, 0), "footer-title"), "2\u00D7 mode"));

    // XML integers, an entity, and binary entries.
    id alerts = objectForKey(readCorpus("specifier-plists/hbang-TypeStatus-Alerts.plist"), "items");
    EXPECT_TRUE(ns::equal(objectForKey(objectAt(alerts, 1), "validValues"),
                          A({ns::makeInteger(0), ns::makeInteger(1), ns::makeInteger(2)})));
    id dateItems = objectForKey(readCorpus("specifier-plists/LacertosusRepo-Open-Source-Tweaks-SPCDateSettings.plist"), "items");
    EXPECT_EQ(ns::text(objectForKey(objectAt(dateItems, 4), "label")), "Date Font Size & Weight");
    id tabs = objectForKey(readCorpus("preferenceloader-entries/LacertosusRepo-Open-Source-Tweaks-PhoneTabsCustomizerPrefs.plist"), "entry");
    EXPECT_EQ(ns::text(objectForKey(tabs, "icon")), "icon.png");
    EXPECT_EQ(ns::text(objectForKey(tabs, "detail")), "PTCRootListController");
}

// A file cut anywhere inside its top-level dictionary never reads as a
// (smaller) dictionary; damaged bytes never crash the reader, and whatever it
// does make of them is a property list again.
TEST_F(PropertyListTest, CutOrDamagedCorpusFilesAreNeverMistakenForSettings) {
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated. The
    // standard fixes the output of mt19937, and the raw values are used without a distribution,
    // whose results may differ between libraries.
    std::mt19937 random(20240611);
    for (const fs::path& file : corpusFiles()) {
        std::vector<uint8_t> bytes = fileBytes(file);
        std::string text(bytes.begin(), bytes.end());
        // The first length at which a cut could leave a whole dictionary. A binary list needs its
        // very end, where the trailer is; the text forms need their last closing mark. For "{ a =
        // b; }" the brace is at 9, so the cuts run from 0 to 8 and the longest piece tried is "{ a
        // = b;".
        size_t closes = text.starts_with("bplist")           ? bytes.size()
                        : text.rfind("</dict>") != std::string::npos ? text.rfind("</dict>")
                                                                      : text.rfind('}');
        // With closes at 300 the division gives 0 and the maximum makes it 1, without which the
        // loop would never advance. At 10,000 the stride is 25, giving 400 cuts; the count stays
        // below 800 whatever the size.
        size_t stride = std::max<size_t>(1, closes / 400);  // every cut of a small file, a spread over a big one
        for (size_t cut = 0; cut < closes; cut += stride) {
            // Values autoreleased while reading go at the end of each turn. With the fixture's
            // pool alone they would pile up over hundreds of reads per file until TearDown.
            AutoreleasePool turn;
            EXPECT_FALSE(ns::isDictionary(ns::readPropertyList({bytes.begin(), bytes.begin() + long(cut)})))
                << file << " cut at " << cut;
        }
        for (int round = 0; round < 100; ++round) {
            AutoreleasePool turn;
            std::vector<uint8_t> damaged = bytes;
            // Overwrites one to four bytes. Two draws may hit the same place, and a new byte may
            // equal the old one, so a damaged copy can still be a good list. That is why the check
            // below accepts a value and does not ask for nothing.
            for (int n = 1 + int(random() % 4); n > 0; --n) damaged[random() % damaged.size()] = uint8_t(random());
            if (id read = ns::readPropertyList(damaged)) {
                // The writer gives no bytes for a value that a property list can't hold, so output
                // here shows that the reader built list kinds all the way down.
                EXPECT_FALSE(ns::writePropertyList(read, ns::PlistFormat::binary).empty()) << file;
            }
        }
    }
}

// ---- the old-style form ------------------------------------------------------

TEST_F(PropertyListTest, OldStyleGrammar) {
    struct Case {
        const char* text;
        id want;
    };
    // Two cases worked through. In \0101 the octal escape stops after three digits, so \010 is
    // backspace and the last 1 is ordinary text. The units D83D and DE00 join as 0x10000 + 0x3D *
    // 0x400 + 0x200 = 0x1F600, one character; a first half with no partner becomes U+FFFD.
    const Case cases[] = {
        {"{ a = b; }", D({{"a", S("b")}})},
        {"{}", D({})},
        {"()", A({})},
        {"( a, \"b c\", ( d ), )", A({S("a"), S("b c"), A({S("d")})})},
        {"{ \"key with space\" = { inner = ( x ); }; k2 = 'single'; }",
         D({{"key with space", D({{"inner", A({S("x")})}})}, {"k2", S("single")}})},
        {"bare$+/:.-_09", S("bare$+/:.-_09")},
        {"\"\\n\\t\\\\\\\"\\'\\a\\r\"", S("\n\t\\\"'\a\r")},
        {"\"\\101\\60\\0101\"", S("A0\b1")},                     // octal, at most three digits
        {"\"\\U00e9\\U2603\\UD83D\\UDE00\"", S("\u00E9\u2603\U0001F600")},  // UTF-16 units, a pair joined
        {"\"\\UD83D alone\"", S("\uFFFD alone")},
        {"\"caf\xC3\xA9\"", S("caf\u00E9")},
        {"<0fbd 77\n a1>", data({0x0F, 0xBD, 0x77, 0xA1})},
        {"<>", data({})},
        {"// a comment\n{ /* inside */ a = b; // trailing\n }", D({{"a", S("b")}})},
        {"a = b; c = ( d );", D({{"a", S("b")}, {"c", A({S("d")})}})},  // a top-level dictionary without braces
        {"\xEF\xBB\xBF{ a = b; }", D({{"a", S("b")}})},
        {"{ a = 1; a = 2; }", D({{"a", S("2")}})},  // the last of a repeated key stands
    };
    for (const Case& c : cases) {
        id got = ns::readPropertyList(bytesOf(c.text));
        EXPECT_TRUE(ns::equal(got, c.want)) << c.text << " read as " << ns::describe(got);
    }
}

// One value must take up the whole input, apart from space and comments, and the semicolon after
// an entry is required even for the last one. So "a = b" is refused although "a = b; c = ( d );"
// reads as a dictionary, and anything after a complete value spoils it.
TEST_F(PropertyListTest, NastyInputGivesNothing) {
    // Openings that are never closed. A reader that calls itself for each level without a bound
    // would run out of stack here before it reached the missing end.
    std::string deep(100000, '(');
    std::string deepDictionary;
    for (int i = 0; i < 5000; ++i) deepDictionary += "{a=";
    // The case with an explicit length of 10 keeps its NUL in the middle; without the length the
    // string would end there and test only a cut dictionary.
    const std::string cases[] = {
        "", "   \n\t", "// only a comment", "/* never closed", "/* closed */",
        "{", "{ a = b", "{ a = b; ", "{ a = ; }", "{ = b; }", "{ a b; }", "{ a = b }", "{ (a) = b; }",
        "(", "( a, ", "( a b )", "( , )", "\"never closed", "\"ends in escape\\", "'mixed\"",
        "<0f", "<0g>", "<abc>", "a = b", "a = b; garbage", "{} extra", "a b", "{ a = b; };",
        deep, deepDictionary, std::string("{ a = \0; }", 10), "\xFF\xFE\x00\x01",
        "bplist00", "bplist00\x01\x02garbage that is not a trailer",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>", "<plist><array><string>x</array></plist>", "<?xml",
    };
    // The shortened text keeps a failure from printing 100,000 brackets.
    for (const std::string& c : cases) EXPECT_EQ(ns::readPropertyList(bytesOf(c)), nullptr) << c.substr(0, 60);
}

// Nesting and object graphs that would crash, stall or trip an assertion in
// the plist library read as nothing, in every form; real nesting still reads.
TEST_F(PropertyListTest, HostileShapesReadAsNothingInEveryForm) {
    using namespace testing_device;
    // The bytes are a std::string because binary lists hold NULs, at which a const char* would
    // end.
    struct Case { const char* name; std::string bytes; };
    const Case hostile[] = {
        {"XML 100000 deep", nestedXml(100000)},
        {"binary 100000 deep", nestedBinary(100000)},
        {"old-style 100000 deep", nestedOldStyle(100000)},
        {"XML one past the limit", nestedXml(513)},
        {"binary one past the limit", nestedBinary(513)},
        {"old-style one past the limit", nestedOldStyle(513)},
        {"binary key that is a number", binaryWithNumberKey()},
        {"binary key holding NUL", binaryWithNulInKey()},
        {"binary array holding itself", binaryCycle()},
        {"binary references that multiply", binarySharedBomb()},
    };
    for (const Case& c : hostile) EXPECT_EQ(ns::readPropertyList(bytesOf(c.bytes)), nullptr) << c.name;
    // The other half of the bound: 512 levels read and 513 do not, in each of the three forms. If
    // the limit moves, both tables must move with it.
    const Case deepButFine[] = {
        {"XML at the limit", nestedXml(512)},
        {"binary at the limit", nestedBinary(512)},
        {"old-style at the limit", nestedOldStyle(512)},
    };
    for (const Case& c : deepButFine) EXPECT_TRUE(ns::isArray(ns::readPropertyList(bytesOf(c.bytes)))) << c.name;
}

// An integer above the signed 64-bit range keeps its size as a real, instead
// of wrapping round to a negative number.
// A binary file of the plain kinds is read without the plist library and
// reads as the library reads it; one holding any other kind is left to the
// library whole.
TEST_F(PropertyListTest, BinaryFilesOfPlainKindsReadAsTheLibraryReadsThem) {
    using testing_device::BinaryPlistBuilder;
    struct Case {
        const char* what;
        std::vector<uint8_t> leaf;
        // Whether the plain reader is expected to take the whole file. A false does not mean that
        // the file is bad, just that the library decides what it is.
        bool plain;
    };
    const Case cases[] = {
        {"one-byte integer", {0x10, 0xFF}, true},
        {"two-byte integer", {0x11, 0xFF, 0xFE}, true},
        {"four-byte integer", {0x12, 0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"eight-byte -1", {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"eight-byte lowest", {0x13, 0x80, 0, 0, 0, 0, 0, 0, 0}, true},
        {"four-byte real", {0x22, 0x3F, 0xC0, 0, 0}, true},
        {"eight-byte real", {0x23, 0xC0, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, true},
        {"false", {0x08}, true},
        {"true", {0x09}, true},
        {"data", {0x43, 0, 1, 0xFF}, true},
        {"ASCII", {0x53, 'a', '~', ' '}, true},
        {"empty ASCII", {0x50}, true},
        {"a byte above ASCII", {0x52, 'a', 0xE9}, false},
        {"UTF-16", {0x61, 0x00, 0xE9}, false},
        {"date", {0x33, 0x41, 0xC0, 0, 0, 0, 0, 0, 0}, false},
        {"sixteen-byte integer", {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"identifier", {0x80, 0x01}, false},
        {"null", {0x00}, false},
    };
    for (const Case& c : cases) {
        // References go by position: the dictionary is object 0 and names 1 as its key and 2 as
        // its value. The three objects must therefore be added in this order, dictionary, key,
        // leaf.
        BinaryPlistBuilder b;
        b.add(BinaryPlistBuilder::container(0xD, {1, 2}, 1));
        b.add({0x53, 'k', 'e', 'y'});
        b.add(c.leaf);
        std::string built = b.build();
        std::vector<uint8_t> bytes(built.begin(), built.end());
        // An empty optional means "not mine", which is different from having read nothing. On it
        // readPropertyList turns to the library, so a single leaf of another kind hands over the
        // whole file.
        std::optional<Ref<>> plain = ns::readPlainBinaryPlist(bytes);
        id library = ns::readBinaryPlistWithLibrary(bytes);
        EXPECT_EQ(plain.has_value(), c.plain) << c.what;
        id read = ns::readPropertyList(bytes);
        // Some leaves may be refused by the library too, so the two need only agree on whether
        // there is a value; the contents are compared just where both have one.
        EXPECT_EQ(read != nullptr, library != nullptr) << c.what;
        if (read && library) {
            // Comparing the XML text shows kind as well as value: true and the integer 1 are
            // written as different elements.
            EXPECT_EQ(ns::writePropertyList(read, ns::PlistFormat::xml), ns::writePropertyList(library, ns::PlistFormat::xml)) << c.what;
        }
        // Index 6 is the first version digit, right after the letters "bplist". The plain reader
        // has to check the version itself, or it would accept a file that the library refuses.
        // This changes the bytes in place, so it must come after the comparisons above.
        bytes[6] = '4';  // another version of the form, found by the fuzzer: the library reads none
        EXPECT_FALSE(ns::readPlainBinaryPlist(bytes).has_value()) << c.what;
        EXPECT_EQ(ns::readPropertyList(bytes), nullptr) << c.what;
    }
}

// An XML list written the plain way is read in one pass, as the plist library
// reads it; anything the plain reader does not take, the library still reads.
TEST_F(PropertyListTest, XmlListsOfPlainKindsReadAsTheLibraryReadsThem) {
    struct Case {
        const char* what;
        std::string value;  // in a dictionary under one key
        bool plain;
    };
    // Each case marked false has something whose meaning the plain reader leaves to the library. A
    // leading zero shows why: 010 is ten to a decimal reader but eight to the library, so a quick
    // answer would be a different number. One such element is enough to pass on the whole list.
    const Case cases[] = {
        {"text with every named entity", "<string>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;</string>", true},
        {"empty text, dictionary, array", "<array><string/><string></string><dict/><array/><dict></dict></array>", true},
        {"integers at both ends", "<array><integer>-9223372036854775808</integer><integer>9223372036854775807</integer>"
                                  "<integer>0</integer><integer>-0</integer></array>", true},
        {"integers with a leading zero, octal to the library", "<array><integer>010</integer><integer>09</integer><integer>-07</integer></array>", false},
        {"reals", "<array><real>1.5</real><real>-2e-3</real><real>1E+300</real><real>3</real></array>", true},
        {"Booleans", "<array><true/><false/></array>", true},
        {"nested, spaced and tabbed", "<dict>\n\t<key>a</key>\n\t<array>\n\t\t<dict><key>b</key><integer>1</integer></dict>\n\t</array>\n</dict>", true},
        {"a key twice: the last value stands", "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>", true},
        {"an integer past 64 bits", "<integer>18446744073709551616</integer>", false},
        {"an integer with a space", "<integer> 5</integer>", false},
        {"a real word", "<real>nan</real>", false},
        {"a date", "<date>2026-12-18T15:45:00Z</date>", false},
        {"data", "<data>AAE=</data>", false},
        {"text beyond ASCII", "<string>caf\xc3\xa9</string>", false},
        {"a numeric entity", "<string>&#65;</string>", false},
        {"a comment", "<!-- a note --><string>x</string>", false},
        {"a carriage return", "<string>a\r\nb</string>", false},
    };
    for (const Case& c : cases) {
        // The value is wrapped in a full declaration and doctype, so the plain reader must get
        // through the usual head before it meets the kind being tested.
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict><key>k</key>" +
                           c.value + "</dict>\n</plist>\n";
        std::optional<Ref<>> plain = ns::readPlainXmlPlist(text);
        id library = ns::readXmlPlistWithLibrary(text);
        EXPECT_EQ(plain.has_value(), c.plain) << c.what;
        // Unlike the binary leaves, every value here is one the library reads, including those the
        // plain reader passes on, so nothing from it means that the case itself is broken.
        ASSERT_TRUE(library) << c.what;
        id read = ns::readPropertyList(std::vector<uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(ns::writePropertyList(read, ns::PlistFormat::xml), ns::writePropertyList(library, ns::PlistFormat::xml)) << c.what;
    }
    // The head's quotes pair as the library pairs them: one left open runs
    // past the tag, and the library reads no list there.
    struct Head {
        const char* what;
        std::string head;
        bool plain;
    };
    // A tag's end can't be found by looking for the first '>', since one inside quotes does not
    // count. In the first case the lone quote opens a value that swallows the '>' after it, and a
    // reader that stopped there would return a dictionary where the library finds none. Even the
    // well-formed "x>y" is left to the library.
    const Head heads[] = {
        {"a version attribute left open", "<plist vers.0\">", false},
        {"a declaration's quote left open", "<?xml version=\"1.0?>\n<plist>", false},
        {"a doctype's quote left open", "<!DOCTYPE plist \"abc>\n<plist>", false},
        {"a '>' within quotes", "<plist a=\"x>y\">", false},
        {"a declaration of any words", "<?xml what ever?>\n<plist>", true},
        {"attributes in single quotes", "<plist a='x'>", true},
        {"a plain head", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">", true},
        {"a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<plist version=\"1.0\">", true},
    };
    for (const Head& h : heads) {
        std::string text = h.head + "\n<dict><key>k</key><true/></dict>\n</plist>\n";
        std::optional<Ref<>> plain = ns::readPlainXmlPlist(text);
        ASSERT_EQ(plain.has_value(), h.plain) << h.what;
        id library = ns::readXmlPlistWithLibrary(text);
        // For a head that the plain reader leaves alone there is nothing to compare, and the
        // library may or may not read it.
        if (!plain) continue;
        ASSERT_TRUE(library) << h.what;
        EXPECT_EQ(ns::writePropertyList(plain->get(), ns::PlistFormat::xml), ns::writePropertyList(library, ns::PlistFormat::xml)) << h.what;
    }
    // A settings domain of 300,000 keys is of the plain kinds, read in one pass.
    std::string many = "<plist><dict>";
    for (int i = 0; i < 300000; ++i) many += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    many += "</dict></plist>";
    // The text starts at a bare <plist>, so this also shows that the plain reader needs neither a
    // declaration nor a version.
    std::optional<Ref<>> read = ns::readPlainXmlPlist(many);
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<ns::NSDictionary*>(read->get())->entries.size(), 300000u);
    // The size shows that no two keys were merged; finding the last one shows that lookup by key
    // still works in a dictionary this big.
    EXPECT_EQ(static_cast<ns::NSNumber*>(static_cast<ns::NSDictionary*>(read->get())->find(ns::str("k299999")))->integer, 299999);
}

// A large list read again is the value read before while its bytes are the
// same, and a new one the moment a byte differs, even at the same size.
TEST_F(PropertyListTest, ALargeListReadAgainUnchangedIsNotParsedAgain) {
    // Two results of this differ in one byte near the end and have the same length, so neither the
    // file's size nor a look at its beginning can tell them apart.
    auto domain = [](char last) {
        std::string text = "<plist><dict>";
        for (int i = 0; i < 5000; ++i) text += "<key>k" + std::to_string(i) + "</key><integer>1</integer>";
        return text + "<key>last</key><string>" + last + "</string></dict></plist>";
    };
    writeHostFile("/var/big.plist", domain('a'));
    id first = ns::readPropertyListFile("/var/big.plist");
    ASSERT_TRUE(ns::isDictionary(first));
    // Compares pointers, not contents: the second read must return the very same object. Because
    // readers share it, changing it would change what the others hold.
    EXPECT_EQ(ns::readPropertyListFile("/var/big.plist"), first);
    writeHostFile("/var/same.plist", domain('a'));  // as the settings are, under their second path
    // The remembered value goes by the bytes and not by the path, so a second file with the same
    // contents finds it as well.
    EXPECT_EQ(ns::readPropertyListFile("/var/same.plist"), first);
    writeHostFile("/var/big.plist", domain('b'));
    id changed = ns::readPropertyListFile("/var/big.plist");
    ASSERT_TRUE(ns::isDictionary(changed));
    EXPECT_NE(changed, first);
    EXPECT_EQ(ns::text(ns::objectForKey(changed, "last")), "b");
    EXPECT_EQ(ns::text(ns::objectForKey(first, "last")), "a");  // what a reader holds stays as it read it
}

TEST_F(PropertyListTest, IntegersBeyondTheSignedRangeReadAsReals) {
    auto read = [](const std::string& integer) {
        return ns::readPropertyList(bytesOf("<plist><integer>" + integer + "</integer></plist>"));
    };
    struct Case { const char* text; bool real; double value; };
    // The cases sit on both sides of each end of the signed range. 9223372036854775807 is the
    // largest integer and one more is a real; -9223372036854775808 is the lowest and one less is a
    // real. The 26-digit numbers are too long for 64 bits, signed or unsigned.
    const Case cases[] = {
        {"18446744073709551615", true, 18446744073709551615.0},
        {"9223372036854775808", true, 9223372036854775808.0},
        {"12345678901234567890123456", true, 12345678901234567890123456.0},
        {"-12345678901234567890123456", true, -12345678901234567890123456.0},
        {"-9223372036854775809", true, -9223372036854775809.0},
        {"9223372036854775807", false, 9223372036854775807.0},
        {"-1", false, -1},
        {"-9223372036854775808", false, -9223372036854775808.0},
    };
    for (const Case& c : cases) {
        auto* n = static_cast<ns::NSNumber*>(read(c.text));
        ASSERT_TRUE(ns::isNumber(n)) << c.text;
        // The kind has to be checked apart from the value: as a double 9223372036854775807 rounds
        // to 9223372036854775808, so the comparison on the next line can't tell those two cases
        // apart.
        EXPECT_EQ(n->kind == ns::NSNumber::Kind::doubleFloat, c.real) << c.text;
        EXPECT_DOUBLE_EQ(c.real ? n->real : double(n->integer), c.value) << c.text;
    }
    // Once read as a real it must be written as one; stored as a signed integer it would come back
    // negative or cut down.
    id roundTripped = ns::readPropertyList(ns::writePropertyList(read("18446744073709551615"), ns::PlistFormat::binary));
    EXPECT_DOUBLE_EQ(static_cast<ns::NSNumber*>(roundTripped)->real, 18446744073709551615.0);
}

// ---- writing -----------------------------------------------------------------

id everyKind() {
    // Values picked to show a loss: 1 << 40 does not fit in 32 bits, 0.7 has no exact binary form,
    // and "z" stands before "a" so that sorted keys would be noticed. The date is on a whole
    // second because the XML form holds no fraction, and the list has an empty array and an empty
    // dictionary inside it.
    return D({{"string", S("text \u00E9")},
              {"integer", ns::makeInteger(-5)},
              {"large", ns::makeInteger(1ll << 40)},
              {"double", ns::makeDouble(0.7)},
              {"float", ns::makeFloat(2.5f)},
              {"yes", ns::makeBool(true)},
              {"no", ns::makeBool(false)},
              {"date", ns::makeDate(kStart)},
              {"data", data({0, 1, 255})},
              {"list", A({S("a"), A({}), D({})})},
              {"nested", D({{"z", S("last")}, {"a", S("first")}})}});
}

TEST_F(PropertyListTest, BothFormsRoundTripEveryKindInOrder) {
    for (ns::PlistFormat format : {ns::PlistFormat::xml, ns::PlistFormat::binary}) {
        id original = everyKind();
        id back = ns::readPropertyList(ns::writePropertyList(original, format));
        EXPECT_TRUE(ns::equal(back, original)) << ns::describe(back);
        EXPECT_EQ(ns::describe(back), ns::describe(original));  // key order included
        // The kind is looked at directly, because a Boolean that came back as the integer 1 is a
        // change that comparing numeric values need not show.
        auto* yes = static_cast<ns::NSNumber*>(objectForKey(back, "yes"));
        EXPECT_EQ(yes->kind, ns::NSNumber::Kind::boolean);
        EXPECT_EQ(static_cast<ns::NSNumber*>(objectForKey(back, "integer"))->kind, ns::NSNumber::Kind::integer);
    }
}

TEST_F(PropertyListTest, XmlUsesThePlistElementsForEachKind) {
    std::vector<uint8_t> bytes = ns::writePropertyList(everyKind(), ns::PlistFormat::xml);
    std::string xml(bytes.begin(), bytes.end());
    // Searches for pieces, so neither the layout nor the element order is fixed here. <data> is
    // looked for without its contents, whose line breaks and indentation are the writer's choice.
    // The date is kStart, 1,700,000,000 seconds, in UTC.
    for (const char* element : {"<true/>", "<false/>", "<integer>-5</integer>", "<real>2.5</real>", "<date>2023-11-14T22:13:20Z</date>",
                                "<data>", "<array/>", "<dict/>"})
        EXPECT_NE(xml.find(element), std::string::npos) << element << " in\n" << xml;
}

TEST_F(PropertyListTest, BinaryKeepsFractionsOfASecondInDates) {
    // A quarter of a second is exact in a double, so a difference after the round trip comes from
    // the format or the code and not from the number chosen.
    id back = ns::readPropertyList(ns::writePropertyList(ns::makeDate(kStart + 0.25), ns::PlistFormat::binary));
    ASSERT_TRUE(ns::isDate(back));
    EXPECT_DOUBLE_EQ(static_cast<ns::NSDate*>(back)->secondsSince1970, kStart + 0.25);
}

TEST_F(PropertyListTest, ValuesAPropertyListCannotHoldWriteNothing) {
    ns::NSDictionary* numberKey = ns::makeDictionary();
    // The dictionary itself accepts a number as a key; it is the writer that must refuse it, since
    // keys in a property list are strings.
    numberKey->set(ns::makeInteger(1), S("v"));
    // One bad value deep inside refuses the whole list, even with a good one before it, so a
    // caller never gets a list with entries missing. NaN needs its own case: it compares false
    // with everything, so a test for "too early or too late" would let it through.
    const id cases[] = {
        send<id>(lookUpClass("NSNull"), "null"_sel),
        A({S("fine"), autorelease(send<id>(lookUpClass("NSObject"), "new"_sel))}),
        D({{"deep", D({{"value", ns::box(3.0)}})}}),
        numberKey,
        nullptr,
        ns::makeDate(1e12),  // beyond the 32 bits of seconds the library keeps
        ns::makeDate(-1e12),
        ns::makeDate(std::nan("")),
    };
    for (id c : cases) {
        EXPECT_TRUE(ns::writePropertyList(c, ns::PlistFormat::xml).empty()) << ns::describe(c);
        EXPECT_TRUE(ns::writePropertyList(c, ns::PlistFormat::binary).empty()) << ns::describe(c);
    }
}

// Found by the property-list fuzzer: a binary file whose top object is a date
// at the very start of the library's range reads, and writes as nothing
// instead of a wrapped-round date.
TEST_F(PropertyListTest, ADateOutsideTheLibrarysRangeIsNeverWrittenWrong) {
    // Comes to -1,169,176,448 seconds from 1970, in December 1932: the earliest moment that 32
    // signed bits of seconds counted from 2001 can reach.
    constexpr double kSecondsBefore1933 = 978307200.0 - 2147483648.0;  // 2001 less 2^31 seconds
    fs::path fixture = fs::path(std::getenv("ARD_SOURCE_DIR")) / "tests/foundation/fixtures/fuzz/date-before-1933.bplist";
    id read = ns::readPropertyList(fileBytes(fixture));
    ASSERT_TRUE(ns::isDate(read));
    // Makes sure that the fixture really lies before the limit, so that the empty output below
    // comes from the range check and not from some other failure.
    EXPECT_LT(static_cast<ns::NSDate*>(read)->secondsSince1970, kSecondsBefore1933);
    for (ns::PlistFormat format : {ns::PlistFormat::xml, ns::PlistFormat::binary})
        EXPECT_TRUE(ns::writePropertyList(read, format).empty());
}

// ---- files -------------------------------------------------------------------

TEST_F(PropertyListTest, AtomicWriteMakesFoldersReplacesAndLeavesNoTemporaryFile) {
    const char* path = "/var/mobile/Library/Preferences/x.plist";
    // The root is new and has no such folder yet, so this first write must make the whole chain;
    // the second must replace an existing file.
    ASSERT_TRUE(ns::writeFileAtomically(path, bytesOf("first")));
    ASSERT_TRUE(ns::writeFileAtomically(path, bytesOf("second")));
    EXPECT_EQ(ns::readDeviceFile(path, device::FileKind::data), bytesOf("second"));
    EXPECT_EQ(fileBytes(root / "var/mobile/Library/Preferences/x.plist"), bytesOf("second"));
    // Counts the folder's entries: exactly one means that neither write left its temporary file
    // beside the result.
    auto files = std::distance(fs::directory_iterator(root / "var/mobile/Library/Preferences"), fs::directory_iterator());
    EXPECT_EQ(files, 1);
    // Renaming keeps a file's mode, so the writer has to give the temporary file 0644 itself. With
    // a private mode other users' processes could not read the settings.
    EXPECT_EQ(fs::status(root / "var/mobile/Library/Preferences/x.plist").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// A write killed between making its temporary file and renaming it leaves the
// file behind; the next write to that file clears it, but never one that a
// writer still holds or that is too new to tell.
TEST_F(PropertyListTest, AtomicWriteClearsTemporariesThatKilledWritesLeft) {
    fs::path folder = root / "var/mobile/Library/Preferences";
    fs::create_directories(folder);
    // The names follow the writer's pattern: a dot, the target's name, a dot and six characters.
    // The time is set back after the stream has closed, since writing would make the file new
    // again.
    auto leave = [&](const char* name, bool old) {
        std::ofstream(folder / name) << "half written";
        if (old) fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        return folder / name;
    };
    fs::path stale = leave(".x.plist.AbC123", true);
    fs::path fresh = leave(".x.plist.DeF456", false);
    fs::path held = leave(".x.plist.GhI789", true);
    fs::path otherFile = leave(".y.plist.JkL012", true);
    int holder = ::open(held.c_str(), O_RDONLY);
    // A flock lock belongs to this one opening of the file, so the writer, opening it again in the
    // same process, still finds it held. The lock must last until the write is over, which is why
    // the close comes after it.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(ns::writeFileAtomically("/var/mobile/Library/Preferences/x.plist", bytesOf("new")));
    ::close(holder);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(otherFile));  // another file's writes are its own business
}

TEST_F(PropertyListTest, AtomicWriteFailsWhereNoFileCanBe) {
    fs::create_directories(root / "var/folder");
    writeHostFile("/var/plain", "a file, not a folder");
    // A relative path, an empty one, a folder in the file's place, a plain file where a folder is
    // needed, and the root itself. Each must return false, and the folder must still be there
    // afterwards.
    for (const char* path : {"relative/x.plist", "", "/var/folder", "/var/plain/below.plist", "/"})
        EXPECT_FALSE(ns::writeFileAtomically(path, bytesOf("x"))) << path;
    EXPECT_TRUE(fs::is_directory(root / "var/folder"));
}

TEST_F(PropertyListTest, DeviceFilesAreReadOnlyWhenTheyAreRegularFiles) {
    writeHostFile("/var/file", "plain words, not a property list");
    fs::create_directories(root / "var/folder");
    EXPECT_EQ(ns::readDeviceFile("/var/file", device::FileKind::data), bytesOf("plain words, not a property list"));
    EXPECT_EQ(ns::readDeviceFile("/var/missing", device::FileKind::data), std::nullopt);
    EXPECT_EQ(ns::readDeviceFile("/var/folder", device::FileKind::data), std::nullopt);
    EXPECT_EQ(ns::readDeviceFile("var/file", device::FileKind::data), std::nullopt);
    // Opening a pipe for reading normally waits for a writer. A reader that did not guard against
    // this would hang the test here instead of failing it.
    ASSERT_EQ(mkfifo((root / "var/fifo").c_str(), 0644), 0);  // nobody ever writes to it
    EXPECT_EQ(ns::readDeviceFile("/var/fifo", device::FileKind::data), std::nullopt);
    EXPECT_EQ(ns::readPropertyListFile("/var/fifo"), nullptr);
    writeHostFile("/var/settings.plist", "{ a = b; }");
    EXPECT_TRUE(ns::equal(ns::readPropertyListFile("/var/settings.plist"), D({{"a", S("b")}})));
    // A file that is there but is no list gives the same null as a missing one, so callers can't
    // tell the two apart by the result.
    EXPECT_EQ(ns::readPropertyListFile("/var/file"), nullptr);
    EXPECT_EQ(ns::readPropertyListFile("/var/missing"), nullptr);
}

TEST_F(PropertyListTest, DictionaryFileMethods) {
    Class dictionary = lookUpClass("NSDictionary");
    Class mutableDictionary = lookUpClass("NSMutableDictionary");
    writeHostFile("/var/mobile/old.plist", "{ a = ( b ); }");
    writeHostFile("/var/mobile/list.plist", "( a )");

    id read = send<id>(dictionary, "dictionaryWithContentsOfFile:"_sel, ns::str("/var/mobile/old.plist"));
    EXPECT_TRUE(ns::equal(read, D({{"a", A({S("b")})}})));
    // The class that receives the message decides whether the result can be changed; the file is
    // the same for both.
    EXPECT_FALSE(isKindOf(read, mutableDictionary));
    // The file reads well, but its top value is an array, and the dictionary method must return
    // nil rather than an object of the wrong class.
    EXPECT_EQ(send<id>(dictionary, "dictionaryWithContentsOfFile:"_sel, ns::str("/var/mobile/list.plist")), nullptr);
    EXPECT_EQ(send<id>(dictionary, "dictionaryWithContentsOfFile:"_sel, ns::str("/var/mobile/none.plist")), nullptr);

    id changeable = send<id>(mutableDictionary, "dictionaryWithContentsOfFile:"_sel, ns::str("/var/mobile/old.plist"));
    ASSERT_TRUE(isKindOf(changeable, mutableDictionary));
    send(changeable, "setObject:forKey:"_sel, ns::makeBool(true), ns::str("on"));
    ASSERT_TRUE(send<bool>(changeable, "writeToFile:atomically:"_sel, ns::str("/var/mobile/new/new.plist"), true));
    std::vector<uint8_t> written = fileBytes(root / "var/mobile/new/new.plist");
    // The source was old-style, yet writing gives XML: the form a dictionary was read from is not
    // carried along.
    EXPECT_TRUE(std::string(written.begin(), written.end()).starts_with("<?xml"));

    id again = autorelease(send<id>(send<id>(dictionary, "alloc"_sel), "initWithContentsOfFile:"_sel, ns::str("/var/mobile/new/new.plist")));
    EXPECT_TRUE(ns::equal(again, D({{"a", A({S("b")})}, {"on", ns::makeBool(true)}})));
    EXPECT_EQ(autorelease(send<id>(send<id>(dictionary, "alloc"_sel), "initWithContentsOfFile:"_sel, ns::str("/var/none"))), nullptr);

    id unwritable = D({{"null", send<id>(lookUpClass("NSNull"), "null"_sel)}});
    EXPECT_FALSE(send<bool>(unwritable, "writeToFile:atomically:"_sel, ns::str("/var/mobile/bad.plist"), true));
    // The refusal must come before the disk is touched, or a failed save would leave an empty or
    // partial file.
    EXPECT_FALSE(fs::exists(root / "var/mobile/bad.plist"));
}

TEST_F(PropertyListTest, ArrayAndDataFileMethods) {
    writeHostFile("/var/list.plist", "( a, <00ff> )");
    id list = send<id>(lookUpClass("NSArray"), "arrayWithContentsOfFile:"_sel, ns::str("/var/list.plist"));
    EXPECT_TRUE(ns::equal(list, A({S("a"), data({0x00, 0xFF})})));
    EXPECT_TRUE(isKindOf(send<id>(lookUpClass("NSMutableArray"), "arrayWithContentsOfFile:"_sel, ns::str("/var/list.plist")),
                         lookUpClass("NSMutableArray")));
    // Passing false for atomically must still give a complete file, which the next lines read
    // back.
    ASSERT_TRUE(send<bool>(list, "writeToFile:atomically:"_sel, ns::str("/var/copy.plist"), false));
    id copy = autorelease(send<id>(send<id>(lookUpClass("NSArray"), "alloc"_sel), "initWithContentsOfFile:"_sel, ns::str("/var/copy.plist")));
    EXPECT_TRUE(ns::equal(copy, list));

    id bytes = send<id>(lookUpClass("NSData"), "dataWithContentsOfFile:"_sel, ns::str("/var/list.plist"));
    // The same file that was read as a list above: the data class takes its bytes as they are and
    // does not parse them.
    EXPECT_EQ(static_cast<ns::NSData*>(bytes)->bytes, bytesOf("( a, <00ff> )"));
    ASSERT_TRUE(send<bool>(bytes, "writeToFile:atomically:"_sel, ns::str("/var/raw"), true));
    EXPECT_EQ(fileBytes(root / "var/raw"), bytesOf("( a, <00ff> )"));
    EXPECT_EQ(send<id>(lookUpClass("NSData"), "dataWithContentsOfFile:"_sel, ns::str("/var/none")), nullptr);
}

}  // namespace
