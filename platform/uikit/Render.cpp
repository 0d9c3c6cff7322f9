// The renderer: draws a view's layer tree with cairo. Each layer is placed
// by its position, anchor and transform; its sublayers by its sublayer
// transform about its anchor. A layer draws as a group of its own when it
// needs one: alpha with group opacity, a mask, a compositing filter, or a
// sublayer whose filter must blend inside it.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "Render.h"
#include "Device.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

constexpr double pi = std::numbers::pi;

bool cutsOut(const CALayer& layer) {
    return layer.compositingFilter && ns::stringValue(layer.compositingFilter) == "destOut";
}

bool hasCuttingSublayer(const CALayer& layer) {
    for (auto& sub : layer.sublayers)
        if (cutsOut(*sub)) return true;
    return false;
}

void roundedRect(cairo_t* cr, CGRect r, double radius) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double x0 = r.origin.x, y0 = r.origin.y, x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, pi / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, pi / 2, pi);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void tracePath(cairo_t* cr, const PathData& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements) {
        switch (e.op) {
            case PathData::Op::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case PathData::Op::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case PathData::Op::curve:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case PathData::Op::close: cairo_close_path(cr); break;
        }
    }
}

// The 2-D part of a 3-D transform, applied about a pivot.
void transformAbout(cairo_t* cr, const CATransform3D& t, CGPoint pivot) {
    if (CATransform3DIsIdentity(t)) return;
    cairo_translate(cr, pivot.x, pivot.y);
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11, t.m12, t.m21, t.m22, t.m41, t.m42);
    cairo_transform(cr, &m);
    cairo_translate(cr, -pivot.x, -pivot.y);
}

class Renderer {
public:
    explicit Renderer(cairo_t* cr) : cr_(cr) {}

    void draw(CALayer& layer, bool root, double inheritedAlpha) {
        UIView* view = layer.view.get();
        bool hidden = view ? send<bool>(view, "isHidden"_sel) : layer.hidden;
        double alpha = root ? 1 : view ? send<double>(view, "alpha"_sel) : layer.opacity;
        if (!root && (hidden || alpha <= 0)) return;

        cairo_save(cr_);
        if (!root) place(layer);
        CGRect b = layer.bounds;
        cairo_translate(cr_, -b.origin.x, -b.origin.y);

        bool groupOpacity = alpha < 1 && layer.allowsGroupOpacity;
        bool group = groupOpacity || layer.mask || cutsOut(layer) ||
                     (layer.allowsGroupBlending && hasCuttingSublayer(layer));
        double partAlpha = group ? inheritedAlpha : inheritedAlpha * alpha;
        if (group) cairo_push_group(cr_);

        if (layer.masksToBounds) {
            roundedRect(cr_, b, layer.cornerRadius);
            cairo_clip(cr_);
        }
        if (mayShow(b)) withAlpha(partAlpha, [&] { drawOwn(layer, view, b); });

        cairo_save(cr_);
        transformAbout(cr_, layer.sublayerTransform, anchorIn(layer));
        for (auto& sub : std::vector<Ref<CALayer>>(layer.sublayers)) draw(*sub, false, partAlpha);
        cairo_restore(cr_);

        if (group) finishGroup(layer, groupOpacity ? alpha * inheritedAlpha : 1);
        cairo_restore(cr_);
    }

private:
    // Whether what a layer draws of its own, within its bounds or a little
    // past them, can reach the canvas: icons on pages scrolled away are not
    // drawn (nor their images prepared), though what lies under them is.
    bool mayShow(CGRect b) const {
        constexpr double kOverhang = 40;  // points a label's text or a glyph may reach past its bounds
        double x1, y1, x2, y2;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        return b.origin.x - kOverhang < x2 && b.origin.y - kOverhang < y2 && CGRectGetMaxX(b) + kOverhang > x1 &&
               CGRectGetMaxY(b) + kOverhang > y1;
    }

    static CGPoint anchorIn(const CALayer& layer) {
        CGRect b = layer.bounds;
        return {b.origin.x + layer.anchorPoint.x * b.size.width, b.origin.y + layer.anchorPoint.y * b.size.height};
    }

    // From the superlayer's coordinates to this layer's frame, transformed about its anchor.
    void place(const CALayer& layer) {
        CGSize size = layer.bounds.size;
        cairo_translate(cr_, layer.position.x, layer.position.y);
        transformAbout(cr_, layer.transform, {0, 0});
        cairo_translate(cr_, -layer.anchorPoint.x * size.width, -layer.anchorPoint.y * size.height);
    }

    template <class Draw>
    void withAlpha(double alpha, Draw draw) {
        if (alpha >= 1) return draw();
        cairo_push_group(cr_);
        draw();
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    }

    // Background (rounded by the corner radius), then what the view shows,
    // or a shape layer's filled path.
    void drawOwn(CALayer& layer, UIView* view, CGRect b) {
        if (view && view->backgroundColor) {
            const UIColor& c = *view->backgroundColor;
            cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha);
            roundedRect(cr_, b, layer.cornerRadius);
            cairo_fill(cr_);
        }
        if (view) {
            cairo_save(cr_);
            cairo_translate(cr_, b.origin.x, b.origin.y);
            view->drawContent(cr_);
            cairo_restore(cr_);
        }
        if (auto* shape = dynamic_cast<CAShapeLayer*>(&layer); shape && shape->hasPath) {
            cairo_set_source_rgba(cr_, 0, 0, 0, 1);
            tracePath(cr_, shape->path);
            cairo_fill(cr_);
        }
    }

    // The group is composited onto what lies beneath: through the mask's
    // coverage, with the group's alpha, cutting out when its filter says so.
    void finishGroup(CALayer& layer, double alpha) {
        cairo_pattern_t* mask = nullptr;
        if (layer.mask) {
            cairo_push_group(cr_);
            draw(*layer.mask, false, 1);
            mask = cairo_pop_group(cr_);
        }
        cairo_pattern_t* content = cairo_pop_group(cr_);
        cairo_save(cr_);
        if (cutsOut(layer)) cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
        if (mask && alpha < 1) {
            cairo_push_group(cr_);
            cairo_set_source(cr_, content);
            cairo_mask(cr_, mask);
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, alpha);
        } else if (mask) {
            cairo_set_source(cr_, content);
            cairo_mask(cr_, mask);
        } else {
            cairo_set_source(cr_, content);
            cairo_paint_with_alpha(cr_, alpha);
        }
        cairo_restore(cr_);
        cairo_pattern_destroy(content);
        if (mask) cairo_pattern_destroy(mask);
    }

    cairo_t* cr_;
};

void setTextOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Draws the view's tree, laid out, onto what the context holds, at that scale.
void drawInto(cairo_t* cr, UIView* view, double scale) {
    cairo_scale(cr, scale, scale);
    setTextOptions(cr);
    Renderer(cr).draw(view->layer(), true, 1);
}

// Draws the view's tree onto a canvas of its size at that scale, cleared first.
void drawOnto(cairo_surface_t* canvas, UIView* view, double scale) {
    cairo_t* cr = cairo_create(canvas);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawInto(cr, view, scale);
    cairo_destroy(cr);
    cairo_surface_flush(canvas);
}

bool cutsAnywhere(const CALayer& layer) {
    if (cutsOut(layer)) return true;
    for (auto& sub : layer.sublayers)
        if (cutsAnywhere(*sub)) return true;
    return false;
}

// Whether the window can be drawn straight onto a black picture instead of
// onto a canvas of its own laid over it, to the same bit: every operator it
// draws with gives a colour that does not hang on the alpha beneath, so over
// black and over nothing its colours come out alike, and the picture stays
// opaque unless it cuts out. Its canvas would also have to stand on whole
// pixels.
bool drawsStraightOntoBlack(UIWindow* window, double scale) {
    CGPoint origin = window->frame().origin;
    auto whole = [](double v) { return v == std::floor(v); };
    return whole(origin.x * scale) && whole(origin.y * scale) && !cutsAnywhere(window->layer());
}

int pixels(double points, double scale) { return std::max(1, int(std::lround(points * scale))); }

// A canvas of that size kept for the next frame: a screen's is megabytes,
// and fresh pages for it every frame cost more than the drawing. A frame's
// windows come in a few sizes (the screen's, a status bar's), so a few are
// kept, the one used longest ago making way for a new size.
class KeptCanvases {
public:
    cairo_surface_t* ofSize(int w, int h) {
        auto same = std::find_if(kept_.begin(), kept_.end(), [&](cairo_surface_t* c) {
            return cairo_image_surface_get_width(c) == w && cairo_image_surface_get_height(c) == h;
        });
        cairo_surface_t* canvas = same == kept_.end() ? nullptr : *same;
        if (canvas) {
            kept_.erase(same);
        } else {
            canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            if (kept_.size() == kMost) {
                cairo_surface_destroy(kept_.front());
                kept_.erase(kept_.begin());
            }
        }
        kept_.push_back(canvas);  // the most recently used last
        return canvas;
    }

private:
    static constexpr size_t kMost = 4;
    std::vector<cairo_surface_t*> kept_;
};

}  // namespace

cairo_surface_t* renderToSurface(UIView* view, double scale) {
    send(view, "layoutIfNeeded"_sel);
    CGRect b = view->bounds();
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(b.size.width, scale), pixels(b.size.height, scale));
    drawOnto(surface, view, scale);
    return surface;
}

bool renderToPNG(id object, const std::string& hostPath, double scale) {
    AutoreleasePool pool;
    UIView* view = asView(object);
    if (!view || scale <= 0) return false;
    cairo_surface_t* surface = renderToSurface(view, scale);
    bool written = writeFramePNG(surface, hostPath);
    cairo_surface_destroy(surface);
    return written;
}

// The shown windows (those the filter takes, given one), back to front: by
// level, then the oldest first. Each is drawn on a canvas of its own (what it
// cuts out stays within it) and laid over those beneath; onto a black
// picture, the lowest may be drawn straight.
void drawWindowsOnto(cairo_surface_t* picture, double scale, const WindowFilter& only, bool pictureIsBlack) {
    static auto* canvases = new KeptCanvases;
    std::vector<UIWindow*> shown;
    for (id window : windows())
        if (!send<bool>(window, "isHidden"_sel) && (!only || only(window)))
            shown.push_back(static_cast<UIWindow*>(window));
    std::stable_sort(shown.begin(), shown.end(), [](UIWindow* a, UIWindow* b) { return a->windowLevel < b->windowLevel; });
    cairo_t* cr = cairo_create(picture);
    for (UIWindow* window : shown) {
        send(window, "layoutIfNeeded"_sel);
        CGRect frame = window->frame();
        int w = pixels(window->bounds().size.width, scale), h = pixels(window->bounds().size.height, scale);
        if (pictureIsBlack && window == shown.front() && drawsStraightOntoBlack(window, scale)) {
            // The lowest window saves its canvas's clearing and compositing, two passes over the screen.
            cairo_save(cr);
            cairo_rectangle(cr, frame.origin.x * scale, frame.origin.y * scale, w, h);
            cairo_clip(cr);
            cairo_translate(cr, frame.origin.x * scale, frame.origin.y * scale);
            drawInto(cr, window, scale);
            cairo_restore(cr);
            continue;
        }
        cairo_surface_t* drawn = canvases->ofSize(w, h);
        drawOnto(drawn, window, scale);
        cairo_set_source_surface(cr, drawn, frame.origin.x * scale, frame.origin.y * scale);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);  // lets go of the canvas before it is drawn on again
    }
    cairo_destroy(cr);
}

namespace {

// The screen's picture at that scale (the screen's own when 0), kept for the next frame.
cairo_surface_t* screenCanvas(double scale) {
    static auto* pictures = new KeptCanvases;
    device::Screen screen = device::screen();
    if (scale > 0) screen.scale = scale;
    return pictures->ofSize(pixels(screen.width, screen.scale), pixels(screen.height, screen.scale));
}

// The screen as it shows now, over black.
cairo_surface_t* drawScreen(double scale) {
    cairo_surface_t* picture = screenCanvas(scale);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    drawWindowsOnto(picture, scale > 0 ? scale : device::screen().scale, {}, true);
    return picture;
}

// A frame handed from one process to another on the same device: its rows
// as drawn, after a header of the picture's size, with nothing to encode or decode.
struct HandedFrameHeader {
    char magic[4] = {'A', 'R', 'D', 'F'};
    int32_t width = 0, height = 0;
};

bool writeHandedFrame(cairo_surface_t* picture, const std::string& hostPath) {
    cairo_surface_flush(picture);
    HandedFrameHeader header;
    header.width = cairo_image_surface_get_width(picture);
    header.height = cairo_image_surface_get_height(picture);
    FILE* out = std::fopen(hostPath.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(&header, sizeof header, 1, out) == 1;
    const unsigned char* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; written && y < header.height; ++y)
        written = std::fwrite(data + size_t(y) * stride, 4, size_t(header.width), out) == size_t(header.width);
    return std::fclose(out) == 0 && written;
}

// Reads a handed frame into the picture, which has the screen's size; false
// unless the file is one of that very size.
bool readHandedFrame(const std::string& hostPath, cairo_surface_t* picture) {
    FILE* in = std::fopen(hostPath.c_str(), "rb");
    if (!in) return false;
    HandedFrameHeader header, expected;
    int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    bool read = std::fread(&header, sizeof header, 1, in) == 1 && std::memcmp(header.magic, expected.magic, 4) == 0 &&
                header.width == width && header.height == height;
    unsigned char* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    cairo_surface_flush(picture);
    for (int y = 0; read && y < height; ++y)
        read = std::fread(data + size_t(y) * stride, 4, size_t(width), in) == size_t(width);
    std::fclose(in);
    cairo_surface_mark_dirty(picture);
    return read;
}

}  // namespace

bool renderScreenToPNG(const std::string& hostPath, double scale) {
    AutoreleasePool pool;
    return writeFramePNG(drawScreen(scale), hostPath);
}

bool renderScreenToHandedFrame(const std::string& hostPath) {
    AutoreleasePool pool;
    return writeHandedFrame(drawScreen(0), hostPath);
}

bool renderWindowsOverHandedFrame(const std::string& underPath, const std::string& pngPath, const WindowFilter& only) {
    AutoreleasePool pool;
    cairo_surface_t* picture = screenCanvas(0);
    if (!readHandedFrame(underPath, picture)) return false;
    drawWindowsOnto(picture, device::screen().scale, only, false);
    return writeFramePNG(picture, pngPath);
}

}  // namespace ui
