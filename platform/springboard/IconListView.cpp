// SBIconListView: a page, the dock's row or an App Library list. On every
// layout pass it asks, by message, its layout, the layout's configuration
// (columns, rows, insets), whether it fits spacing itself, and its model's
// grid and capacity, then places one icon view per icon in the grid. A list
// on a page the root folder's scroller does not show makes its icon views
// once it scrolls into view.
//
// Fitting spacing itself, a list centres each icon in equal cells of the
// area within the insets; otherwise the insets hold exactly: the outer
// icons touch them and the gaps between icons are equal.
#include <algorithm>

#include "Device.h"
#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

struct Grid {
    unsigned long columns = 0, rows = 0;
    UIEdgeInsets insets{};
    CGSize iconImage{};
};

bool portrait() {
    device::Screen s = device::screen();
    return s.width <= s.height;
}

// Counts missing from the configuration follow the model's grid.
Grid gridOf(SBIconListView* list) {
    id configuration = send<id>(send<id>(list, "layout"_sel), "layoutConfiguration"_sel);
    bool upright = portrait();
    Grid grid;
    grid.columns = send<unsigned long>(configuration, upright ? "numberOfPortraitColumns"_sel : "numberOfLandscapeColumns"_sel);
    grid.rows = send<unsigned long>(configuration, upright ? "numberOfPortraitRows"_sel : "numberOfLandscapeRows"_sel);
    grid.insets = send<UIEdgeInsets>(configuration, upright ? "portraitLayoutInsets"_sel : "landscapeLayoutInsets"_sel);
    grid.iconImage = configuration ? send<CGSize>(configuration, "iconImageSize"_sel) : homeScreenMetrics().iconImage;
    unsigned int modelGrid = send<unsigned int>(list->model.get(), "gridSize"_sel);
    if (!grid.columns) grid.columns = gridColumns(modelGrid);
    if (!grid.rows) grid.rows = gridRows(modelGrid);
    return grid;
}

// Where the icon at `index` along one axis starts: centred in its cell, or
// spread so the first and last touch the area's edges.
double along(double start, double length, unsigned long count, unsigned long index, double size, bool fit) {
    if (fit) return start + length / double(count) * (double(index) + 0.5) - size / 2;
    if (count < 2) return start + (length - size) / 2;
    return start + double(index) * (length - size) / double(count - 1);
}

// The icon view of the model's icon, or nothing while none is shown.
SBIconView* iconViewForIcon(SBIconListView* list, id icon) {
    for (const Ref<SBIconView>& view : list->iconViews)
        if (view->icon.get() == icon) return view;
    return nullptr;
}

// An App Library pod shows its icons in pod icon views.
SBIconView* makeIconView(SBIconListView* list, id icon) {
    static Class podList = lookUpClass("_SBHLibraryPodIconListView");
    Class cls = lookUpClass(isKindOf(list, podList) ? "_SBHLibraryPodIconView" : "SBIconView");
    id view = autorelease(send<id>(send<id>(cls, "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    send(view, "setLocation:"_sel, list->iconLocation.get());
    send(view, "setIcon:"_sel, icon);
    send(view, "setEditing:animated:"_sel, list->editing, false);
    return static_cast<SBIconView*>(view);
}

// One icon view per shown icon, in the model's order; views of icons no
// longer shown leave.
void syncIconViews(SBIconListView* list, id icons, unsigned long shown) {
    std::vector<Ref<SBIconView>> views;
    for (unsigned long i = 0; i < shown; ++i) {
        id icon = ns::objectAt(icons, i);
        SBIconView* view = iconViewForIcon(list, icon);
        if (!view) {
            view = makeIconView(list, icon);
            send(list, "addSubview:"_sel, static_cast<id>(view));
        }
        views.emplace_back(view);
    }
    for (const Ref<SBIconView>& old : list->iconViews)
        if (std::none_of(views.begin(), views.end(), [&](const Ref<SBIconView>& v) { return v.get() == old.get(); }))
            send(old.get(), "removeFromSuperview"_sel);
    list->iconViews = std::move(views);
}

// Where each icon the list shows goes in its bounds, in the model's order.
std::vector<CGRect> iconFrames(SBIconListView* list, id icons) {
    Grid grid = gridOf(list);
    unsigned long capacity = send<unsigned long>(list->model.get(), "maxNumberOfIcons"_sel);
    unsigned long shown = std::min({ns::count(icons), capacity, grid.columns * grid.rows});
    // The dock spreads the icons it has across its row.
    if (grid.rows == 1 && shown > 0 && ns::stringValue(list->iconLocation) == kLocationDock) grid.columns = shown;
    bool fit = send<bool>(list, "automaticallyAdjustsLayoutMetricsToFit"_sel);
    CGRect b = list->bounds();
    CGRect area{{b.origin.x + grid.insets.left, b.origin.y + grid.insets.top},
                {b.size.width - grid.insets.left - grid.insets.right, b.size.height - grid.insets.top - grid.insets.bottom}};
    CGSize size = iconViewSize(grid.iconImage, showsLabels(list->iconLocation));
    std::vector<CGRect> frames;
    for (unsigned long i = 0; i < shown; ++i) {
        double x = along(area.origin.x, area.size.width, grid.columns, i % grid.columns, size.width, fit);
        double y = along(area.origin.y, area.size.height, grid.rows, i / grid.columns, size.height, fit);
        frames.push_back(CGRectMake(x, y, size.width, size.height));
    }
    return frames;
}

// What layoutIconsNow does: one icon view per shown icon, each placed in the
// grid; a list its page scroller does not show waits until it does.
void placeIconViews(SBIconListView* list) {
    Ref<SBIconListView> keep(list);
    id icons = send<id>(list, "icons"_sel);
    std::vector<CGRect> frames = iconFrames(list, icons);
    if (waitsUntilShown(list)) return;
    syncIconViews(list, icons, frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        id view = list->iconViews[i].get();
        send(view, "setFrame:"_sel, frames[i]);
        send(view, "setNeedsLayout"_sel);
        send(view, "layoutIfNeeded"_sel);
    }
}

// ---- SBIconListView ---------------------------------------------------------------------

id initWithModel(SBIconListView* self, SEL, id model, id provider, id location) {
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    self->model = model;
    self->layoutProvider = provider;
    self->iconLocation = autorelease(send<id>(location, "copy"_sel));
    return self;
}

id model(SBIconListView* self, SEL) { return self->model; }
void setModel(SBIconListView* self, SEL, id model) {
    self->model = model;
    send(self, "setNeedsLayout"_sel);
}

id icons(SBIconListView* self, SEL) { return send<id>(self->model.get(), "icons"_sel); }

id iconLocation(SBIconListView* self, SEL) { return self->iconLocation; }
void setIconLocation(SBIconListView* self, SEL, id location) {
    self->iconLocation = autorelease(send<id>(location, "copy"_sel));
    self->layout = nullptr;
    for (const Ref<SBIconView>& view : self->iconViews) send(view.get(), "setLocation:"_sel, location);
    send(self, "setNeedsLayout"_sel);
}

id layoutProvider(SBIconListView* self, SEL) { return self->layoutProvider; }
void setLayoutProvider(SBIconListView* self, SEL, id provider) {
    self->layoutProvider = provider;
    self->layout = nullptr;
    send(self, "setNeedsLayout"_sel);
}

// Asked of the provider once, then kept until the provider or location changes.
id layout(SBIconListView* self, SEL) {
    if (!self->layout)
        self->layout = send<id>(self->layoutProvider.get(), "layoutForIconLocation:"_sel, self->iconLocation.get());
    return self->layout;
}

bool adjustsToFit(SBIconListView* self, SEL) { return self->automaticallyAdjustsLayoutMetricsToFit; }
void setAdjustsToFit(SBIconListView* self, SEL, bool fit) {
    self->automaticallyAdjustsLayoutMetricsToFit = fit;
    send(self, "setNeedsLayout"_sel);
}

void layoutIconsNow(SBIconListView* self, SEL) { placeIconViews(self); }

void layoutListView(SBIconListView* self, SEL cmd) {
    sendSuper(lookUpClass("SBIconListView"), self, cmd);
    send(self, "layoutIconsNow"_sel);
}

id iconViews(SBIconListView* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->iconViews.begin(), self->iconViews.end()));
}

id iconViewForIconMethod(SBIconListView* self, SEL, id icon) { return iconViewForIcon(self, icon); }

// Where the icon at `index` goes, whether or not its view is made yet; a zero
// rectangle for an icon the list does not show.
CGRect rectForIconAtIndex(SBIconListView* self, SEL, unsigned long index) {
    std::vector<CGRect> frames = iconFrames(self, send<id>(self, "icons"_sel));
    return index < frames.size() ? frames[index] : CGRectZero;
}

void setEditing(SBIconListView* self, SEL, bool editing, bool animated) {
    self->editing = editing;
    for (const Ref<SBIconView>& view : self->iconViews) send(view.get(), "setEditing:animated:"_sel, editing, animated);
}

// ---- _SBHLibraryPodIconListView ---------------------------------------------------------------

// The App Library lays its lists out in the home-screen grid its controller's
// provider gives, asked again whenever the controller holds another provider.
id libraryListLayout(SBHLibraryPodIconListView* self, SEL) {
    id provider = send<id>(self->libraryController.get(), "listLayoutProvider"_sel);
    if (!self->layout || provider != self->providerOfLayout.get()) {
        self->providerOfLayout = provider;
        self->layout = send<id>(provider, "layoutForIconLocation:"_sel, ns::makeString(kLocationRoot));
    }
    return self->layout;
}

void setLibraryController(SBHLibraryPodIconListView* self, SEL, id controller) {
    self->libraryController = static_cast<ui::UIViewController*>(controller);
}

}  // namespace

void registerIconListViews() {
    ClassDef<SBIconListView>("SBIconListView", "UIView")
        .method<initWithModel>("initWithModel:layoutProvider:iconLocation:")
        .method<model>("model")
        .method<setModel>("setModel:")
        .method<icons>("icons")
        .method<iconLocation>("iconLocation")
        .method<setIconLocation>("setIconLocation:")
        .method<layoutProvider>("layoutProvider")
        .method<setLayoutProvider>("setLayoutProvider:")
        .method<layout>("layout")
        .method<adjustsToFit>("automaticallyAdjustsLayoutMetricsToFit")
        .method<setAdjustsToFit>("setAutomaticallyAdjustsLayoutMetricsToFit:")
        .method<layoutIconsNow>("layoutIconsNow")
        .method<layoutListView>("layoutSubviews")
        .method<iconViews>("iconViews")
        .method<iconViewForIconMethod>("iconViewForIcon:")
        .method<rectForIconAtIndex>("rectForIconAtIndex:")
        .method<setEditing>("setEditing:animated:");

    ClassDef<SBDockIconListView>("SBDockIconListView", "SBIconListView");

    ClassDef<SBHLibraryPodIconListView>("_SBHLibraryPodIconListView", "SBIconListView")
        .method<libraryListLayout>("layout")
        .method<setLibraryController>("setLibraryViewController:");
}

}  // namespace sb
