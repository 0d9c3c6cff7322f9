// Fonts and text: the system font from the host's Inter, fonts registered
// from files, and labels whose natural size follows their font.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "UIFont.h"
#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

class TextTest : public UIKitTest {
protected:
    static id font(double size, bool bold = false) {
        return send<id>(lookUpClass("UIFont"), bold ? "boldSystemFontOfSize:"_sel : "systemFontOfSize:"_sel, size);
    }
    static id labelWith(const char* text, id f) {
        id l = make("UILabel");
        send(l, "setText:"_sel, ns::str(text));
        send(l, "setFont:"_sel, f);
        return l;
    }
    static CGSize natural(id v) { return send<CGSize>(v, "intrinsicContentSize"_sel); }
};

TEST_F(TextTest, SystemFontsAreInterInTwoWeights) {
    EXPECT_EQ(ns::text(send<id>(font(17), "fontName"_sel)), "Inter-Regular");
    EXPECT_EQ(ns::text(send<id>(font(17, true), "fontName"_sel)), "Inter-Bold");
    EXPECT_EQ(ns::text(send<id>(font(17), "familyName"_sel)), "Inter");
    id resized = send<id>(font(17, true), "fontWithSize:"_sel, 10.0);
    EXPECT_EQ(send<double>(resized, "pointSize"_sel), 10);
    EXPECT_EQ(ns::text(send<id>(resized, "fontName"_sel)), "Inter-Bold");
}

// A label's natural size is its text measured on its font: one line high,
// as wide as the advances, and it scales with the point size.
TEST_F(TextTest, LabelNaturalSizeFollowsItsFont) {
    id small = labelWith("Ardent 57%", font(10));
    id large = labelWith("Ardent 57%", font(30));
    id bold = labelWith("Ardent 57%", font(30, true));
    double lineHeight = send<double>(font(30), "lineHeight"_sel);
    EXPECT_GT(lineHeight, 30);
    EXPECT_LT(lineHeight, 40);
    EXPECT_NEAR(natural(large).height, lineHeight, 1.0 / 3);
    EXPECT_NEAR(natural(large).width, 3 * natural(small).width, 1.0);
    EXPECT_GT(natural(bold).width, natural(large).width) << "the bold face is wider";
    EXPECT_EQ(natural(labelWith("", font(30))).width, 0);

    send(small, "sizeToFit"_sel);
    EXPECT_EQ(frameOf(small).size, natural(small));
}

// The width is the sum of the face's own advances, so the same text on the
// same face is as wide however it is split into words.
TEST_F(TextTest, WidthIsTheSumOfTheFacesAdvances) {
    CGSize whole = natural(labelWith("ab", font(20)));
    double a = natural(labelWith("a", font(20))).width, b = natural(labelWith("b", font(20))).width;
    EXPECT_NEAR(whole.width, a + b, 2.0 / 3);
    auto* f = static_cast<ui::UIFont*>(font(20));
    double expected = 0;
    for (char32_t c : std::u32string(U"ab")) expected += f->face->advance(f->face->glyphIndex(c)) * 20 / f->face->unitsPerEm;
    EXPECT_NEAR(whole.width, expected, 1.0 / 3);
}

// More lines than allowed end in an ellipsis; unlimited lines wrap at the width.
TEST_F(TextTest, MultipleLinesWrapAndTruncate) {
    id l = labelWith("one two three four five six seven eight nine ten", font(17));
    send(l, "setNumberOfLines:"_sel, 0L);
    CGSize oneLine = send<CGSize>(l, "sizeThatFits:"_sel, CGSizeMake(1000, 1000));
    CGSize wrapped = send<CGSize>(l, "sizeThatFits:"_sel, CGSizeMake(100, 1000));
    double lineHeight = send<double>(font(17), "lineHeight"_sel);
    EXPECT_NEAR(oneLine.height, lineHeight, 0.34);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GE(wrapped.height, 3 * lineHeight - 0.34);

    auto* f = static_cast<ui::UIFont*>(font(17));
    auto lines = ui::layoutText(*f, "one two three four five six seven eight nine ten", 100, 2, 4);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].glyphs.back(), f->face->glyphIndex(U'…'));
    EXPECT_LE(lines[1].width, 100);
}

// Cut to one line, the text keeps as much as fits in each mode (head, tail,
// middle): the line fits, holds the ellipsis and is within a character of full.
TEST_F(TextTest, TruncationKeepsAsMuchAsFits) {
    auto* f = static_cast<ui::UIFont*>(font(17));
    std::string text;
    for (int i = 0; i < 200; ++i) text += "slide to power off ";
    const double width = 180, widest = 17;  // no character here is wider than the font's size
    for (long mode : {3L, 4L, 5L}) {
        auto lines = ui::layoutText(*f, text, width, 1, mode);
        ASSERT_EQ(lines.size(), 1u) << mode;
        const ui::TextLine& line = lines[0];
        EXPECT_LE(line.width, width) << mode;
        EXPECT_GT(line.width, width - widest) << mode;
        EXPECT_NE(std::find(line.glyphs.begin(), line.glyphs.end(), f->face->glyphIndex(U'…')), line.glyphs.end()) << mode;
    }
}

// Bytes that are not UTF-8 show as replacement characters, one for each byte
// that starts nothing, and the text around them stays.
TEST_F(TextTest, TextThatIsNotUtf8ShowsReplacementCharacters) {
    EXPECT_EQ(ui::decodeUTF8("a\xFF" "b"), (std::vector<char32_t>{U'a', U'\uFFFD', U'b'}));
    EXPECT_EQ(ui::decodeUTF8("\xE2\x82"), (std::vector<char32_t>{U'\uFFFD', U'\uFFFD'}));  // cut short
    EXPECT_EQ(ui::decodeUTF8("\xC3" "x\xC3\xA9"), (std::vector<char32_t>{U'\uFFFD', U'x', U'\u00E9'}));
}

// A font file registers under its PostScript name; anything else is no font.
TEST_F(TextTest, FontFilesRegisterByPostScriptName) {
    std::string name = ui::registerFontFile("/usr/share/fonts/opentype/inter/Inter-Italic.otf");
    EXPECT_EQ(name, "Inter-Italic");
    EXPECT_EQ(ui::registerFontFile("/usr/share/fonts/opentype/inter/Inter-Italic.otf"), name);
    id italic = send<id>(lookUpClass("UIFont"), "fontWithName:size:"_sel, ns::str(name), 22.0);
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(send<double>(italic, "pointSize"_sel), 22);

    fs::path notAFont = root / "notes.ttf";
    std::ofstream(notAFont) << "not a font";
    EXPECT_EQ(ui::registerFontFile(notAFont.string()), "");
    EXPECT_EQ(ui::registerFontFile((root / "missing.otf").string()), "");
    fs::path fifo = root / "waits.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // read as a file, it would wait for a writer for ever
    EXPECT_EQ(ui::registerFontFile(fifo.string()), "");
    fs::create_directories(root / "folder.otf");
    EXPECT_EQ(ui::registerFontFile((root / "folder.otf").string()), "");
    EXPECT_EQ(send<id>(lookUpClass("UIFont"), "fontWithName:size:"_sel, ns::str("NoSuchFont"), 12.0), nullptr);
}

}  // namespace
