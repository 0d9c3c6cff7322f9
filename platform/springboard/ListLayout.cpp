// Grid configurations, flow layouts and the default layout provider. The
// provider makes a fresh layout for each request, from the grid the
// device's screen gives each icon location.
#include "Device.h"
#include "Foundation.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

using Configuration = SBIconListGridLayoutConfiguration;

// ---- SBIconListGridLayoutConfiguration ------------------------------------------------

unsigned long portraitColumns(Configuration* self, SEL) { return self->portraitColumns; }
// Portrait and landscape values are stored apart and neither is derived from the other, so a
// caller that changes the portrait grid must set the landscape one as well.
void setPortraitColumns(Configuration* self, SEL, unsigned long n) { self->portraitColumns = n; }
unsigned long portraitRows(Configuration* self, SEL) { return self->portraitRows; }
void setPortraitRows(Configuration* self, SEL, unsigned long n) { self->portraitRows = n; }
unsigned long landscapeColumns(Configuration* self, SEL) { return self->landscapeColumns; }
void setLandscapeColumns(Configuration* self, SEL, unsigned long n) { self->landscapeColumns = n; }
unsigned long landscapeRows(Configuration* self, SEL) { return self->landscapeRows; }
void setLandscapeRows(Configuration* self, SEL, unsigned long n) { self->landscapeRows = n; }
UIEdgeInsets portraitInsets(Configuration* self, SEL) { return self->portraitInsets; }
void setPortraitInsets(Configuration* self, SEL, UIEdgeInsets i) { self->portraitInsets = i; }
UIEdgeInsets landscapeInsets(Configuration* self, SEL) { return self->landscapeInsets; }
void setLandscapeInsets(Configuration* self, SEL, UIEdgeInsets i) { self->landscapeInsets = i; }
CGSize iconImageSize(Configuration* self, SEL) { return self->iconImageSize; }
void setIconImageSize(Configuration* self, SEL, CGSize s) { self->iconImageSize = s; }

// The copy gets the object's own class, so a subclass stays one. Fields are copied one by one: a
// field added to the configuration must be added here too, or copies will lose it.
id copyConfiguration(Configuration* self, SEL, id) {
    auto* copy = static_cast<Configuration*>(allocInstance(classOf(self)));  // owned by the asker
    copy->portraitColumns = self->portraitColumns;
    copy->portraitRows = self->portraitRows;
    copy->landscapeColumns = self->landscapeColumns;
    copy->landscapeRows = self->landscapeRows;
    copy->portraitInsets = self->portraitInsets;
    copy->landscapeInsets = self->landscapeInsets;
    copy->iconImageSize = self->iconImageSize;
    return copy;
}

// Drops the padding zeros that std::to_string adds. 12 becomes "12.000000", then "12.", then "12";
// 0.5 becomes "0.5". The decimal point stops the erasing, so 100 keeps its own zeros.
std::string number(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The order is top, left, bottom, right, as in UIEdgeInsets.
std::string insetsText(UIEdgeInsets i) {
    return "{" + number(i.top) + ", " + number(i.left) + ", " + number(i.bottom) + ", " + number(i.right) + "}";
}

// Grids read as columns by rows, so four columns of six rows print as "4x6". The icon image size
// isn't included.
id configurationDescription(Configuration* self, SEL) {
    return ns::makeString("<SBIconListGridLayoutConfiguration: " + addressText(self) + "; portrait " +
                          std::to_string(self->portraitColumns) + "x" + std::to_string(self->portraitRows) + " " +
                          insetsText(self->portraitInsets) + "; landscape " + std::to_string(self->landscapeColumns) +
                          "x" + std::to_string(self->landscapeRows) + " " + insetsText(self->landscapeInsets) + ">");
}

// ---- SBIconListFlowExtendedLayout ---------------------------------------------------------

id initWithLayoutConfiguration(SBIconListFlowExtendedLayout* self, SEL, id configuration) {
    // Keeps the configuration it is given without copying it here, and layoutConfiguration hands
    // the same object back. A change made to it shows in this layout.
    self->configuration = configuration;
    return self;
}
id layoutConfiguration(SBIconListFlowExtendedLayout* self, SEL) { return self->configuration; }

// ---- SBHDefaultIconListLayoutProvider -------------------------------------------------------

struct Grid {
    // Counts are for portrait; layoutForIconLocation swaps them for landscape. gridFor fills the
    // struct by position, so the order of the fields matters.
    unsigned long columns, rows;
    UIEdgeInsets portrait, landscape;
};

Grid gridFor(const std::string& location, const HomeScreenMetrics& m) {
    bool pad = m.screen.width > 600;
    // The dock is one row in portrait with 6 points at its left and right. In landscape it becomes
    // one column, so the 6 points move to the top and bottom.
    if (location == kLocationDock) return {m.dockColumns, 1, {0, 6, 0, 6}, {6, 0, 6, 0}};
    // Fixed at three by three on each device, which matches the nine miniatures on a folder's
    // icon.
    if (location == kLocationFolder) return {3, 3, {12, 12, 12, 12}, {12, 12, 12, 12}};
    // Reached by any location other than the dock and a folder, so an unknown name gets the root
    // grid.
    double side = pad ? 40 : 11;
    // With a status bar of 20 points on a screen 667 high, the top inset is 20 + 8 = 28; on a
    // taller phone 11 is added, on a wide screen 40.
    double top = m.statusBarHeight + (pad ? 40 : m.screen.height < 700 ? 8 : 11);
    // Landscape doubles the side insets, 11 to 22 or 40 to 80, and puts only the status bar's
    // height at the top.
    return {m.rootColumns, m.rootRows, {top, side, pad ? 20.0 : 4.0, side},
            {m.statusBarHeight, side * 2, 4, side * 2}};
}

id layoutForIconLocation(SBHDefaultIconListLayoutProvider*, SEL, id location) {
    Grid grid = gridFor(ns::stringValue(location), homeScreenMetrics());
    auto* configuration = static_cast<Configuration*>(
        autorelease(send<id>(send<id>(lookUpClass("SBIconListGridLayoutConfiguration"), "alloc"_sel), "init"_sel)));
    // Written straight to the fields, so the configuration's setter messages aren't sent. Since
    // the object is new for each request, a caller may change it without affecting other layouts.
    configuration->portraitColumns = grid.columns;
    configuration->portraitRows = grid.rows;
    // Rows and columns trade places when the screen turns, so the page holds the same number of
    // icons: 4 by 6 becomes 6 by 4, and a dock of 4 by 1 becomes 1 by 4.
    configuration->landscapeColumns = grid.rows;
    configuration->landscapeRows = grid.columns;
    configuration->portraitInsets = grid.portrait;
    configuration->landscapeInsets = grid.landscape;
    configuration->iconImageSize = homeScreenMetrics().iconImage;
    return autorelease(send<id>(send<id>(lookUpClass("SBIconListFlowExtendedLayout"), "alloc"_sel),
                                "initWithLayoutConfiguration:"_sel, static_cast<id>(configuration)));
}

}  // namespace

// Reads the device's screen on each call and keeps nothing, so a changed screen shows in the next
// layout. The values are given by position and must follow the order of the struct's fields.
HomeScreenMetrics homeScreenMetrics() {
    device::Screen s = device::screen();
    CGSize screen{s.width, s.height};
    // The model is tested before the height, so an iPad never gets the short phone's values.
    if (s.model == "iPad") return {screen, {72, 72}, 24, 100, 16, 26, 5, 6, 6};
    // A height of 667 takes this row and exactly 700 takes the next. gridFor draws the same line
    // for its top inset, so the two limits should move together.
    if (s.height < 700) return {screen, {60, 60}, 20, 82, 0, 18, 4, 5, 4};
    return {screen, {60, 60}, 47, 96, 12, 26, 4, 6, 4};
}

// Labels show everywhere but in the dock. The icon view uses this for its label, its dot and the
// height of its image, which keeps the three in agreement.
bool showsLabels(id location) { return ns::stringValue(location) != kLocationDock; }

// Asks by message all the way, so a provider or configuration that answers differently changes the
// result. Only the portrait counts are packed, columns first.
unsigned int gridSizeForLocation(id provider, const char* location) {
    id layout = send<id>(provider, "layoutForIconLocation:"_sel, ns::makeString(location));
    id configuration = send<id>(layout, "layoutConfiguration"_sel);
    return packGridSize(send<unsigned long>(configuration, "numberOfPortraitColumns"_sel),
                        send<unsigned long>(configuration, "numberOfPortraitRows"_sel));
}

// The selectors say numberOf where the fields don't, and gridSizeForLocation reads the counts
// through these names.
void registerListLayout() {
    ClassDef<Configuration>("SBIconListGridLayoutConfiguration", "NSObject")
        .method<portraitColumns>("numberOfPortraitColumns")
        .method<setPortraitColumns>("setNumberOfPortraitColumns:")
        .method<portraitRows>("numberOfPortraitRows")
        .method<setPortraitRows>("setNumberOfPortraitRows:")
        .method<landscapeColumns>("numberOfLandscapeColumns")
        .method<setLandscapeColumns>("setNumberOfLandscapeColumns:")
        .method<landscapeRows>("numberOfLandscapeRows")
        .method<setLandscapeRows>("setNumberOfLandscapeRows:")
        .method<portraitInsets>("portraitLayoutInsets")
        .method<setPortraitInsets>("setPortraitLayoutInsets:")
        .method<landscapeInsets>("landscapeLayoutInsets")
        .method<setLandscapeInsets>("setLandscapeLayoutInsets:")
        .method<iconImageSize>("iconImageSize")
        .method<setIconImageSize>("setIconImageSize:")
        .method<copyConfiguration>("copyWithZone:")
        .method<configurationDescription>("description");

    ClassDef<SBIconListFlowExtendedLayout>("SBIconListFlowExtendedLayout", "NSObject")
        .method<initWithLayoutConfiguration>("initWithLayoutConfiguration:")
        .method<layoutConfiguration>("layoutConfiguration");

    // Holds no grid of its own; each answer is worked out from the location and the current
    // screen.
    ClassDef<SBHDefaultIconListLayoutProvider>("SBHDefaultIconListLayoutProvider", "NSObject")
        .method<layoutForIconLocation>("layoutForIconLocation:");
}

}  // namespace sb
