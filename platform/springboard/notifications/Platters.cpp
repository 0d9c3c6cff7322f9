// The platters notifications are drawn on. A short look (a banner, or the
// face of a list cell) holds a PLPlatterView: its material background and its
// custom content view, which holds the seamless content view. A long look's
// NCExpandedPlatterView holds its material and a rounded content container
// with the content view (its `_notificationContentView`). Both answer for the
// icons of the notification they show.
#include "Foundation.h"
#include "NotificationViews.h"

namespace nc {

using namespace rt;

namespace {

// Stacks views that fill their parents: the layout functions call the superclass and then fill,
// which gives the child the parent's size at origin zero, as a child's frame is in its parent's
// coordinates. Size travels down this way, from the short look to its platter, the custom content
// view and the content view. Height travels up: sizeThatFits asks the content view what it needs
// for a width. The icon accessors are written once as templates and forward to that content view
// for both the short and the long look.
void fill(ui::UIView* parent, ui::UIView* child) {
    CGRect b = parent->bounds();
    setFrame(child, CGRectMake(0, 0, b.size.width, b.size.height));
}

// ---- PLPlatterView ---------------------------------------------------------------------

id initPlatter(PLPlatterView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    self->backgroundView = static_cast<ui::UIView*>(makeMaterial());
    self->customContentView = static_cast<PLPlatterCustomContentView*>(make("PLPlatterCustomContentView"));
    // Subviews added later draw in front, so the material must precede the custom content or it
    // would hide it.
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    send(self, "addSubview:"_sel, static_cast<id>(self->customContentView));
    return self;
}

id platterBackgroundView(PLPlatterView* self, SEL) { return self->backgroundView; }
id platterCustomContentView(PLPlatterView* self, SEL) { return self->customContentView; }

void layoutPlatter(PLPlatterView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    // Both children take the platter's full size and overlap; their order as subviews decides
    // which is seen on top.
    fill(self, self->backgroundView);
    fill(self, self->customContentView);
}

void layoutCustomContent(PLPlatterCustomContentView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    // This view doesn't know who its subviews are, since the short look adds its content view from
    // outside; whatever is added gets the full size. The loop runs over a copy that holds a
    // reference to each subview, so a change to the list while frames are set cannot invalidate
    // the iteration.
    for (auto& sub : std::vector<Ref<ui::UIView>>(self->subviews)) fill(self, sub);
}

// ---- NCNotificationShortLookView ---------------------------------------------------------

id initShortLook(NCNotificationShortLookView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    // The platter is made first because its initializer creates the custom content view that the
    // notification's content is added to below.
    self->platterView = static_cast<PLPlatterView*>(make("PLPlatterView"));
    self->notificationContentView =
        static_cast<NCNotificationSeamlessContentView*>(make("NCNotificationSeamlessContentView"));
    // The content view's parent is the platter's custom content view, yet the short look keeps its
    // own reference, so measuring and icon calls reach it without walking the tree.
    send(send<id>(self->platterView.get(), "customContentView"_sel), "addSubview:"_sel,
         static_cast<id>(self->notificationContentView));
    send(self, "addSubview:"_sel, static_cast<id>(self->platterView));
    return self;
}

void layoutShortLook(NCNotificationShortLookView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    // Placing the platter is enough: the platter's layout sizes its custom content view, whose
    // layout sizes the content view in turn.
    fill(self, self->platterView);
}

CGSize shortLookSizeThatFits(NCNotificationShortLookView* self, SEL, CGSize size) {
    // The height passed in is ignored and the width is returned unchanged, so callers can ask with
    // a height of 0. The platter adds no margin, which is why the content's height is the whole
    // view's height.
    return CGSizeMake(size.width, self->notificationContentView->heightForWidth(size.width));
}

// ---- NCExpandedPlatterView ------------------------------------------------------------------

id initExpanded(NCExpandedPlatterView* self, SEL, CGRect frame) {
    if (!ui::sendSuper<id>(self, "UIView", "initWithFrame:"_sel, frame)) return nullptr;
    self->backgroundView = static_cast<ui::UIView*>(makeMaterial());
    self->contentContainerView = static_cast<ui::UIView*>(make("UIView"));
    send(send<id>(self->contentContainerView.get(), "layer"_sel), "setCornerRadius:"_sel, kPlatterCornerRadius);
    self->notificationContentView =
        static_cast<NCNotificationSeamlessContentView*>(make("NCNotificationSeamlessContentView"));
    // Expansion is switched on before anything measures or lays out the view, because it decides
    // whether the message is a label or a text view holding the whole of it, and so the height.
    send(self->notificationContentView.get(), "setExpanded:"_sel, true);
    send(self->contentContainerView.get(), "addSubview:"_sel, static_cast<id>(self->notificationContentView));
    // The material goes beneath the container, as in PLPlatterView; here the container takes the
    // part of the custom content view.
    send(self, "addSubview:"_sel, static_cast<id>(self->backgroundView));
    send(self, "addSubview:"_sel, static_cast<id>(self->contentContainerView));
    return self;
}

void layoutExpanded(NCExpandedPlatterView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    fill(self, self->backgroundView);
    fill(self, self->contentContainerView);
    // Must follow the line that sizes the container, because fill reads the container's bounds.
    // The other way round, the content would get the size of the previous pass, which is zero on
    // the first one.
    fill(self->contentContainerView, self->notificationContentView);
}

CGSize expandedSizeThatFits(NCExpandedPlatterView* self, SEL, CGSize size) {
    // Measured like the short look, but on a content view in its expanded state, so a long message
    // can give a taller result for the same width.
    return CGSizeMake(size.width, self->notificationContentView->heightForWidth(size.width));
}

// ---- what both answer for their notification ----------------------------------------------------

template <class View>
id contentOf(View* self, SEL) { return self->notificationContentView; }

// Works for any View with a notificationContentView field. The icon isn't stored in the platter:
// it is asked of the content view by message, so getter and setter can't disagree.
template <class View>
id prominentIcon(View* self, SEL) { return send<id>(self->notificationContentView.get(), "prominentIcon"_sel); }

template <class View>
id subordinateIcon(View* self, SEL) { return send<id>(self->notificationContentView.get(), "subordinateIcon"_sel); }

// A new icon is shown at the view's next layout pass.
template <class View>
void setProminentIcon(View* self, SEL, id icon) {
    send(self->notificationContentView.get(), "setProminentIcon:"_sel, icon);
    send(self, "setNeedsLayout"_sel);
}

// Takes the same two steps as the prominent icon: the content view receives the icon, then the
// outer view is marked, so that a layoutIfNeeded sent to the outer view has work to do.
template <class View>
void setSubordinateIcon(View* self, SEL, id icon) {
    send(self->notificationContentView.get(), "setSubordinateIcon:"_sel, icon);
    send(self, "setNeedsLayout"_sel);
}

// Adds the five shared methods to a class definition. Each View type gets its own instances of the
// templates, because the functions read the field at that type's offset.
template <class View>
void defineIconAccessors(ClassDef<View>& def) {
    def.template method<contentOf<View>>("notificationContentView")
        .template method<prominentIcon<View>>("prominentIcon")
        .template method<setProminentIcon<View>>("setProminentIcon:")
        .template method<subordinateIcon<View>>("subordinateIcon")
        .template method<setSubordinateIcon<View>>("setSubordinateIcon:");
}

}  // namespace

void registerPlatters() {
    // Its one method is layout; creation is inherited from UIView, as the view starts without
    // children.
    ClassDef<PLPlatterCustomContentView>("PLPlatterCustomContentView", "UIView")
        .method<layoutCustomContent>("layoutSubviews");

    ClassDef<PLPlatterView>("PLPlatterView", "UIView")
        .method<initPlatter>("initWithFrame:")
        .method<platterBackgroundView>("backgroundView")
        .method<platterCustomContentView>("customContentView")
        .method<layoutPlatter>("layoutSubviews")
        .ivar<&PLPlatterView::backgroundView>("_backgroundView")
        .ivar<&PLPlatterView::customContentView>("_customContentView");

    // A named definition, unlike the two above, because defineIconAccessors takes it by non-const
    // reference and a temporary can't bind to that.
    ClassDef<NCNotificationShortLookView> shortLook("NCNotificationShortLookView", "UIView");
    shortLook.method<initShortLook>("initWithFrame:")
        .method<layoutShortLook>("layoutSubviews")
        .method<shortLookSizeThatFits>("sizeThatFits:")
        .ivar<&NCNotificationShortLookView::platterView>("_platterView");
    defineIconAccessors(shortLook);

    // The content view is registered here as an instance variable too. On the short look it is
    // reached through the notificationContentView method, which both classes get from
    // defineIconAccessors.
    ClassDef<NCExpandedPlatterView> expanded("NCExpandedPlatterView", "UIView");
    expanded.method<initExpanded>("initWithFrame:")
        .method<layoutExpanded>("layoutSubviews")
        .method<expandedSizeThatFits>("sizeThatFits:")
        .ivar<&NCExpandedPlatterView::backgroundView>("_backgroundView")
        .ivar<&NCExpandedPlatterView::contentContainerView>("_contentContainerView")
        .ivar<&NCExpandedPlatterView::notificationContentView>("_notificationContentView");
    defineIconAccessors(expanded);
}

}  // namespace nc
