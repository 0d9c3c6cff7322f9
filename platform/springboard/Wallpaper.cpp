// The home screen's wallpaper: a static wallpaper view whose content is an
// image view filled with the wallpaper image, set by message so that
// whoever watches `setImage:` sees the wallpaper arrive.
#include "Foundation.h"
#include "HomeViews.h"
#include "UIKit.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

constexpr long kAspectFill = 2;

id initWallpaper(SBFStaticWallpaperView* self, SEL, CGRect frame, id image) {
    if (!send<id>(self, "initWithFrame:"_sel, frame)) return nullptr;
    id content = autorelease(send<id>(send<id>(lookUpClass("SBFStaticWallpaperImageView"), "alloc"_sel), "initWithFrame:"_sel,
                                      CGRectMake(0, 0, frame.size.width, frame.size.height)));
    send(content, "setContentMode:"_sel, kAspectFill);
    send(content, "setClipsToBounds:"_sel, true);
    send(content, "setImage:"_sel, image);
    self->contentView = static_cast<SBFStaticWallpaperImageView*>(content);
    send(self, "addSubview:"_sel, content);
    return self;
}

id wallpaperImage(SBFStaticWallpaperView* self, SEL) { return send<id>(self->contentView.get(), "image"_sel); }

void layoutWallpaper(SBFStaticWallpaperView* self, SEL cmd) {
    sendSuper(lookUpClass("SBFStaticWallpaperView"), self, cmd);
    send(self->contentView.get(), "setFrame:"_sel, self->bounds());
}

}  // namespace

void registerWallpaper() {
    ClassDef<ui::UIView>("SBFWallpaperView", "UIView");
    ClassDef<SBFStaticWallpaperView>("SBFStaticWallpaperView", "SBFWallpaperView")
        .method<initWallpaper>("initWithFrame:wallpaperImage:")
        .method<wallpaperImage>("wallpaperImage")
        .method<layoutWallpaper>("layoutSubviews")
        .ivar<&SBFStaticWallpaperView::contentView>("_contentView");
    ClassDef<SBFStaticWallpaperImageView>("SBFStaticWallpaperImageView", "UIImageView");
}

}  // namespace sb
