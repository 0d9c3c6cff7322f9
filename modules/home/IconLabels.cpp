// Icon labels, beta dots and recently-updated dots, each hidden on its own
// setting: a hidden dot is never made, a hidden label has no text.
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_IO) settings;

Orig<id()> betaDotInitOrig;
id betaDotInit(id self, SEL cmd) { return settings.hideBetaDots ? core::initialiseNothing(self) : betaDotInitOrig(self, cmd); }

Orig<id()> labelTextOrig;
id labelText(id self, SEL cmd) { return settings.hideIconLabels ? nullptr : labelTextOrig(self, cmd); }

Orig<id()> updatedDotInitOrig;
id updatedDotInit(id self, SEL cmd) {
    return settings.hideUpdateDots ? core::initialiseNothing(self) : updatedDotInitOrig(self, cmd);
}

}  // namespace

ARD_EXPORT void ARDLoadIO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBIconBetaLabelAccessoryView", "init", betaDotInit, betaDotInitOrig);
    hook("SBIconLabelImageParameters", "text", labelText, labelTextOrig);
    hook("SBIconRecentlyUpdatedLabelAccessoryView", "init", updatedDotInit, updatedDotInitOrig);
}
