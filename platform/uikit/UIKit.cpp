// Registration of the UI framework and Core Animation in a process.
#include "Boxing.h"
#include "Bundle.h"
#include "Geometry.h"
#include "Keyboard.h"
#include "Registration.h"
#include "UIKitPlatform.h"

namespace ui {

// Makes the UI framework available to a process by calling its registration functions in one fixed
// order. Foundation comes first, then the boxing of the geometry structures, then the classes, and
// the framework is noted as loaded only after those calls have returned.
void registerColor();
void registerFont();
void registerImages();
void registerLayers();
void registerViews();
void registerControls();
void registerLayout();
void registerGestures();
void registerAppearance();
void registerViewControllers();
void registerServices();
void registerPrivateClasses();
void registerTables();
void registerTabBarController();
void registerDateLabel();
void registerInputControls();
void registerStatusBars();
void registerAccessibility();

void registerUIKit() {
    // UIView doubles as the mark that registration has run: registerViews creates it partway down,
    // so a later call finds it and returns before any class would be registered twice.
    if (rt::lookUpClass("UIView")) return;
    ns::registerFoundation();
    ns::registerStructBoxing<CGPoint>();
    ns::registerStructBoxing<CGSize>();
    ns::registerStructBoxing<CGRect>();
    ns::registerStructBoxing<UIEdgeInsets>();
    ns::registerStructBoxing<CATransform3D>();
    registerColor();
    registerFont();
    registerImages();
    registerLayers();
    registerViews();
    registerControls();
    registerLayout();
    registerGestures();
    registerAppearance();
    registerViewControllers();
    registerServices();
    registerPrivateClasses();
    registerTables();
    registerTabBarController();
    registerDateLabel();
    registerInputControls();
    registerStatusBars();
    registerAccessibility();
    registerKeyboard();
    ns::noteFrameworkLoaded("/System/Library/Frameworks/UIKit.framework");
}

}  // namespace ui
