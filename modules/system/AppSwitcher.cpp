// The app switcher: the app icon above each card, the app name above each
// card and the app-suggestion banner can each be hidden. A hidden icon's
// container never lays it out; a hidden name is always drawn at alpha 0.
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_AS) settings;

Orig<void()> iconContainerLayoutSubviewsOrig;
void iconContainerLayoutSubviews(id self, SEL cmd) {
    if (!settings.hideAppIcon) iconContainerLayoutSubviewsOrig(self, cmd);
}

Orig<void(double)> setTextAlphaOrig;
void setTextAlpha(id self, SEL cmd, double alpha) { setTextAlphaOrig(self, cmd, settings.hideAppName ? 0.0 : alpha); }

Orig<void()> bannerLayoutSubviewsOrig;
void bannerLayoutSubviews(id self, SEL cmd) {
    bannerLayoutSubviewsOrig(self, cmd);
    if (settings.hideAppSuggestion) send(self, "setHidden:"_sel, true);
}

}  // namespace

ARD_EXPORT void ARDLoadAS() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBFluidSwitcherIconImageContainerView", "layoutSubviews", iconContainerLayoutSubviews, iconContainerLayoutSubviewsOrig);
    hook("SBFluidSwitcherItemContainerHeaderView", "setTextAlpha:", setTextAlpha, setTextAlphaOrig);
    hook("SBSwitcherAppSuggestionBannerView", "layoutSubviews", bannerLayoutSubviews, bannerLayoutSubviewsOrig);
}
