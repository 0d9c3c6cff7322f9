// Opening the pane's library makes its classes, base class first, as the
// device's runtime does when the Settings app loads the bundle.
#include "Pane.h"

namespace {

const bool registered = [] {
    using namespace rt;
    if (lookUpClass("ARDListController")) return false;
    AutoreleasePool pool;
    pane::registerListController();
    pane::registerPages();
    pane::registerAppPicker();
    return true;
}();

}  // namespace
