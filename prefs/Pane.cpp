// Opening the pane's library makes its classes, base class first, as the
// device's runtime does when the Settings app loads the bundle.
#include "Pane.h"

namespace {

bool registerClasses() {
    if (rt::lookUpClass("ARDListController")) return false;
    rt::AutoreleasePool pool;
    pane::registerListController();
    pane::registerPages();
    pane::registerAppPicker();
    return true;
}

const bool registered = registerClasses();

}  // namespace
