// A posted notification and the controllers that show it. NCNotificationRequest
// holds what an app posted; NCNotificationShortLookViewController shows it as
// a short look (a banner or a list cell's face), NCNotificationLongLookViewController
// as the expanded platter with the app's actions under it. A controller's view
// is an NCNotificationViewControllerView whose `contentView` is that short look
// or expanded platter.
#include <algorithm>

#include "Device.h"
#include "Foundation.h"
#include "NotificationViews.h"
#include "UIKit.h"
#include "Values.h"

namespace nc {

using namespace rt;

namespace {

// Distances here are in points. The width and row height are fixed, so the menu's size depends on
// the number of actions and not on the titles or the width of the platter above it.
constexpr double kActionsGap = 8;
constexpr double kActionsWidth = 250;
constexpr double kActionRowHeight = 44;
constexpr double kActionInset = 16;

// ---- NCNotificationRequest ------------------------------------------------------------------

id requestWith(id sectionIdentifier, id title, id message) {
    // The sender image, the time-sensitive flag and the actions are not set here, so a request
    // made this way keeps their initial values.
    auto* request = makeInstance<NCNotificationRequest>("NCNotificationRequest");
    // The strings are copied so that a caller who passes a mutable string and changes it later
    // does not change the request. A copy comes back owned by its caller, and the autorelease
    // gives up that ownership.
    request->sectionIdentifier = autorelease(send<id>(sectionIdentifier, "copy"_sel));
    request->title = autorelease(send<id>(title, "copy"_sel));
    request->message = autorelease(send<id>(message, "copy"_sel));
    // The date is the device clock at the moment the request is made; the caller has no say in it.
    request->date = ns::makeDate(device::now());
    return request;
}

id sectionIdentifier(NCNotificationRequest* self, SEL) { return self->sectionIdentifier; }
id requestTitle(NCNotificationRequest* self, SEL) { return self->title; }
id requestMessage(NCNotificationRequest* self, SEL) { return self->message; }
id requestDate(NCNotificationRequest* self, SEL) { return self->date; }
id senderImage(NCNotificationRequest* self, SEL) { return self->senderImage; }
bool isTimeSensitive(NCNotificationRequest* self, SEL) { return self->timeSensitive; }

// A section "mail" with the title "Hello" gives <NCNotificationRequest: mail; "Hello">. The
// message is left out.
id requestDescription(NCNotificationRequest* self, SEL) {
    return ns::makeString("<NCNotificationRequest: " + ns::stringValue(self->sectionIdentifier) + "; \"" +
                          ns::stringValue(self->title) + "\">");
}

// ---- NCNotificationViewControllerView ----------------------------------------------------------

id viewContentView(NCNotificationViewControllerView* self, SEL) { return self->contentView; }
// Set by loadLongLookView, and only for a request that has actions; loadShortLookView leaves it
// unset.
id viewActionsView(NCNotificationViewControllerView* self, SEL) { return self->actionsView; }

// The content across the whole width at its own height; the actions under it.
void layoutControllerView(NCNotificationViewControllerView* self, SEL cmd) {
    ui::sendSuper(self, "UIView", cmd);
    double width = self->bounds().size.width;
    // The content is measured at the full width, with 0 passed as a height it is not held to. This
    // must stay the same measurement as in controllerViewSizeThatFits, or the view's fitted height
    // would no longer match where its parts end.
    double height = send<CGSize>(self->contentView.get(), "sizeThatFits:"_sel, CGSizeMake(width, 0)).height;
    setFrame(self->contentView, CGRectMake(0, 0, width, height));
    if (self->actionsView) {
        // The menu keeps the size actionsMenu gave it and only its origin is set. With content 100
        // high it starts at y = 108, flush with the left edge.
        CGSize size = send<CGRect>(self->actionsView.get(), "frame"_sel).size;
        setFrame(self->actionsView, CGRectMake(0, height + kActionsGap, size.width, size.height));
    }
}

// The offered height is ignored and the width is returned as it came. Content 100 high with a menu
// of two actions gives 100 + 8 + 88 = 196; without a menu the gap is dropped too.
CGSize controllerViewSizeThatFits(NCNotificationViewControllerView* self, SEL, CGSize size) {
    double height = send<CGSize>(self->contentView.get(), "sizeThatFits:"_sel, CGSizeMake(size.width, 0)).height;
    if (self->actionsView) height += kActionsGap + send<CGRect>(self->actionsView.get(), "frame"_sel).size.height;
    return CGSizeMake(size.width, height);
}

// ---- the controllers ------------------------------------------------------------------------------

id initWithRequest(NCNotificationViewController* self, SEL, id request) {
    if (!send<id>(self, "initWithNibName:bundle:"_sel, static_cast<id>(nullptr), static_cast<id>(nullptr))) return nullptr;
    // The request has to be in place before the view loads, because both loadView methods build
    // their content from it.
    self->request = static_cast<NCNotificationRequest*>(request);
    return self;
}

id notificationRequest(NCNotificationViewController* self, SEL) { return self->request; }

// Shared by both loadView methods. The content must answer notificationContentView, the part that
// configureContent fills in; with a null request the content is still installed but stays
// unfilled.
NCNotificationViewControllerView* controllerViewWith(id content, NCNotificationRequest* request) {
    auto* view = static_cast<NCNotificationViewControllerView*>(make("NCNotificationViewControllerView"));
    view->contentView = static_cast<ui::UIView*>(content);
    send(view, "addSubview:"_sel, content);
    if (request) configureContent(send<id>(content, "notificationContentView"_sel), request);
    return view;
}

void loadShortLookView(NCNotificationViewController* self, SEL) {
    send(self, "setView:"_sel, static_cast<id>(controllerViewWith(make("NCNotificationShortLookView"), self->request)));
}

// The app's actions as a menu of rows on the material, one title a row.
id actionsMenu(const std::vector<std::string>& actions) {
    id menu = makeMaterial();
    send(menu, "setClipsToBounds:"_sel, true);
    // Three actions make a menu 250 wide and 3 × 44 = 132 high. The frame is set here because the
    // controller view later reads the menu's size from it.
    setFrame(menu, CGRectMake(0, 0, kActionsWidth, kActionRowHeight * double(actions.size())));
    for (size_t i = 0; i < actions.size(); ++i) {
        // A hairline tops each row but the first, so three actions get lines at y = 44 and y = 88
        // and none at the outer edges.
        if (i > 0) {
            id line = make("UIView");
            send(line, "setBackgroundColor:"_sel, static_cast<id>(ui::makeWhite(0, 0.15)));
            setFrame(line, CGRectMake(0, kActionRowHeight * double(i), kActionsWidth, 0.5));
            send(menu, "addSubview:"_sel, line);
        }
        id label = makeLabel(17, false);
        send(label, "setText:"_sel, static_cast<id>(ns::makeString(actions[i])));
        // The inset is taken from both sides, leaving the title 250 - 2 × 16 = 218 points.
        setFrame(label, CGRectMake(kActionInset, kActionRowHeight * double(i), kActionsWidth - 2 * kActionInset,
                                   kActionRowHeight));
        send(menu, "addSubview:"_sel, label);
    }
    return menu;
}

void loadLongLookView(NCNotificationViewController* self, SEL) {
    NCNotificationViewControllerView* view = controllerViewWith(make("NCExpandedPlatterView"), self->request);
    // An empty list leaves actionsView unset, which is what the layout and sizing code test; an
    // empty menu would still add the 8-point gap below the platter.
    if (self->request && !self->request->actions.empty()) {
        view->actionsView = static_cast<ui::UIView*>(actionsMenu(self->request->actions));
        // The menu is a sibling of the platter, not part of it, so contentView remains the platter
        // alone.
        send(view, "addSubview:"_sel, static_cast<id>(view->actionsView));
    }
    send(self, "setView:"_sel, static_cast<id>(view));
}

}  // namespace

void registerControllers() {
    ClassDef<NCNotificationRequest>("NCNotificationRequest", "NSObject")
        .classMethod<requestWith>("notificationRequestWithSectionIdentifier:title:message:")
        .method<sectionIdentifier>("sectionIdentifier")
        .method<requestTitle>("title")
        .method<requestMessage>("message")
        .method<requestDate>("date")
        .method<senderImage>("senderImage")
        .method<isTimeSensitive>("isTimeSensitive")
        .method<requestDescription>("description");

    ClassDef<NCNotificationViewControllerView>("NCNotificationViewControllerView", "UIView")
        .method<viewContentView>("contentView")
        .method<viewActionsView>("actionsView")
        .method<layoutControllerView>("layoutSubviews")
        .method<controllerViewSizeThatFits>("sizeThatFits:")
        .ivar<&NCNotificationViewControllerView::contentView>("_contentView");

    ClassDef<NCNotificationViewController>("NCNotificationViewController", "UIViewController")
        .method<initWithRequest>("initWithNotificationRequest:")
        .method<notificationRequest>("notificationRequest");
    // Both look controllers name NCNotificationViewController as their superclass, so it is
    // registered before them. They share its struct and override only loadView, inheriting the
    // initializer and the request getter.
    ClassDef<NCNotificationViewController>("NCNotificationShortLookViewController", "NCNotificationViewController")
        .method<loadShortLookView>("loadView");
    ClassDef<NCNotificationViewController>("NCNotificationLongLookViewController", "NCNotificationViewController")
        .method<loadLongLookView>("loadView");
}

}  // namespace nc
