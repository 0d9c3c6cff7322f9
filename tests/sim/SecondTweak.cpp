// Another maker's tweak library, to sit beside ours: it hooks a method the
// tweak hooks too (the icon view's layout), as any tweak of the field might.
#include "RuntimeInterface.h"

namespace {

rt::Orig<void()> layoutSubviewsOrig;

void layoutSubviews(rt::id self, rt::SEL cmd) { layoutSubviewsOrig(self, cmd); }

[[maybe_unused]] const bool hooked = rt::hook("SBIconView", "layoutSubviews", layoutSubviews, layoutSubviewsOrig);

}  // namespace
