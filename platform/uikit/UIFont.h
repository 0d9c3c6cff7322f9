// Fonts: faces loaded from real font files with FreeType, UIFont objects
// that pair a face with a point size, and the text measurement that labels
// and the renderer share, so that a label's natural size is exactly the
// width its text is drawn with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ClassDef.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;

namespace ui {

struct FontFace {
    std::string hostPath;
    std::string postscriptName;
    std::string family;
    bool bold = false;
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
    double unitsPerEm = 1000;
    double ascender = 0;   // font units, above the baseline
    double descender = 0;  // font units, below the baseline (negative)
    double lineGap = 0;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    unsigned glyphIndex(char32_t c) const;
    double advance(unsigned glyph) const;  // font units

private:
    mutable std::unordered_map<char32_t, unsigned> glyphs_;
    mutable std::unordered_map<unsigned, double> advances_;
};

struct UIFont : rt::Object {
    std::shared_ptr<const FontFace> face;
    double pointSize = 17;

    double ascender() const { return face->ascender * pointSize / face->unitsPerEm; }
    double descender() const { return face->descender * pointSize / face->unitsPerEm; }
    double lineHeight() const { return ascender() - descender() + face->lineGap * pointSize / face->unitsPerEm; }
};

// A face read from a font file's bytes, which it keeps for as long as it
// lives; nothing when the bytes are no scalable font.
std::shared_ptr<FontFace> faceFromBytes(std::vector<uint8_t> bytes);

UIFont* systemFont(double size, bool bold = false);
UIFont* fontWithFace(std::shared_ptr<const FontFace> face, double size);

// One line of laid-out text: its glyphs and their advances in points.
struct TextLine {
    std::vector<unsigned> glyphs;
    std::vector<double> advances;
    double width = 0;
};

std::vector<char32_t> decodeUTF8(std::string_view text);
TextLine shapeLine(const UIFont& font, const std::vector<char32_t>& text);

// Breaks text into lines no wider than maxWidth (0: unbounded), at most
// maxLines of them (0: any number), truncating the last as lineBreakMode says.
std::vector<TextLine> layoutText(const UIFont& font, std::string_view text, double maxWidth, long maxLines,
                                 long lineBreakMode);

// Rounds a length up to the pixel grid of the main screen, as the
// platform rounds the natural sizes of text.
double ceilToPixels(double points);

void registerFont();

}  // namespace ui
