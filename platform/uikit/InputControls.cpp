// The controls that take a value: sliders, text fields and segmented
// controls. Each reports a change the way the device's does (value changed;
// editing began, changed, ended), and draws itself so that a rendered page
// shows its state. A text field is edited as the first responder: a tap
// makes it one and brings the keyboard, whose keys insert text, delete
// backward and return.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Foundation.h"
#include "Keyboard.h"
#include "UIKit.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

constexpr unsigned long kEditingDidBegin = 1ul << 16;
constexpr unsigned long kEditingChanged = 1ul << 17;
constexpr unsigned long kEditingDidEnd = 1ul << 18;
constexpr unsigned long kEditingDidEndOnExit = 1ul << 19;
constexpr double pi = std::numbers::pi;

Class cls(const char* name) { return lookUpClass(name); }

// Fills r in the current cairo source. cairo_arc draws a straight line from where the last arc
// ended, so four quarter circles taken clockwise from the top right also give the four sides.
// cairo_fill then empties the path, leaving nothing for the next shape to join.
void fillRounded(cairo_t* cr, CGRect r, double radius) {
    double x0 = r.origin.x, y0 = r.origin.y, x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    // Corners larger than half a side would overlap. A slider's filled part that is 1 wide and 4
    // high, asked for radius 2, gets 0.5.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, pi / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, pi / 2, pi);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void setSource(cairo_t* cr, const ui::UIColor* c, double r, double g, double b, double a = 1) {
    if (c) cairo_set_source_rgba(cr, c->red, c->green, c->blue, c->alpha);
    else cairo_set_source_rgba(cr, r, g, b, a);
}

ui::UILabel* makeLabel(double size) {
    auto* label = static_cast<ui::UILabel*>(autorelease(send<id>(cls("UILabel"), "new"_sel)));
    label->font = ui::systemFont(size);
    return label;
}

// ---- UISlider ---------------------------------------------------------------------

struct UISlider : ui::UIControl {
    float value = 0;
    float minimum = 0;
    float maximum = 1;
    bool continuous = true;
    Ref<ui::UIColor> minimumTrackTint;

    // The width of -1 says the slider has no width of its own, so layout has to supply one; the
    // height is fixed.
    CGSize naturalSize() override { return {-1, 31}; }
    CGSize fittingSize(CGSize limit) override { return {limit.width, 31}; }

    // The track, filled in the tint colour up to the value, and the knob.
    void drawContent(cairo_t* cr) override {
        CGRect b = bounds();
        const double knob = 28, trackY = b.size.height / 2 - 2;
        double span = std::max(0.0, b.size.width - knob);
        // With no range to divide by, the knob rests at the left end. At width 228, range 0 to 1
        // and value 0.25, span is 200, x is 14 + 50 = 64, and the filled track runs from 14 to 64.
        double fraction = maximum > minimum ? (value - minimum) / double(maximum - minimum) : 0;
        double x = knob / 2 + span * std::clamp(fraction, 0.0, 1.0);
        cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.2);
        fillRounded(cr, CGRectMake(knob / 2, trackY, span, 4), 2);
        const ui::UIColor* tint = minimumTrackTint ? minimumTrackTint.get() : ui::effectiveTint(this);
        setSource(cr, tint, 0, 0.48, 1);
        fillRounded(cr, CGRectMake(knob / 2, trackY, x - knob / 2, 4), 2);
        // The faint black disc, one unit lower, is the knob's shadow; it has to be painted before
        // the white disc that covers most of it.
        cairo_arc(cr, x, b.size.height / 2 + 1, knob / 2, 0, 2 * pi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
        cairo_fill(cr);
        cairo_arc(cr, x, b.size.height / 2, knob / 2, 0, 2 * pi);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    }
};

float sliderValue(UISlider* self, SEL) { return self->value; }
// std::clamp needs its lower bound not to exceed its upper, which the inner max ensures: with
// minimum 5 and maximum still 1, the value becomes 5. Setting the value from code sends no action.
void setSliderValue(UISlider* self, SEL, float v) { self->value = std::clamp(v, self->minimum, std::max(self->minimum, self->maximum)); }
void setSliderValueAnimated(UISlider* self, SEL, float v, bool) { send(self, "setValue:"_sel, v); }
float sliderMinimum(UISlider* self, SEL) { return self->minimum; }
// A new bound may leave the value outside, so it is clamped again. Setting minimum 5 and then
// maximum 10 on a fresh slider moves the value from 0 to 5 and leaves it there.
void setSliderMinimum(UISlider* self, SEL, float v) {
    self->minimum = v;
    setSliderValue(self, nullptr, self->value);
}
float sliderMaximum(UISlider* self, SEL) { return self->maximum; }
void setSliderMaximum(UISlider* self, SEL, float v) {
    self->maximum = v;
    setSliderValue(self, nullptr, self->value);
}
bool sliderContinuous(UISlider* self, SEL) { return self->continuous; }
void setSliderContinuous(UISlider* self, SEL, bool c) { self->continuous = c; }
id sliderTrackTint(UISlider* self, SEL) { return self->minimumTrackTint; }
void setSliderTrackTint(UISlider* self, SEL, id c) { self->minimumTrackTint = const_cast<ui::UIColor*>(ui::asColor(c)); }

// ---- UITextField --------------------------------------------------------------------

struct UITextField : ui::UIControl {
    // The real text, null until set. The label may show dots or the placeholder instead, so read
    // the field's text from here.
    Ref<> text;
    Ref<> placeholder;
    Ref<ui::UILabel> label;
    ui::Weak<> delegate;
    long keyboardType = 0;
    bool secure = false;
    bool editing = false;

    CGSize naturalSize() override { return {-1, 22}; }
};

// Makes the label on first need, even for a mere read of font or alignment, because those settings
// live in the label and not in the field. Index 0 places it behind the field's other subviews.
ui::UILabel* fieldLabel(UITextField* self) {
    if (!self->label) {
        self->label = makeLabel(17);
        self->insertSubview(self->label, 0);
    }
    return self->label;
}

// The text, dotted out when secure, or the placeholder in grey when empty.
void showFieldText(UITextField* self) {
    // Has to run after a change to text, placeholder or secure, since the label holds a string
    // derived from them; the three setters each end with it.
    ui::UILabel* label = fieldLabel(self);
    std::string text = ns::stringValue(self->text);
    if (text.empty()) {
        label->text = self->placeholder;
        label->textColor = ui::makeColor(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3);
    } else {
        // One dot per decoded character, not per byte: "é1" is three bytes in UTF-8 but shows two
        // dots.
        std::string shown;
        if (self->secure)
            for (size_t i = 0; i < ui::decodeUTF8(text).size(); ++i) shown += "\u2022";
        label->text = ns::makeString(self->secure ? shown : text);
        label->textColor = nullptr;
    }
    label->invalidateIntrinsicContentSize();
}

id fieldText(UITextField* self, SEL) { return self->text ? self->text.get() : ns::makeString(""); }
void setFieldText(UITextField* self, SEL, id t) {
    self->text = autorelease(send<id>(t, "copy"_sel));
    showFieldText(self);
}
id fieldPlaceholder(UITextField* self, SEL) { return self->placeholder; }
void setFieldPlaceholder(UITextField* self, SEL, id t) {
    self->placeholder = autorelease(send<id>(t, "copy"_sel));
    showFieldText(self);
}
long fieldAlignment(UITextField* self, SEL) { return fieldLabel(self)->textAlignment; }
void setFieldAlignment(UITextField* self, SEL, long a) { fieldLabel(self)->textAlignment = a; }
id fieldFont(UITextField* self, SEL) { return &fieldLabel(self)->currentFont(); }
void setFieldFont(UITextField* self, SEL, id f) { send(fieldLabel(self), "setFont:"_sel, f); }
id fieldDelegate(UITextField* self, SEL) { return self->delegate.get(); }
void setFieldDelegate(UITextField* self, SEL, id d) { self->delegate = d; }
long keyboardType(UITextField* self, SEL) { return self->keyboardType; }
void setKeyboardType(UITextField* self, SEL, long k) { self->keyboardType = k; }
bool isSecure(UITextField* self, SEL) { return self->secure; }
void setSecure(UITextField* self, SEL, bool s) {
    self->secure = s;
    showFieldText(self);
}
bool isEditing(UITextField* self, SEL) { return self->editing; }

void tellFieldDelegate(UITextField* self, SEL sel) {
    id delegate = self->delegate.get();
    if (delegate && respondsTo(delegate, sel)) send(delegate, sel, static_cast<id>(self));
}

bool canBecomeFirstResponder(UITextField*, SEL) { return true; }
bool isFirstResponder(UITextField* self, SEL) { return firstResponder() == self; }
bool becomeFirstResponder(UITextField* self, SEL) {
    if (firstResponder() == self) return true;
    takeFirstResponder(self);
    self->editing = true;
    self->sendActions(kEditingDidBegin);
    tellFieldDelegate(self, "textFieldDidBeginEditing:"_sel);
    return true;
}
// Ending the editing reports the text, as leaving the field does on the device.
bool resignFirstResponder(UITextField* self, SEL) {
    releaseFirstResponder(self);
    self->editing = false;
    self->sendActions(kEditingDidEnd);
    tellFieldDelegate(self, "textFieldDidEndEditing:"_sel);
    return true;
}

// Return: unless the delegate keeps the field, its editing ends as an exit.
void returnPressed(UITextField* self) {
    id delegate = self->delegate.get();
    SEL ask = "textFieldShouldReturn:"_sel;
    if (delegate && respondsTo(delegate, ask) && !send<bool>(delegate, ask, static_cast<id>(self))) return;
    self->sendActions(kEditingDidEndOnExit);
    send<bool>(self, "resignFirstResponder"_sel);
}

void setTypedText(UITextField* self, const std::string& text) {
    send(self, "setText:"_sel, static_cast<id>(ns::makeString(text)));
    self->sendActions(kEditingChanged);
}

// Typed text goes at the end; a newline is the return key, which ends the typing.
void insertFieldText(UITextField* self, SEL, id text) {
    Ref<UITextField> keep(self);
    Typing typed = typingOf(text);
    setTypedText(self, ns::stringValue(self->text) + typed.text);
    if (typed.returns) returnPressed(self);
}

void deleteFieldBackward(UITextField* self, SEL) {
    if (std::string text = ns::stringValue(self->text); !text.empty()) setTypedText(self, withoutLastCharacter(text));
}

// A field taken off the screen is no longer edited.
void fieldDidMoveToWindow(UITextField* self, SEL cmd) {
    ui::sendSuper(self, "UIControl", cmd);
    if (!self->window() && firstResponder() == self) send<bool>(self, "resignFirstResponder"_sel);
}
void layoutField(UITextField* self, SEL) {
    send(fieldLabel(self), "setFrame:"_sel, self->bounds());
}

// ---- UISegmentedControl ---------------------------------------------------------------

struct UISegmentedControl : ui::UIControl {
    // In order from left to right. Each label is also a subview, so adding or removing one has to
    // update both lists.
    std::vector<Ref<ui::UILabel>> segments;
    long selected = -1;

    // All segments get the width of the widest title plus 24: titles 40 and 60 wide give 2 * 84 =
    // 168. With no segments the width is 0.
    CGSize naturalSize() override {
        double width = 0;
        for (auto& s : segments) width = std::max(width, s->naturalSize().width + 24);
        return {width * double(segments.size()), 32};
    }
    CGSize fittingSize(CGSize) override { return naturalSize(); }

    // A grey track with the selected segment raised in white.
    void drawContent(cairo_t* cr) override {
        CGRect b = bounds();
        cairo_set_source_rgba(cr, 118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12);
        fillRounded(cr, b, 8);
        if (selected < 0 || size_t(selected) >= segments.size()) return;
        double w = b.size.width / double(segments.size());
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        // The white piece is inset by 2 on each side. At width 300 with three segments and
        // selected 1, it starts at 102 and is 96 wide, while the segment spans 100 to 200.
        fillRounded(cr, CGRectMake(w * double(selected) + 2, 2, w - 4, b.size.height - 4), 7);
    }
};

void insertSegment(UISegmentedControl* self, SEL, id title, unsigned long index, bool) {
    ui::UILabel* label = makeLabel(13);
    label->text = autorelease(send<id>(title, "copy"_sel));
    label->textAlignment = 1;
    index = std::min<unsigned long>(index, self->segments.size());
    self->segments.insert(self->segments.begin() + long(index), label);
    self->insertSubview(label, self->subviews.size());
    self->invalidateIntrinsicContentSize();
    self->setNeedsLayout();
}
id initWithItems(UISegmentedControl* self, SEL, id items) {
    send(self, "setFrame:"_sel, CGRectZero);
    for (unsigned long i = 0; i < ns::count(items); ++i) {
        id item = ns::objectAt(items, i);
        insertSegment(self, nullptr, ns::isString(item) ? item : send<id>(item, "description"_sel), i, false);
    }
    return self;
}
unsigned long numberOfSegments(UISegmentedControl* self, SEL) { return self->segments.size(); }
id titleForSegment(UISegmentedControl* self, SEL, unsigned long i) {
    return i < self->segments.size() ? self->segments[i]->text.get() : nullptr;
}
void removeAllSegments(UISegmentedControl* self, SEL) {
    for (auto& s : self->segments) s->removeFromSuperview();
    self->segments.clear();
    self->selected = -1;
}
long selectedSegment(UISegmentedControl* self, SEL) { return self->selected; }
void setSelectedSegment(UISegmentedControl* self, SEL, long i) {
    self->selected = i >= 0 && size_t(i) < self->segments.size() ? i : -1;
    for (size_t s = 0; s < self->segments.size(); ++s) {
        bool chosen = long(s) == self->selected;
        self->segments[s]->font = ui::systemFont(13, chosen);
    }
}
void layoutSegments(UISegmentedControl* self, SEL) {
    CGRect b = self->bounds();
    double w = self->segments.empty() ? 0 : b.size.width / double(self->segments.size());
    for (size_t i = 0; i < self->segments.size(); ++i)
        send(self->segments[i].get(), "setFrame:"_sel, CGRectMake(w * double(i), 0, w, b.size.height));
}

}  // namespace

void registerInputControls() {
    ClassDef<UISlider>("UISlider", "UIControl")
        .method<sliderValue>("value")
        .method<setSliderValue>("setValue:")
        .method<setSliderValueAnimated>("setValue:animated:")
        .method<sliderMinimum>("minimumValue")
        .method<setSliderMinimum>("setMinimumValue:")
        .method<sliderMaximum>("maximumValue")
        .method<setSliderMaximum>("setMaximumValue:")
        .method<sliderContinuous>("isContinuous")
        .method<setSliderContinuous>("setContinuous:")
        .method<sliderTrackTint>("minimumTrackTintColor")
        .method<setSliderTrackTint>("setMinimumTrackTintColor:");
    ClassDef<UITextField>("UITextField", "UIControl")
        .method<fieldText>("text")
        .method<setFieldText>("setText:")
        .method<fieldPlaceholder>("placeholder")
        .method<setFieldPlaceholder>("setPlaceholder:")
        .method<fieldAlignment>("textAlignment")
        .method<setFieldAlignment>("setTextAlignment:")
        .method<fieldFont>("font")
        .method<setFieldFont>("setFont:")
        .method<fieldDelegate>("delegate")
        .method<setFieldDelegate>("setDelegate:")
        .method<keyboardType>("keyboardType")
        .method<setKeyboardType>("setKeyboardType:")
        .method<isSecure>("isSecureTextEntry")
        .method<setSecure>("setSecureTextEntry:")
        .method<isEditing>("isEditing")
        .method<canBecomeFirstResponder>("canBecomeFirstResponder")
        .method<isFirstResponder>("isFirstResponder")
        .method<becomeFirstResponder>("becomeFirstResponder")
        .method<resignFirstResponder>("resignFirstResponder")
        .method<insertFieldText>("insertText:")
        .method<deleteFieldBackward>("deleteBackward")
        .method<fieldDidMoveToWindow>("didMoveToWindow")
        .method<layoutField>("layoutSubviews");
    ClassDef<UISegmentedControl>("UISegmentedControl", "UIControl")
        .method<initWithItems>("initWithItems:")
        .method<insertSegment>("insertSegmentWithTitle:atIndex:animated:")
        .method<numberOfSegments>("numberOfSegments")
        .method<titleForSegment>("titleForSegmentAtIndex:")
        .method<removeAllSegments>("removeAllSegments")
        .method<selectedSegment>("selectedSegmentIndex")
        .method<setSelectedSegment>("setSelectedSegmentIndex:")
        .method<layoutSegments>("layoutSubviews");
}

}  // namespace ui
