// Folders: the opened folder's background, the blur behind it, the backdrop
// of folder icons and the opened folder's title, each hidden on its own
// setting. The platform finishes its work first; the part is hidden again
// each time it enters a window (the folder icon's backdrop: each time the
// icon is laid out), so a part the platform shows again goes again.
#include "Additions.h"
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_FO) settings;

Orig<void()> backgroundDidMoveToWindowOrig;
void backgroundDidMoveToWindow(id self, SEL cmd) {
    backgroundDidMoveToWindowOrig(self, cmd);
    if (settings.hideFolderBG) send(self, "setHidden:"_sel, true);
}

Orig<void()> blurDidMoveToWindowOrig;
void blurDidMoveToWindow(id self, SEL cmd) {
    blurDidMoveToWindowOrig(self, cmd);
    if (settings.hideFolderBlur) send(self, "setHidden:"_sel, true);
}

Orig<void()> folderIconLayoutSubviewsOrig;
void folderIconLayoutSubviews(id self, SEL cmd) {
    folderIconLayoutSubviewsOrig(self, cmd);
    if (!settings.hideFolderIcon) return;
    id backdrop = core::valueForKeyOrNothing(self, "backgroundView");
    send(backdrop, "setAlpha:"_sel, 0.0);
    send(backdrop, "setHidden:"_sel, true);
}

Orig<void()> titleDidMoveToWindowOrig;
void titleDidMoveToWindow(id self, SEL cmd) {
    titleDidMoveToWindowOrig(self, cmd);
    if (settings.hideFolderTitle) send(self, "setHidden:"_sel, true);
}

}  // namespace

ARD_EXPORT void ARDLoadFO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBFolderBackgroundView", "didMoveToWindow", backgroundDidMoveToWindow, backgroundDidMoveToWindowOrig);
    hook("SBFolderControllerBackgroundView", "didMoveToWindow", blurDidMoveToWindow, blurDidMoveToWindowOrig);
    hook("SBFolderIconImageView", "layoutSubviews", folderIconLayoutSubviews, folderIconLayoutSubviewsOrig);
    hook("SBFolderTitleTextField", "didMoveToWindow", titleDidMoveToWindow, titleDidMoveToWindowOrig);
}
