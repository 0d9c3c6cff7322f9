// How icon lists are laid out: a grid configuration (columns, rows and insets
// for each orientation), the flow layout made from one, the default provider
// that hands out a layout for each icon location, and the home screen's
// metrics on the device's screen. Platform-internal.
#pragma once

#include "ClassDef.h"
#include "Geometry.h"

namespace sb {

struct SBIconListGridLayoutConfiguration : rt::Object {
    unsigned long portraitColumns = 0;
    unsigned long portraitRows = 0;
    unsigned long landscapeColumns = 0;
    unsigned long landscapeRows = 0;
    UIEdgeInsets portraitInsets{};
    UIEdgeInsets landscapeInsets{};
    CGSize iconImageSize{60, 60};
};

// Keeps the configuration it was made from (not a copy), so that a change
// made to that configuration shows in every list laid out with it.
struct SBIconListFlowExtendedLayout : rt::Object {
    rt::Ref<> configuration;
};

struct SBHDefaultIconListLayoutProvider : rt::Object {};

// The home screen's measures on this device's screen, in points.
struct HomeScreenMetrics {
    CGSize screen;
    CGSize iconImage;
    double statusBarHeight;
    double dockHeight;
    double dockMargin;         // between the dock and the screen's sides and bottom
    double pageControlHeight;  // the page dots, just above the dock
    unsigned long rootColumns, rootRows;
    unsigned long dockColumns;
};

HomeScreenMetrics homeScreenMetrics();

// An icon view is its image with room beside it for the label's overhang and,
// where labels show, the label under it.
inline constexpr double kIconViewSidePadding = 16;
inline constexpr double kIconViewLabelSpace = 22;

inline CGSize iconViewSize(CGSize iconImage, bool showsLabel) {
    return {iconImage.width + kIconViewSidePadding, iconImage.height + (showsLabel ? kIconViewLabelSpace : 0)};
}

// Labels show everywhere but in the dock.
bool showsLabels(rt::id location);

void registerListLayout();

}  // namespace sb
