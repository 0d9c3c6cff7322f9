// The root folder view: the pages side by side in `_scrollView` (the App
// Library after the last), the page dots, and the dock with its background
// (on a tablet the floating dock). The pages sit in an SBSearchScrollView,
// whose pull-down gesture opens the search. The scroll view tells the root
// folder view of every scroll step by `scrollViewDidScroll:`; pulling the
// first page to the right presents the Today overlay unless the view ignores
// overscroll there, and the App Library's controller is told when it comes
// into view or leaves it.
#include <algorithm>
#include <cmath>

#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "UIViewController.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// Builds the paged home screen and keeps it in step with scrolling. The initialiser makes the view
// tree once; the layout pass places it from the bounds and the home screen's metrics; each scroll
// step then works out the current dot, the Today pull, the App Library's appearance and the dock's
// fade from the content offset. Page width is read from the scroll view's bounds, so it depends on
// a layout pass having set that frame. `listsWaitingToBeShown` is shared with the list views:
// `waitsUntilShown` fills it, and scroll steps and layout passes empty it. Functions call each
// other mostly by selector, so the names registered at the end must match those sent.
constexpr double kTodayPull = 0.25;  // of a page, past the first page's left edge
constexpr double kDotSize = 7;
constexpr double kDotSpacing = 9;

// The result is autoreleased, so a caller that needs the view later must keep it, in a `Ref`
// member or as a subview. The frame may be left zero where a layout pass sets it afterwards.
id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id whiteColor(double alpha) { return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, 1.0, alpha); }

// ---- SBDockView --------------------------------------------------------------------------

id initDock(SBDockView* self, SEL cmd, CGRect frame) {
    // The class is given by name, not taken from `self`: for an instance of a subclass, starting
    // from its own class would lead back to this method.
    if (!sendSuper<id>(lookUpClass("SBDockView"), self, cmd, frame)) return nullptr;
    id background = make("UIView");
    send(background, "setBackgroundColor:"_sel, whiteColor(0.24));
    // Set through the setter and not the member, so that the view is also inserted in the tree.
    send(self, "setBackgroundView:"_sel, background);
    return self;
}

id dockBackgroundView(SBDockView* self, SEL) { return self->backgroundView; }
void setDockBackgroundView(SBDockView* self, SEL, id view) {
    // The old view leaves the tree before the member lets go of it; otherwise it would stay on
    // screen under the new one.
    if (self->backgroundView) send(self->backgroundView.get(), "removeFromSuperview"_sel);
    self->backgroundView = ui::asView(view);
    // Index 0 puts the background beneath the icon list, whichever of the two is set first. A null
    // view leaves the dock without a background, which `layoutDock` allows for.
    if (view) send(self, "insertSubview:atIndex:"_sel, view, 0L);
}

id dockListView(SBDockView* self, SEL) { return self->iconListView; }
void setDockListView(SBDockView* self, SEL, id list) {
    if (self->iconListView) send(self->iconListView.get(), "removeFromSuperview"_sel);
    self->iconListView = static_cast<SBDockIconListView*>(list);
    send(self, "addSubview:"_sel, list);
}

void layoutDock(SBDockView* self, SEL cmd) {
    sendSuper(lookUpClass("SBDockView"), self, cmd);
    CGRect b = self->bounds();
    if (self->backgroundView) {
        send(self->backgroundView.get(), "setFrame:"_sel, b);
        // A third of the height, but at most 32: a dock 90 high gets a radius of 30, and one of 96
        // or more gets 32.
        send(send<id>(self->backgroundView.get(), "layer"_sel), "setCornerRadius:"_sel, std::min(32.0, b.size.height / 3));
    }
    send(self->iconListView.get(), "setFrame:"_sel, b);
}

// ---- SBIconListPageControl ------------------------------------------------------------------

long numberOfPages(SBIconListPageControl* self, SEL) { return self->numberOfPages; }
long currentPage(SBIconListPageControl* self, SEL) { return self->currentPage; }

// The dots are made when the count changes, so that a layout pass only places them.
void setNumberOfPages(SBIconListPageControl* self, SEL, long pages) {
    // A negative count is taken as no pages.
    self->numberOfPages = std::max(0L, pages);
    // Goes through a copy, because removing a dot changes `subviews` while the loop runs. The
    // copy's references also keep each dot alive until its turn is over.
    for (id dot : std::vector<Ref<ui::UIView>>(self->subviews.begin(), self->subviews.end()))
        send(dot, "removeFromSuperview"_sel);
    for (long i = 0; i < self->numberOfPages; ++i) {
        id dot = make("UIView", CGRectMake(0, 0, kDotSize, kDotSize));
        send(send<id>(dot, "layer"_sel), "setCornerRadius:"_sel, kDotSize / 2);
        send(self, "addSubview:"_sel, dot);
    }
    send(self, "setNeedsLayout"_sel);
}

void setCurrentPage(SBIconListPageControl* self, SEL, long page) {
    // The inner `max` keeps the upper bound from falling to -1 when there are no pages, since
    // `clamp` needs its bounds in order. With 3 pages, a request for page 5 gives 2.
    self->currentPage = std::clamp(page, 0L, std::max(0L, self->numberOfPages - 1));
    send(self, "setNeedsLayout"_sel);
}

void layoutPageControl(SBIconListPageControl* self, SEL cmd) {
    sendSuper(lookUpClass("SBIconListPageControl"), self, cmd);
    CGRect b = self->bounds();
    // n dots have n - 1 gaps. The count is unsigned, so it is raised to at least 1 before the
    // subtraction; without that, no dots would wrap round to a huge width. Three dots take 3 * 7 +
    // 2 * 9 = 39 points, so in a control 390 wide they start at x = 175.5, 191.5 and 207.5.
    double width = double(self->subviews.size()) * kDotSize + double(std::max<size_t>(self->subviews.size(), 1) - 1) * kDotSpacing;
    double x = (b.size.width - width) / 2;
    for (size_t i = 0; i < self->subviews.size(); ++i) {
        id dot = self->subviews[i].get();
        send(dot, "setFrame:"_sel, CGRectMake(x + double(i) * (kDotSize + kDotSpacing), (b.size.height - kDotSize) / 2, kDotSize, kDotSize));
        // Colours are set here and not in `setCurrentPage`, which is why a change of page needs
        // only to ask for a layout.
        send(dot, "setBackgroundColor:"_sel, whiteColor(long(i) == self->currentPage ? 1.0 : 0.4));
    }
}

// ---- SBRootFolderView ---------------------------------------------------------------------------

id makeList(const char* cls, id model, id provider, const char* location) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithModel:layoutProvider:iconLocation:"_sel, model,
                                provider, ns::makeString(location)));
}

id initRootFolderView(SBRootFolderView* self, SEL, id folder, id provider) {
    // Sent to `self`, not to super: this class registers its initialiser under another selector,
    // so `initWithFrame:` reaches the inherited one.
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    self->folder = folder;
    self->listLayoutProvider = provider;
    self->searchScrollView = static_cast<ui::UIScrollView*>(make("SBSearchScrollView"));
    // The order of the `addSubview:` calls is the stacking order: the pages lowest, then the page
    // dots, and the dock on top.
    send(self, "addSubview:"_sel, static_cast<id>(self->searchScrollView));
    id pull = autorelease(send<id>(send<id>(lookUpClass("UIPanGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                   static_cast<id>(self), "_searchPullGesture:"_sel));
    send(self->searchScrollView.get(), "addGestureRecognizer:"_sel, pull);
    self->scrollView = static_cast<ui::UIScrollView*>(make("UIScrollView"));
    send(self->scrollView.get(), "setClipsToBounds:"_sel, true);
    send(self->scrollView.get(), "setShowsHorizontalScrollIndicator:"_sel, false);
    send(self->scrollView.get(), "setPagingEnabled:"_sel, true);
    // Makes the scroll steps of the pages arrive at `scrollViewDidScroll`. The outer search scroll
    // view gets no delegate here, so it sends none.
    send(self->scrollView.get(), "setDelegate:"_sel, static_cast<id>(self));
    // The pages' scroller lies inside the search scroll view, so that the outer one carries the
    // pull down and the inner one the paging across.
    send(self->searchScrollView.get(), "addSubview:"_sel, static_cast<id>(self->scrollView));
    id lists = send<id>(folder, "lists"_sel);
    // One view for each list of the folder, in the same order, so that an index into
    // `iconListViews` is also the page number used for offsets and dots. The lists are read once,
    // here.
    for (unsigned long i = 0; i < ns::count(lists); ++i) {
        id page = makeList("SBIconListView", ns::objectAt(lists, i), provider, kLocationRoot);
        send(self->scrollView.get(), "addSubview:"_sel, page);
        self->iconListViews.emplace_back(static_cast<SBIconListView*>(page));
    }
    self->pageControl = static_cast<SBIconListPageControl*>(make("SBIconListPageControl"));
    send(self->pageControl.get(), "setNumberOfPages:"_sel, long(self->iconListViews.size()));
    send(self, "addSubview:"_sel, static_cast<id>(self->pageControl));
    // Either class is held as a plain view and reached by selector, so both must answer
    // `setIconListView:` and `dockListView`, and the floating one `sizeThatFits:` too.
    self->dockView = ui::asView(make(hasFloatingDock() ? "SBFloatingDockView" : "SBDockView"));
    send(self->dockView.get(), "setIconListView:"_sel,
         makeList("SBDockIconListView", send<id>(folder, "dock"_sel), provider, kLocationDock));
    send(self, "addSubview:"_sel, static_cast<id>(self->dockView));
    return self;
}

id rootFolder(SBRootFolderView* self, SEL) { return self->folder; }
id scrollView(SBRootFolderView* self, SEL) { return self->scrollView; }
id searchScrollView(SBRootFolderView* self, SEL) { return self->searchScrollView; }
bool isTrailingCustomViewVisible(SBRootFolderView* self, SEL) { return self->trailingVisible; }
id dockView(SBRootFolderView* self, SEL) { return self->dockView; }
id rootDockListView(SBRootFolderView* self, SEL) { return send<id>(self->dockView.get(), "dockListView"_sel); }
id pageControl(SBRootFolderView* self, SEL) { return self->pageControl; }
id iconListViews(SBRootFolderView* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->iconListViews.begin(), self->iconListViews.end()));
}
id trailingCustomView(SBRootFolderView* self, SEL) { return self->trailingCustomView; }
// The view goes into the pages' scroller, not into this view, so that it scrolls with the pages.
// The layout asked for here gives it its frame and widens or narrows the content by a page.
// `trailingVisible` is left as it is until the next scroll step.
void setTrailingCustomView(SBRootFolderView* self, SEL, id view) {
    if (self->trailingCustomView) send(self->trailingCustomView.get(), "removeFromSuperview"_sel);
    self->trailingCustomView = ui::asView(view);
    if (view) send(self->scrollView.get(), "addSubview:"_sel, view);
    send(self, "setNeedsLayout"_sel);
}
void setIconManager(SBRootFolderView* self, SEL, id manager) { self->iconManager = manager; }
// Zero means that no orientation ignores the overscroll, so the pull for Today works.
// `scrollViewDidScroll` asks by selector, so an override of this method takes effect.
unsigned long ignoresOverscroll(SBRootFolderView*, SEL) { return 0; }

double pageWidth(SBRootFolderView* self) { return self->scrollView->bounds().size.width; }

// Rounds to the nearest page: at a width of 390, an offset of 600 is 1.54 pages and gives 2. The
// result isn't clamped: it can be the App Library's index, one past the last icon page, or -1 when
// the first page is pulled more than half a page to the right. Before the first layout the width
// is zero and the answer is 0.
long currentPageIndex(SBRootFolderView* self, SEL) {
    double width = pageWidth(self);
    double offset = send<CGPoint>(self->scrollView.get(), "contentOffset"_sel).x;
    return width > 0 ? std::lround(offset / width) : 0;
}

bool setCurrentPageIndex(SBRootFolderView* self, SEL, long index, bool animated) {
    // Only icon pages can be asked for. The App Library's index equals the number of pages and is
    // refused, like a negative one, without scrolling.
    if (index < 0 || index >= long(self->iconListViews.size())) return false;
    send(self->scrollView.get(), "setContentOffset:animated:"_sel, CGPointMake(double(index) * pageWidth(self), 0), animated);
    return true;
}

// Whether `ancestor` holds `view`, however deep.
bool holds(ui::UIView* ancestor, ui::UIView* view) {
    // The walk starts at `view` itself, so a view counts as holding itself. A null `view` gives
    // false.
    for (ui::UIView* v = view; v; v = v->superview)
        if (v == ancestor) return true;
    return false;
}

// Whether the page the pages' scroller shows takes in any of `view`, which
// it holds. Only across: the App Library's pods below its fold count as shown
// with the rest of its page.
bool pagesShow(SBRootFolderView* self, ui::UIView* view) {
    ui::UIScrollView* pages = self->scrollView;
    // A scroll view's bounds start at its content offset, so `shown` is the window on the content
    // that is now visible, and both rectangles are in the same coordinates.
    CGRect r = ui::convertRect(view->bounds(), view, pages), shown = pages->bounds();
    // The comparison is strict, so pages that only touch don't count. At a width of 390 and offset
    // 0, the second page starts at 390 where the window ends, and isn't shown; at offset 1 it is.
    return std::max(r.origin.x, shown.origin.x) < std::min(CGRectGetMaxX(r), CGRectGetMaxX(shown));
}

// Lists that waited and now show are laid out at once, and so make their
// icon views before a touch that follows the scroll looks for them.
void layOutListsNowShown(SBRootFolderView* self) {
    // The lists are gathered first and laid out after the erase. Layout may lead to
    // `waitsUntilShown`, which appends to the same vector, and that must not happen while
    // `erase_if` is going through it. Strong references keep the lists alive between the two
    // steps.
    std::vector<Ref<SBIconListView>> shown;
    std::erase_if(self->listsWaitingToBeShown, [&](const ui::Weak<SBIconListView>& list) {
        // Lists that are gone, or have been moved out of the pages' scroller, are dropped without
        // a layout.
        if (!list || !holds(self->scrollView, list)) return true;
        if (!pagesShow(self, list)) return false;
        shown.emplace_back(list.get());
        return true;
    });
    for (const Ref<SBIconListView>& list : shown) {
        // `layoutIfNeeded` passes over a view that isn't marked, and a list that put off its work
        // may have lost its mark in the earlier pass.
        send(list.get(), "setNeedsLayout"_sel);
        send(list.get(), "layoutIfNeeded"_sel);
    }
}

// The App Library's controller appears when more than half of its page is
// shown, and disappears when less is.
void updateTrailingAppearance(SBRootFolderView* self, double offset) {
    id trailing = send<id>(self, "trailingCustomView"_sel);
    double pages = double(self->iconListViews.size());
    // With 3 pages of 390 the App Library starts at 1170, and it counts as visible once the offset
    // is past 2.5 * 390 = 975. Exactly 975 doesn't count.
    bool visible = trailing && pageWidth(self) > 0 && offset > (pages - 0.5) * pageWidth(self);
    // This runs at every scroll step; only a change goes further, so the controller is told once
    // for each crossing.
    if (visible == self->trailingVisible) return;
    // Stored before the controller is told, so that code run by its callbacks reads the new state.
    // It is also kept when there is no controller to tell.
    self->trailingVisible = visible;
    auto* controller = static_cast<ui::UIViewController*>(send<id>(trailing, "_viewControllerForAncestor"_sel));
    if (!trailing || !controller) return;
    // Both halves are sent in the same scroll step; the appearance isn't spread over the rest of
    // the drag.
    ui::beginAppearance(controller, visible, true);
    ui::endAppearance(controller, visible, true);
}

// The phone's dock fades as the App Library's page comes in, and is gone
// (out of sight and of touch) once that page fills the screen; the tablet's
// floating dock stays over it.
void fadeDockOverTrailingPage(SBRootFolderView* self, double offset) {
    if (hasFloatingDock()) return;
    double width = pageWidth(self), lastPage = (double(self->iconListViews.size()) - 1) * width;
    bool trailing = send<id>(self, "trailingCustomView"_sel) && width > 0;
    // The share of the App Library's page on screen. With 3 pages of 390 the last icon page is at
    // 780, so an offset of 975 gives 0.5 and 1170 gives 1. Earlier pages give negative values,
    // clamped to 0. `trailing` includes the check for a width above zero, which guards the
    // division.
    double shown = trailing ? std::clamp((offset - lastPage) / width, 0.0, 1.0) : 0;
    // Set at every step, even when nothing has changed, so that the dock comes back to full
    // strength after the App Library's view is taken away.
    send(self->dockView.get(), "setAlpha:"_sel, 1 - shown);
}

void scrollViewDidScroll(SBRootFolderView* self, SEL, id scrollView) {
    // While the App Library is shown the index is one past the icon pages, and the clamp keeps the
    // last dot lit: index 3 of 3 pages becomes 2. A pull past the first page likewise stays at 0.
    long page = std::clamp(currentPageIndex(self, nullptr), 0L, long(self->iconListViews.size()) - 1);
    send(self->pageControl.get(), "setCurrentPage:"_sel, page);
    double offset = send<CGPoint>(scrollView, "contentOffset"_sel).x;
    // At a width of 390 the pull must pass 97.5 points. The test holds at every further step of
    // the same pull, so the message can be sent many times; the icon manager's `present` returns
    // early while the overlay is up.
    if (offset < -kTodayPull * pageWidth(self) && send<unsigned long>(self, "ignoresOverscrollOnFirstPageOrientations"_sel) == 0)
        send(self->iconManager.get(), "presentTodayOverlay"_sel);
    updateTrailingAppearance(self, offset);
    fadeDockOverTrailingPage(self, offset);
    layOutListsNowShown(self);
}

// The pull-down gesture of the search scroll view, once it has begun.
void searchPullGesture(SBRootFolderView* self, SEL, id recognizer) {
    // State 0 is a recogniser that hasn't begun. Later states of one pull each send the message
    // again, which makes no second search while one is up.
    if (send<long>(recognizer, "state"_sel) == 0) return;
    send(self->iconManager.get(), "presentSpotlightAnimated:"_sel, true);
}

// Scrolls back from the App Library to the last page.
void dismissTrailingCustomView(SBRootFolderView* self, SEL, bool animated) {
    // Does nothing until the App Library has passed the halfway mark in
    // `updateTrailingAppearance`, so a call on an icon page doesn't move the scroller.
    if (!self->trailingVisible) return;
    send<bool>(self, "setCurrentPageIndex:animated:"_sel, long(self->iconListViews.size()) - 1, animated);
}

// Pages fill the space above the page dots; the dock sits at the bottom.
void layoutRootFolderView(SBRootFolderView* self, SEL cmd) {
    sendSuper(lookUpClass("SBRootFolderView"), self, cmd);
    CGRect b = self->bounds();
    HomeScreenMetrics m = homeScreenMetrics();
    // Measured up from the bottom. For a height of 844, a margin of 12, a dock of 96 and dots of
    // 30, the dock starts at 736 and the pages are 706 high.
    double dockTop = b.size.height - m.dockMargin - m.dockHeight;
    double pageHeight = dockTop - m.pageControlHeight;
    double dockWidth = b.size.width - 2 * m.dockMargin;
    // The floating dock takes the width its content asks for, up to the full width less the
    // margins, and is then centred.
    if (hasFloatingDock()) dockWidth = std::min(dockWidth, send<CGSize>(self->dockView.get(), "sizeThatFits:"_sel, b.size).width);
    send(self->dockView.get(), "setFrame:"_sel, CGRectMake((b.size.width - dockWidth) / 2, dockTop, dockWidth, m.dockHeight));
    send(self->pageControl.get(), "setFrame:"_sel, CGRectMake(0, pageHeight, b.size.width, m.pageControlHeight));
    send(self->searchScrollView.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, pageHeight));
    // Content as large as the frame gives the outer scroller no distance of its own to scroll; the
    // search is opened by the pan recogniser, not by an offset.
    send(self->searchScrollView.get(), "setContentSize:"_sel, CGSizeMake(b.size.width, pageHeight));
    // Must come before `layOutListsNowShown` at the end, which compares the lists with this view's
    // bounds.
    send(self->scrollView.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, pageHeight));
    for (size_t i = 0; i < self->iconListViews.size(); ++i)
        send(self->iconListViews[i].get(), "setFrame:"_sel, CGRectMake(double(i) * b.size.width, 0, b.size.width, pageHeight));
    double pages = double(self->iconListViews.size());
    // The App Library's page follows the last icon page and adds one to the content's width. With
    // 3 pages of 390 it sits at 1170 and the content is 1560 wide; without it the content ends at
    // 1170.
    if (id trailing = send<id>(self, "trailingCustomView"_sel)) {
        send(trailing, "setFrame:"_sel, CGRectMake(pages * b.size.width, 0, b.size.width, pageHeight));
        pages += 1;
    }
    send(self->scrollView.get(), "setContentSize:"_sel, CGSizeMake(pages * b.size.width, pageHeight));
    // A new size or a first layout can bring a waiting list into view without any scroll step, so
    // the check is needed here too.
    layOutListsNowShown(self);
}

// The flag is stored, then passed to every page and to the dock's list. The App Library's view
// isn't told.
void setRootEditing(SBRootFolderView* self, SEL, bool editing, bool animated) {
    self->editing = editing;
    for (const Ref<SBIconListView>& page : self->iconListViews) send(page.get(), "setEditing:animated:"_sel, editing, animated);
    send(rootDockListView(self, nullptr), "setEditing:animated:"_sel, editing, animated);
}

bool isRootEditing(SBRootFolderView* self, SEL) { return self->editing; }

}  // namespace

// Tells a list whether to put off its work, and if so remembers it, so that `layOutListsNowShown`
// lays it out once it comes into view. A caller that gets true can therefore simply return. The
// list is remembered weakly and may go away while it waits.
bool waitsUntilShown(SBIconListView* list) {
    // Looked up once, at the first call, so `registerRootFolderView` must have run by then.
    static Class rootClass = lookUpClass("SBRootFolderView");
    for (ui::UIView* v = list->superview; v; v = v->superview) {
        if (!isKindOf(v, rootClass)) continue;
        auto* root = static_cast<SBRootFolderView*>(v);
        // The dock's list is inside the root folder view but not in the pages' scroller, so it
        // doesn't wait; nor does a list already in view.
        if (!holds(root->scrollView, list) || pagesShow(root, list)) return false;
        auto& waiting = root->listsWaitingToBeShown;
        // A list may ask again at each layout pass before it is shown; it is entered only once.
        if (std::none_of(waiting.begin(), waiting.end(), [&](const ui::Weak<SBIconListView>& w) { return w.get() == list; }))
            waiting.emplace_back(list);
        return true;
    }
    // A list outside any root folder view has no scroller to wait for, so it works at once.
    return false;
}

void registerRootFolderView() {
    // Each `method` ties a function above to the selector by which it is called, and `ivar` gives
    // a C++ member a name by which it can be looked up. `initWithFrame:` and `layoutSubviews`
    // override the inherited methods, which is why their functions call super.
    ClassDef<SBDockView>("SBDockView", "UIView")
        .method<initDock>("initWithFrame:")
        .method<dockBackgroundView>("backgroundView")
        .method<setDockBackgroundView>("setBackgroundView:")
        .method<dockListView>("dockListView")
        .method<setDockListView>("setIconListView:")
        .method<layoutDock>("layoutSubviews")
        .ivar<&SBDockView::backgroundView>("_backgroundView")
        .ivar<&SBDockView::iconListView>("_iconListView");

    ClassDef<SBIconListPageControl>("SBIconListPageControl", "UIView")
        .method<numberOfPages>("numberOfPages")
        .method<setNumberOfPages>("setNumberOfPages:")
        .method<currentPage>("currentPage")
        .method<setCurrentPage>("setCurrentPage:")
        .method<layoutPageControl>("layoutSubviews");

    // Some of these selectors are called from a distance: `_searchPullGesture:` is the action
    // named in the initialiser, and `scrollViewDidScroll:` is what the scroll view sends its
    // delegate. A change of spelling here breaks the link without a compile error.
    ClassDef<SBRootFolderView>("SBRootFolderView", "UIView")
        .method<initRootFolderView>("initWithFolder:listLayoutProvider:")
        .method<rootFolder>("folder")
        .method<scrollView>("scrollView")
        .method<searchScrollView>("searchScrollView")
        .method<isTrailingCustomViewVisible>("isTrailingCustomViewVisible")
        .method<dismissTrailingCustomView>("dismissTrailingCustomViewAnimated:")
        .method<searchPullGesture>("_searchPullGesture:")
        .method<dockView>("dockView")
        .method<rootDockListView>("dockListView")
        .method<pageControl>("pageControl")
        .method<iconListViews>("iconListViews")
        .method<trailingCustomView>("trailingCustomView")
        .method<setTrailingCustomView>("setTrailingCustomView:")
        .method<setIconManager>("setIconManager:")
        .method<ignoresOverscroll>("ignoresOverscrollOnFirstPageOrientations")
        .method<currentPageIndex>("currentPageIndex")
        .method<setCurrentPageIndex>("setCurrentPageIndex:animated:")
        .method<scrollViewDidScroll>("scrollViewDidScroll:")
        .method<layoutRootFolderView>("layoutSubviews")
        .method<setRootEditing>("setEditing:animated:")
        .method<isRootEditing>("isEditing")
        .ivar<&SBRootFolderView::scrollView>("_scrollView")
        .ivar<&SBRootFolderView::searchScrollView>("_searchScrollView")
        .ivar<&SBRootFolderView::dockView>("_dockView")
        .ivar<&SBRootFolderView::pageControl>("_pageControl");
}

}  // namespace sb
