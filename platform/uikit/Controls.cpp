// The views that show something of their own: labels, text views, image
// views, switches; and controls and scroll views with their targets.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "UIViewController.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

void setSource(cairo_t* cr, const UIColor& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// A text colour asked by message; black when the answer is not a colour.
void setTextSource(cairo_t* cr, id view) {
    // Asked by name, so one function serves labels and text views, which keep the colour in
    // separate fields, and a subclass's override counts.
    const UIColor* c = asColor(send<id>(view, "textColor"_sel));
    if (c) setSource(cr, *c);
    else cairo_set_source_rgba(cr, 0, 0, 0, 1);
}

// Draws laid-out lines with the font's glyphs, each placed by the advances
// it was measured with, from `top` down.
void drawLines(cairo_t* cr, const UIFont& font, const std::vector<TextLine>& lines, double width, double top,
               long alignment) {
    cairo_set_font_face(cr, font.face->cairo);
    cairo_set_font_size(cr, font.pointSize);
    // Cairo places glyphs on the baseline, so the first line sits one ascender below `top` and
    // each further one a line height lower.
    double y = top + font.ascender();
    std::vector<cairo_glyph_t> glyphs;
    for (const TextLine& line : lines) {
        // 1 centres, 2 sets to the right, other values start at the left edge. In a width of 100 a
        // line of 60 starts at 20, 40 or 0.
        double x = alignment == 1 ? (width - line.width) / 2 : alignment == 2 ? width - line.width : 0;
        // The buffer is shared between lines; without the clear, earlier lines would be drawn
        // again with each later one.
        glyphs.clear();
        for (size_t i = 0; i < line.glyphs.size(); ++i) {
            glyphs.push_back({line.glyphs[i], x, y});
            x += line.advances[i];
        }
        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        y += font.lineHeight();
    }
}

// Made on first use and kept, so the colour getters can hand out a pointer that stays valid.
UIColor* black() {
    static Ref<UIColor> c = makeWhite(0);
    return c;
}

// ---- UILabel -------------------------------------------------------------------

id labelText(UILabel* self, SEL) { return self->text; }
// The natural size changes only with the text, so the same text again asks
// for no layout pass (a timer that rewrites a clock each second would
// otherwise keep the layout busy).
void setLabelText(UILabel* self, SEL, id text) {
    if (ns::equal(self->text, text)) return;
    // Takes a copy, so a mutable string changed later by its owner does not alter the label
    // without a layout pass. The copy comes back owned; autorelease gives that up while the field
    // holds its own reference.
    self->text = autorelease(send<id>(text, "copy"_sel));
    self->invalidateIntrinsicContentSize();
}
// Goes through currentFont(), so asking a label without a font also creates and stores its
// default.
id labelFont(UILabel* self, SEL) { return &self->currentFont(); }
void setLabelFont(UILabel* self, SEL, id font) {
    // Anything that is not a font clears the field, and currentFont() then falls back to 17
    // points.
    self->font = isKindOf(font, cls("UIFont")) ? static_cast<UIFont*>(font) : nullptr;
    self->invalidateIntrinsicContentSize();
}
id labelTextColor(UILabel* self, SEL) { return self->textColor ? self->textColor.get() : black(); }
// asColor gives a const pointer while the field needs a mutable one. An object that is not a
// colour clears the field, and the getter answers black again.
void setLabelTextColor(UILabel* self, SEL, id c) { self->textColor = const_cast<UIColor*>(asColor(c)); }
long labelAlignment(UILabel* self, SEL) { return self->textAlignment; }
void setLabelAlignment(UILabel* self, SEL, long a) { self->textAlignment = a; }
long numberOfLines(UILabel* self, SEL) { return self->numberOfLines; }
void setNumberOfLines(UILabel* self, SEL, long n) {
    self->numberOfLines = n;
    // The limit decides how many lines count and which width naturalSize() measures with, so the
    // old size no longer holds.
    self->invalidateIntrinsicContentSize();
}
long lineBreakMode(UILabel* self, SEL) { return self->lineBreakMode; }
void setLineBreakMode(UILabel* self, SEL, long m) { self->lineBreakMode = m; }
bool adjustsFontSize(UILabel* self, SEL) { return self->adjustsFontSizeToFitWidth; }
void setAdjustsFontSize(UILabel* self, SEL, bool a) { self->adjustsFontSizeToFitWidth = a; }
double minimumScaleFactor(UILabel* self, SEL) { return self->minimumScaleFactor; }
void setMinimumScaleFactor(UILabel* self, SEL, double f) { self->minimumScaleFactor = f; }
double preferredMaxWidth(UILabel* self, SEL) { return self->preferredMaxLayoutWidth; }
void setPreferredMaxWidth(UILabel* self, SEL, double w) {
    self->preferredMaxLayoutWidth = w;
    // naturalSize() measures labels with a line limit other than 1 against this width.
    self->invalidateIntrinsicContentSize();
}

// ---- UITextView ----------------------------------------------------------------

id textViewText(UITextView* self, SEL) { return self->text ? self->text.get() : ns::makeString(""); }
void setTextViewText(UITextView* self, SEL, id text) { self->text = autorelease(send<id>(text, "copy"_sel)); }
id textViewFont(UITextView* self, SEL) { return &self->currentFont(); }
void setTextViewFont(UITextView* self, SEL, id font) {
    self->font = isKindOf(font, cls("UIFont")) ? static_cast<UIFont*>(font) : nullptr;
}
id textViewColor(UITextView* self, SEL) { return self->textColor ? self->textColor.get() : black(); }
void setTextViewColor(UITextView* self, SEL, id c) { self->textColor = const_cast<UIColor*>(asColor(c)); }
long textViewAlignment(UITextView* self, SEL) { return self->textAlignment; }
void setTextViewAlignment(UITextView* self, SEL, long a) { self->textAlignment = a; }
bool isEditable(UITextView* self, SEL) { return self->editable; }
void setEditable(UITextView* self, SEL, bool e) { self->editable = e; }

// ---- UIImageView ---------------------------------------------------------------

id initWithImage(UIImageView* self, SEL, id image) {
    UIImage* img = asImage(image);
    CGSize size = img ? img->size() : CGSizeZero;
    // The frame takes the image's size, or zero without one. Being a message, it also runs a
    // subclass's own initWithFrame:.
    id me = send<id>(self, "initWithFrame:"_sel, CGRectMake(0, 0, size.width, size.height));
    // Sent to what the initialiser returned, which can be null or another object than self.
    if (me) send(me, "setImage:"_sel, image);
    return me;
}
id imageViewImage(UIImageView* self, SEL) { return self->image; }
void setImageViewImage(UIImageView* self, SEL, id image) {
    UIImage* old = self->image;
    // Read before the assignment below, which may release the old image and leave `old` dangling.
    CGSize before = old ? old->size() : CGSizeZero;
    self->image = asImage(image);
    CGSize after = self->image ? self->image->size() : CGSizeZero;
    // An image of the same size leaves the layout alone, so swapping equal frames in turn costs no
    // layout pass. No image counts as 0 by 0 here.
    if (before.width != after.width || before.height != after.height) self->invalidateIntrinsicContentSize();
}

// ---- UIControl and UISwitch --------------------------------------------------------

void addTarget(UIControl* self, SEL, id target, SEL action, unsigned long events) {
    // The target is held weakly, so a target that owns the control makes no reference cycle.
    self->targets.push_back({Weak<>(target), action, events});
}
void removeTarget(UIControl* self, SEL, id target, SEL action, unsigned long events) {
    // A null target or action acts as a wildcard: with both null, whatever listens to the given
    // events is removed.
    std::erase_if(self->targets, [&](const UIControl::Target& t) {
        return (!target || t.target.get() == target) && (!action || t.action == action) && (t.events & events);
    });
}
void sendActionsForEvents(UIControl* self, SEL, unsigned long events) { self->sendActions(events); }
bool isEnabled(UIControl* self, SEL) { return self->enabled; }
void setEnabled(UIControl* self, SEL, bool e) { self->enabled = e; }
bool isSelected(UIControl* self, SEL) { return self->selected; }
void setSelected(UIControl* self, SEL, bool s) { self->selected = s; }

id initSwitch(UISwitch* self, SEL, CGRect frame) {
    // UISwitch::drawContent draws with the same 51 by 31, so the two must change together. A frame
    // of (10,20,200,40) becomes (10,20,51,31).
    frame.size = {51, 31};  // a switch keeps its own size
    send(self, "setFrame:"_sel, frame);
    return self;
}
bool isOn(UISwitch* self, SEL) { return self->on; }
// Changes the state without sending actions to the targets.
void setOn(UISwitch* self, SEL, bool on) { self->on = on; }
// The animation flag is ignored and the knob jumps. Going through setOn: lets a subclass that
// overrides it see this change too.
void setOnAnimated(UISwitch* self, SEL, bool on, bool) { send(self, "setOn:"_sel, on); }
id onTintColor(UISwitch* self, SEL) {
    // A colour set on the switch itself wins over the appearance's. drawContent asks by this
    // message, so both sources reach the drawing.
    if (self->onTintColor) return self->onTintColor;
    return appearanceValue(self, "onTintColor");
}
void setOnTintColor(UISwitch* self, SEL, id c) { self->onTintColor = const_cast<UIColor*>(asColor(c)); }
id thumbTintColor(UISwitch* self, SEL) {
    if (self->thumbTintColor) return self->thumbTintColor;
    return appearanceValue(self, "thumbTintColor");
}
void setThumbTintColor(UISwitch* self, SEL, id c) { self->thumbTintColor = const_cast<UIColor*>(asColor(c)); }

// ---- UIScrollView ------------------------------------------------------------------

// What scrolls out of a scroll view is cut off at its edges, as on the device.
id initScrollView(UIScrollView* self, SEL cmd, CGRect frame) {
    // The class is named, not taken from self: for a text view the superclass is UIScrollView
    // again, and the call would come back here without end.
    if (!sendSuper<id>(lookUpClass("UIScrollView"), self, cmd, frame)) return nullptr;
    self->layer().masksToBounds = true;
    return self;
}
// The offset has no field of its own: it is the origin of the bounds. At an offset of (0,120),
// content at y 120 shows at the top edge.
CGPoint contentOffset(UIScrollView* self, SEL) { return self->bounds().origin; }
void setContentOffset(UIScrollView* self, SEL, CGPoint offset) {
    CGRect b = self->bounds();
    b.origin = offset;
    // The size is carried over and just the origin changes. The offset is stored as given, not
    // held to contentSize or contentInset.
    self->layer().bounds = b;
    id delegate = self->delegate.get();
    // Sent after the change, so a delegate that asks for contentOffset reads the new one. The
    // method is optional for delegates, hence the check.
    if (delegate && respondsTo(delegate, "scrollViewDidScroll:"_sel)) send(delegate, "scrollViewDidScroll:"_sel, static_cast<id>(self));
}
void setContentOffsetAnimated(UIScrollView* self, SEL, CGPoint offset, bool) {
    // Arrives in one step, and through the message, so overrides run and the delegate hears of it
    // once.
    send(self, "setContentOffset:"_sel, offset);
}
CGSize contentSize(UIScrollView* self, SEL) { return self->contentSize; }
void setContentSize(UIScrollView* self, SEL, CGSize s) { self->contentSize = s; }
UIEdgeInsets contentInset(UIScrollView* self, SEL) { return self->contentInset; }
void setContentInset(UIScrollView* self, SEL, UIEdgeInsets i) { self->contentInset = i; }
id scrollDelegate(UIScrollView* self, SEL) { return self->delegate.get(); }
void setScrollDelegate(UIScrollView* self, SEL, id d) { self->delegate = d; }
bool isScrollEnabled(UIScrollView* self, SEL) { return self->scrollEnabled; }
void setScrollEnabled(UIScrollView* self, SEL, bool e) { self->scrollEnabled = e; }
bool isPagingEnabled(UIScrollView* self, SEL) { return self->pagingEnabled; }
void setPagingEnabled(UIScrollView* self, SEL, bool e) { self->pagingEnabled = e; }
bool showsVertical(UIScrollView* self, SEL) { return self->showsVerticalScrollIndicator; }
void setShowsVertical(UIScrollView* self, SEL, bool s) { self->showsVerticalScrollIndicator = s; }
bool showsHorizontal(UIScrollView* self, SEL) { return self->showsHorizontalScrollIndicator; }
void setShowsHorizontal(UIScrollView* self, SEL, bool s) { self->showsHorizontalScrollIndicator = s; }

}  // namespace

// ---- in C++ ------------------------------------------------------------------------

UIFont& UILabel::currentFont() {
    // Filled in on first need and kept. The reference returned holds until the font field is set
    // again.
    if (!font) font = systemFont(17);
    return *font;
}

// Measures the text for both naturalSize() and fittingSize(), which differ in the width they pass.
// Empty text takes no room, not even one line's height.
CGSize UILabel::textSize(double maxWidth) {
    std::string_view content = ns::stringValue(text);
    if (content.empty()) return {0, 0};
    UIFont& f = currentFont();
    // A one-line label is measured with mode 2 whatever its own lineBreakMode, so that setting
    // does not affect its size; drawContent uses the label's own mode.
    auto lines = layoutText(f, content, maxWidth, numberOfLines, numberOfLines == 1 ? 2 : lineBreakMode);
    double width = 0;
    for (const TextLine& line : lines) width = std::max(width, line.width);
    // Rounded up, so the label is not a fraction narrower than its widest line. Height is rounded
    // after multiplying: three lines of 20.3 come to 60.9 and are rounded once, not three times.
    return {ceilToPixels(width), ceilToPixels(f.lineHeight() * double(lines.size()))};
}

// A one-line label passes 0 instead of a width, so its natural size does not depend on
// preferredMaxLayoutWidth.
CGSize UILabel::naturalSize() { return textSize(numberOfLines == 1 ? 0 : preferredMaxLayoutWidth); }

// The limit's height is not considered: the answer can be taller than the space offered, and
// drawContent then lowers the number of lines to fit.
CGSize UILabel::fittingSize(CGSize limit) { return textSize(numberOfLines == 1 ? 0 : limit.width); }

// Lines centred in the label's height; a single line too wide shrinks its
// font first when the label is told to.
void UILabel::drawContent(cairo_t* cr) {
    std::string_view content = ns::stringValue(text);
    if (content.empty()) return;
    CGRect b = bounds();
    UIFont* f = &currentFont();
    // Declared outside the if because f is a plain pointer: inside, the smaller font could be
    // released before the lines are drawn with it.
    Ref<UIFont> shrunk;
    if (adjustsFontSizeToFitWidth && numberOfLines == 1) {
        double natural = shapeLine(*f, decodeUTF8(content)).width;
        if (natural > b.size.width && natural > 0) {
            // The minimum scale is a floor. Text 200 wide in a label of 150 gives 0.75, so 17
            // points become 12.75. With a minimum of 0.8 the font is 13.6 points, the text is
            // still about 160 wide, and the layout below has to deal with the rest.
            double factor = std::max(b.size.width / natural, minimumScaleFactor);
            shrunk = fontWithFace(f->face, f->pointSize * factor);
            f = shrunk;
        }
    }
    auto lines = layoutText(*f, content, b.size.width, numberOfLines, lineBreakMode);
    if (numberOfLines == 0 || numberOfLines > 1) {
        // Whole lines that fit the height, but at least one, so a label that is too low still
        // shows something. The small addition keeps a height of exactly three lines from rounding
        // down to two when the division gives 2.9999999.
        size_t fit = std::max<size_t>(1, size_t(std::floor(b.size.height / f->lineHeight() + 1e-6)));
        // Laid out again with the lower limit, not cut from the list, so the layout knows which
        // line is the last and can apply the break mode to it.
        if (lines.size() > fit) lines = layoutText(*f, content, b.size.width, long(fit), lineBreakMode);
    }
    double height = f->lineHeight() * double(lines.size());
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, b.size.width, b.size.height);
    cairo_clip(cr);
    setTextSource(cr, this);
    // Half the spare height goes above the text. Text taller than the label gives a negative top,
    // -5 for one line of 20 in a height of 10, and the clip cuts both ends alike.
    drawLines(cr, *f, lines, b.size.width, (b.size.height - height) / 2, textAlignment);
    cairo_restore(cr);
}

UIFont& UITextView::currentFont() {
    if (!font) font = systemFont(12);
    return *font;
}

// Text from the top, inside the text container's insets.
void UITextView::drawContent(cairo_t* cr) {
    std::string_view content = ns::stringValue(text);
    if (content.empty()) return;
    CGRect b = bounds();
    UIFont& f = currentFont();
    const double inset = 8, padding = 5;
    // Padding comes off both sides, so a view 200 wide wraps at 190. The floor of 1 keeps a view
    // of 10 or less from passing a zero or negative width.
    auto lines = layoutText(f, content, std::max(1.0, b.size.width - 2 * padding), 0, 0);
    cairo_save(cr);
    // The bounds origin is the scroll offset, so the clip moves with it while the text stays at
    // fixed content coordinates.
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
    cairo_clip(cr);
    // Shifts sideways only; the top inset is passed to drawLines as `top`. The width passed there
    // is the padded one, so centred and right-aligned lines keep to the padding too.
    cairo_translate(cr, padding, 0);
    setTextSource(cr, this);
    drawLines(cr, f, lines, b.size.width - 2 * padding, inset, textAlignment);
    cairo_restore(cr);
}

// Without an image there is no natural size, told by -1 each way, which differs from a size of 0.
CGSize UIImageView::naturalSize() { return image ? image->size() : CGSize{-1, -1}; }

// Where the image goes in the bounds, by content mode.
CGRect imageRect(CGRect b, CGSize image, long mode) {
    // An image without extent would make the divisions below divide by zero.
    if (image.width <= 0 || image.height <= 0) return b;
    double sx = b.size.width / image.width, sy = b.size.height / image.height;
    switch (mode) {
        case 1:    // aspect fit
        case 2: {  // aspect fill
            // Fit takes the smaller scale, fill the larger. An image of 100 by 50 in bounds of 60
            // by 60 has scales 0.6 and 1.2: fit gives 60 by 30 placed 15 down, fill gives 120 by
            // 60 starting 30 left of the bounds.
            double s = mode == 1 ? std::min(sx, sy) : std::max(sx, sy);
            CGSize size{image.width * s, image.height * s};
            return {{CGRectGetMidX(b) - size.width / 2, CGRectGetMidY(b) - size.height / 2}, size};
        }
        case 4:  // centre
            // Keeps the image's own size, so a larger one reaches past the bounds evenly on both
            // sides.
            return {{CGRectGetMidX(b) - image.width / 2, CGRectGetMidY(b) - image.height / 2}, image};
        default:  // scale to fill
            return b;
    }
}

// The bitmap to paint into a rectangle of that size at the origin, with the
// scale set for it: when the rectangle covers whole device pixels of another
// count, the bitmap already smoothed to them, else the bitmap itself.
cairo_surface_t* bitmapForRect(cairo_t* cr, const Bitmap& bitmap, CGSize size) {
    // Changes the scale of `cr` and leaves it changed, so the caller must have moved the origin to
    // the rectangle's corner and must save and restore around the call.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double w = size.width, h = size.height;
    cairo_user_to_device_distance(cr, &w, &h);
    // Rotated, skewed or mirrored drawing has no plain pixel size to scale to, so it takes the
    // general path at the end.
    bool upright = m.xy == 0 && m.yx == 0 && w > 0 && h > 0;
    int pw = int(std::lround(w)), ph = int(std::lround(h));
    if (upright && std::abs(w - pw) < 1e-6 && std::abs(h - ph) < 1e-6 && (pw != bitmap.width || ph != bitmap.height)) {
        // One surface pixel now falls on one device pixel. At three pixels a point, a rectangle of
        // 60 points covers 180 pixels: a bitmap of 120 is scaled to 180, and the scale set is 60 /
        // 180. A bitmap that already has 180 skips this branch.
        cairo_scale(cr, size.width / pw, size.height / ph);
        return bitmap.scaledSurface(pw, ph);
    }
    // The surface is used at its own resolution, and cairo's filter does any resampling when it is
    // painted.
    cairo_scale(cr, size.width / bitmap.width, size.height / bitmap.height);
    return bitmap.surface();
}

void drawImage(cairo_t* cr, const UIImage& image, CGRect rect, const UIColor* viewTint) {
    // Besides having nothing to draw, an empty image or rectangle would spoil the scales below,
    // which are made from both sizes.
    if (image.empty() || rect.size.width <= 0 || rect.size.height <= 0) return;
    // A template draws in the image's own tint, else the view's; an original in its own colours.
    const UIColor* fill = image.tint ? image.tint.get() : image.drawsAsTemplate() ? viewTint : nullptr;
    cairo_save(cr);
    // Smoothing a scaled bitmap must not spill past the image's own rectangle.
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // Clipped before the translation, because rect is given in the caller's coordinates.
    cairo_clip(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    if (image.symbol) {
        if (fill) setSource(cr, *fill);
        else cairo_set_source_rgba(cr, 0, 0, 0, 1);
        // The symbol is drawn at its natural size and stretched by the matrix, so it stays sharp
        // at a larger size. Without a fill it is black.
        cairo_scale(cr, rect.size.width / image.size().width, rect.size.height / image.size().height);
        image.symbol->draw(cr, image.size().width, image.size().height);
    } else {
        // bitmapForRect runs first, as the argument, and sets the scale under which the pattern is
        // painted. The pattern takes its own reference to the surface.
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(bitmapForRect(cr, *image.bitmap, rect.size));
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        if (image.drawsAsTemplate() && fill) {
            setSource(cr, *fill);
            // The bitmap's alpha serves as a stencil for the fill colour, and its own colours are
            // lost. An original goes to the branch below even if it has a tint.
            cairo_mask(cr, pattern);
        } else {
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
        }
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void UIImageView::drawContent(cairo_t* cr) {
    if (!image) return;
    // The view's tint is handed over in every case; drawImage decides whether the image uses it.
    drawImage(cr, *image, imageRect(bounds(), image->size(), contentMode), effectiveTint(this));
}

void UIControl::sendActions(unsigned long events) {
    // An action may drop the last outside reference to the control, for instance by removing its
    // view; this one keeps it alive until the loop is done.
    Ref<UIControl> keep(this);
    // An action may add or remove targets, which would invalidate iteration over the member.
    // Changes made meanwhile take effect with the next event.
    auto snapshot = targets;
    std::vector<std::string> sent;
    // The selector names are gathered in a pass of their own, so the note below is made before an
    // action runs and changes things.
    for (auto& t : snapshot)
        if (t.events & events && t.target) sent.push_back(selectorName(t.action));
    noteTouchEffect({"control", className(classOf(this)),
                     events & UIControlEventValueChanged ? "valueChanged" : "touchUpInside", sent});
    // The control itself goes along as the sender.
    for (auto& t : snapshot)
        if (t.events & events) sendAction(t.target.get(), t.action, this);
}

// Track and knob: the on-tint colour (green by default) when on, grey when off.
void UISwitch::drawContent(cairo_t* cr) {
    // Fixed measures, not the bounds, matching the size initSwitch imposes.
    const double w = 51, h = 31, r = h / 2;
    const UIColor* tint = asColor(send<id>(this, "onTintColor"_sel));
    cairo_new_sub_path(cr);
    // With y growing downwards this arc runs from the bottom round the left end to the top, and
    // the next from the top round the right end to the bottom. Cairo joins them with the top edge,
    // and closing the path adds the bottom one.
    cairo_arc(cr, r, r, r, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
    cairo_arc(cr, w - r, r, r, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_close_path(cr);
    if (!on) cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.16);
    else if (tint) setSource(cr, *tint);
    else cairo_set_source_rgba(cr, 52 / 255.0, 199 / 255.0, 89 / 255.0, 1);
    cairo_fill(cr);
    // The knob's centre is at 35.5 when on and 15.5 when off. Its radius of 13.5 leaves 2 points
    // of track around it.
    double knobX = on ? w - r : r;
    // A faint shadow, one point lower than the knob. It is drawn first, so the knob covers all but
    // its lower rim. The fill before it used up the track's path, so this arc starts a fresh one.
    cairo_arc(cr, knobX, r + 1, r - 2, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, knobX, r, r - 2, 0, 2 * std::numbers::pi);
    // Own colour, then the appearance's, then white, as the thumbTintColor message resolves it.
    const UIColor* thumb = asColor(send<id>(this, "thumbTintColor"_sel));
    if (thumb) setSource(cr, *thumb);
    else cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// Ties selectors to the functions above, with each superclass that is defined here registered
// ahead of its subclasses: UIScrollView before UITextView, UIControl before UISwitch.
void registerControls() {
    ClassDef<UILabel>("UILabel", "UIView")
        .method<labelText>("text")
        .method<setLabelText>("setText:")
        .method<labelFont>("font")
        .method<setLabelFont>("setFont:")
        .method<labelTextColor>("textColor")
        .method<setLabelTextColor>("setTextColor:")
        .method<labelAlignment>("textAlignment")
        .method<setLabelAlignment>("setTextAlignment:")
        .method<numberOfLines>("numberOfLines")
        .method<setNumberOfLines>("setNumberOfLines:")
        .method<lineBreakMode>("lineBreakMode")
        .method<setLineBreakMode>("setLineBreakMode:")
        .method<adjustsFontSize>("adjustsFontSizeToFitWidth")
        .method<setAdjustsFontSize>("setAdjustsFontSizeToFitWidth:")
        .method<minimumScaleFactor>("minimumScaleFactor")
        .method<setMinimumScaleFactor>("setMinimumScaleFactor:")
        .method<preferredMaxWidth>("preferredMaxLayoutWidth")
        .method<setPreferredMaxWidth>("setPreferredMaxLayoutWidth:");

    ClassDef<UIScrollView>("UIScrollView", "UIView")
        .method<initScrollView>("initWithFrame:")
        .method<contentOffset>("contentOffset")
        .method<setContentOffset>("setContentOffset:")
        .method<setContentOffsetAnimated>("setContentOffset:animated:")
        .method<contentSize>("contentSize")
        .method<setContentSize>("setContentSize:")
        .method<contentInset>("contentInset")
        .method<setContentInset>("setContentInset:")
        .method<scrollDelegate>("delegate")
        .method<setScrollDelegate>("setDelegate:")
        .method<isScrollEnabled>("isScrollEnabled")
        .method<setScrollEnabled>("setScrollEnabled:")
        .method<isPagingEnabled>("isPagingEnabled")
        .method<setPagingEnabled>("setPagingEnabled:")
        .method<showsVertical>("showsVerticalScrollIndicator")
        .method<setShowsVertical>("setShowsVerticalScrollIndicator:")
        .method<showsHorizontal>("showsHorizontalScrollIndicator")
        .method<setShowsHorizontal>("setShowsHorizontalScrollIndicator:");

    // Has no initWithFrame: of its own, so a text view gets the scroll view's, and its clipping
    // with it.
    ClassDef<UITextView>("UITextView", "UIScrollView")
        .method<textViewText>("text")
        .method<setTextViewText>("setText:")
        .method<textViewFont>("font")
        .method<setTextViewFont>("setFont:")
        .method<textViewColor>("textColor")
        .method<setTextViewColor>("setTextColor:")
        .method<textViewAlignment>("textAlignment")
        .method<setTextViewAlignment>("setTextAlignment:")
        .method<isEditable>("isEditable")
        .method<setEditable>("setEditable:");

    ClassDef<UIImageView>("UIImageView", "UIView")
        .method<initWithImage>("initWithImage:")
        .method<imageViewImage>("image")
        .method<setImageViewImage>("setImage:");

    ClassDef<UIControl>("UIControl", "UIView")
        .method<addTarget>("addTarget:action:forControlEvents:")
        .method<removeTarget>("removeTarget:action:forControlEvents:")
        .method<sendActionsForEvents>("sendActionsForControlEvents:")
        .method<isEnabled>("isEnabled")
        .method<setEnabled>("setEnabled:")
        .method<isSelected>("isSelected")
        .method<setSelected>("setSelected:");

    // Its initWithFrame: replaces the inherited one, which is how the fixed size is imposed.
    ClassDef<UISwitch>("UISwitch", "UIControl")
        .method<initSwitch>("initWithFrame:")
        .method<isOn>("isOn")
        .method<setOn>("setOn:")
        .method<setOnAnimated>("setOn:animated:")
        .method<onTintColor>("onTintColor")
        .method<setOnTintColor>("setOnTintColor:")
        .method<thumbTintColor>("thumbTintColor")
        .method<setThumbTintColor>("setThumbTintColor:");
}

}  // namespace ui
