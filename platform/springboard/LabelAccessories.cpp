// The dots beside an icon's label: orange for a beta build, blue for a
// recent update. Each is made with alloc and init by message, so whoever
// answers init decides whether a dot exists at all.
#include "Foundation.h"
#include "HomeViews.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

constexpr double kDotSize = 7;

id dotInit(SBIconLabelAccessoryView* self, double red, double green, double blue) {
    if (!send<id>(self, "initWithFrame:"_sel, CGRectMake(0, 0, kDotSize, kDotSize))) return nullptr;
    send(self, "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "colorWithRed:green:blue:alpha:"_sel, red, green, blue, 1.0));
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, kDotSize / 2);
    return self;
}

id betaInit(SBIconLabelAccessoryView* self, SEL) { return dotInit(self, 1.0, 159 / 255.0, 10 / 255.0); }
id updatedInit(SBIconLabelAccessoryView* self, SEL) { return dotInit(self, 10 / 255.0, 132 / 255.0, 1.0); }

}  // namespace

void registerLabelAccessories() {
    ClassDef<SBIconLabelAccessoryView>("SBIconLabelAccessoryView", "UIView");
    ClassDef<SBIconLabelAccessoryView>("SBIconBetaLabelAccessoryView", "SBIconLabelAccessoryView").method<betaInit>("init");
    ClassDef<SBIconLabelAccessoryView>("SBIconRecentlyUpdatedLabelAccessoryView", "SBIconLabelAccessoryView")
        .method<updatedInit>("init");
}

}  // namespace sb
