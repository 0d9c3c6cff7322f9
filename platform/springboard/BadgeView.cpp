// SBIconBadgeView: an icon's notification badge. Its shape and its number are
// two image views, `_backgroundView` and `_textView`, each showing an image
// drawn for the badge's text: a red rounded shape, and the number in white.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "UIFont.h"
#include "UIKitPlatform.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// The height is also the smallest width, which makes a badge with a short number a circle.
constexpr double kBadgeHeight = 24;
constexpr double kTextSize = 15;
constexpr double kSidePadding = 7;

double screenScale() { return send<double>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "scale"_sel); }

// An image of the given size in points, drawn by `draw` in point coordinates
// when it is first shown: a boot badges every icon, most of them off screen.
id drawnImage(CGSize size, std::function<void(cairo_t*)> draw) {
    // Pixels are points times the screen scale, rounded up: 24 points at scale 3 give 72 pixels.
    // The floor of 1 serves an empty text, whose zero width would give a surface without pixels.
    double scale = screenScale();
    int w = std::max(1, int(std::ceil(size.width * scale))), h = std::max(1, int(std::ceil(size.height * scale)));
    // The closure can run after this function has returned, so it holds copies of its values and
    // takes over `draw`; references would point at dead locals.
    return ui::makeImage(w, h, [w, h, scale, draw = std::move(draw)] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cairo's ARGB32 pixel is a native-endian word with premultiplied alpha, so shifts
                // find the channels in either byte order. Rows lie `stride` bytes apart, which may
                // exceed `w * 4`.
                uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                uint8_t a = uint8_t(p >> 24);
                // Undoes the premultiplication, rounding to nearest: channel 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. Alpha 0 must not reach the division.
                auto straight = [a](uint32_t c) { return a ? uint8_t(std::min(255u, (c * 255 + a / 2) / a)) : uint8_t(0); };
                uint8_t* out = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                out[0] = straight((p >> 16) & 0xFF);
                out[1] = straight((p >> 8) & 0xFF);
                out[2] = straight(p & 0xFF);
                out[3] = a;
            }
        cairo_surface_destroy(surface);
        return rgba;
    }, scale);
}

// Two half circles, joined along the top by the second arc's implied line and along the bottom by
// closing the path. The width must be at least the height, or the arc centres would cross;
// configureForIcon sees to that.
id pillImage(CGSize size) {
    return drawnImage(size, [size](cairo_t* cr) {
        double r = size.height / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, r, r, r, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
        cairo_arc(cr, size.width - r, r, r, -std::numbers::pi / 2, std::numbers::pi / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1.0, 59 / 255.0, 48 / 255.0);
        cairo_fill(cr);
    });
}

id numberImage(ui::UIFont& font, const ui::TextLine& line) {
    CGSize size{std::ceil(line.width), std::ceil(font.ascender() - font.descender())};
    // The `Ref` keeps the font alive until the image is drawn, and the shaped line is copied for
    // the same reason.
    return drawnImage(size, [size, line, font = Ref<ui::UIFont>(&font)](cairo_t* cr) {
        cairo_set_font_face(cr, font->face->cairo);
        cairo_set_font_size(cr, font->pointSize);
        std::vector<cairo_glyph_t> glyphs;
        double x = (size.width - line.width) / 2;
        for (size_t i = 0; i < line.glyphs.size(); ++i) {
            glyphs.push_back({line.glyphs[i], x, font->ascender()});
            x += line.advances[i];
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    });
}

std::string badgeText(id badge) {
    if (ns::isNumber(badge)) return std::to_string(send<long>(badge, "integerValue"_sel));
    return ns::stringValue(badge);
}

id make(const char* cls) { return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, CGRectZero)); }

// ---- SBIconBadgeView -------------------------------------------------------------------

id initBadge(SBIconBadgeView* self, SEL) {
    if (!send<id>(self, "initWithFrame:"_sel, CGRectMake(0, 0, kBadgeHeight, kBadgeHeight))) return nullptr;
    self->backgroundView = static_cast<ui::UIImageView*>(make("UIImageView"));
    self->textView = static_cast<ui::UIImageView*>(make("UIImageView"));
    // The shape goes in first so that the number lies over it.
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    send(self, "addSubview:"_sel, static_cast<id>(self->textView));
    return self;
}

// Draws the shape and the number for the icon's badge, and takes their size.
void configureForIcon(SBIconBadgeView* self, SEL, id icon) {
    std::string text = badgeText(send<id>(icon, "badgeNumberOrString"_sel));
    // Unchanged text keeps its images. The image check lets the first call through even when its
    // text equals the stored one.
    if (text == self->text && send<id>(self->textView.get(), "image"_sel)) return;
    self->text = text;
    ui::UIFont* font = ui::systemFont(kTextSize);
    ui::TextLine line = ui::shapeLine(*font, ui::decodeUTF8(text));
    CGSize size{std::max(kBadgeHeight, std::ceil(line.width) + 2 * kSidePadding), kBadgeHeight};
    send(self->backgroundView.get(), "setImage:"_sel, pillImage(size));
    send(self->textView.get(), "setImage:"_sel, numberImage(*font, line));
    CGRect frame = send<CGRect>(self, "frame"_sel);
    send(self, "setFrame:"_sel, CGRect{frame.origin, size});
    // The number's image can change while the badge keeps its size, so layout is asked for
    // explicitly.
    send(self, "setNeedsLayout"_sel);
}

id text(SBIconBadgeView* self, SEL) { return ns::makeString(self->text); }

void layoutBadge(SBIconBadgeView* self, SEL cmd) {
    sendSuper(lookUpClass("SBIconBadgeView"), self, cmd);
    CGRect b = self->bounds();
    send(self->backgroundView.get(), "setFrame:"_sel, b);
    // The number keeps its image's own size and is centred: 18 points in a 32-point badge start at
    // 7, the side padding.
    CGSize number = send<CGSize>(send<id>(self->textView.get(), "image"_sel), "size"_sel);
    send(self->textView.get(), "setFrame:"_sel,
         CGRectMake((b.size.width - number.width) / 2, (b.size.height - number.height) / 2, number.width, number.height));
}

}  // namespace

void registerBadgeView() {
    ClassDef<SBIconBadgeView>("SBIconBadgeView", "UIView")
        .method<initBadge>("init")
        .method<configureForIcon>("configureForIcon:")
        .method<text>("text")
        .method<layoutBadge>("layoutSubviews")
        .ivar<&SBIconBadgeView::backgroundView>("_backgroundView")
        .ivar<&SBIconBadgeView::textView>("_textView");
}

}  // namespace sb
