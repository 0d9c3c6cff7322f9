// The notification views of the home-screen process as the platform keeps
// them: the material and its visual styling, date labels, the badged icon,
// the seamless content view shared by banners and long looks, the platters
// around it, the view controllers that fill them from a notification request,
// and the notification list cell with its swipe action buttons.
// Platform-internal: products reach these classes by message only.
#pragma once

#include <string>
#include <vector>

#include "ClassDef.h"
#include "UIView.h"
#include "UIViewController.h"
#include "materials/Materials.h"

namespace nc {

using rt::id;
using rt::Ref;
using rt::SEL;

// ---- the model ---------------------------------------------------------------------------

// One notification an app posted: which app (its section), what it says, when
// it came, and for a message from a person, that person's picture.
struct NCNotificationRequest : rt::Object {
    Ref<> sectionIdentifier;  // the app's bundle identifier
    Ref<> title;
    Ref<> message;
    Ref<> date;          // an NSDate
    Ref<> senderImage;   // a UIImage, or nothing
    bool timeSensitive = false;
    std::vector<std::string> actions;  // the app's own actions, offered under the long look
};

// ---- content views ---------------------------------------------------------------------------

// BSUIDefaultDateLabel (an absolute day) and BSUIRelativeDateLabel ("now", "5m ago").
struct BSUIDateLabel : ui::UILabel {
    Ref<> date;
};

// The notification's icon: the prominent one large, the subordinate one as a
// small badge at its corner; a grey square with the app's initial when it has
// neither.
struct NCBadgedIconView : ui::UIView {
    Ref<> prominentIcon;
    Ref<> subordinateIcon;
    Ref<ui::UIImageView> prominentImageView;
    Ref<ui::UIImageView> subordinateImageView;
    Ref<ui::UIView> placeholderView;
    Ref<ui::UILabel> placeholderLabel;
};

// Icon, texts and date of one notification, as banners, list cells and long
// looks show it. The title and the message sit in a text container; the date
// and the time-sensitive mark sit directly in the content view.
struct NCNotificationSeamlessContentView : ui::UIView {
    bool expanded = false;  // a long look: the whole message, in a text view
    Ref<NCBadgedIconView> badgedIconView;
    Ref<ui::UIView> textContainerView;
    Ref<ui::UILabel> primaryTextLabel;
    Ref<ui::UIView> secondaryTextElement;  // a UILabel, or a UITextView when expanded
    Ref<ui::UILabel> importantTextLabel;   // "TIME SENSITIVE", or nothing
    Ref<BSUIDateLabel> dateLabel;

    double heightForWidth(double width);
};

struct PLPlatterCustomContentView : ui::UIView {};

// A platter: its material background and its custom content over it.
struct PLPlatterView : ui::UIView {
    Ref<ui::UIView> backgroundView;  // an MTMaterialView
    Ref<PLPlatterCustomContentView> customContentView;
};

// The short look: a banner, or the face of a notification list cell.
struct NCNotificationShortLookView : ui::UIView {
    Ref<PLPlatterView> platterView;
    Ref<NCNotificationSeamlessContentView> notificationContentView;
};

// The long look's platter: material, a content container with rounded
// corners, and the content view in it.
struct NCExpandedPlatterView : ui::UIView {
    Ref<ui::UIView> backgroundView;  // an MTMaterialView
    Ref<ui::UIView> contentContainerView;
    Ref<NCNotificationSeamlessContentView> notificationContentView;
};

// The view of a notification view controller; its content is the short look
// or the expanded platter.
struct NCNotificationViewControllerView : ui::UIView {
    Ref<ui::UIView> contentView;
    Ref<ui::UIView> actionsView;  // the long look's menu of the app's actions, or nothing
};

struct NCNotificationViewController : ui::UIViewController {
    Ref<NCNotificationRequest> request;
};

// ---- the notification list cell ----------------------------------------------------------------

struct NCNotificationListCellActionButton : ui::UIControl {
    Ref<ui::UIView> backgroundView;  // an MTMaterialView
    Ref<ui::UILabel> titleLabel;
};

struct NCNotificationListCellActionButtonsView : ui::UIView {
    Ref<ui::UIView> buttonsStackView;  // a UIStackView of action buttons
};

// A cell of the notification list: the notification's view and, beside it in
// the cell's scroll view, the action buttons a swipe to the left reveals.
struct NCNotificationListCell : ui::UIView {
    Ref<ui::UIViewController> contentViewController;
    Ref<ui::UIScrollView> cellScrollView;
    Ref<ui::UIView> actionButtonsClippingView;
    Ref<NCNotificationListCellActionButtonsView> rightActionButtonsView;
};

// ---- shared by the files of this folder ------------------------------------------------------------

inline constexpr double kPlatterCornerRadius = 20;
inline constexpr double kActionButtonCornerRadius = 20;
inline constexpr double kActionButtonWidth = 76;
inline constexpr double kActionButtonSpacing = 8;

id make(const char* cls);                 // alloc, initWithFrame: CGRectZero
id makeMaterial();                        // a platter's light material
id makeLabel(double size, bool bold);
void setFrame(id view, CGRect frame);

// How far a cell's scroll view moves for a swipe that shows its action buttons.
double revealedWidth(NCNotificationListCell* cell);

using materials::applyVisualStyling;

// The app's icon as the home screen shows it, nothing when the app is not
// installed or has none; its display name, or the identifier's last part.
id applicationIcon(id bundleIdentifier);
std::string applicationName(id bundleIdentifier);

// Fills a content view (or a short look, or an expanded platter) from a request.
void configureContent(id contentView, NCNotificationRequest* request);

void registerDateLabels();
void registerContentViews();
void registerPlatters();
void registerControllers();
void registerListCells();
void registerDelivery();  // the list's stacks and the banner's destination

}  // namespace nc
