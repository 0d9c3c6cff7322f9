// The keyboard and the first responder. A process has one first responder
// at a time: the text field or search bar being edited; any other responder
// declines to become it, and ending editing on a view lets go of one inside it. While there is one
// the keyboard shows, in a window of its own along the bottom of the screen:
// a UIKeyboard of UIKBKeyView keys, each a control a finger taps. Whatever
// types (a key, or the device's text and key requests) reaches the first
// responder as its keys would: insertText: and deleteBackward, and return,
// which a text field takes as the end of its editing.
#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "Keyboard.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Turns taps on drawn keys into messages to whichever view is being edited, and ties the keyboard
// window's visibility to there being one. A tap reaches keyTapped, which flips the shift state or
// goes through typeText or pressKey to the responder. Text controls enter and leave through
// takeFirstResponder and releaseFirstResponder, which update one weak reference and show or hide
// one window built on first use. registerKeyboard has to run before that, because the window,
// keyboard and keys are created from classes looked up by name.
constexpr double kKeyboardWindowLevel = 1500;  // above the status bar, below alerts
constexpr double kKeyHeight = 42;
constexpr double kRowGap = 12;
constexpr double kKeyGap = 6;
constexpr double kSideInset = 3;
constexpr double kTopInset = 8;
constexpr double kHomeIndicatorSpace = 34;
// Layout sizes its keys for ten letters in the longest row, and places keys by walking these rows
// in the same order in which they were created.
const char* const kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

Class cls(const char* name) { return lookUpClass(name); }

// Held weakly, so being edited does not keep a view alive; callers must expect null.
Weak<>& responder() {
    static auto* current = new Weak<>;
    return *current;
}

// ---- UIKBKeyView -------------------------------------------------------------------------

// A key: what it types (a letter, or "shift", "delete", "space", "return"),
// its cap in a label.
struct UIKBKeyView : UIControl {
    // Stays lower case and doubles as the key's identity: keyTapped and keyNamed compare against
    // it, and a letter key types it.
    std::string name;
    Ref<UILabel> cap;
    bool special = false;

    void drawContent(cairo_t* cr) override;
};

// A key reads out what it types, whatever its cap shows.
id keyAccessibilityLabel(UIKBKeyView* self, SEL) { return ns::makeString(self->name); }
unsigned long keyAccessibilityTraits(UIKBKeyView*, SEL) { return UIAccessibilityTraitKeyboardKey; }

void layoutKey(UIKBKeyView* self, SEL cmd) {
    ui::sendSuper(self, "UIControl", cmd);
    send(self->cap.get(), "setFrame:"_sel, self->bounds());
}

// ---- UIKeyboard ------------------------------------------------------------------------------

struct UIKeyboard : UIView {
    // Letters come first, in kLetterRows order, then the special keys; layoutKeyboard indexes the
    // letters by position.
    std::vector<Ref<UIKBKeyView>> keys;
    bool shifted = false;
};

// Caps are derived afresh from the key's name, so shifting back needs no saved text. Special keys
// are skipped, or "shift" would turn into "SHIFT".
void showCaps(UIKeyboard* self) {
    for (auto& key : self->keys) {
        if (key->special) continue;
        std::string cap = key->name;
        if (self->shifted) std::transform(cap.begin(), cap.end(), cap.begin(), ::toupper);
        send(key->cap.get(), "setText:"_sel, static_cast<id>(ns::makeString(cap)));
    }
}

// Shift lasts for one typed key: shift, a, b gives "Ab". Delete and return go out before the
// reset, so they leave a pending shift in place.
void keyTapped(UIKeyboard* self, SEL, id sender) {
    auto* key = static_cast<UIKBKeyView*>(sender);
    if (key->name == "shift") {
        self->shifted = !self->shifted;
        return showCaps(self);
    }
    if (key->name == "delete") return void(pressKey(Key::deleteKey));
    if (key->name == "return") return void(pressKey(Key::returnKey));
    std::string typed = key->name == "space" ? " " : key->name;
    if (self->shifted) std::transform(typed.begin(), typed.end(), typed.begin(), ::toupper);
    // Settled before the text is sent, so whatever insertText: sets off finds the keyboard already
    // back in lower case.
    self->shifted = false;
    showCaps(self);
    typeText(typed);
}

// The call order fixes the key's index in keys. The returned pointer is borrowed: the keyboard's
// own reference keeps the key once the autorelease is spent.
UIKBKeyView* addKey(UIKeyboard* keyboard, const std::string& name, bool special) {
    auto* key = static_cast<UIKBKeyView*>(autorelease(send<id>(send<id>(cls("UIKBKeyView"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero)));
    key->name = name;
    key->special = special;
    key->cap = static_cast<UILabel*>(autorelease(send<id>(cls("UILabel"), "new"_sel)));
    key->cap->font = systemFont(special ? 14 : 22);
    key->cap->textAlignment = 1;
    key->cap->text = ns::makeString(name);
    key->insertSubview(key->cap, 0);
    send(key, "addTarget:action:forControlEvents:"_sel, static_cast<id>(keyboard), "_keyTapped:"_sel,
         static_cast<unsigned long>(UIControlEventTouchUpInside));
    keyboard->keys.emplace_back(key);
    keyboard->insertSubview(key, keyboard->subviews.size());
    return key;
}

id initKeyboard(UIKeyboard* self, SEL cmd, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", cmd, frame)) return nullptr;
    self->backgroundColor = makeColor(0.82, 0.83, 0.86);
    for (const char* row : kLetterRows)
        for (const char* c = row; *c; ++c) addKey(self, std::string(1, *c), false);
    for (const char* name : {"shift", "delete", "space", "return"}) addKey(self, name, true);
    send(self, "setAccessibilityLabel:"_sel, static_cast<id>(ns::makeString("Keyboard")));  // read out, and its keys in it
    return self;
}

UIKBKeyView* keyNamed(UIKeyboard* self, const std::string& name) {
    for (auto& key : self->keys)
        if (key->name == name) return key;
    return nullptr;
}

// Three rows of letters, the third between shift and delete, then space and return.
void layoutKeyboard(UIKeyboard* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    double width = self->bounds().size.width;
    // Ten keys and nine gaps fill the width between the insets: at 375 wide, (375 - 6 - 54) / 10 =
    // 31.5. Shorter rows keep this key width and are centred, so the nine-letter row is 331.5 wide
    // and starts at 21.75.
    double keyWidth = (width - 2 * kSideInset - 9 * kKeyGap) / 10;
    double y = kTopInset;
    size_t at = 0;
    for (const char* row : kLetterRows) {
        double count = double(std::strlen(row)), rowWidth = count * keyWidth + (count - 1) * kKeyGap;
        double x = (width - rowWidth) / 2;
        // The index at runs on across rows and is not reset, which is what matches keys to
        // letters.
        for (size_t i = 0; i < std::strlen(row); ++i, ++at) {
            send(self->keys[at].get(), "setFrame:"_sel, CGRectMake(x, y, keyWidth, kKeyHeight));
            x += keyWidth + kKeyGap;
        }
        y += kKeyHeight + kRowGap;
    }
    // By now y is at the fourth row, so one row is taken back: 170 - 42 - 12 = 116.
    double wide = keyWidth * 1.3, thirdRowY = y - kKeyHeight - kRowGap;
    send(keyNamed(self, "shift"), "setFrame:"_sel, CGRectMake(kSideInset, thirdRowY, wide, kKeyHeight));
    send(keyNamed(self, "delete"), "setFrame:"_sel, CGRectMake(width - kSideInset - wide, thirdRowY, wide, kKeyHeight));
    double returnWidth = keyWidth * 2.5;
    // Space takes what return and one gap leave. At 375 wide, return is 78.75 and space 284.25,
    // ending at 287.25, six short of return's left edge.
    send(keyNamed(self, "space"), "setFrame:"_sel,
         CGRectMake(kSideInset, y, width - 2 * kSideInset - returnWidth - kKeyGap, kKeyHeight));
    send(keyNamed(self, "return"), "setFrame:"_sel, CGRectMake(width - kSideInset - returnWidth, y, returnWidth, kKeyHeight));
}

// Four rows with three gaps between them, one more gap below, then the bottom space: 8 + 168 + 36
// + 12 + 34 = 258. It must stay in step with the rows layoutKeyboard places.
double keyboardHeight() { return kTopInset + 4 * kKeyHeight + 3 * kRowGap + kRowGap + kHomeIndicatorSpace; }

// ---- the keyboard's window -------------------------------------------------------------------

Ref<UIWindow>& keyboardWindow() {
    static auto* window = new Ref<UIWindow>;
    return *window;
}

// The first call builds the window and later ones just unhide it, so the keys and their shift
// state carry over from one edit to the next.
void showKeyboard() {
    Ref<UIWindow>& window = keyboardWindow();
    if (!window) {
        CGRect screen = send<CGRect>(send<id>(cls("UIScreen"), "mainScreen"_sel), "bounds"_sel);
        double height = keyboardHeight();
        CGRect frame = CGRectMake(0, screen.size.height - height, screen.size.width, height);
        window = static_cast<UIWindow*>(autorelease(send<id>(send<id>(cls("UITextEffectsWindow"), "alloc"_sel), "initWithFrame:"_sel, frame)));
        send(window.get(), "setWindowLevel:"_sel, kKeyboardWindowLevel);
        id keyboard = autorelease(send<id>(send<id>(cls("UIKeyboard"), "alloc"_sel), "initWithFrame:"_sel,
                                           CGRectMake(0, 0, frame.size.width, height)));
        send(window.get(), "addSubview:"_sel, keyboard);
    }
    send(window.get(), "setHidden:"_sel, false);
}

void hideKeyboard() {
    if (keyboardWindow()) send(keyboardWindow().get(), "setHidden:"_sel, true);
}

// ---- every responder --------------------------------------------------------------------------

bool isFirstResponder(UIResponder* self, SEL) { return responder().get() == self; }
bool declines(UIResponder*, SEL) { return false; }
bool givesUp(UIResponder*, SEL) { return true; }

// Walks up from the responder, so a match means it is this view or lies inside it. With no
// responder, or one elsewhere, there is nothing to end and the answer is true.
bool endEditing(UIView* self, SEL, bool) {
    for (UIView* v = asView(responder().get()); v; v = v->superview)
        if (v == self) return send<bool>(responder().get(), "resignFirstResponder"_sel);
    return true;
}

}  // namespace

void UIKBKeyView::drawContent(cairo_t* cr) {
    CGRect b = bounds();
    double r = 5;
    // Starts without a current point, so no line is drawn in from an earlier path. Each later arc
    // is joined to the one before by a straight line, which forms the sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.size.width - r, r, r, -1.5708, 0);
    cairo_arc(cr, b.size.width - r, b.size.height - r, r, 0, 1.5708);
    cairo_arc(cr, r, b.size.height - r, r, 1.5708, 3.1416);
    cairo_arc(cr, r, r, r, 3.1416, 4.7124);
    cairo_close_path(cr);
    if (special) cairo_set_source_rgb(cr, 0.67, 0.69, 0.73);
    else cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

id firstResponder() { return responder().get(); }

// The one before gives way; the keyboard comes up.
void takeFirstResponder(id view) {
    // Without this, a view asking again would be told to resign its own editing.
    if (responder().get() == view) return;
    if (id other = responder().get()) send<bool>(other, "resignFirstResponder"_sel);
    responder().reset(view);
    // Comes last because the resigning view may call releaseFirstResponder, which hides the
    // window.
    showKeyboard();
}

void releaseFirstResponder(id view) {
    // A late release from a view that has already been replaced must not end its successor's
    // editing.
    if (responder().get() != view) return;
    responder().reset();
    hideKeyboard();
}

// False means nobody is editing and the text went nowhere. The text goes over in one insertText:,
// newlines included.
bool typeText(std::string_view text) {
    id view = responder().get();
    if (!view) return false;
    AutoreleasePool pool;
    send(view, "insertText:"_sel, static_cast<id>(ns::makeString(std::string(text))));
    return true;
}

bool pressKey(Key key) {
    id view = responder().get();
    if (!view) return false;
    AutoreleasePool pool;
    // Return can end the editing and the responder is held weakly, so this keeps the view alive
    // until its message returns.
    Ref<> keep(view);
    if (key == Key::deleteKey) send(view, "deleteBackward"_sel);
    else send(view, "insertText:"_sel, static_cast<id>(ns::makeString("\n")));  // return, as the keyboard sends it
    return true;
}

// Cuts at the first newline and drops what follows: "ab\ncd" gives "ab" and true, "\n" gives an
// empty text and true, and "abc" comes back whole with false.
Typing typingOf(id text) {
    std::string typed = ns::stringValue(text);
    size_t line = typed.find('\n');
    return {typed.substr(0, line), line != std::string::npos};
}

std::string withoutLastCharacter(std::string text) {
    while (text.size() > 1 && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // The loop has removed UTF-8 continuation bytes, and this takes the lead byte or a plain ASCII
    // one. For "é", bytes C3 A9, the loop drops A9 and this drops C3. Empty text stays empty.
    if (!text.empty()) text.pop_back();
    return text;
}

// Before the first showKeyboard there is no window, which counts as not shown.
bool keyboardShown() { return keyboardWindow() && !send<bool>(keyboardWindow().get(), "isHidden"_sel); }

void registerKeyboard() {
    // These are the defaults for responders in general; a class that can be edited has to supply
    // its own methods that call takeFirstResponder and releaseFirstResponder.
    ClassDef<UIResponder>(cls("UIResponder"))
        .method<isFirstResponder>("isFirstResponder")
        .method<declines>("canBecomeFirstResponder")
        .method<declines>("becomeFirstResponder")
        .method<givesUp>("resignFirstResponder");
    ClassDef<UIView>(cls("UIView")).method<endEditing>("endEditing:");
    ClassDef<UIWindow>("UITextEffectsWindow", "UIWindow");
    ClassDef<UIKBKeyView>("UIKBKeyView", "UIControl")
        .method<keyAccessibilityLabel>("accessibilityLabel")
        .method<keyAccessibilityTraits>("accessibilityTraits")
        .method<layoutKey>("layoutSubviews");
    ClassDef<UIKeyboard>("UIKeyboard", "UIView")
        .method<initKeyboard>("initWithFrame:")
        .method<layoutKeyboard>("layoutSubviews")
        .method<keyTapped>("_keyTapped:");
}

}  // namespace ui
