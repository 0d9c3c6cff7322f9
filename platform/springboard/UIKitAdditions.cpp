// What the home screen needs of the UI frameworks beyond what they offer: a
// view that lets touches through to what lies under it
// (SBFTouchPassThroughView, the container of folders and App Library pods),
// and a search bar that can hold the keyboard focus. The home-screen process has one
// first responder at a time; a search bar that becomes it is being edited,
// and ending editing on it (or on a view holding it) lets it go. The search
// bar's delegate hears both, as on the device.
#include <algorithm>

#include "HomeViews.h"
#include "Values.h"
#include "WeakRef.h"

namespace sb {

using namespace rt;

namespace {

ui::Weak<>& firstResponder() {
    static auto* responder = new ui::Weak<>;
    return *responder;
}

void tellDelegate(id searchBar, SEL sel) {
    id delegate = send<id>(searchBar, "delegate"_sel);
    if (delegate && respondsTo(delegate, sel)) send(delegate, sel, searchBar);
}

bool isFirstResponder(ui::UIView* self, SEL) { return firstResponder().get() == self; }

bool resignFirstResponder(ui::UIView* self, SEL) {
    if (firstResponder().get() != self) return true;
    firstResponder().reset();
    tellDelegate(self, "searchBarTextDidEndEditing:"_sel);
    return true;
}

bool becomeFirstResponder(ui::UIView* self, SEL) {
    if (firstResponder().get() == self) return true;
    if (id other = firstResponder().get()) send<bool>(other, "resignFirstResponder"_sel);
    firstResponder().reset(self);
    tellDelegate(self, "searchBarTextDidBeginEditing:"_sel);
    return true;
}

bool endEditing(ui::UIView* self, SEL, bool) { return resignFirstResponder(self, nullptr); }

// A touch that lands on the view itself, not on one of its subviews, goes through.
id passThroughHitTest(ui::UIView* self, SEL cmd, CGPoint point, id event) {
    id hit = sendSuper<id>(lookUpClass("SBFTouchPassThroughView"), self, cmd, point, event);
    return hit == static_cast<id>(self) ? nullptr : hit;
}

constexpr long kFieldTextTag = 0x5EA4C4;

}  // namespace

// The search bar draws its field alone; the home screen writes the field's
// text (or, while it is empty, its placeholder) in a label of its own.
void showSearchFieldText(id searchBar) {
    id shown = send<id>(searchBar, "viewWithTag:"_sel, kFieldTextTag);
    if (!shown) {
        shown = send<id>(send<id>(lookUpClass("UILabel"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero);
        send(shown, "setTag:"_sel, kFieldTextTag);
        send(shown, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "systemFontOfSize:"_sel, 17.0));
        send(searchBar, "addSubview:"_sel, shown);
    }
    id text = send<id>(searchBar, "text"_sel);
    bool empty = ns::stringValue(text).empty();
    send(shown, "setText:"_sel, empty ? send<id>(searchBar, "placeholder"_sel) : text);
    send(shown, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, 1.0, empty ? 0.55 : 1.0));
    CGRect b = send<CGRect>(searchBar, "bounds"_sel);
    send(shown, "setFrame:"_sel, CGRectMake(20, 0, std::max(0.0, b.size.width - 40), b.size.height));
}

void registerUIKitAdditions() {
    ClassDef<ui::UIView>("SBFTouchPassThroughView", "UIView").method<passThroughHitTest>("hitTest:withEvent:");
    ClassDef<ui::UIView>(lookUpClass("UISearchBar"))
        .method<isFirstResponder>("isFirstResponder")
        .method<becomeFirstResponder>("becomeFirstResponder")
        .method<resignFirstResponder>("resignFirstResponder")
        .method<endEditing>("endEditing:");
}

}  // namespace sb
