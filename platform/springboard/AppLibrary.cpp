// The App Library: every app, grouped into categories, each category a pod
// with a title, a styled background and an icon list. The lists take their
// layouts from the library controller's own `listLayoutProvider`, asked by
// message, in the home-screen grid; their icons are located in the App
// Library, not on a page.
#include <algorithm>

#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "SpringBoard.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

constexpr const char* kOtherCategory = "Other";

id make(const char* cls, CGRect frame = CGRectZero) {
    return send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame);
}

struct Category {
    Ref<> title;
    std::vector<id> icons;
};

// The device's categories in their order, then every app none of them names.
std::vector<Category> categories(id model) {
    std::vector<Category> out;
    std::vector<id> named;
    id table = readDevicePlist(springboard::kLibraryCategoriesPath);
    id titles = ns::isDictionary(table) ? send<id>(table, "allKeys"_sel) : nullptr;
    for (unsigned long c = 0; c < ns::count(titles); ++c) {
        Category category{ns::objectAt(titles, c), {}};
        id ids = ns::objectForKey(table, ns::stringValue(category.title));
        for (unsigned long i = 0; i < ns::count(ids); ++i)
            if (id icon = send<id>(model, "applicationIconForBundleIdentifier:"_sel, ns::objectAt(ids, i))) {
                category.icons.push_back(icon);
                named.push_back(icon);
            }
        if (!category.icons.empty()) out.push_back(std::move(category));
    }
    Category other{ns::makeString(kOtherCategory), {}};
    id all = send<id>(model, "leafIcons"_sel);
    for (unsigned long i = 0; i < ns::count(all); ++i)
        if (std::find(named.begin(), named.end(), ns::objectAt(all, i)) == named.end()) other.icons.push_back(ns::objectAt(all, i));
    if (!other.icons.empty()) out.push_back(std::move(other));
    return out;
}

// ---- SBHLibraryCategoryPodBackgroundView ------------------------------------------------

void updateVisualStyling(SBHLibraryCategoryPodBackgroundView* self, SEL) {
    send(self, "setBackgroundColor:"_sel, send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, 1.0, 0.16));
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, 24.0);
}

void backgroundDidMoveToWindow(SBHLibraryCategoryPodBackgroundView* self, SEL cmd) {
    sendSuper(lookUpClass("SBHLibraryCategoryPodBackgroundView"), self, cmd);
    if (send<id>(self, "window"_sel)) send(self, "_updateVisualStyling"_sel);
}

// ---- SBHLibraryPodFolderView ---------------------------------------------------------------

id initPod(SBHLibraryPodFolderView* self, SEL, id title, id listView) {
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    self->backgroundView = static_cast<SBHLibraryCategoryPodBackgroundView*>(make("SBHLibraryCategoryPodBackgroundView"));
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    self->titleLabel = static_cast<ui::UILabel*>(make("UILabel"));
    send(self->titleLabel.get(), "setText:"_sel, title);
    send(self->titleLabel.get(), "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 20.0));
    send(self->titleLabel.get(), "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(self, "addSubview:"_sel, static_cast<id>(self->titleLabel));
    self->iconListView = static_cast<SBHLibraryPodIconListView*>(listView);
    send(self, "addSubview:"_sel, listView);
    return self;
}

id podTitleLabel(SBHLibraryPodFolderView* self, SEL) { return self->titleLabel; }
id podIconListView(SBHLibraryPodFolderView* self, SEL) { return self->iconListView; }

void layoutPod(SBHLibraryPodFolderView* self, SEL cmd) {
    sendSuper(lookUpClass("SBHLibraryPodFolderView"), self, cmd);
    CGRect b = self->bounds();
    send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(24, 16, b.size.width - 48, 26));
    send(self->backgroundView.get(), "setFrame:"_sel, CGRectMake(8, 48, b.size.width - 16, b.size.height - 52));
    send(self->iconListView.get(), "setFrame:"_sel, b);
}

// ---- SBHLibraryViewController -----------------------------------------------------------------

id listLayoutProvider(SBHLibraryViewController* self, SEL) { return self->listLayoutProvider; }
void setListLayoutProvider(SBHLibraryViewController* self, SEL, id provider) {
    self->listLayoutProvider = provider;
    for (const Ref<SBHLibraryPodIconListView>& list : self->listViews) send(list.get(), "setNeedsLayout"_sel);
}

id iconModel(SBHLibraryViewController* self, SEL) { return self->iconModel; }
void setIconModel(SBHLibraryViewController* self, SEL, id model) { self->iconModel = model; }

id iconListViews(SBHLibraryViewController* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->listViews.begin(), self->listViews.end()));
}

// A pod's list; a category with more apps than one list holds continues in the next pod.
id makePodList(SBHLibraryViewController* self, unsigned int grid) {
    id model = send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                        static_cast<id>(nullptr), grid);
    id list = send<id>(send<id>(lookUpClass("_SBHLibraryPodIconListView"), "alloc"_sel),
                       "initWithModel:layoutProvider:iconLocation:"_sel, model, static_cast<id>(nullptr),
                       ns::makeString(kLocationAppLibrary));
    send(list, "setLibraryViewController:"_sel, static_cast<id>(self));
    self->listViews.emplace_back(static_cast<SBHLibraryPodIconListView*>(list));
    return list;
}

void loadLibraryView(SBHLibraryViewController* self, SEL) {
    HomeScreenMetrics m = homeScreenMetrics();
    double podHeight = m.screen.height - m.dockMargin - m.dockHeight - m.pageControlHeight;
    id view = make("UIScrollView", CGRectMake(0, 0, m.screen.width, podHeight));
    send(view, "setShowsVerticalScrollIndicator:"_sel, false);
    send(self, "setView:"_sel, view);
    unsigned int grid = gridSizeForLocation(send<id>(self, "listLayoutProvider"_sel), kLocationRoot);
    double y = 0;
    for (const Category& category : categories(self->iconModel)) {
        id list = nullptr;
        for (id icon : category.icons) {
            if (!list || !send<id>(send<id>(list, "model"_sel), "addIcon:asDirty:"_sel, icon, false)) {
                list = makePodList(self, grid);
                send<id>(send<id>(list, "model"_sel), "addIcon:asDirty:"_sel, icon, false);
                id pod = send<id>(send<id>(lookUpClass("SBHLibraryPodFolderView"), "alloc"_sel),
                                  "initWithTitle:iconListView:"_sel, category.title.get(), list);
                send(pod, "setFrame:"_sel, CGRectMake(0, y, m.screen.width, podHeight));
                send(view, "addSubview:"_sel, pod);
                y += podHeight;
            }
        }
    }
    send(view, "setContentSize:"_sel, CGSizeMake(m.screen.width, y));
}

}  // namespace

void registerAppLibrary() {
    ClassDef<SBHLibraryCategoryPodBackgroundView>("SBHLibraryCategoryPodBackgroundView", "UIView")
        .method<updateVisualStyling>("_updateVisualStyling")
        .method<backgroundDidMoveToWindow>("didMoveToWindow");

    ClassDef<SBHLibraryPodFolderView>("SBHLibraryPodFolderView", "UIView")
        .method<initPod>("initWithTitle:iconListView:")
        .method<podTitleLabel>("titleLabel")
        .method<podIconListView>("iconListView")
        .method<layoutPod>("layoutSubviews");

    ClassDef<SBHLibraryViewController>("SBHLibraryViewController", "UIViewController")
        .method<listLayoutProvider>("listLayoutProvider")
        .method<setListLayoutProvider>("setListLayoutProvider:")
        .method<iconModel>("iconModel")
        .method<setIconModel>("setIconModel:")
        .method<iconListViews>("iconListViews")
        .method<loadLibraryView>("loadView");
}

}  // namespace sb
