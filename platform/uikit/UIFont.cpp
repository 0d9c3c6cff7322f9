// UIFont: the system font (Inter, found through fontconfig), fonts
// registered from files by PostScript name, and text measurement and line
// breaking on the faces' own advances.
#include "UIFont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Device.h"
#include "PropertyList.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Loads font files into shared faces, hands them out as UIFont objects of a given size, and turns
// UTF-8 text into lines of glyphs with advances. loadFace reads a file, faceFromBytes builds the
// FreeType and cairo faces on its bytes, and the registry keeps the result by path and by name for
// later requests. layoutText decodes the text, measures it once, breaks it into ranges and turns
// each range into a line, with an ellipsis where needed. The faces share one FreeType library,
// started on first use and kept for the rest of the process.
FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) raise("UIFontException", "FreeType could not be started");
        return l;
    }();
    return library;
}

// Two indexes over the same faces: byPath keeps a file from being loaded twice, byName serves
// fontWithName. Entries are not removed, so a registered face stays alive.
struct Registry {
    std::unordered_map<std::string, std::shared_ptr<FontFace>> byPath;
    std::unordered_map<std::string, std::shared_ptr<FontFace>> byName;
};

// Allocated and never deleted, so no destructor tears the faces down at exit while something may
// still use them.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

// The face's FreeType record and the file bytes it reads from, let go when
// cairo lets go of the face made on them.
struct FaceFile {
    FT_Face ft = nullptr;
    // FreeType reads from this memory without copying it, so it must stay in place for as long as
    // ft is open.
    std::vector<uint8_t> bytes;
};

void releaseFaceFile(void* file) {
    auto* f = static_cast<FaceFile*>(file);
    // The face has to be closed before the bytes it reads from are freed.
    FT_Done_Face(f->ft);
    delete f;
}

// Returns the face already loaded for this path, or null when the file can't be read or holds no
// usable font. A failure is not remembered, so a later call tries again.
std::shared_ptr<FontFace> loadFace(const std::string& hostPath) {
    std::error_code ec;
    // Links and ".." parts are resolved, so different spellings of one path share a face. If that
    // fails, the path as given is the key.
    std::string key = std::filesystem::weakly_canonical(hostPath, ec).string();
    if (ec) key = hostPath;
    if (auto it = registry().byPath.find(key); it != registry().byPath.end()) return it->second;
    device::FileBytes read = device::readRegularFile(hostPath, device::FileKind::font);
    if (read.tooLarge) ns::noteUnreadable(hostPath, "too large");
    std::shared_ptr<FontFace> face = read.bytes ? faceFromBytes(std::move(*read.bytes)) : nullptr;
    if (!face) return nullptr;
    face->hostPath = key;
    registry().byPath[key] = face;
    // A later file with the same PostScript name takes over the name; the earlier face remains
    // under its path and in the fonts that use it.
    registry().byName[face->postscriptName] = face;
    return face;
}

// Where fontconfig looks for fonts and their caches on a Debian host, and
// nothing more: the host's own configuration is dozens of XML files of rules
// that finding one family never needs, and parsing them was most of what a
// boot spent on fonts.
constexpr const char* kFontFolders = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
</fontconfig>)";

FcConfig* fontFoldersConfig() {
    FcConfig* config = FcConfigCreate();
    // The parse names the folders and FcConfigBuildFonts then scans them, so the order matters. On
    // success the caller owns the config and must destroy it; after a failed step it is destroyed
    // here.
    if (config && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontFolders), FcFalse) &&
        FcConfigBuildFonts(config))
        return config;
    if (config) FcConfigDestroy(config);
    return nullptr;
}

// Inter's file of that weight in the config, or "".
std::string interFile(FcConfig* config, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Inter"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // fontconfig expects both substitutions on the pattern before a match is asked for.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    // FcFontMatch gives the nearest font even when the family is absent, so the name is checked
    // here. The weight is not compared: the nearest weight of Inter is accepted.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == "Inter" &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    // The family and path strings belong to the match, so it may go only after the path has been
    // copied into file.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The system font's files, regular and bold, as fontconfig finds Inter on
// the host: asked once a process, of the font folders first and of the host's
// whole configuration only when Inter is not in them. The configs are let go
// at once, so nothing of fontconfig stays behind.
const std::array<std::string, 2>& systemFontFiles() {
    static const std::array<std::string, 2> files = [] {
        std::array<std::string, 2> found;
        // The plus turns the lambda into a plain function pointer, giving both list entries the
        // same type.
        for (FcConfig* (*make)() : {fontFoldersConfig, +[] { return FcInitLoadConfigAndFonts(); }}) {
            FcConfig* config = make();
            if (!config) continue;
            // The bool is the index: 0 regular, 1 bold. A second round replaces both entries, even
            // one that the first round found.
            for (bool bold : {false, true}) found[bold] = interFile(config, bold);
            FcConfigDestroy(config);
            if (!found[0].empty() && !found[1].empty()) break;
        }
        return found;
    }();
    return files;
}

// Each weight is loaded on first use and then kept. A missing file or failed load raises and
// leaves the slot empty, so the next call tries again with the same file names.
std::shared_ptr<FontFace> systemFace(bool bold) {
    static std::shared_ptr<FontFace> faces[2];
    auto& face = faces[bold];
    if (!face) {
        const std::string& file = systemFontFiles()[bold];
        if (!file.empty()) face = loadFace(file);
        if (!face) raise("UIFontException", std::string("the system font Inter ") + (bold ? "Bold" : "Regular") +
                                                " is not installed (package fonts-inter)");
    }
    return face;
}

UIFont* fresh() { return static_cast<UIFont*>(autorelease(allocInstance(lookUpClass("UIFont")))); }

id systemFontOfSize(double size) { return systemFont(size); }
id boldSystemFontOfSize(double size) { return systemFont(size, true); }
// Semibold and heavier read as the bold face: the system font ships two weights here.
id systemFontOfSizeWeight(double size, double weight) { return systemFont(size, weight >= 0.3); }

id fontWithName(id name, double size) {
    const std::string& wanted = ns::stringValue(name);
    // Loading both system faces first puts them in the registry, so they can be asked for by name
    // even before any system font was made.
    systemFace(false);
    systemFace(true);
    if (auto it = registry().byName.find(wanted); it != registry().byName.end()) return fontWithFace(it->second, size);
    // With no PostScript match, the name is tried as a family, and only faces that aren't bold
    // count. If several qualify, the map's order decides, which is unspecified.
    for (auto& [ps, face] : registry().byName)
        if (face->family == wanted && !face->bold) return fontWithFace(face, size);
    return nullptr;
}

// The new font shares the face and its caches; only the size differs.
id fontWithSize(UIFont* self, SEL, double size) { return fontWithFace(self->face, size); }
double pointSize(UIFont* self, SEL) { return self->pointSize; }
id fontName(UIFont* self, SEL) { return ns::makeString(self->face->postscriptName); }
id familyName(UIFont* self, SEL) { return ns::makeString(self->face->family); }
double lineHeight(UIFont* self, SEL) { return self->lineHeight(); }
double ascender(UIFont* self, SEL) { return self->ascender(); }
double descender(UIFont* self, SEL) { return self->descender(); }
// Faces are compared by pointer, which works because loadFace gives one face per file. The kind is
// checked before the cast, so another class's object is simply unequal.
bool fontIsEqual(UIFont* self, SEL, id other) {
    if (!isKindOf(other, lookUpClass("UIFont"))) return false;
    auto* o = static_cast<UIFont*>(other);
    return o->face == self->face && o->pointSize == self->pointSize;
}
id fontDescription(UIFont* self, SEL) {
    char text[256];
    // snprintf cuts the text to fit the buffer if the family name is very long.
    std::snprintf(text, sizeof text, "<UICTFont: %p> font-family: \"%s\"; font-weight: %s; font-style: normal; font-size: %.2fpt",
                  static_cast<void*>(self), self->face->family.c_str(), self->face->bold ? "bold" : "normal",
                  self->pointSize);
    return ns::makeString(text);
}
id fontCopy(UIFont* self, SEL, id) { return retain(self); }  // immutable: its own copy, owned by the asker

// A range of characters measured on one font.
struct Measured {
    // Held by reference, so the characters must outlive this object; the advances match them index
    // by index.
    const std::vector<char32_t>& text;
    std::vector<double> advances;

    Measured(const UIFont& font, const std::vector<char32_t>& chars) : text(chars) {
        // Turns font units into points: at size 20 with 1000 units per em, an advance of 600
        // becomes 12 points.
        double scale = font.pointSize / font.face->unitsPerEm;
        advances.reserve(chars.size());
        for (char32_t c : chars) advances.push_back(font.face->advance(font.face->glyphIndex(c)) * scale);
    }
    // Measures from up to but not including to. With advances of 10, "ab " measures 20, and a
    // range of spaces alone measures 0.
    double width(size_t from, size_t to) const {
        while (to > from && text[to - 1] == U' ') --to;  // trailing spaces take no room
        double w = 0;
        for (size_t i = from; i < to; ++i) w += advances[i];
        return w;
    }
};

// from is included and to is not; equal ends stand for an empty line.
struct Range {
    size_t from, to;
};

// Greedy breaking: words keep their trailing spaces; a word wider than the
// line breaks between characters.
std::vector<Range> breakParagraph(const Measured& m, size_t from, size_t to, double maxWidth, bool byCharacter) {
    // With advances of 10 and a width of 50, "ab cdef gh" breaks as 0–3, 3–8 and 8–10: "ab cdef"
    // would need 70, so "cdef " starts a new line, and "gh" does the same.
    std::vector<Range> lines;
    size_t lineStart = from;
    size_t i = from;
    while (i < to) {
        size_t wordEnd = i;
        if (byCharacter) ++wordEnd;
        else {
            while (wordEnd < to && m.text[wordEnd] != U' ') ++wordEnd;
            while (wordEnd < to && m.text[wordEnd] == U' ') ++wordEnd;
        }
        // The first word of a line is taken even when too wide; otherwise the loop would close
        // empty lines without moving on.
        if (m.width(lineStart, wordEnd) <= maxWidth || lineStart == i) {
            if (lineStart == i && m.width(lineStart, wordEnd) > maxWidth && !byCharacter) {
                // A single word too long for a line: as many characters as fit.
                size_t cut = i + 1;
                while (cut < wordEnd && m.width(lineStart, cut + 1) <= maxWidth) ++cut;
                // cut is at least one character past the start, so the loop advances even if that
                // character is wider than the line. With advances of 10 and a width of 35,
                // "abcdef" gives "abc" and then "def".
                lines.push_back({lineStart, cut});
                lineStart = i = cut;
                continue;
            }
            i = wordEnd;
            continue;
        }
        // i stays where it is, so the word that didn't fit is measured again as the first of the
        // next line.
        lines.push_back({lineStart, i});
        lineStart = i;
    }
    // An empty paragraph still yields one empty range, which keeps blank lines in the layout.
    if (lineStart < to || lines.empty()) lines.push_back({lineStart, to});
    return lines;
}

// Drops trailing spaces just as Measured::width does, so the line's width agrees with the one used
// for breaking.
TextLine lineFrom(const UIFont& font, const Measured& m, size_t from, size_t to) {
    while (to > from && m.text[to - 1] == U' ') --to;
    TextLine line;
    for (size_t i = from; i < to; ++i) {
        line.glyphs.push_back(font.face->glyphIndex(m.text[i]));
        line.advances.push_back(m.advances[i]);
        line.width += m.advances[i];
    }
    return line;
}

// The text with an ellipsis where the mode says, keeping `kept` of its characters.
std::vector<char32_t> withEllipsis(const std::vector<char32_t>& chars, size_t kept, long mode) {
    // kept must not exceed the number of characters, as the iterators below are not checked. With
    // kept at 0 only the ellipsis remains.
    std::vector<char32_t> out;
    if (mode == 3) {  // head
        out.push_back(U'…');
        out.insert(out.end(), chars.end() - long(kept), chars.end());
    } else if (mode == 5) {  // middle
        // An odd count gives the extra character to the front: 5 kept of "abcdefgh" makes
        // "abc…gh".
        size_t head = (kept + 1) / 2;
        out.assign(chars.begin(), chars.begin() + long(head));
        out.push_back(U'…');
        out.insert(out.end(), chars.end() - long(kept - head), chars.end());
    } else {  // tail
        // Spaces before the ellipsis are removed next: 3 kept of "ab cd" makes "ab…", not "ab …".
        out.assign(chars.begin(), chars.begin() + long(kept));
        while (!out.empty() && out.back() == U' ') out.pop_back();
        out.push_back(U'…');
    }
    return out;
}

// The line with an ellipsis where the mode says, keeping as many characters
// as fit. Keeping more never makes the line narrower, so the count is found
// by halving.
TextLine truncated(const UIFont& font, const std::vector<char32_t>& chars, double maxWidth, long mode) {
    TextLine line = shapeLine(font, chars);
    if (line.width <= maxWidth || chars.empty()) return line;
    size_t fits = 0, tooMany = chars.size();  // withEllipsis(fits) fits, or fits is 0
    // With ten characters and an ellipsis of 10 points each and a width of 55, it tries 5 (60, too
    // wide), 2, 3 and 4 (50, fits) and keeps 4.
    while (tooMany - fits > 1) {
        size_t middle = fits + (tooMany - fits) / 2;
        if (shapeLine(font, withEllipsis(chars, middle, mode)).width <= maxWidth) fits = middle;
        else tooMany = middle;
    }
    // If not even one character fits, this is the ellipsis alone, whatever its width.
    return shapeLine(font, withEllipsis(chars, fits, mode));
}

// The modes that ask for an ellipsis; 3 and 5 have their own branches in withEllipsis and 4 takes
// its tail branch.
bool truncates(long mode) { return mode == 3 || mode == 4 || mode == 5; }

}  // namespace

unsigned FontFace::glyphIndex(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    // FreeType answers 0, the missing glyph, for a character the face lacks; that answer is cached
    // too.
    unsigned g = FT_Get_Char_Index(ft, c);
    glyphs_.emplace(c, g);
    return g;
}

std::shared_ptr<FontFace> faceFromBytes(std::vector<uint8_t> bytes) {
    // The bytes move to the heap record first, so the pointer given to FreeType stays valid after
    // this function returns.
    auto* file = new FaceFile{nullptr, std::move(bytes)};
    if (FT_New_Memory_Face(freetype(), file->bytes.data(), FT_Long(file->bytes.size()), 0, &file->ft)) {
        // FreeType opened no face here, so there is only the record to delete; once it has,
        // releaseFaceFile must be used.
        delete file;
        return nullptr;
    }
    FT_Face ft = file->ft;
    // Faces with bitmaps only are refused, since measuring relies on outline metrics in font
    // units.
    if (!FT_IS_SCALABLE(ft)) {
        releaseFaceFile(file);
        return nullptr;
    }
    auto face = std::make_shared<FontFace>();
    face->ft = ft;
    face->family = ft->family_name ? ft->family_name : "";
    const char* ps = FT_Get_Postscript_Name(ft);
    face->postscriptName = ps ? ps : face->family + "-" + (ft->style_name ? ft->style_name : "Regular");
    face->bold = ft->style_flags & FT_STYLE_FLAG_BOLD;
    // Measured divides by this value, so it must not be zero.
    face->unitsPerEm = ft->units_per_EM ? ft->units_per_EM : 1000;
    face->ascender = ft->ascender;
    face->descender = ft->descender;
    // FreeType's descender is normally negative, so the subtraction gives the full height: 950 and
    // -250 make 1200, and a height of 1300 leaves a gap of 100. A smaller height counts as no gap.
    face->lineGap = std::max(0.0, double(ft->height) - (ft->ascender - ft->descender));
    // cairo doesn't own the FreeType face it is given. Attaching the record as user data ties the
    // two together: cairo releases it with its last reference, which may come after the FontFace
    // is gone.
    face->cairo = cairo_ft_font_face_create_for_ft_face(ft, 0);
    static const cairo_user_data_key_t kFaceFile{};
    if (cairo_font_face_set_user_data(face->cairo, &kFaceFile, file, releaseFaceFile) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face->cairo);
        releaseFaceFile(file);
        return nullptr;
    }
    return face;
}

FontFace::~FontFace() {
    if (cairo) cairo_font_face_destroy(cairo);
}

// Cached in unscaled font units, so one entry serves all sizes; Measured applies the size. A glyph
// that fails to load counts as 0 wide.
double FontFace::advance(unsigned glyph) const {
    auto it = advances_.find(glyph);
    if (it != advances_.end()) return it->second;
    double a = 0;
    if (!FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) a = double(ft->glyph->advance.x);
    advances_.emplace(glyph, a);
    return a;
}

// Makes a new autoreleased object on each call, so equal fonts are to be compared with isEqual:,
// not by pointer.
UIFont* fontWithFace(std::shared_ptr<const FontFace> face, double size) {
    UIFont* f = fresh();
    f->face = std::move(face);
    f->pointSize = size;
    return f;
}

UIFont* systemFont(double size, bool bold) { return fontWithFace(systemFace(bold), size); }

// Gives back the name under which fontWithName will find the face, or an empty string if it didn't
// load.
std::string registerFontFile(const std::string& hostPath) {
    auto face = loadFace(hostPath);
    return face ? face->postscriptName : std::string();
}

// A byte that starts no character, or a character cut short, shows as U+FFFD.
std::vector<char32_t> decodeUTF8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // 0 marks a byte that can't start a character: 80 to BF continue one, C0 and C1 could only
        // begin overlong forms, and F5 and up lie beyond Unicode.
        size_t width = c < 0x80 ? 1 : c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
        // The length is checked before the following bytes are read, so a character cut short at
        // the end is never read past.
        bool whole = width > 0 && i + width <= s.size();
        for (size_t k = 1; whole && k < width; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so what follows is still decoded: E2 82 41 gives two
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        char32_t cp = width == 1 ? c : width == 2 ? c & 0x1F : width == 3 ? c & 0x0F : c & 0x07;
        // Each following byte adds six bits: C3 A9 starts as 3, and 3 * 64 + 41 is 233, U+00E9.
        for (size_t k = 1; k < width; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += width;
    }
    return out;
}

TextLine shapeLine(const UIFont& font, const std::vector<char32_t>& text) {
    Measured m(font, text);
    return lineFrom(font, m, 0, text.size());
}

std::vector<TextLine> layoutText(const UIFont& font, std::string_view text, double maxWidth, long maxLines,
                                 long lineBreakMode) {
    std::vector<char32_t> chars = decodeUTF8(text);
    Measured m(font, chars);
    // Without a positive width there is nothing to wrap to, and a single line is truncated rather
    // than wrapped. A maxLines of 0 or less sets no limit.
    bool wraps = maxWidth > 0 && maxLines != 1;
    std::vector<Range> ranges;
    size_t start = 0;
    // Runs one past the end, which closes the last paragraph as a newline would. Empty text thus
    // gives one empty line, and "a\n" gives "a" and an empty line.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i] != U'\n') continue;
        if (wraps) {
            for (Range r : breakParagraph(m, start, i, maxWidth, lineBreakMode == 1)) ranges.push_back(r);
        } else {
            ranges.push_back({start, i});
        }
        start = i + 1;
    }

    bool cut = maxLines > 0 && ranges.size() > size_t(maxLines);
    if (cut) {
        ranges.resize(size_t(maxLines));
        ranges.back().to = chars.size();  // the last line holds the rest, to be truncated
    }
    std::vector<TextLine> lines;
    for (size_t k = 0; k < ranges.size(); ++k) {
        Range r = ranges[k];
        bool last = k + 1 == ranges.size();
        bool overflows = maxWidth > 0 && m.width(r.from, r.to) > maxWidth;
        // Only the last line can get an ellipsis. With advances of 10, a width of 50 and two
        // lines, "ab cdef gh" ends in "cdef…".
        if (last && overflows && (cut || truncates(lineBreakMode))) {
            std::vector<char32_t> rest(chars.begin() + long(r.from), chars.begin() + long(r.to));
            // The last range may now run over several paragraphs, and their newlines have to
            // become spaces to be shaped as one line.
            std::replace(rest.begin(), rest.end(), U'\n', U' ');
            // Text cut by the line limit in a mode without an ellipsis of its own gets one at the
            // tail.
            lines.push_back(truncated(font, rest, maxWidth, truncates(lineBreakMode) ? lineBreakMode : 4));
        } else {
            lines.push_back(lineFrom(font, m, r.from, r.to));
        }
    }
    return lines;
}

double ceilToPixels(double points) {
    double scale = device::screen().scale;
    // Rounds up to whole pixels: at scale 3, 10.1 points are 30.3 pixels, so 31, or about 10.33
    // points. The tiny subtraction keeps a product just above a whole number through rounding
    // error from gaining a pixel.
    return std::ceil(points * scale - 1e-9) / scale;
}

void registerFont() {
    // Must run before the first font is made, since fresh and fontIsEqual look the class up by
    // this name.
    ClassDef<UIFont>("UIFont", "NSObject")
        .classMethod<systemFontOfSize>("systemFontOfSize:")
        .classMethod<boldSystemFontOfSize>("boldSystemFontOfSize:")
        .classMethod<systemFontOfSizeWeight>("systemFontOfSize:weight:")
        .classMethod<fontWithName>("fontWithName:size:")
        .method<fontWithSize>("fontWithSize:")
        .method<pointSize>("pointSize")
        .method<fontName>("fontName")
        .method<familyName>("familyName")
        .method<lineHeight>("lineHeight")
        .method<ascender>("ascender")
        .method<descender>("descender")
        .method<fontIsEqual>("isEqual:")
        .method<fontDescription>("description")
        .method<fontCopy>("copyWithZone:");
}

}  // namespace ui
