// The controllers that put the home screen together. SBIconController, made
// once, loads the icon model through the icon store, has SBHIconManager build
// the root folder (pages and dock) and the App Library, and shows them in a
// window the size of the screen over the wallpaper. The App Library joins the
// pages only where the icon controller allows it; it hears of its appearance
// when it scrolls into view, not when the home screen appears.
#include "Foundation.h"
#include "HomeViews.h"
#include "IconModel.h"
#include "SpringBoard.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// The object comes back owned by the caller, so each use below passes it through autorelease or
// adopt. Without that it would keep a reference that nobody gives up.
id alloc(const char* cls) { return send<id>(lookUpClass(cls), "alloc"_sel); }
// The autorelease balances the reference that new hands out, so a caller that needs the object for
// longer has to store it in a Ref or give it to something that keeps it.
id fresh(const char* cls) { return autorelease(send<id>(lookUpClass(cls), "new"_sel)); }

CGRect screenBounds() { return send<CGRect>(send<id>(lookUpClass("UIScreen"), "mainScreen"_sel), "bounds"_sel); }

// ---- SBRootFolderController --------------------------------------------------------------

id initRootFolderController(SBRootFolderController* self, SEL, id folder, id provider) {
    // The base initializer is reached by message on self. With no nib name the view comes from
    // loadView, the first time somebody asks for it. A null answer ends the init before any field
    // is set.
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    self->folder = folder;
    self->listLayoutProvider = provider;
    return self;
}

// The first call creates the controller, and later ones find it. The root folder's loadView also
// comes through here while that controller's own init is still running.
id sharedController() { return send<id>(lookUpClass("SBIconController"), "sharedInstance"_sel); }

// The App Library joins the pages' trailing side when the controller has one
// and the icon controller allows the App Library.
void loadRootFolderView(SBRootFolderController* self, SEL) {
    // Reads folder, provider, icon manager and trailing controller from the fields as they are at
    // this moment, so all of them have to be set before anything asks this controller for its
    // view.
    id view = autorelease(send<id>(alloc("SBRootFolderView"), "initWithFolder:listLayoutProvider:"_sel, self->folder.get(),
                                   self->listLayoutProvider.get()));
    send(view, "setFrame:"_sel, screenBounds());
    send(view, "setIconManager:"_sel, self->iconManager.get());
    send(self, "setView:"_sel, view);
    // Where the App Library is not allowed, the library controller still exists and can be asked
    // for. Its view is simply not requested here, and the pages get no trailing view.
    if (!send<bool>(sharedController(), "isAppLibraryAllowed"_sel)) return;
    if (id library = send<id>(self, "trailingCustomViewController"_sel))
        send(view, "setTrailingCustomView:"_sel, send<id>(library, "view"_sel));
}

// Goes through the view message rather than a field, so asking for the root folder view loads it
// when it is not there yet. The dock list view below depends on the same effect.
id rootFolderView(SBRootFolderController* self, SEL) { return send<id>(self, "view"_sel); }
id controllerDockListView(SBRootFolderController* self, SEL) {
    return send<id>(send<id>(self, "rootFolderView"_sel), "dockListView"_sel);
}
id controllerFolder(SBRootFolderController* self, SEL) { return self->folder; }
id trailingCustomViewController(SBRootFolderController* self, SEL) { return self->trailingCustomViewController; }
// The cast is not checked at run time, so the argument must be a view controller or null. Setting
// it after the view has loaded changes the field but not the view, since only loadView passes it
// on.
void setTrailingCustomViewController(SBRootFolderController* self, SEL, id controller) {
    self->trailingCustomViewController = static_cast<ui::UIViewController*>(controller);
}
// The field is weak because the manager holds this controller strongly. A strong reference back
// would keep both alive for good.
void setControllerIconManager(SBRootFolderController* self, SEL, id manager) { self->iconManager = manager; }

// ---- SBHIconManager --------------------------------------------------------------------------

id initIconManager(SBHIconManager* self, SEL, id model, id provider) {
    self->iconModel = model;
    self->listLayoutProvider = provider;
    // The root folder is read from the model once, here, and the controller keeps it. A different
    // folder given to the model later would not reach the pages through this code.
    id root = autorelease(send<id>(alloc("SBRootFolderController"), "initWithFolder:listLayoutProvider:"_sel,
                                   send<id>(model, "rootFolder"_sel), provider));
    // This and the trailing controller below are set while the root controller's view is still
    // unloaded, because loadView reads both just once.
    send(root, "setIconManager:"_sel, static_cast<id>(self));
    self->rootFolderController = static_cast<SBRootFolderController*>(root);
    id library = fresh("SBHLibraryViewController");
    send(library, "setIconModel:"_sel, model);
    // The App Library gets a layout provider instance of its own, separate from the one the pages
    // and the model share.
    send(library, "setListLayoutProvider:"_sel, fresh("SBHDefaultIconListLayoutProvider"));
    self->libraryViewController = static_cast<SBHLibraryViewController*>(library);
    // Handed over whether or not the App Library is allowed. That question is asked only when the
    // root folder's view loads, as the shared icon controller must exist to answer it.
    send(root, "setTrailingCustomViewController:"_sel, library);
    return self;
}

id managerIconModel(SBHIconManager* self, SEL) { return self->iconModel; }
id managerListLayoutProvider(SBHIconManager* self, SEL) { return self->listLayoutProvider; }
id managerRootFolderController(SBHIconManager* self, SEL) { return self->rootFolderController; }
id managerLibraryViewController(SBHIconManager* self, SEL) { return self->libraryViewController; }

// ---- SBHomeScreenViewController ------------------------------------------------------------------

id initHomeScreenController(SBHomeScreenViewController* self, SEL, id manager) {
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    self->iconManager = manager;
    return self;
}

// The wallpaper at the back, the root folder over it.
void loadHomeScreenView(SBHomeScreenViewController* self, SEL) {
    CGRect bounds = screenBounds();
    id view = autorelease(send<id>(alloc("UIView"), "initWithFrame:"_sel, bounds));
    // The image is null when the file cannot be read, and the wallpaper view is then created with
    // that null image.
    id image = send<id>(lookUpClass("UIImage"), "imageWithContentsOfFile:"_sel, ns::makeString(springboard::kHomeWallpaperPath));
    send(view, "addSubview:"_sel, autorelease(send<id>(alloc("SBFStaticWallpaperView"), "initWithFrame:wallpaperImage:"_sel, bounds, image)));
    id root = send<id>(self->iconManager.get(), "rootFolderController"_sel);
    // The root folder controller becomes a child before its view is asked for in the next line,
    // and that request is what runs loadRootFolderView.
    send(self, "addChildViewController:"_sel, root);
    send(view, "addSubview:"_sel, send<id>(root, "view"_sel));
    // The view is built in a local and set last. Asking self for its view before this line would
    // start loadView over again.
    send(self, "setView:"_sel, view);
}

// ---- SBIconController -----------------------------------------------------------------------------

Ref<>& sharedIconController() {
    // Allocated once and not deleted, so no static destructor releases the controller while the
    // process exits. Returning a reference lets sharedInstance fill the holder and
    // homeScreenLaunched look into it without creating anything.
    static auto* shared = new Ref<>;
    return *shared;
}

id sharedInstance() {
    Ref<>& shared = sharedIconController();
    if (!shared) {
        shared = adopt(alloc("SBIconController"));  // held before init, so that what init reaches finds it
        // The result is dropped because the holder already has the object. The init therefore has
        // to give back the same object it was sent to, as initIconController does.
        send<id>(shared.get(), "init"_sel);
    }
    return shared;
}

id initIconController(SBIconController* self, SEL) {
    id provider = fresh("SBHDefaultIconListLayoutProvider");
    id store = send<id>(lookUpClass("SBDefaultIconModelStore"), "sharedInstance"_sel);
    id model = autorelease(send<id>(alloc("SBIconModel"), "initWithStore:listLayoutProvider:"_sel, store, provider));
    // Icons and their state are loaded before the manager is made, since its init takes the root
    // folder from the model straight away.
    send(model, "loadAllIcons"_sel);
    send(model, "loadIconState"_sel);
    send<bool>(model, "saveIconStateIfNeeded"_sel);
    self->iconModel = model;
    id manager = autorelease(send<id>(alloc("SBHIconManager"), "initWithIconModel:listLayoutProvider:"_sel, model, provider));
    // Stored before the window comes up, because loading the views calls back into the shared
    // controller, and its root folder and library accessors go through this field.
    self->iconManager = static_cast<SBHIconManager*>(manager);
    id window = autorelease(send<id>(alloc("UIWindow"), "init"_sel));
    send(window, "setRootViewController:"_sel,
         autorelease(send<id>(alloc("SBHomeScreenViewController"), "initWithIconManager:"_sel, manager)));
    send(window, "makeKeyAndVisible"_sel);
    // Lays the views out at once, so that sharedInstance returns a home screen already laid out
    // instead of one waiting for the next layout pass.
    send(window, "layoutIfNeeded"_sel);
    // Until this line the window accessor gives null, although homeScreenLaunched already answers
    // true. Code that runs while the views load cannot count on the window.
    self->window = static_cast<ui::UIWindow*>(window);
    return self;
}

id controllerModel(SBIconController* self, SEL) { return self->iconModel; }
id controllerIconManager(SBIconController* self, SEL) { return self->iconManager; }
id controllerWindow(SBIconController* self, SEL) { return self->window; }
id controllerRootFolderController(SBIconController* self, SEL) {
    return send<id>(self->iconManager.get(), "rootFolderController"_sel);
}
id controllerRootFolderView(SBIconController* self, SEL) {
    return send<id>(send<id>(self, "rootFolderController"_sel), "rootFolderView"_sel);
}
id iconControllerDockListView(SBIconController* self, SEL) {
    return send<id>(send<id>(self, "rootFolderController"_sel), "dockListView"_sel);
}
id controllerLibraryViewController(SBIconController* self, SEL) {
    return send<id>(self->iconManager.get(), "libraryViewController"_sel);
}

// Every profile of the device runs a system with the App Library; it is
// allowed wherever it is supported.
bool isAppLibrarySupported(SBIconController*, SEL) { return true; }
// Asks by message, so a different answer to isAppLibrarySupported changes this one too, and with
// it whether loadRootFolderView adds the trailing view.
bool isAppLibraryAllowed(SBIconController* self, SEL) { return send<bool>(self, "isAppLibrarySupported"_sel); }

// Whatever covers the home screen's pages goes: the App Library (back to the
// last page), the Today view and the search.
void dismissHomeScreenOverlay(SBIconController* self, SEL) {
    // All three messages are sent without testing what is shown, so each receiver has to cope with
    // having nothing to dismiss. No message goes out here for an opened folder or an icon's menu.
    send(send<id>(self, "rootFolderView"_sel), "dismissTrailingCustomViewAnimated:"_sel, true);
    send(self->iconManager.get(), "dismissTodayOverlayAnimated:"_sel, true);
    send(self->iconManager.get(), "dismissSpotlightAnimated:"_sel, true);
}

// The platform activates every item of an icon's menu.
bool shouldActivateShortcutItem(SBIconController*, SEL, id, id, unsigned long, id) { return true; }

}  // namespace

// Looks at the holder instead of calling sharedInstance, which would launch the home screen just
// by asking.
bool homeScreenLaunched() { return bool(sharedIconController()); }

id overlayContainer() {
    // Before launch there is no controller to ask, and callers get null. They have to check for it
    // before adding a subview.
    if (!homeScreenLaunched()) return nullptr;
    return send<id>(send<id>(send<id>(sharedIconController().get(), "window"_sel), "rootViewController"_sel), "view"_sel);
}

void registerIconController() {
    // The selector strings tie these functions to the messages sent elsewhere. The compiler does
    // not compare the two, so a renamed selector has to be changed at every send as well.
    ClassDef<SBRootFolderController>("SBRootFolderController", "UIViewController")
        .method<initRootFolderController>("initWithFolder:listLayoutProvider:")
        .method<loadRootFolderView>("loadView")
        .method<rootFolderView>("rootFolderView")
        .method<controllerDockListView>("dockListView")
        .method<controllerFolder>("folder")
        .method<trailingCustomViewController>("trailingCustomViewController")
        .method<setTrailingCustomViewController>("setTrailingCustomViewController:")
        .method<setControllerIconManager>("setIconManager:");

    ClassDef<SBHIconManager>("SBHIconManager", "NSObject")
        .method<initIconManager>("initWithIconModel:listLayoutProvider:")
        .method<managerIconModel>("iconModel")
        .method<managerListLayoutProvider>("listLayoutProvider")
        .method<managerRootFolderController>("rootFolderController")
        .method<managerLibraryViewController>("libraryViewController");

    ClassDef<SBHomeScreenViewController>("SBHomeScreenViewController", "UIViewController")
        .method<initHomeScreenController>("initWithIconManager:")
        .method<loadHomeScreenView>("loadView");

    // The classes are looked up by name at run time, so this registration has to happen before the
    // first sharedInstance message.
    ClassDef<SBIconController>("SBIconController", "NSObject")
        .classMethod<sharedInstance>("sharedInstance")
        .method<initIconController>("init")
        .method<controllerModel>("model")
        .method<controllerIconManager>("iconManager")
        .method<controllerWindow>("window")
        .method<controllerRootFolderController>("rootFolderController")
        .method<controllerRootFolderView>("rootFolderView")
        .method<iconControllerDockListView>("dockListView")
        .method<controllerLibraryViewController>("libraryViewController")
        .method<isAppLibrarySupported>("isAppLibrarySupported")
        .method<isAppLibraryAllowed>("isAppLibraryAllowed")
        .method<dismissHomeScreenOverlay>("dismissHomeScreenOverlay")
        .method<shouldActivateShortcutItem>("iconManager:shouldActivateApplicationShortcutItem:atIndex:forIconView:");
}

}  // namespace sb
