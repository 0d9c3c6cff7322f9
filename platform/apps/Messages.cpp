// Messages: the conversation list with its unread dots, and a conversation's
// transcript with the typing indicator.
//
// A list cell shows its conversation's dot through
// `updateUnreadIndicatorWithImage:tintColor:`, sent by message with the dot
// image and the app's blue for an unread conversation and with nothing for a
// read one. The typing indicator is a view whose layer is an
// IMTypingIndicatorLayer; it asks its layer for `bubbleColor` and
// `thinkingDotColor` by message every time it is drawn.
#include <cairo.h>

#include <cmath>
#include <numbers>

#include "Apps.h"
#include "AppsParts.h"
#include "Device.h"
#include "Foundation.h"
#include "PropertyList.h"
#include "UIKit.h"
#include "UIKitPlatform.h"
#include "UIViewController.h"
#include "Values.h"

namespace apps {

using namespace rt;

namespace {

Class cls(const char* name) { return lookUpClass(name); }

// The row must hold what layoutListCell places in it: the summary starts at 33 and is 38 high, so
// it ends at 71 and leaves 5 points below.
constexpr double kRowHeight = 76;

// ---- CKConversation ----------------------------------------------------------------------

struct Conversation : Object {
    Ref<> name, preview, date;
    bool unread = false;
    bool typing = false;
    // No method is registered for the messages; loadTranscriptView reads them straight from the
    // struct, in the order they are to appear.
    std::vector<std::pair<std::string, bool>> messages;  // text, sent by the device's owner
};

id conversationName(Conversation* self, SEL) { return self->name; }
id conversationPreview(Conversation* self, SEL) { return self->preview; }
id conversationDate(Conversation* self, SEL) { return self->date; }
bool conversationUnread(Conversation* self, SEL) { return self->unread; }
bool conversationTyping(Conversation* self, SEL) { return self->typing; }

struct SampleConversation {
    const char* name;
    const char* preview;
    // Minutes before the device clock, so the samples keep their age whatever the date: 26 * 60 is
    // 1560 minutes, which loadConversations turns into 93600 seconds.
    double minutesAgo;
    bool unread;
    bool typing;
    std::vector<std::pair<std::string, bool>> messages;
};

const std::vector<SampleConversation>& samples() {
    static const auto* list = new std::vector<SampleConversation>{
        {"Alex Chen", "Are we still on for dinner tonight?", 12, true, true,
         {{"Did you book the table?", true}, {"Yes, 7:30 at the corner place", false},
          {"Are we still on for dinner tonight?", false}}},
        {"Mom", "Call me when you land, love you", 26 * 60, true, false,
         {{"Boarding now", true}, {"Call me when you land, love you", false}}},
        {"Jordan Reyes", "Sounds good, see you then.", 3 * 24 * 60, false, false,
         {{"Saturday at ten?", true}, {"Sounds good, see you then.", false}}},
        {"Sam Patel", "Thanks for the photos!", 12 * 24 * 60, false, false, {{"Thanks for the photos!", false}}},
        {"Book Club", "Next month: The Dispossessed", 20 * 24 * 60, false, false,
         {{"Next month: The Dispossessed", false}}},
    };
    return *list;
}

bool flag(id dictionary, const char* key) { return send<bool>(ns::objectForKey(dictionary, key), "boolValue"_sel); }

// Reads the user's file if it holds an array and falls back to the samples otherwise. The
// CKConversation class must be registered by then, since the instances are made by class name.
std::vector<Ref<Conversation>> loadConversations() {
    std::vector<Ref<Conversation>> out;
    id file = ns::readPropertyListFile(kConversationsPath);
    if (ns::isArray(file)) {
        for (auto& entry : static_cast<ns::NSArray*>(file)->items) {
            // An entry of another kind is skipped and the rest of the list still loads.
            if (!ns::isDictionary(entry)) continue;
            auto* c = makeInstance<Conversation>("CKConversation");
            c->name = ns::objectForKey(entry, "name");
            c->preview = ns::objectForKey(entry, "preview");
            c->date = ns::objectForKey(entry, "date");
            c->unread = flag(entry, "unread");
            c->typing = flag(entry, "typing");
            id messages = ns::objectForKey(entry, "messages");
            // The array test sits in the loop condition, so an entry whose "messages" is not an
            // array gets an empty transcript but stays in the list.
            for (unsigned long i = 0; ns::isArray(messages) && i < ns::count(messages); ++i) {
                id m = ns::objectAt(messages, i);
                c->messages.emplace_back(ns::stringValue(ns::objectForKey(m, "text")), flag(m, "fromMe"));
            }
            out.emplace_back(c);
        }
        // An array counts even when it is empty: the list is then empty, and no samples appear.
        return out;
    }
    for (const SampleConversation& s : samples()) {
        auto* c = makeInstance<Conversation>("CKConversation");
        c->name = ns::makeString(s.name);
        c->preview = ns::makeString(s.preview);
        c->date = ns::makeDate(device::now() - s.minutesAgo * 60);
        c->unread = s.unread;
        c->typing = s.typing;
        c->messages = s.messages;
        out.emplace_back(c);
    }
    return out;
}

// ---- IMTypingIndicatorLayer ------------------------------------------------------------------

id bubbleColor(ui::CALayer*, SEL) { return rgb(233, 233, 235); }
id thinkingDotColor(ui::CALayer*, SEL) { return rgb(142, 142, 147); }

// ---- CKTypingView ------------------------------------------------------------------------------

void fillColour(cairo_t* cr, id colour) {
    const ui::UIColor* c = ui::asColor(colour);
    if (c) cairo_set_source_rgba(cr, c->red, c->green, c->blue, c->alpha);
    else cairo_set_source_rgba(cr, 0, 0, 0, 0);
}

// A balloon with its little tail at the lower left and three dots in it.
struct TypingView : ui::UIView {
    void drawContent(cairo_t* cr) override {
        constexpr double pi = std::numbers::pi;
        id layer = send<id>(this, "layer"_sel);
        CGRect b = bounds();
        // The balloon leaves 6 points free at the left and at the bottom for the tail. In the 70
        // by 44 frame the transcript gives it, h is 38, w is 64 and r is 19, so the ends are half
        // circles.
        double left = 6, h = b.size.height - 6, w = b.size.width - left, r = h / 2;
        fillColour(cr, send<id>(layer, "bubbleColor"_sel));
        cairo_new_sub_path(cr);
        // Cairo's y axis points down, so this arc runs from the bottom over the left side to the
        // top. The next arc starts at the top right; cairo joins the two with the upper edge, and
        // closing the path draws the lower one.
        cairo_arc(cr, left + r, r, r, pi / 2, 3 * pi / 2);
        cairo_arc(cr, left + w - r, r, r, -pi / 2, pi / 2);
        cairo_close_path(cr);
        // Each circle starts its own sub-path, otherwise a line would join it to the shape before.
        cairo_new_sub_path(cr);
        cairo_arc(cr, left + 3, h - 2, 6, 0, 2 * pi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 2.5, b.size.height - 2.5, 2.5, 0, 2 * pi);
        // Balloon and tail are filled as one path. All arcs turn the same way, so overlaps count
        // as inside, and a translucent colour is not laid on twice where they meet. The fill also
        // clears the path, so the dots start afresh.
        cairo_fill(cr);
        fillColour(cr, send<id>(layer, "thinkingDotColor"_sel));
        double cx = left + w / 2;
        for (int i = -1; i <= 1; ++i) {
            cairo_new_sub_path(cr);
            // The dots stand 13 points apart about the balloon's middle: with a width of 70, cx is
            // 38 and they fall at 25, 38 and 51.
            cairo_arc(cr, cx + 13 * i, r, 4.5, 0, 2 * pi);
        }
        cairo_fill(cr);
    }
};

// Registered as `layerClass`, which UIKit asks for the class of a view's backing layer. That is
// how the view comes to own a layer that answers the two colour messages in drawContent.
Class typingLayerClass() { return cls("IMTypingIndicatorLayer"); }
// Hands out the view's own layer, not a copy, so a change made to it affects what is drawn.
id typingIndicatorLayer(TypingView* self, SEL) { return &self->layer(); }

// ---- CKConversationListStandardCell -------------------------------------------------------------

// The unread dot: a filled circle drawn in the tint colour of its image view.
id unreadDotImage() {
    return drawnTemplateImage(10, 10, [](cairo_t* cr) {
        cairo_arc(cr, 5, 5, 5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    });
}

id initListCell(id self, SEL cmd, long style, id reuseIdentifier) {
    // The superclass initialiser may return another object, so its result replaces `self` before
    // any subview is added.
    self = ui::sendSuper<id>(self, "UITableViewCell", cmd, style, reuseIdentifier);
    id content = send<id>(self, "contentView"_sel);
    id grey = rgb(142, 142, 147);
    // The views are stored under names that registerMessages must have defined on the class. The
    // other cell methods find them again by these same strings.
    setIvarObject(self, "_unreadIndicatorImageView", addView(content, "UIImageView"));
    setIvarObject(self, "_fromLabel", addLabel(content, systemFont(17, true), rgb(0, 0, 0)));
    id summary = addLabel(content, systemFont(15), grey);
    // The `l` makes the argument a long, the type of NSInteger on a 64-bit platform; a plain 2
    // would be passed as an int.
    send(summary, "setNumberOfLines:"_sel, 2l);
    setIvarObject(self, "_summaryLabel", summary);
    id date = addView(content, "UIDateLabel");
    send(date, "setFont:"_sel, systemFont(15));
    send(date, "setTextColor:"_sel, grey);
    send(date, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    setIvarObject(self, "_dateLabel", date);
    return self;
}

// Runs the superclass's layout first, then sets the frames from the cell's current width. At 390
// points the name is 236 wide and ends at 264, just where the date begins; date and summary both
// end at 374, 16 short of the edge.
void layoutListCell(id self, SEL cmd) {
    ui::sendSuper(self, "UITableViewCell", cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    double w = b.size.width;
    send(ivarObject(self, "_unreadIndicatorImageView"), "setFrame:"_sel, CGRectMake(8, 17, 10, 10));
    send(ivarObject(self, "_fromLabel"), "setFrame:"_sel, CGRectMake(28, 10, w - 28 - 126, 22));
    send(ivarObject(self, "_dateLabel"), "setFrame:"_sel, CGRectMake(w - 126, 10, 110, 22));
    send(ivarObject(self, "_summaryLabel"), "setFrame:"_sel, CGRectMake(28, 33, w - 28 - 16, 38));
}

void updateContentsForConversation(id self, SEL, id conversation) {
    send(ivarObject(self, "_fromLabel"), "setText:"_sel, send<id>(conversation, "name"_sel));
    send(ivarObject(self, "_summaryLabel"), "setText:"_sel, send<id>(conversation, "previewText"_sel));
    send(ivarObject(self, "_dateLabel"), "setDate:"_sel, send<id>(conversation, "date"_sel));
    bool unread = send<bool>(conversation, "hasUnreadMessages"_sel);
    // A read conversation sends null for both values instead of sending nothing, so a dot shown
    // earlier is taken away when the same cell is updated again.
    id image = unread ? unreadDotImage() : nullptr;
    id tint = unread ? send<id>(cls("UIColor"), "systemBlueColor"_sel) : nullptr;
    send(self, "updateUnreadIndicatorWithImage:tintColor:"_sel, image, tint);
}

// The one place that touches the dot's image view. Null for the image leaves the view in its place
// but empty.
void updateUnreadIndicator(id self, SEL, id image, id tint) {
    id dot = ivarObject(self, "_unreadIndicatorImageView");
    send(dot, "setImage:"_sel, image);
    send(dot, "setTintColor:"_sel, tint);
}

// ---- CKTranscriptController ------------------------------------------------------------------------

struct TranscriptController : ui::UIViewController {
    Ref<Conversation> conversation;
};

id transcriptConversation(TranscriptController* self, SEL) { return self->conversation; }
// The cast is unchecked, so the argument must be a CKConversation. It must also be set before the
// view loads, since loadTranscriptView reads it once and does not run again for a later change.
void setTranscriptConversation(TranscriptController* self, SEL, id conversation) {
    self->conversation = static_cast<Conversation*>(conversation);
    send(self, "setTitle:"_sel, send<id>(conversation, "name"_sel));
}

// Balloons one under another, theirs grey on the left and the owner's blue on
// the right, then the typing indicator while the other side types.
void loadTranscriptView(TranscriptController* self, SEL) {
    device::Screen s = device::screen();
    id view = autorelease(send<id>(send<id>(cls("UIView"), "alloc"_sel), "initWithFrame:"_sel, CGRectMake(0, 0, s.width, s.height)));
    send(view, "setBackgroundColor:"_sel, send<id>(cls("UIColor"), "whiteColor"_sel));
    send(self, "setView:"_sel, view);
    if (!self->conversation) return;
    double y = 16, maxWidth = s.width * 0.7;
    for (auto& [text, fromMe] : self->conversation->messages) {
        id balloon = addView(view, "UIView");
        send(balloon, "setBackgroundColor:"_sel, fromMe ? rgb(10, 132, 255) : rgb(233, 233, 235));
        id label = addLabel(balloon, systemFont(17), fromMe ? send<id>(cls("UIColor"), "whiteColor"_sel) : rgb(0, 0, 0));
        send(label, "setNumberOfLines:"_sel, 0l);
        send(label, "setText:"_sel, ns::makeString(text));
        CGSize size = send<CGSize>(label, "sizeThatFits:"_sel, CGSizeMake(maxWidth - 24, 1000));
        double bw = size.width + 24, bh = size.height + 14;
        send(label, "setFrame:"_sel, CGRectMake(12, 7, size.width, size.height));
        send(balloon, "setFrame:"_sel, CGRectMake(fromMe ? s.width - 12 - bw : 12, y, bw, bh));
        send(send<id>(balloon, "layer"_sel), "setCornerRadius:"_sel, 17.0);
        y += bh + 8;
    }
    if (self->conversation->typing) {
        id typing = addView(view, "CKTypingView");
        send(typing, "setFrame:"_sel, CGRectMake(8, y + 4, 70, 44));
    }
}

// ---- CKConversationListController ---------------------------------------------------------------------

struct ListController : ui::UIViewController {
    Ref<> table;
    std::vector<Ref<Conversation>> conversations;
};

id initList(ListController* self, SEL, id, id) {
    // The conversations are read once, when the controller is made; a later change to the file
    // does not reach the list. The nib name and bundle are ignored, as the view is built in code.
    self->conversations = loadConversations();
    send(self, "setTitle:"_sel, ns::makeString("Messages"));
    return self;
}

void loadListView(ListController* self, SEL) {
    device::Screen s = device::screen();
    id table = autorelease(send<id>(send<id>(cls("UITableView"), "alloc"_sel), "initWithFrame:style:"_sel,
                                    CGRectMake(0, 0, s.width, s.height), long(UITableViewStylePlain)));
    send(table, "setRowHeight:"_sel, kRowHeight);
    send(table, "setDataSource:"_sel, static_cast<id>(self));
    send(table, "setDelegate:"_sel, static_cast<id>(self));
    self->table = table;
    send(self, "setView:"_sel, table);
}

id conversations(ListController* self, SEL) {
    // Builds a new array on each call. It holds the same conversation objects, but changing the
    // array does not change the list.
    std::vector<Ref<>> items(self->conversations.begin(), self->conversations.end());
    return ns::makeArray(std::move(items));
}
long listSections(ListController*, SEL, id) { return 1; }
long listRows(ListController* self, SEL, id, long) { return long(self->conversations.size()); }

id listCell(ListController* self, SEL, id, id path) {
    unsigned long row = (unsigned long)send<long>(path, "row"_sel);
    if (row >= self->conversations.size()) return nullptr;
    id cell = autorelease(send<id>(send<id>(cls("CKConversationListStandardCell"), "alloc"_sel), "initWithStyle:reuseIdentifier:"_sel,
                                   long(UITableViewCellStyleDefault), ns::makeString("CKConversationListStandardCell")));
    send(cell, "updateContentsForConversation:"_sel, self->conversations[row].get());
    id tap = autorelease(send<id>(send<id>(cls("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel,
                                  static_cast<id>(self), "_conversationCellTapped:"_sel));
    send(cell, "addGestureRecognizer:"_sel, tap);
    return cell;
}

void showConversation(ListController* self, SEL, id conversation) {
    id transcript = autorelease(send<id>(cls("CKTranscriptController"), "new"_sel));
    send(transcript, "setConversation:"_sel, conversation);
    send(send<id>(self, "navigationController"_sel), "pushViewController:animated:"_sel, transcript, false);
}

void conversationCellTapped(ListController* self, SEL, id recognizer) {
    // The recogniser's view is the cell it was added to, and the table turns that into a row. A
    // cell the table no longer shows has no path, and the tap is dropped.
    id path = send<id>(self->table.get(), "indexPathForCell:"_sel, send<id>(recognizer, "view"_sel));
    if (!path) return;
    unsigned long row = (unsigned long)send<long>(path, "row"_sel);
    if (row < self->conversations.size()) send(self, "showConversation:"_sel, self->conversations[row].get());
}

// Takes the bottom of the navigation stack, so it finds the list even when a transcript lies over
// it. The class test must come before the cast; another first controller gives null.
ListController* listController() {
    id nav = send<id>(appWindow(), "rootViewController"_sel);
    id first = ns::objectAt(send<id>(nav, "viewControllers"_sel), 0);
    return isKindOf(first, cls("CKConversationListController")) ? static_cast<ListController*>(first) : nullptr;
}

}  // namespace

void openTypingConversation() {
    ListController* list = listController();
    if (!list) return;
    id nav = send<id>(appWindow(), "rootViewController"_sel);
    // Only acts while the list itself is on top. Once a transcript is open, a second call does not
    // push another one over it.
    if (send<id>(nav, "topViewController"_sel) != list) return;
    // Stops at the first match in list order, so at most one transcript is opened; with nobody
    // typing, none is.
    for (auto& c : list->conversations)
        if (c->typing) return send(list, "showConversation:"_sel, c.get());
}

// CKConversationListController is defined last, and registerAppClasses looks for that name to tell
// whether this has run. Keep it last, so that finding it means the other classes are there too.
void registerMessages() {
    ClassDef<Conversation>("CKConversation", "NSObject")
        .method<conversationName>("name")
        .method<conversationPreview>("previewText")
        .method<conversationDate>("date")
        .method<conversationUnread>("hasUnreadMessages")
        .method<conversationTyping>("isTyping");

    ClassDef<ui::CALayer>("IMTypingIndicatorLayer", "CALayer")
        .method<bubbleColor>("bubbleColor")
        .method<thinkingDotColor>("thinkingDotColor");
    ClassDef<TypingView>("CKTypingView", "UIView")
        .classMethod<typingLayerClass>("layerClass")
        .method<typingIndicatorLayer>("typingIndicatorLayer");

    Class cell = defineSubclass("CKConversationListStandardCell", "UITableViewCell");
    // The variables must exist before a cell is initialised, since initListCell stores its views
    // in them. A view added there needs its name in this list.
    for (const char* name : {"_unreadIndicatorImageView", "_fromLabel", "_summaryLabel", "_dateLabel"})
        defineObjectIvar(cell, name);
    ClassDef<Inherits>(cell)
        .method<initListCell>("initWithStyle:reuseIdentifier:")
        .method<layoutListCell>("layoutSubviews")
        .method<updateContentsForConversation>("updateContentsForConversation:")
        .method<updateUnreadIndicator>("updateUnreadIndicatorWithImage:tintColor:");

    ClassDef<TranscriptController>("CKTranscriptController", "UIViewController")
        .method<transcriptConversation>("conversation")
        .method<setTranscriptConversation>("setConversation:")
        .method<loadTranscriptView>("loadView");

    ClassDef<ListController>("CKConversationListController", "UIViewController")
        .method<initList>("initWithNibName:bundle:")
        .method<loadListView>("loadView")
        .method<conversations>("conversations")
        .method<listSections>("numberOfSectionsInTableView:")
        .method<listRows>("tableView:numberOfRowsInSection:")
        .method<listCell>("tableView:cellForRowAtIndexPath:")
        .method<showConversation>("showConversation:")
        .method<conversationCellTapped>("_conversationCellTapped:");
}

void launchMessages() {
    id list = autorelease(send<id>(cls("CKConversationListController"), "new"_sel));
    showInWindow(autorelease(send<id>(send<id>(cls("UINavigationController"), "alloc"_sel), "initWithRootViewController:"_sel, list)));
}

}  // namespace apps
