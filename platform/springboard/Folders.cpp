// An opened folder. A tap on a folder's icon asks the icon manager to open
// it: an SBFolderController puts its views over the home screen, in a
// touch-pass-through view of its own: the blur behind the folder
// (SBFolderControllerBackgroundView, over the whole screen), and the folder
// view with its frosted platter (SBFolderBackgroundView), its title
// (SBFolderTitleTextField) above the platter and one icon list per folder
// page inside it. Each of these hears didMoveToWindow as it joins the
// window. A tap on the blur closes the folder.
//
// The title field is a label here: the device lets the user rename a folder
// in place, which the home screen does not offer.
#include <algorithm>

#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "ListLayout.h"
#include "UIKit.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

constexpr double kPlatterRadius = 38;
constexpr double kTitleHeight = 44;
constexpr double kTitleGap = 24;

// iconListViews holds one view per list of the folder, in the folder's order, and the index is
// also the page's position in the scroll view.
struct SBFolderView : ui::UIView {
    Ref<> folder;
    Ref<ui::UIView> backgroundView;
    Ref<ui::UILabel> titleTextField;
    Ref<ui::UIScrollView> scrollView;
    std::vector<Ref<ui::UIView>> iconListViews;
};

// The folder and the layout provider are kept from init because the views are built later, in
// loadFolderControllerView. Until then backgroundView and folderView are empty.
struct SBFolderController : ui::UIViewController {
    Ref<> folder;
    Ref<> listLayoutProvider;
    Ref<ui::UIView> backgroundView;
    Ref<SBFolderView> folderView;
};

id make(const char* cls, CGRect frame = CGRectZero) {
    return autorelease(send<id>(send<id>(lookUpClass(cls), "alloc"_sel), "initWithFrame:"_sel, frame));
}

id colour(double white, double alpha) {
    return send<id>(lookUpClass("UIColor"), "colorWithWhite:alpha:"_sel, white, alpha);
}

id iconManager() {
    return send<id>(send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel), "iconManager"_sel);
}

// ---- the folder's parts ------------------------------------------------------------------

id initBlur(ui::UIView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("SBFolderControllerBackgroundView"), self, cmd, frame)) return nullptr;
    // The blur is a dark tint, 80 per cent opaque, so the home screen stays faintly visible behind
    // the folder.
    send(self, "setBackgroundColor:"_sel, colour(0.14, 0.8));
    return self;
}

id initPlatter(ui::UIView* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("SBFolderBackgroundView"), self, cmd, frame)) return nullptr;
    send(self, "setBackgroundColor:"_sel, colour(0.92, 0.34));
    send(send<id>(self, "layer"_sel), "setCornerRadius:"_sel, kPlatterRadius);
    return self;
}

id initTitle(ui::UILabel* self, SEL cmd, CGRect frame) {
    if (!sendSuper<id>(lookUpClass("SBFolderTitleTextField"), self, cmd, frame)) return nullptr;
    send(self, "setFont:"_sel, send<id>(lookUpClass("UIFont"), "boldSystemFontOfSize:"_sel, 32.0));
    send(self, "setTextColor:"_sel, send<id>(lookUpClass("UIColor"), "whiteColor"_sel));
    send(self, "setTextAlignment:"_sel, long(NSTextAlignmentCenter));
    return self;
}

// ---- SBFolderView -----------------------------------------------------------------------------

id initFolderView(SBFolderView* self, SEL, id folder, id provider) {
    // Sent to self, not to super, since this class registers no initWithFrame: of its own and the
    // inherited one answers. The empty frame is replaced when the controller sets the screen's
    // bounds.
    if (!send<id>(self, "initWithFrame:"_sel, CGRectZero)) return nullptr;
    self->folder = folder;
    self->backgroundView = ui::asView(make("SBFolderBackgroundView"));
    // The order of the addSubview: calls is the stacking order. Platter and scroll view get the
    // same frame, so the platter has to go in first or it would cover the icons.
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    self->titleTextField = static_cast<ui::UILabel*>(make("SBFolderTitleTextField"));
    // The name is read once, here; a folder renamed while open keeps its old title until it is
    // opened again.
    send(self->titleTextField.get(), "setText:"_sel, send<id>(folder, "displayName"_sel));
    send(self, "addSubview:"_sel, static_cast<id>(self->titleTextField));
    self->scrollView = static_cast<ui::UIScrollView*>(make("UIScrollView"));
    // The pages lie side by side and only one fits the platter; without clipping the neighbours
    // would show beyond its edges.
    send(self->scrollView.get(), "setClipsToBounds:"_sel, true);
    send(self->scrollView.get(), "setShowsHorizontalScrollIndicator:"_sel, false);
    send(self, "addSubview:"_sel, static_cast<id>(self->scrollView));
    id lists = send<id>(folder, "lists"_sel);
    for (unsigned long i = 0; i < ns::count(lists); ++i) {
        // Each page gets the model at its own index and the folder location, which sets it apart
        // from lists made for other places.
        id list = autorelease(send<id>(send<id>(lookUpClass("SBIconListView"), "alloc"_sel), "initWithModel:layoutProvider:iconLocation:"_sel,
                                       ns::objectAt(lists, i), provider, ns::makeString(kLocationFolder)));
        send(self->scrollView.get(), "addSubview:"_sel, list);
        // Kept in the same order as the models, since layoutFolderView derives each page's offset
        // from its index here.
        self->iconListViews.emplace_back(ui::asView(list));
    }
    return self;
}

id folderViewFolder(SBFolderView* self, SEL) { return self->folder; }
id folderBackground(SBFolderView* self, SEL) { return self->backgroundView; }
id folderTitleField(SBFolderView* self, SEL) { return self->titleTextField; }
id folderScrollView(SBFolderView* self, SEL) { return self->scrollView; }
id folderListViews(SBFolderView* self, SEL) {
    // Builds a new array at each call, so a caller holding an earlier result doesn't see later
    // changes to the vector.
    return ns::makeArray(std::vector<Ref<>>(self->iconListViews.begin(), self->iconListViews.end()));
}

// A square platter in the middle of the screen, the title above it; the
// folder's pages side by side inside the platter.
void layoutFolderView(SBFolderView* self, SEL cmd) {
    sendSuper(lookUpClass("SBFolderView"), self, cmd);
    CGRect b = self->bounds();
    // The smallest of three limits. A 390 by 844 screen gives min(330, 330, 644) = 330, a 320 by
    // 568 one gives 260 from its width, and 844 by 390 gives 190 from its height. Keeping 200
    // points of height free leaves at least 100 above the centred platter, enough for the title
    // and its gap, which take 68.
    double side = std::min({b.size.width - 60, 330.0, b.size.height - 200});
    CGRect platter = CGRectMake((b.size.width - side) / 2, (b.size.height - side) / 2, side, side);
    send(self->backgroundView.get(), "setFrame:"_sel, platter);
    // On a 390 by 844 screen the platter starts at (844 - 330) / 2 = 257, so the title's top is
    // 257 - 24 - 44 = 189.
    send(self->titleTextField.get(), "setFrame:"_sel,
         CGRectMake(platter.origin.x, platter.origin.y - kTitleGap - kTitleHeight, side, kTitleHeight));
    send(self->scrollView.get(), "setFrame:"_sel, platter);
    // Page frames are in the scroll view's own coordinates, so they start at 0 and not at the
    // platter's origin: with a side of 330 the third page is at 660.
    for (size_t i = 0; i < self->iconListViews.size(); ++i)
        send(self->iconListViews[i].get(), "setFrame:"_sel, CGRectMake(double(i) * side, 0, side, side));
    // Three pages of 330 make a content 990 wide. The height equals the scroll view's own, which
    // leaves nothing to scroll vertically.
    send(self->scrollView.get(), "setContentSize:"_sel, CGSizeMake(double(self->iconListViews.size()) * side, side));
}

// ---- SBFolderController -------------------------------------------------------------------------

id initFolderController(SBFolderController* self, SEL, id folder, id provider) {
    // No nib is named, because loadView builds the views in code. The casts give the two nulls the
    // object type the message expects.
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    self->folder = folder;
    self->listLayoutProvider = provider;
    return self;
}

// Runs when the view is first asked for and must end with setView:, or the controller would have
// no view. Blur and folder view each cover the screen, and the blur is added first so that it lies
// behind.
void loadFolderControllerView(SBFolderController* self, SEL) {
    CGRect screen = send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel);
    id container = make("SBFTouchPassThroughView", screen);
    send(container, "setAccessibilityViewIsModal:"_sel, true);  // the pages behind are out of reach while it is open
    self->backgroundView = ui::asView(make("SBFolderControllerBackgroundView", screen));
    id close = autorelease(send<id>(send<id>(lookUpClass("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                    static_cast<id>(self), "_backgroundTapped:"_sel));
    // The recognizer sits on the blur alone, not on the container, so a tap on the platter or an
    // icon isn't taken as a request to close.
    send(self->backgroundView.get(), "addGestureRecognizer:"_sel, close);
    send(container, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    self->folderView = static_cast<SBFolderView*>(autorelease(send<id>(send<id>(lookUpClass("SBFolderView"), "alloc"_sel),
                                                                       "initWithFolder:listLayoutProvider:"_sel, self->folder.get(),
                                                                       self->listLayoutProvider.get())));
    // initFolderView leaves the frame empty, and layoutFolderView works out the platter from the
    // bounds, so the size has to be set here.
    send(self->folderView.get(), "setFrame:"_sel, screen);
    send(container, "addSubview:"_sel, static_cast<id>(self->folderView));
    send(self, "setView:"_sel, container);
}

id controllerFolder(SBFolderController* self, SEL) { return self->folder; }
// Asking for the view first makes loadView run if it hasn't yet; before that folderView is still
// empty. controllerBackgroundView does the same.
id controllerFolderView(SBFolderController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->folderView;
}
id controllerBackgroundView(SBFolderController* self, SEL) {
    send<id>(self, "view"_sel);
    return self->backgroundView;
}
// Reads the stored view instead of sending the view message, so the question itself doesn't load
// the views. The folder counts as open while its view is in a window.
bool controllerIsOpen(SBFolderController* self, SEL) { return self->view && self->view->window(); }
// Closing goes through the icon manager, which holds the controller in openFolderController and
// has to let go of it as well as remove the view.
void backgroundTapped(SBFolderController*, SEL, id) { send(iconManager(), "closeFolderAnimated:"_sel, true); }

// ---- SBHIconManager: opening and closing -----------------------------------------------------------

// A tap on a folder's icon opens the folder; an app's icon launches its app,
// which the home screen notes as the last one launched.
void iconTapped(SBHIconManager* self, SEL, id iconView) {
    id icon = send<id>(iconView, "icon"_sel);
    if (send<bool>(icon, "isFolderIcon"_sel)) {
        send(self, "openFolderIcon:animated:"_sel, icon, true);
        return;
    }
    // An icon without a bundle identifier leaves the previous value in place.
    if (id bundle = send<id>(icon, "applicationBundleID"_sel)) self->lastLaunchedBundleIdentifier = bundle;
}

void openFolderIcon(SBHIconManager* self, SEL, id folderIcon, bool animated) {
    id folder = send<id>(folderIcon, "folder"_sel);
    // Checked before anything is closed, so an icon without a folder leaves a folder that is
    // already open alone.
    if (!folder) return;
    // One folder is open at a time. The old one must be closed before openFolderController is
    // overwritten, or its view would stay on screen with nothing left to remove it through.
    // Opening the same folder again also closes it and builds a new controller.
    if (self->openFolderController) send(self, "closeFolderAnimated:"_sel, animated);
    id controller = autorelease(send<id>(send<id>(lookUpClass("SBFolderController"), "alloc"_sel), "initWithFolder:listLayoutProvider:"_sel,
                                         folder, self->listLayoutProvider.get()));
    // The controller is autoreleased, and this reference keeps it for as long as the folder is
    // open. It is set before the appearance calls, so hasOpenFolder already answers true during
    // them.
    self->openFolderController = static_cast<ui::UIViewController*>(controller);
    id container = overlayContainer();
    // The first request for the view, which runs loadFolderControllerView. That sizes the view to
    // the screen; the next step fits it to the container it goes into.
    id view = send<id>(controller, "view"_sel);
    send(view, "setFrame:"_sel, send<CGRect>(container, "bounds"_sel));
    // The two appearance calls enclose the addSubview:, so the controller hears that it will
    // appear before its view joins the container and that it has appeared after.
    ui::beginAppearance(self->openFolderController, true, animated);
    send(container, "addSubview:"_sel, view);
    ui::endAppearance(self->openFolderController, true, animated);
    // Lays the folder out at once, so its frames can be read as soon as this method returns.
    send(view, "layoutIfNeeded"_sel);
}

void closeFolder(SBHIconManager* self, SEL, bool animated) {
    // A reference of its own keeps the controller alive to the end of the method, even when the
    // member is cleared. With no folder open the call does nothing, so closing twice in a row does
    // no harm.
    Ref<ui::UIViewController> controller = self->openFolderController;
    if (!controller) return;
    ui::beginAppearance(controller, false, animated);
    send(send<id>(controller.get(), "view"_sel), "removeFromSuperview"_sel);
    ui::endAppearance(controller, false, animated);
    // Cleared last: while the disappearance calls run, hasOpenFolder is still true and
    // openedFolderController still returns this controller.
    self->openFolderController = nullptr;
}

id openedFolderController(SBHIconManager* self, SEL) { return self->openFolderController; }
bool hasOpenFolder(SBHIconManager* self, SEL) { return bool(self->openFolderController); }
id lastLaunched(SBHIconManager* self, SEL) { return self->lastLaunchedBundleIdentifier; }
void setLastLaunched(SBHIconManager* self, SEL, id bundle) { self->lastLaunchedBundleIdentifier = bundle; }

}  // namespace

void registerFolders() {
    // Both background classes add no fields, so they use the plain UIView struct; only their
    // initWithFrame: differs. The names must match those their init functions pass to sendSuper
    // and those given to make.
    ClassDef<ui::UIView>("SBFolderControllerBackgroundView", "UIView").method<initBlur>("initWithFrame:");
    ClassDef<ui::UIView>("SBFolderBackgroundView", "UIView").method<initPlatter>("initWithFrame:");
    ClassDef<ui::UILabel>("SBFolderTitleTextField", "UILabel").method<initTitle>("initWithFrame:");

    // The folder view covers the whole screen, above the blur. Its touch-pass-through superclass
    // is what lets a tap beside the platter reach the blur's recognizer.
    ClassDef<SBFolderView>("SBFolderView", "SBFTouchPassThroughView")
        .method<initFolderView>("initWithFolder:listLayoutProvider:")
        .method<folderViewFolder>("folder")
        .method<folderBackground>("backgroundView")
        .method<folderTitleField>("titleTextField")
        .method<folderScrollView>("scrollView")
        .method<folderListViews>("iconListViews")
        .method<layoutFolderView>("layoutSubviews")
        .ivar<&SBFolderView::backgroundView>("_backgroundView")
        .ivar<&SBFolderView::titleTextField>("_titleTextField")
        .ivar<&SBFolderView::scrollView>("_scrollView");

    ClassDef<SBFolderController>("SBFolderController", "UIViewController")
        .method<initFolderController>("initWithFolder:listLayoutProvider:")
        .method<loadFolderControllerView>("loadView")
        .method<controllerFolder>("folder")
        .method<controllerFolderView>("folderView")
        .method<controllerBackgroundView>("backgroundView")
        .method<controllerIsOpen>("isOpen")
        .method<backgroundTapped>("_backgroundTapped:")
        .ivar<&SBFolderController::folderView>("_folderView")
        .ivar<&SBFolderController::backgroundView>("_backgroundView");

    // Adds methods to an existing class, found by lookup, instead of defining a new one.
    // SBHIconManager therefore has to be registered before registerFolders runs.
    ClassDef<SBHIconManager>(lookUpClass("SBHIconManager"))
        .method<iconTapped>("iconTapped:")
        .method<openFolderIcon>("openFolderIcon:animated:")
        .method<closeFolder>("closeFolderAnimated:")
        .method<openedFolderController>("openedFolderController")
        .method<hasOpenFolder>("hasOpenFolder")
        .method<lastLaunched>("lastLaunchedBundleIdentifier")
        .method<setLastLaunched>("setLastLaunchedBundleIdentifier:");
}

}  // namespace sb
