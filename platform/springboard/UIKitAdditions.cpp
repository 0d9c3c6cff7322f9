// What the home screen adds to the UI framework's views: a view that lets
// touches through to what lies under it (SBFTouchPassThroughView, the
// container of folders and App Library pods), and the text of its search
// fields.
#include <algorithm>

#include "HomeViews.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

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
        shown = autorelease(send<id>(send<id>(lookUpClass("UILabel"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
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
}

}  // namespace sb
