// Safari: the address bar with the text typed so far and, under it, the
// completion list of search suggestions.
//
// Each row's cell is configured by its suggestion, by message:
// `configureCompletionTableViewCell:forCompletionList:` puts the suggestion's
// text on one line, cut at its end. The list sizes each row after the text
// label its suggestion configured, so a label that wraps gets a taller row.
#include <cairo.h>

#include <algorithm>
#include <numbers>

#include "Apps.h"
#include "AppsParts.h"
#include "Device.h"
#include "Foundation.h"
#include "PropertyList.h"
#include "UIKit.h"
#include "UIViewController.h"
#include "Values.h"

namespace apps {

using namespace rt;

namespace {

constexpr double kBarTop = 47;
constexpr double kBarHeight = 56;
// This is 60 in all. The cell layout and the height calculation both use it, and they must agree,
// or a label would be measured at a width other than the one it is shown at.
constexpr double kTextLeft = 16 + 29 + 15;  // after the row's image
constexpr double kMinimumRowHeight = 44;

Class cls(const char* name) { return lookUpClass(name); }

// ---- the model -------------------------------------------------------------------------------

struct CompletionList : Object {
    Ref<> typedText;
    std::vector<Ref<>> suggestions;
};

struct SearchSuggestion : Object {
    Ref<> string;
};

id listTypedText(CompletionList* self, SEL) { return self->typedText; }
id listSuggestions(CompletionList* self, SEL) {
    // The suggestions go out in a newly made array, so changing that array does not change the
    // list the table's rows are counted from.
    return ns::makeArray(std::vector<Ref<>>(self->suggestions.begin(), self->suggestions.end()));
}
id suggestionString(SearchSuggestion* self, SEL) { return self->string; }

id magnifierImage() {
    return drawnTemplateImage(20, 20, [](cairo_t* cr) {
        cairo_set_line_width(cr, 2.2);
        cairo_arc(cr, 8, 8, 6, 0, 2 * std::numbers::pi);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 12.5, 12.5);
        // The rim passes through about (12.2, 12.2) on the diagonal, so a handle starting at 12.5
        // meets it within the width of the stroke. The round cap set before it softens the free
        // end.
        cairo_line_to(cr, 18, 18);
        cairo_stroke(cr);
    });
}

// One line, cut at its end when it is too long for the row.
void configureCell(SearchSuggestion* self, SEL, id cell, id) {
    id label = send<id>(cell, "textLabel"_sel);
    send(label, "setText:"_sel, self->string.get());
    send(label, "setFont:"_sel, systemFont(17));
    // With one line allowed, sizeThatFits: in completionRowHeight reports the height of a single
    // line however long the text is, so this setting also keeps the row low.
    send(label, "setNumberOfLines:"_sel, 1l);
    send(label, "setLineBreakMode:"_sel, long(NSLineBreakByTruncatingTail));
    id image = send<id>(cell, "imageView"_sel);
    send(image, "setImage:"_sel, magnifierImage());
    send(image, "setTintColor:"_sel, rgb(142, 142, 147));
}

id makeList() {
    auto* list = makeInstance<CompletionList>("CompletionList");
    // Suggestions are appended in the order they are passed, and that order gives the row numbers
    // of the table.
    auto suggest = [list](id text) {
        auto* s = makeInstance<SearchSuggestion>("SearchSuggestion");
        s->string = text;
        list->suggestions.emplace_back(s);
    };
    id file = ns::readPropertyListFile(kSearchSuggestionsPath);
    // A dictionary in the file replaces the samples completely. If its suggestions entry is not an
    // array, the loop ends before its first round and the list stays empty.
    if (ns::isDictionary(file)) {
        list->typedText = ns::objectForKey(file, "typed");
        id texts = ns::objectForKey(file, "suggestions");
        for (unsigned long i = 0; ns::isArray(texts) && i < ns::count(texts); ++i) suggest(ns::objectAt(texts, i));
        return list;
    }
    list->typedText = ns::makeString("how to keep");
    for (const char* text : {"how to keep basil fresh",
                             "how to keep a sourdough starter alive while you are away on holiday for two weeks",
                             "how to keep cut flowers fresh for longer without flower food or any special additives",
                             "how to keep your phone battery healthy"})
        suggest(ns::makeString(text));
    return list;
}

// ---- CompletionTableViewCell -----------------------------------------------------------------------

// The text label takes the row's full height, so every line it wraps to shows.
void layoutCompletionCell(id self, SEL cmd) {
    ui::sendSuper(self, "UITableViewCell", cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    // The label gets the cell's width less 60 on the left and 16 on the right, so 314 points in a
    // cell 390 wide. completionRowHeight measures with the same two margins.
    send(send<id>(self, "textLabel"_sel), "setFrame:"_sel, CGRectMake(kTextLeft, 0, b.size.width - kTextLeft - 16, b.size.height));
}

// ---- CompletionListTableViewController ---------------------------------------------------------------

struct CompletionController : ui::UIViewController {
    Ref<CompletionList> list;
    Ref<> table;
    std::vector<Ref<>> cells;  // the cells of the last reload, for the row heights
};

id initCompletions(CompletionController* self, SEL, id, id) {
    // The list has to exist before the table asks for rows, as completionRows and completionCell
    // use it without a test for null.
    self->list = static_cast<CompletionList*>(makeList());
    return self;
}

void loadCompletionsView(CompletionController* self, SEL) {
    device::Screen s = device::screen();
    id table = autorelease(send<id>(send<id>(cls("UITableView"), "alloc"_sel), "initWithFrame:style:"_sel,
                                    CGRectMake(0, 0, s.width, s.height), long(UITableViewStylePlain)));
    send(table, "setDataSource:"_sel, static_cast<id>(self));
    // The controller is the delegate as well as the data source, because the row heights are asked
    // of the delegate.
    send(table, "setDelegate:"_sel, static_cast<id>(self));
    self->table = table;
    send(self, "setView:"_sel, table);
}

id completionList(CompletionController* self, SEL) { return self->list; }
id completionTable(CompletionController* self, SEL) { return self->table; }
long completionSections(CompletionController*, SEL, id) { return 1; }
long completionRows(CompletionController* self, SEL, id, long) {
    // Asking for the row count is taken as the start of a reload, so the cells of the previous one
    // are dropped here and cannot supply heights for new rows.
    self->cells.clear();
    return long(self->list->suggestions.size());
}

id completionCell(CompletionController* self, SEL, id, id path) {
    unsigned long row = (unsigned long)send<long>(path, "row"_sel);
    if (row >= self->list->suggestions.size()) return nullptr;
    id cell = autorelease(send<id>(send<id>(cls("CompletionTableViewCell"), "alloc"_sel), "initWithStyle:reuseIdentifier:"_sel,
                                   long(UITableViewCellStyleDefault), ns::makeString("CompletionTableViewCell")));
    // The suggestion sets up the cell itself, by message, so another implementation of that method
    // can change the look of a row without a change here. The height follows, because it is
    // measured on the label the method leaves behind.
    send(self->list->suggestions[row].get(), "configureCompletionTableViewCell:forCompletionList:"_sel, cell,
         static_cast<id>(self->list.get()));
    // Rows may arrive in any order. If row 3 comes first, the vector grows to four slots and the
    // first three stay empty, which completionRowHeight checks for.
    if (self->cells.size() <= row) self->cells.resize(row + 1);
    self->cells[row] = cell;
    return cell;
}

double completionRowHeight(CompletionController* self, SEL, id table, id path) {
    unsigned long row = (unsigned long)send<long>(path, "row"_sel);
    // The height can only be measured once the row's cell has been made. Before that, or for a row
    // out of range, the minimum is returned.
    if (row >= self->cells.size() || !self->cells[row]) return kMinimumRowHeight;
    double width = send<CGRect>(table, "bounds"_sel).size.width - kTextLeft - 16;
    // The width is the one the label will have, while 10000 leaves the height practically
    // unlimited, so the answer depends on the wrapped text alone.
    CGSize text = send<CGSize>(send<id>(self->cells[row].get(), "textLabel"_sel), "sizeThatFits:"_sel, CGSizeMake(width, 10000));
    // The 22 points are the room above and below the text. A text 20 high would need 42 and gets
    // the minimum of 44, while one 60 high gets a row of 82.
    return std::max(kMinimumRowHeight, text.height + 22);
}

// ---- BrowserRootViewController -----------------------------------------------------------------------

// The bar with its rounded field holding the typed text, the list under it.
void loadBrowserView(id self, SEL) {
    device::Screen s = device::screen();
    id view = autorelease(send<id>(send<id>(cls("UIView"), "alloc"_sel), "initWithFrame:"_sel, CGRectMake(0, 0, s.width, s.height)));
    send(view, "setBackgroundColor:"_sel, send<id>(cls("UIColor"), "whiteColor"_sel));
    send(self, "setView:"_sel, view);

    id bar = addView(view, "_SFNavigationBar");
    send(bar, "setBackgroundColor:"_sel, rgb(247, 247, 247));
    send(bar, "setFrame:"_sel, CGRectMake(0, 0, s.width, kBarTop + kBarHeight));
    id field = addView(bar, "UIView");
    send(field, "setBackgroundColor:"_sel, rgb(118, 118, 128, 0.12));
    // The field runs from 55 to 95 in a bar that ends at 103, so 8 points stay free under it.
    send(field, "setFrame:"_sel, CGRectMake(12, kBarTop + 8, s.width - 24, 40));
    send(send<id>(field, "layer"_sel), "setCornerRadius:"_sel, 12.0);
    id typed = addLabel(field, systemFont(17), rgb(0, 0, 0));
    // The completion controller is created before its view is needed, because the address label
    // takes its text from the controller's list.
    id completions = autorelease(send<id>(cls("CompletionListTableViewController"), "new"_sel));
    send(typed, "setText:"_sel, send<id>(send<id>(completions, "completionList"_sel), "typedText"_sel));
    // The field is s.width - 24 wide, and taking off another 28 leaves 14 points on each side of
    // the text.
    send(typed, "setFrame:"_sel, CGRectMake(14, 0, s.width - 52, 40));
    setIvarObject(self, "_addressLabel", typed);

    // The steps follow UIKit's order for child controllers: add the child, insert its view, then
    // tell it that the move is complete.
    send(self, "addChildViewController:"_sel, completions);
    // Asking for the view runs loadCompletionsView, which makes a table the size of the screen.
    // The frame set next moves it below the bar: on a screen 844 high it starts at 103 and is 741
    // high.
    id list = send<id>(completions, "view"_sel);
    send(list, "setFrame:"_sel, CGRectMake(0, kBarTop + kBarHeight, s.width, s.height - kBarTop - kBarHeight));
    send(view, "addSubview:"_sel, list);
    send(completions, "didMoveToParentViewController:"_sel, self);
    setIvarObject(self, "_completionListController", completions);
}

id completionListController(id self, SEL) { return ivarObject(self, "_completionListController"); }

}  // namespace

void registerSafari() {
    ClassDef<CompletionList>("CompletionList", "NSObject")
        .method<listTypedText>("typedText")
        .method<listSuggestions>("suggestions");
    ClassDef<SearchSuggestion>("SearchSuggestion", "NSObject")
        .method<suggestionString>("string")
        .method<configureCell>("configureCompletionTableViewCell:forCompletionList:");
    ClassDef<Inherits>(defineSubclass("CompletionTableViewCell", "UITableViewCell"))
        .method<layoutCompletionCell>("layoutSubviews");
    ClassDef<CompletionController>("CompletionListTableViewController", "UIViewController")
        .method<initCompletions>("initWithNibName:bundle:")
        .method<loadCompletionsView>("loadView")
        .method<completionList>("completionList")
        .method<completionTable>("tableView")
        .method<completionSections>("numberOfSectionsInTableView:")
        .method<completionRows>("tableView:numberOfRowsInSection:")
        .method<completionCell>("tableView:cellForRowAtIndexPath:")
        .method<completionRowHeight>("tableView:heightForRowAtIndexPath:");
    // The bar adds no methods to UIView. It is registered so that loadBrowserView can create a
    // view under this class name.
    ClassDef<ui::UIView>("_SFNavigationBar", "UIView");
    Class browser = defineSubclass("BrowserRootViewController", "UIViewController");
    // Both variables must be defined under exactly these names, as loadBrowserView stores into
    // them and completionListController reads by string.
    defineObjectIvar(browser, "_addressLabel");
    defineObjectIvar(browser, "_completionListController");
    ClassDef<Inherits>(browser)
        .method<loadBrowserView>("loadView")
        .method<completionListController>("completionListController");
}

void launchSafari() { showInWindow(autorelease(send<id>(cls("BrowserRootViewController"), "new"_sel))); }

}  // namespace apps
