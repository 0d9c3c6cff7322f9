// LUMBannerView: a view showing one image, whole and centred, across its
// bounds; made to sit at the head of a table.
#include "ClassDef.h"
#include "Geometry.h"
#include "LumenParts.h"
#include "UIView.h"

namespace lum {

using namespace rt;

namespace {

constexpr long kAspectFit = 1;

struct LUMBannerView : ui::UIView {
    Ref<> imageView;
};

Class bannerClass() {
    static Class cls = lookUpClass("LUMBannerView");
    return cls;
}

id initWithFrameImage(LUMBannerView* self, SEL, CGRect frame, id image) {
    id view = send<id>(self, "initWithFrame:"_sel, frame);
    auto* banner = static_cast<LUMBannerView*>(view);
    if (!banner) return nullptr;
    id imageView = autorelease(send<id>(send<id>(lookUpClass("UIImageView"), "alloc"_sel), "initWithImage:"_sel, image));
    send(imageView, "setContentMode:"_sel, kAspectFit);
    send(imageView, "setFrame:"_sel, send<CGRect>(banner, "bounds"_sel));
    send(banner, "setClipsToBounds:"_sel, true);
    send(banner, "addSubview:"_sel, imageView);
    banner->imageView = imageView;
    return banner;
}

// The image follows the banner's size, as a table resizes its header.
void layoutSubviews(LUMBannerView* self, SEL cmd) {
    sendSuper(bannerClass(), self, cmd);
    send(self->imageView, "setFrame:"_sel, send<CGRect>(self, "bounds"_sel));
}

}  // namespace

void registerBannerView() {
    ClassDef<LUMBannerView>("LUMBannerView", "UIView")
        .method<initWithFrameImage>("initWithFrame:image:")
        .method<layoutSubviews>("layoutSubviews")
        .ivar<&LUMBannerView::imageView>("_imageView");
}

}  // namespace lum
