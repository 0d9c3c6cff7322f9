// The page controllers: each loads its definition from the pane's bundle
// the first time it is asked for its rows, and all but the thanks page put
// an "Apply" button in their navigation bar that offers a respring.
#include <array>
#include <string_view>
#include <utility>

#include "Pane.h"

namespace pane {

namespace {

// One row of the table below: className is the name the class is registered under and later looked
// up by, and definition is the name of the list its rows are loaded from. The two can differ, as
// with ARDMessagesAppVC and "AppOptions-Messages", so neither is derived from the other.
struct Page {
    const char* className;
    const char* definition;
    bool apply;
};

constexpr std::array kPages = {
    Page{"ARDRootVC", "Root", true},
    Page{"ARDAnimationsVC", "Animations", true},
    Page{"ARDAppLibraryVC", "AppLibrary", true},
    Page{"ARDAppOptionsVC", "AppOptions", true},
    Page{"ARDAppSwitcherVC", "AppSwitcher", true},
    Page{"ARDControlCenterVC", "ControlCenter", true},
    Page{"ARDCustomizeVC", "Customize", true},
    Page{"ARDDateOptionsVC", "DateOptions", true},
    Page{"ARDDesignVC", "Design", true},
    Page{"ARDDockOptionsVC", "DockOptions", true},
    Page{"ARDFaceIDOptionsVC", "FaceIDOptions", true},
    Page{"ARDFolderOptionsVC", "FolderOptions", true},
    Page{"ARDForceTouchOptionsVC", "ForceTouchOptions", true},
    Page{"ARDIconOptionsVC", "IconOptions", true},
    Page{"ARDIndicatorOptionsVC", "IndicatorOptions", true},
    Page{"ARDLayoutOptionsVC", "LayoutOptions", true},
    Page{"ARDLockScreenVC", "LockScreen", true},
    Page{"ARDMessagesAppVC", "AppOptions-Messages", true},
    Page{"ARDPhoneAppVC", "AppOptions-Phone", true},
    Page{"ARDPowerMenuVC", "PowerMenu", true},
    Page{"ARDSafariAppVC", "AppOptions-Safari", true},
    Page{"ARDSettingsAppVC", "AppOptions-Settings", true},
    Page{"ARDSpecialThanksVC", "SpecialThanks", false},
    Page{"ARDSpringBoardVC", "SpringBoard", true},
    Page{"ARDStatusBarVC", "StatusBar", true},
    Page{"ARDSystemWideVC", "SystemWide", true},
    Page{"ARDTimeOptionsVC", "TimeOptions", true},
    Page{"ARDWeatherOptionsVC", "WeatherOptions", true},
};

template <size_t I>
Class pageClass() {
    // Cached at the first call, which comes when a page loads its view. A call before registerPage
    // has run would keep a null class for good.
    static Class c = lookUpClass(kPages[I].className);
    return c;
}

// The rows once per controller: the definition's list, kept in _specifiers
// and handed to the support library to adjust.
template <size_t I>
id specifiers(id self, SEL) {
    // An empty list counts as not loaded, so a definition without rows is loaded again at the next
    // call.
    if (ns::count(ivarObject(self, "_specifiers")) == 0) {
        id rows = send<id>(self, "loadSpecifiersFromPlistName:target:"_sel, ns::str(kPages[I].definition), self);
        setIvarObject(self, "_specifiers", rows);
        send(self, "applyModificationsToSpecifiers:"_sel, rows);
    }
    return ivarObject(self, "_specifiers");
}

void addApplyButton(id page) {
    id item = autorelease(send<id>(send<id>(lookUpClass("UIBarButtonItem"), "alloc"_sel), "initWithTitle:style:target:action:"_sel,
                                               ns::str("Apply"), long(UIBarButtonItemStylePlain), page, "apply:"_sel));
    send(send<id>(page, "navigationItem"_sel), "setRightBarButtonItem:"_sel, item);
}

template <size_t I>
void loadView(id self, SEL cmd) {
    // The super send starts from the class this method was added to, not from the class of self;
    // otherwise an instance of a subclass would land here again without end.
    sendSuper(pageClass<I>(), self, cmd);
    addApplyButton(self);
}

void apply(id self, SEL, id) { confirmRespring(self); }

template <size_t I>
void registerPage() {
    constexpr Page page = kPages[I];
    Class made = allocateClassPair(listControllerClass(), page.className);
    // Without a new class this page is skipped and the rest of the table still gets its turn.
    if (!made) return;
    addMethod(made, "specifiers"_sel, specifiers<I>, "@@:");
    if (page.apply) {
        addMethod(made, "apply:"_sel, apply, "v@:@");
        // The lock-screen page brings its own loadView, which adds the button itself, so just one
        // of the two versions is added.
        if (std::string_view(page.className) == "ARDLockScreenVC") addLockScreenExtras(made);
        else addMethod(made, "loadView"_sel, loadView<I>, "v@:");
    }
    // This must come before registerClassPair: the extras include an instance variable, which the
    // runtime accepts only while a class is still being built.
    if (std::string_view(page.className) == "ARDRootVC") addRootPageExtras(made);
    registerClassPair(made);
}

template <size_t... I>
void registerAll(std::index_sequence<I...>) {
    (registerPage<I>(), ...);
}

}  // namespace

void addApplyButtonTo(id page) { addApplyButton(page); }

void registerPages() {
    if (!listControllerClass()) return;
    registerAll(std::make_index_sequence<kPages.size()>());
}

}  // namespace pane
