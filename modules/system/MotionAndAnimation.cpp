// Motion and animation speed in the home-screen process: the switcher's zoom
// of wallpaper and home screen, the icons' fly-in and jitter, wallpaper
// parallax and the motion-effect machinery can each be switched off, and
// animations made faster by a duration step (durations, delays, multipliers
// and responses shortened) and by a speed step (a fixed animation speed).
// Each replacement filters one platform setting: it answers a constant,
// changes the argument it passes on, or scales the answer it got.
#include "Loader.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_AN) settings;

// The duration step: 0 or any value but the whole steps 1 to 4 leaves v alone.
double durationStep(double v) {
    double step = settings.animationAP;
    if (step == 1) return v / 1.5;
    if (step == 2) return v * 0.5;
    if (step == 3) return v / 2.5;
    if (step == 4) return v / 3.0;
    return v;
}

// ---- SBFluidSwitcherAnimationSettings --------------------------------------------------

Orig<void(double)> setWallpaperScaleOrig;
void setWallpaperScaleInSwitcher(id self, SEL cmd, double scale) {
    setWallpaperScaleOrig(self, cmd, settings.disableZoom ? 1.0 : scale);
}

Orig<void(double)> setHomeScreenScaleOrig;
void setHomeScreenScaleInSwitcher(id self, SEL cmd, double scale) {
    setHomeScreenScaleOrig(self, cmd, settings.disableZoom ? 1.0 : scale);
}

Orig<double()> emptySwitcherDismissDelayOrig;
double emptySwitcherDismissDelay(id self, SEL cmd) { return durationStep(emptySwitcherDismissDelayOrig(self, cmd)); }

// ---- icons ---------------------------------------------------------------------------------

Orig<bool()> iconsFlyInOrig;
bool iconsFlyIn(id self, SEL cmd) { return settings.disableFlyIn ? false : iconsFlyInOrig(self, cmd); }

Orig<void(bool)> setAllowsEditingAnimationOrig;
void setAllowsEditingAnimation(id self, SEL cmd, bool allows) {
    setAllowsEditingAnimationOrig(self, cmd, settings.disableJitter ? false : allows);
}

// ---- parallax and motion effects ---------------------------------------------------------------

Orig<void(bool)> setShouldEnableParallaxOrig;
void setShouldEnableUIKitParallaxEffects(id self, SEL cmd, bool enable) {
    setShouldEnableParallaxOrig(self, cmd, settings.disableParallax ? false : enable);
}

// Every parallax and motion query has a slot of its own; while parallax is
// disabled each answers no without asking the platform.
template <Orig<bool()>& previous>
bool noParallax(id self, SEL cmd) {
    return settings.disableParallax ? false : previous(self, cmd);
}

Orig<bool()> optionsParallaxEnabledOrig;
Orig<bool()> wallpaperAllowsParallaxOrig;
Orig<bool()> wallpaperScalesForParallaxOrig;
Orig<bool()> wallpaperParallaxEnabledOrig;
Orig<bool()> staticWallpaperAllowsParallaxOrig;
Orig<bool()> scrollableWallpaperScalesForParallaxOrig;
Orig<bool()> previewMotionEnabledOrig;
Orig<bool()> slideEnabledOrig;
Orig<bool()> tiltEnabledOrig;
Orig<bool()> increaseEnabledOrig;
Orig<bool()> engineSuspendedOrig;
Orig<bool()> motionEffectsSupportedOrig;
Orig<bool()> motionEffectsEnabledOrig;

// No motion analyser can be made while parallax is disabled.
Orig<id(id)> analyzerInitOrig;
id analyzerInitWithSettings(id self, SEL cmd, id analyzerSettings) {
    return settings.disableParallax ? core::initialiseNothing(self) : analyzerInitOrig(self, cmd, analyzerSettings);
}

// ---- speeds and durations -------------------------------------------------------------------------

Orig<void(double)> setResponseOrig;
void setResponse(id self, SEL cmd, double response) { setResponseOrig(self, cmd, durationStep(response)); }

// Step 0 asks the platform; 1 to 3 are 1.5, 2.0 and 2.5; any other step is 3.0.
Orig<double()> speedOrig;
double speed(id self, SEL cmd) {
    double step = settings.animationSB;
    if (step == 0) return speedOrig(self, cmd);
    if (step == 1) return 1.5;
    if (step == 2) return 2.0;
    if (step == 3) return 2.5;
    return 3.0;
}

Orig<double()> backlightFadeDurationOrig;
double backlightFadeDuration(id self, SEL cmd) { return durationStep(backlightFadeDurationOrig(self, cmd)); }

Orig<double()> multiplierForWakeOrig;
double screenMultiplierForWake(id self, SEL cmd) { return durationStep(multiplierForWakeOrig(self, cmd)); }

Orig<double()> multiplierForLiftToWakeOrig;
double screenMultiplierForLiftToWake(id self, SEL cmd) { return durationStep(multiplierForLiftToWakeOrig(self, cmd)); }

}  // namespace

ARD_EXPORT void ARDLoadAN() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    hook("SBFluidSwitcherAnimationSettings", "setWallpaperScaleInSwitcher:", setWallpaperScaleInSwitcher, setWallpaperScaleOrig);
    hook("SBFluidSwitcherAnimationSettings", "setHomeScreenScaleInSwitcher:", setHomeScreenScaleInSwitcher, setHomeScreenScaleOrig);
    hook("SBFluidSwitcherAnimationSettings", "emptySwitcherDismissDelay", emptySwitcherDismissDelay, emptySwitcherDismissDelayOrig);
    hook("CSCoverSheetTransitionSettings", "iconsFlyIn", iconsFlyIn, iconsFlyInOrig);
    hook("SBIconView", "setAllowsEditingAnimation:", setAllowsEditingAnimation, setAllowsEditingAnimationOrig);
    hookClassMethod("UIView", "_setShouldEnableUIKitParallaxEffects:", setShouldEnableUIKitParallaxEffects, setShouldEnableParallaxOrig);
    hook("SBFWallpaperOptions", "parallaxEnabled", noParallax<optionsParallaxEnabledOrig>, optionsParallaxEnabledOrig);
    hookClassMethod("SBFWallpaperView", "_allowsParallax", noParallax<wallpaperAllowsParallaxOrig>, wallpaperAllowsParallaxOrig);
    hookClassMethod("SBFWallpaperView", "_shouldScaleForParallax", noParallax<wallpaperScalesForParallaxOrig>,
                    wallpaperScalesForParallaxOrig);
    hook("SBFWallpaperView", "parallaxEnabled", noParallax<wallpaperParallaxEnabledOrig>, wallpaperParallaxEnabledOrig);
    hookClassMethod("SBFStaticWallpaperView", "_allowsParallax", noParallax<staticWallpaperAllowsParallaxOrig>,
                    staticWallpaperAllowsParallaxOrig);
    hookClassMethod("SBFScrollableStaticWallpaperView", "_shouldScaleForParallax",
                    noParallax<scrollableWallpaperScalesForParallaxOrig>, scrollableWallpaperScalesForParallaxOrig);
    hook("SBSUIWallpaperPreviewViewController", "motionEnabled", noParallax<previewMotionEnabledOrig>, previewMotionEnabledOrig);
    hook("SBFParallaxSettings", "slideEnabled", noParallax<slideEnabledOrig>, slideEnabledOrig);
    hook("SBFParallaxSettings", "tiltEnabled", noParallax<tiltEnabledOrig>, tiltEnabledOrig);
    hook("SBFParallaxSettings", "increaseEnabled", noParallax<increaseEnabledOrig>, increaseEnabledOrig);
    hook("_UIMotionEffectEngine", "_isSuspended", noParallax<engineSuspendedOrig>, engineSuspendedOrig);
    hookClassMethod("_UIMotionEffectEngine", "_motionEffectsSupported", noParallax<motionEffectsSupportedOrig>,
                    motionEffectsSupportedOrig);
    hookClassMethod("_UIMotionEffectEngine", "_motionEffectsEnabled", noParallax<motionEffectsEnabledOrig>,
                    motionEffectsEnabledOrig);
    hook("_UIMotionAnalyzer", "initWithSettings:", analyzerInitWithSettings, analyzerInitOrig);
    hook("SBFFluidBehaviorSettings", "setResponse:", setResponse, setResponseOrig);
    hook("SBFAnimationSettings", "speed", speed, speedOrig);
    hook("SBFWakeAnimationSettings", "backlightFadeDuration", backlightFadeDuration, backlightFadeDurationOrig);
    hook("SBFWakeAnimationSettings", "screenMultiplierForWake", screenMultiplierForWake, multiplierForWakeOrig);
    hook("SBFWakeAnimationSettings", "screenMultiplierForLiftToWake", screenMultiplierForLiftToWake, multiplierForLiftToWakeOrig);
}
