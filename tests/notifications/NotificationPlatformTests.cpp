// The notification platform of the home screen on its own (the tweak off):
// how a banner, a long look and a list cell are put together, what their
// icons are, the date labels, the material's text styling, and the renders.
#include <cairo.h>

#include <filesystem>

#include "NotificationTest.h"

namespace notification_tests {
namespace {

// Lists the direct subviews only, in subview order, which is back to front. Comparing the result
// with an array therefore checks the stacking and the number of views as well as their classes.
json classesOf(id view) {
    json names = json::array();
    id subviews = send<id>(view, "subviews"_sel);
    for (unsigned long i = 0; i < ns::count(subviews); ++i) names.push_back(classNameOf(ns::objectAt(subviews, i)));
    return names;
}

// A nil target makes UIKit convert into window coordinates, so frames of views with different
// superviews can be compared. The result is an array in the order x, y, width, height, and callers
// index it as 0 to 3.
json frameOf(id view) {
    CGRect f = send<CGRect>(view, "convertRect:toView:"_sel, send<CGRect>(view, "bounds"_sel), static_cast<id>(nullptr));
    return {f.origin.x, f.origin.y, f.size.width, f.size.height};
}

class NotificationPlatform : public NotificationTest {};

// A banner: the platter's material and custom content, the seamless content
// with the badged icon, the texts in their container and the date label.
TEST_F(NotificationPlatform, ABannerShowsTheAppIconTextsAndDateOnAMaterialPlatter) {
    // Views are read inside the callback and leave it as strings, numbers and booleans. Checks on
    // object identity have to be made in there too, as only their outcome goes into the result.
    json got = stock([] {
        id banner = notifications::presentBanner(kMail, "Lena Ortiz", "Lunch on Friday?");
        // The fixed positions used here, platter at 0, custom content at 1, title at 0 and message
        // at 1, are the ones the class lists below check. A change in the view tree has to be
        // followed in both places.
        id platter = subviewAt(banner, 0);
        id content = shortLookContent(banner);
        id container = textContainerOf(content);
        id date = ns::ivar(content, "_dateLabel");
        // Each inner pair starts with a string, so nlohmann::json builds an object from the list.
        // The same braces around bare numbers, as in frameOf, give an array.
        return json{{"banner", classNameOf(banner)},
                    {"shortLook", classesOf(banner)},
                    {"platter", classesOf(platter)},
                    {"custom", classesOf(subviewAt(platter, 1))},
                    {"content", classesOf(content)},
                    {"texts", classesOf(container)},
                    {"title", ns::text(send<id>(subviewAt(container, 0), "text"_sel))},
                    {"message", ns::text(send<id>(subviewAt(container, 1), "text"_sel))},
                    {"date", ns::text(send<id>(date, "text"_sel))},
                    {"dateStyle", textLook(date)},
                    {"prominentIsAppIcon", send<id>(banner, "prominentIcon"_sel) == appIcon(kMail)},
                    {"subordinate", describe(send<id>(banner, "subordinateIcon"_sel))},
                    {"frame", frameOf(banner)},
                    {"material", describe(send<id>(materialOf(banner), "backgroundColor"_sel))}};
    });
    EXPECT_EQ(got["banner"], "NCNotificationShortLookView");
    EXPECT_EQ(got["shortLook"], json::array({"PLPlatterView"}));
    EXPECT_EQ(got["platter"], json::array({"MTMaterialView", "PLPlatterCustomContentView"}));
    EXPECT_EQ(got["custom"], json::array({"NCNotificationSeamlessContentView"}));
    EXPECT_EQ(got["content"], json::array({"NCBadgedIconView", "UIView", "BSUIRelativeDateLabel"}));
    EXPECT_EQ(got["texts"], json::array({"UILabel", "UILabel"}));
    EXPECT_EQ(got["title"], "Lena Ortiz");
    EXPECT_EQ(got["message"], "Lunch on Friday?");
    EXPECT_EQ(got["date"], "now");
    // The material styles text through its layer: a compositing filter together with an opacity
    // below one. Both are checked, since the text colour alone would not show it.
    EXPECT_EQ(got["dateStyle"]["filter"], "plusD");
    EXPECT_LT(got["dateStyle"]["opacity"].get<double>(), 1.0);
    // This compares pointers, not pixels: it holds only while the platform hands out the same
    // image object for the banner and for appIcon.
    EXPECT_EQ(got["prominentIsAppIcon"], true);
    EXPECT_EQ(got["subordinate"], "nil");
    EXPECT_NE(got["material"], "nil");
    // Across the 390-point screen with 8 points either side, below the sensor housing.
    EXPECT_EQ(got["frame"][0], 8.0);
    // 390 - 2 × 8 = 374. The top and the height below have only lower bounds, so the exact inset
    // and text metrics are left open.
    EXPECT_EQ(got["frame"][2], 374.0);
    EXPECT_GT(got["frame"][1].get<double>(), 40.0);
    EXPECT_GT(got["frame"][3].get<double>(), 60.0);
}

// A message from a person shows the person's picture, round, with the app's icon as its badge.
TEST_F(NotificationPlatform, AMessageFromAPersonShowsTheirPictureWithTheAppIconAsBadge) {
    json got = stock([] {
        Notification n = note(kMail);
        // The picture is another app's icon file, so it cannot be mistaken for the mail icon,
        // which is expected as the badge.
        n.senderImagePath = kMessagesIcon;
        id banner = notifications::presentBanner(n);
        id icon = ns::ivar(shortLookContent(banner), "_badgedIconView");
        // The banner's prominentIcon is the data, while this image view is what gets drawn.
        // Comparing the two shows that the picture really reaches the screen's view.
        id large = ns::ivar(icon, "_prominentImageView");
        return json{{"prominent", describe(send<id>(banner, "prominentIcon"_sel))},
                    {"subordinateIsAppIcon", send<id>(banner, "subordinateIcon"_sel) == appIcon(kMail)},
                    {"largeShowsPicture", send<id>(large, "image"_sel) == send<id>(banner, "prominentIcon"_sel)},
                    {"round", send<bool>(send<id>(large, "layer"_sel), "masksToBounds"_sel)},
                    {"badgeShown", !send<bool>(ns::ivar(icon, "_subordinateImageView"), "isHidden"_sel)}};
    });
    EXPECT_NE(got["prominent"], "nil");
    EXPECT_EQ(got["subordinateIsAppIcon"], true);
    EXPECT_EQ(got["largeShowsPicture"], true);
    // A corner radius by itself does not clip a layer's image; the picture is cut to the rounded
    // shape only with masksToBounds set.
    EXPECT_EQ(got["round"], true);
    EXPECT_EQ(got["badgeShown"], true);
}

// Without an icon to show, the badged icon is a grey square with the app's initial.
TEST_F(NotificationPlatform, WithoutAnIconTheBadgedIconShowsTheAppsInitial) {
    // One way of having no icon: the app to notify for, whether its icon file is deleted first,
    // and the letter expected in its place.
    struct Case {
        const char* bundle;
        bool removeIcon;
        const char* initial;
    };
    // The first app is not installed at all; the second loses only its icon file. "N" matches the
    // last part of com.example.neverinstalled, and "F" matches both Fieldnote and the last part of
    // its identifier.
    for (const Case& c : {Case{kNotInstalled, false, "N"}, Case{"com.saltmarsh.fieldnote", true, "F"}}) {
        // The file has to be gone before stock() runs the look, or the platform could still find
        // the icon and show no placeholder.
        if (c.removeIcon) std::filesystem::remove(device.hostPath("/Applications/Fieldnote.app/AppIcon60x60@3x.png"));
        json got = stock([&] {
            id banner = notifications::presentBanner(note(c.bundle));
            id icon = ns::ivar(shortLookContent(banner), "_badgedIconView");
            return json{{"prominent", describe(send<id>(banner, "prominentIcon"_sel))},
                        {"subordinate", describe(send<id>(banner, "subordinateIcon"_sel))},
                        {"placeholderShown", !send<bool>(ns::ivar(icon, "_placeholderView"), "isHidden"_sel)},
                        {"initial", ns::text(send<id>(ns::ivar(icon, "_placeholderLabel"), "text"_sel))}};
        });
        EXPECT_EQ(got["prominent"], "nil") << c.bundle;
        EXPECT_EQ(got["subordinate"], "nil") << c.bundle;
        // The placeholder is a view that is hidden or shown, so finding it proves nothing; its
        // hidden flag has to be read.
        EXPECT_EQ(got["placeholderShown"], true) << c.bundle;
        EXPECT_EQ(got["initial"], c.initial) << c.bundle;
    }
}

// An older notification names its day with the default date label; a
// time-sensitive one carries its mark directly in the content view.
TEST_F(NotificationPlatform, DatesAndTheTimeSensitiveMark) {
    json got = stock([] {
        Notification n = note(kMail);
        // Ages are in seconds: 30 × 3600 is 30 hours, more than one day and less than two. The
        // recent one below, 5 × 60, is five minutes and reads "5m ago".
        n.age = 30 * 3600;
        n.timeSensitive = true;
        id content = shortLookContent(notifications::presentBanner(n));
        json old{{"content", classesOf(content)},
                 {"mark", ns::text(send<id>(ns::ivar(content, "_importantTextLabel"), "text"_sel))},
                 {"date", ns::text(send<id>(ns::ivar(content, "_dateLabel"), "text"_sel))}};
        // The first banner's values are already in the json by now, so it does not matter what
        // presenting a second one does to its views.
        Notification recent = note(kMail);
        recent.age = 5 * 60;
        id recentDate = ns::ivar(shortLookContent(notifications::presentBanner(recent)), "_dateLabel");
        old["recent"] = classNameOf(recentDate);
        old["recentText"] = ns::text(send<id>(recentDate, "text"_sel));
        return old;
    });
    // The same list as for a plain banner with one more label, the mark, between the icon and the
    // text container. The last entry differs too: the label's class depends on the age.
    EXPECT_EQ(got["content"], json::array({"NCBadgedIconView", "UILabel", "UIView", "BSUIDefaultDateLabel"}));
    EXPECT_EQ(got["mark"], "TIME SENSITIVE");
    EXPECT_EQ(got["date"], "Yesterday");
    EXPECT_EQ(got["recent"], "BSUIRelativeDateLabel");
    EXPECT_EQ(got["recentText"], "5m ago");
}

// The long look: the content view, reached by its instance variable, sits in a
// rounded container that covers the platter, and shows the whole message in
// a text view; the app's actions are listed under the platter.
TEST_F(NotificationPlatform, TheLongLookShowsTheWholeMessageInARoundedContainer) {
    json got = stock([] {
        Notification n = note(kMail);
        // 400 letters and the four characters of " end" make the 404 expected below. A message
        // shortened on its way to the view would give a smaller count.
        n.message = std::string(400, 'a') + " end";
        n.actions = {"Mark as Read", "Trash"};
        // The call returns the platter, not its controller's view. The content is reached down
        // from it through an instance variable, and the actions by going up to its superview.
        id platter = notifications::presentExpanded(n);
        id content = ns::ivar(platter, "_notificationContentView");
        id container = send<id>(content, "superview"_sel);
        id message = subviewAt(textContainerOf(content), 1);
        id controllerView = send<id>(platter, "superview"_sel);
        id actions = send<id>(controllerView, "actionsView"_sel);
        return json{{"platter", classNameOf(platter)},
                    {"content", classNameOf(content)},
                    {"containerFrame", frameOf(container)},
                    {"platterFrame", frameOf(platter)},
                    {"containerRadius", send<double>(send<id>(container, "layer"_sel), "cornerRadius"_sel)},
                    {"message", classNameOf(message)},
                    {"messageLength", ns::text(send<id>(message, "text"_sel)).size()},
                    {"messageHeight", send<CGRect>(message, "frame"_sel).size.height},
                    {"actionsBelow", frameOf(actions)[1].get<double>() > frameOf(platter)[1].get<double>() +
                                                                              frameOf(platter)[3].get<double>()},
                    {"actionCount", ns::count(send<id>(actions, "subviews"_sel))}};
    });
    EXPECT_EQ(got["platter"], "NCExpandedPlatterView");
    EXPECT_EQ(got["content"], "NCNotificationSeamlessContentView");
    // Equal in all four numbers, with no tolerance. The comparison works because frameOf gives
    // both frames in window coordinates.
    EXPECT_EQ(got["containerFrame"], got["platterFrame"]);
    EXPECT_GT(got["containerRadius"].get<double>(), 0.0);
    EXPECT_EQ(got["message"], "UITextView");
    EXPECT_EQ(got["messageLength"], 404);
    EXPECT_GT(got["messageHeight"].get<double>(), 80.0);  // many lines, none cut off
    // Compares the top of the actions with the platter's y plus its height, so the two may not
    // overlap or even touch.
    EXPECT_EQ(got["actionsBelow"], true);
    EXPECT_EQ(got["actionCount"], 3);  // two titles and the line between them
}

// A list cell: three superviews up from its action buttons is the cell, whose
// controller's view holds the short look; a swipe brings the buttons in.
TEST_F(NotificationPlatform, AListCellKeepsItsActionButtonsBesideTheNotification) {
    json got = stock([] {
        id cell = notifications::presentNotificationCell(note(kMessages));
        id buttonsView = send<id>(cell, "rightActionButtonsView"_sel);
        id up = buttonsView;
        // Exactly three steps: one wrapper view more or less between the buttons and the cell
        // makes this end at a different view. The content is then looked up from where the climb
        // ended, not from the cell that was returned.
        for (int i = 0; i < 3; ++i) up = send<id>(up, "superview"_sel);
        id content = send<id>(send<id>(send<id>(up, "contentViewController"_sel), "view"_sel), "contentView"_sel);
        id buttons = send<id>(send<id>(buttonsView, "buttonsStackView"_sel), "arrangedSubviews"_sel);
        json titles = json::array(), inside = json::array();
        // Kept as a CGRect, unlike the buttons' frames, because CGRectGetMaxX takes one. Both are
        // in window coordinates.
        CGRect cellFrame = send<CGRect>(cell, "convertRect:toView:"_sel, send<CGRect>(cell, "bounds"_sel), static_cast<id>(nullptr));
        for (unsigned long i = 0; i < ns::count(buttons); ++i) {
            id button = ns::objectAt(buttons, i);
            titles.push_back(ns::text(send<id>(send<id>(button, "titleLabel"_sel), "text"_sel)));
            json f = frameOf(button);
            // The right edge has half a point of slack for rounding, the left edge none. A button
            // at x 300 and 74 wide ends at 374, which passes if the cell ends at 373.5 or beyond.
            inside.push_back(f[0].get<double>() >= cellFrame.origin.x &&
                             f[0].get<double>() + f[2].get<double>() <= CGRectGetMaxX(cellFrame) + 0.5);
        }
        id first = ns::objectAt(buttons, 0);
        return json{{"threeUp", up == cell},
                    {"content", classNameOf(content)},
                    {"titles", titles},
                    {"inside", inside},
                    {"background", classNameOf(send<id>(first, "backgroundView"_sel))},
                    {"radius", send<double>(send<id>(send<id>(first, "backgroundView"_sel), "layer"_sel), "cornerRadius"_sel)},
                    {"titleStyle", textLook(send<id>(first, "titleLabel"_sel))}};
    });
    EXPECT_EQ(got["threeUp"], true);
    EXPECT_EQ(got["content"], "NCNotificationShortLookView");
    EXPECT_EQ(got["titles"], json::array({"Options", "View", "Clear"}));
    // One entry per button, so this also fails if a button is missing or added.
    EXPECT_EQ(got["inside"], json::array({true, true, true}));
    EXPECT_EQ(got["background"], "MTMaterialView");
    EXPECT_EQ(got["radius"], 20.0);
    EXPECT_EQ(got["titleStyle"]["filter"], "plusD");
}

// The material's styling comes off a layer and leaves an unstyled one as it was.
TEST_F(NotificationPlatform, RemovingTheVisualStylingRestoresTheLayer) {
    json got = stock([] {
        id date = ns::ivar(shortLookContent(notifications::presentBanner(note(kMail))), "_dateLabel");
        id layer = send<id>(date, "layer"_sel);
        json before = textLook(date);
        // Sent to the label's layer, not to the label. The earlier look is already copied into
        // json, so this cannot alter it.
        send(layer, "mt_removeAllVisualStyling"_sel);
        json after = textLook(date);
        id plain = send<id>(lookUpClass("CALayer"), "layer"_sel);
        // Opacity is a float on CALayer, hence the f suffix. 0.5 is exact in binary, so the
        // equality check below is sound, and it differs from the default of 1, so a blanket reset
        // would show.
        send(plain, "setOpacity:"_sel, 0.5f);
        send(plain, "mt_removeAllVisualStyling"_sel);
        return json{{"before", before}, {"after", after}, {"plain", send<float>(plain, "opacity"_sel)}};
    });
    EXPECT_EQ(got["before"]["filter"], "plusD");
    EXPECT_EQ(got["after"]["filter"], "nil");
    EXPECT_EQ(got["after"]["opacity"], 1.0);
    // Only the filter and the opacity are undone; the text colour stays as it was.
    EXPECT_EQ(got["after"]["colour"], got["before"]["colour"]);
    EXPECT_EQ(got["plain"], 0.5);
}

// Each render draws the screen with its kind shown, and only once it is.
TEST_F(NotificationPlatform, RendersDrawTheScreenOnceSomethingIsShown) {
    std::string out = (device.root() / "shown.png").string();
    json got = stock([&] {
        // Nothing has been presented yet, so all three must return false. Every render in this
        // test is given the same path.
        json before = {notifications::renderBanner(out), notifications::renderExpanded(out),
                       notifications::renderNotificationCell(out)};
        notifications::presentBanner(note(kMail));
        json banner = notifications::renderBanner(out);
        // The order matters: the banner is rendered on its own first, because presenting the long
        // look ends it. The list cell can then be shown along with the long look.
        notifications::presentExpanded(note(kMail));
        notifications::presentNotificationCell(note(kMail));
        json after = {notifications::renderBanner(out), notifications::renderExpanded(out),
                      notifications::renderNotificationCell(out)};
        // Comes after the last successful renders. The render that follows must report false,
        // showing that dismissing clears the long look as well.
        notifications::dismissNotifications();
        return json{{"before", before}, {"banner", banner}, {"after", after},
                    {"dismissed", notifications::renderExpanded(out)}};
    });
    EXPECT_EQ(got["before"], json::array({false, false, false}));
    EXPECT_EQ(got["banner"], true);
    // The long look took the banner's place.
    EXPECT_EQ(got["after"], json::array({false, true, true}));
    EXPECT_EQ(got["dismissed"], false);
    // Cairo returns an error surface instead of null when the file cannot be read, and its width
    // is 0. A missing picture thus fails the size checks rather than crashing, and destroying the
    // surface is still valid.
    cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(png), 1170);  // 390 points at 3x
    // 844 points at 3x.
    EXPECT_EQ(cairo_image_surface_get_height(png), 2532);
    cairo_surface_destroy(png);
}

}  // namespace
}  // namespace notification_tests
