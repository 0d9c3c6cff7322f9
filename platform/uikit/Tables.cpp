// Table views with their cells, stack views, buttons and search bars, and
// the rows and sections the framework adds to Foundation's index paths.
//
// A table view asks its data source by message (numberOfSectionsInTableView:,
// tableView:numberOfRowsInSection:, tableView:cellForRowAtIndexPath:) when
// it is first laid out and on reloadData, and stacks the cells it is given
// under its header view, so a list controller's own cells and the products'
// hooks on them are what it shows.
#include <cairo.h>

#include <algorithm>
#include <cstdio>

#include "Foundation.h"
#include "IndexPath.h"
#include "Keyboard.h"
#include "UIKit.h"
#include "UIView.h"
#include "Values.h"

namespace ui {

using namespace rt;

namespace {

// Holds the state and the message handlers of the list and control views, written as plain
// functions that take the object and its selector and are bound to selectors in registerTables at
// the end. Many setters store a value and mark the view for layout; the matching layoutSubviews
// handler then works out frames and sends them with setFrame:. For a table, a new data source
// clears the loaded flag, the next layout pass sends reloadData, and that fills the stored
// sections which placement and the cell lookups read. Typing in a search bar passes through one
// function that updates the text and then informs the delegate.
Class cls(const char* name) { return lookUpClass(name); }

// The cast is unchecked, so T has to be the struct that className was registered with. The object
// that new returns is autoreleased, so a caller that wants to keep it must store it in a Ref.
template <class T>
T* make(const char* className) {
    return static_cast<T*>(autorelease(send<id>(cls(className), "new"_sel)));
}

// ---- NSIndexPath's rows and sections ------------------------------------------------

using ns::IndexPath;

// The section is stored first and the row second, the reverse of the argument order: row 2 of
// section 1 becomes the indexes {1, 2}. pathSection and pathRow depend on that order.
id indexPathForRow(long row, long section) { return ns::makeIndexPath({(unsigned long)section, (unsigned long)row}); }
// A path too short to have the index asked for reads as 0, so a path with one index is taken as
// row 0 of that section.
long pathAt(const IndexPath* p, size_t i) { return i < p->indexes.size() ? long(p->indexes[i]) : 0; }
long pathSection(IndexPath* self, SEL) { return pathAt(self, 0); }
long pathRow(IndexPath* self, SEL) { return pathAt(self, 1); }

// ---- UITableViewCell ----------------------------------------------------------------

struct UITableViewCell : UIView {
    // Only 3, the subtitle style, is treated differently here; other values share the layout with
    // the detail at the trailing edge.
    long style = 0;
    Ref<> reuseIdentifier;
    Ref<UIView> contentView;
    Ref<UILabel> textLabel;
    Ref<UILabel> detailTextLabel;
    Ref<UIImageView> imageView;
    // When set, it takes the place of the chevron, in drawing as well as in layout.
    Ref<UIView> accessoryView;
    Ref<UIView> separator;
    long accessoryType = 0;
    long selectionStyle = 3;

    void drawContent(cairo_t* cr) override {
        if (accessoryType != 1 || accessoryView) return;  // the disclosure chevron
        CGRect b = bounds();
        // In a 320 by 44 cell x is 300 and y is 22, so the stroke runs from (296, 15.5) to its
        // point at (302, 22) and back to (296, 28.5).
        double x = b.size.width - 20, y = b.size.height / 2;
        cairo_move_to(cr, x - 4, y - 6.5);
        cairo_line_to(cr, x + 2, y);
        cairo_line_to(cr, x - 4, y + 6.5);
        cairo_set_source_rgba(cr, 0.77, 0.77, 0.78, 1);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
};

// Builds the cell's whole view tree up front. The labels and the image view exist even when they
// stay empty, which is why layoutCell can use them without null checks.
id initCell(UITableViewCell* self, SEL, long style, id reuseIdentifier) {
    send(self, "setFrame:"_sel, CGRectMake(0, 0, 320, 44));
    self->style = style;
    self->reuseIdentifier = reuseIdentifier;
    self->backgroundColor = makeWhite(1);
    self->contentView = make<UIView>("UITableViewCellContentView");
    self->insertSubview(self->contentView, 0);
    self->imageView = make<UIImageView>("UIImageView");
    self->textLabel = make<UILabel>("UILabel");
    self->textLabel->font = systemFont(17);
    self->detailTextLabel = make<UILabel>("UILabel");
    self->detailTextLabel->font = systemFont(style == 3 ? 12 : 17);
    self->detailTextLabel->textColor = makeWhite(0.54);
    // These go into the content view and not the cell. layoutCell keeps the content view at the
    // cell's origin, so positions worked out in cell coordinates hold inside it too.
    for (UIView* v : {static_cast<UIView*>(self->imageView.get()), static_cast<UIView*>(self->textLabel.get()),
                      static_cast<UIView*>(self->detailTextLabel.get())})
        self->contentView->insertSubview(v, self->contentView->subviews.size());
    self->separator = make<UIView>("_UITableViewCellSeparatorView");
    self->separator->backgroundColor = makeColor(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.29);
    // Added after the content view, so the line is drawn above it.
    self->insertSubview(self->separator, self->subviews.size());
    return self;
}
id initCellWithFrame(UITableViewCell* self, SEL, CGRect frame) {
    // The base initialiser sets a frame of 320 by 44, so the caller's frame has to be applied
    // after it.
    id me = initCell(self, nullptr, 0, nullptr);
    send(me, "setFrame:"_sel, frame);
    return me;
}

// Image at the leading edge, the text after it, the detail at the trailing
// edge (or under the text for the subtitle style), the accessory last.
void layoutCell(UITableViewCell* self, SEL) {
    sendSuper(self, "UIView", "layoutSubviews"_sel);
    CGRect b = self->bounds();
    // From here on, trailing is the right-hand limit for text. It starts 16 points in from the
    // edge and moves left as the accessory claims room: 304 in a 320 wide cell, then 284 with a
    // chevron.
    double trailing = b.size.width - 16;
    if (UIView* accessory = self->accessoryView) {
        CGSize s = accessory->frame().size;
        send(accessory, "setFrame:"_sel, CGRectMake(trailing - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        // Leaves 8 points between the accessory and the text. An accessory 50 wide in a 320 wide
        // cell sits at x 254, and the text must end by 246.
        trailing -= s.width + 8;
    } else if (self->accessoryType == 1) {
        trailing -= 20;
    }
    send(self->contentView.get(), "setFrame:"_sel, CGRectMake(0, 0, trailing + 16, b.size.height));
    double x = 16;
    // Any image is given a square of 29 points, and the text then starts at 16 + 29 + 15 = 60.
    // Without an image the text starts at 16.
    if (self->imageView->image) {
        send(self->imageView.get(), "setFrame:"_sel, CGRectMake(x, (b.size.height - 29) / 2, 29, 29));
        x += 29 + 15;
    }
    CGSize text = self->textLabel->naturalSize(), detail = self->detailTextLabel->naturalSize();
    if (self->style == 3) {
        // The two lines are centred as one block. A text height of 20 and a detail height of 14 in
        // a 44 point cell put the text at 5 and the detail at 25.
        double top = (b.size.height - text.height - detail.height) / 2;
        send(self->textLabel.get(), "setFrame:"_sel, CGRectMake(x, top, trailing - x, text.height));
        send(self->detailTextLabel.get(), "setFrame:"_sel, CGRectMake(x, top + text.height, trailing - x, detail.height));
    } else {
        // The detail is served first, up to all the room there is, and the text gets what remains
        // less a gap of 8. With x at 16, trailing at 284 and a detail 60 wide, the detail starts
        // at 224 and the text is 200 wide. The lower bounds of 0 keep a narrow cell from producing
        // negative widths.
        double detailWidth = std::min(detail.width, std::max(0.0, trailing - x));
        send(self->detailTextLabel.get(), "setFrame:"_sel,
             CGRectMake(trailing - detailWidth, (b.size.height - detail.height) / 2, detailWidth, detail.height));
        send(self->textLabel.get(), "setFrame:"_sel,
             CGRectMake(x, (b.size.height - text.height) / 2, std::max(0.0, trailing - detailWidth - 8 - x), text.height));
    }
    // Starts at the text's x, so the line is indented past the image, and runs to the cell's right
    // edge beneath the accessory.
    send(self->separator.get(), "setFrame:"_sel, CGRectMake(x, b.size.height - 0.33, b.size.width - x, 0.33));
}

id cellTextLabel(UITableViewCell* self, SEL) { return self->textLabel; }
id cellDetailTextLabel(UITableViewCell* self, SEL) { return self->detailTextLabel; }
id cellImageView(UITableViewCell* self, SEL) { return self->imageView; }
id cellContentView(UITableViewCell* self, SEL) { return self->contentView; }
id cellAccessoryView(UITableViewCell* self, SEL) { return self->accessoryView; }
void setCellAccessoryView(UITableViewCell* self, SEL, id v) {
    // The old view must leave the cell before the slot is overwritten, since the slot is what
    // tells which view to remove.
    if (self->accessoryView) self->accessoryView->removeFromSuperview();
    self->accessoryView = asView(v);
    // Inserted last, so it lies above the content view and the separator.
    if (self->accessoryView) self->insertSubview(self->accessoryView, self->subviews.size());
    self->setNeedsLayout();
}
long cellAccessoryType(UITableViewCell* self, SEL) { return self->accessoryType; }
void setCellAccessoryType(UITableViewCell* self, SEL, long t) { self->accessoryType = t; }
long cellSelectionStyle(UITableViewCell* self, SEL) { return self->selectionStyle; }
void setCellSelectionStyle(UITableViewCell* self, SEL, long s) { self->selectionStyle = s; }
id cellReuseIdentifier(UITableViewCell* self, SEL) { return self->reuseIdentifier; }

// ---- UITableView ----------------------------------------------------------------------

struct UITableView : UIScrollView {
    // 0 is plain, anything else is grouped, and 2 also insets the rows from the sides.
    long style = 0;
    // Held weakly, so the table does not keep its source alive. It can become null between passes,
    // and the code that uses it tests it first.
    Weak<> dataSource;
    Ref<UIView> tableHeaderView;
    Ref<UIView> tableFooterView;
    // Indexed by section, then by position within it. These references keep the cells alive, and
    // the row counts and lookups are answered from here without asking the data source again.
    std::vector<std::vector<Ref<UIView>>> sections;
    std::vector<Ref<UILabel>> footers;  // one per section; none where the source gives no footer
    double rowHeight = 44;
    // False means that the next layout pass with a data source reloads first.
    bool loaded = false;
};

id initTable(UITableView* self, SEL, CGRect frame, long style) {
    // A null from the superclass initialiser ends the set-up, and the caller gets null as well.
    if (!sendSuper<id>(lookUpClass("UITableView"), self, "initWithFrame:"_sel, frame)) return nullptr;
    self->style = style;
    self->backgroundColor = style == 0 ? makeWhite(1) : makeColor(242 / 255.0, 242 / 255.0, 247 / 255.0);
    return self;
}
id initTableWithFrame(UITableView* self, SEL, CGRect frame) { return initTable(self, nullptr, frame, 0); }

// The fallback serves both a missing source and one that does not implement the optional question.
// reloadData passes 1, so a source silent about sections has a single one.
long askCount(id source, SEL sel, UITableView* table, long fallback) {
    if (!source || !respondsTo(source, sel)) return fallback;
    return send<long>(source, sel, static_cast<id>(table));
}

void reloadData(UITableView* self, SEL) {
    // Removing views and calling the data source can run code that drops the last outside
    // reference to the table. This one holds it until the function returns.
    Ref<UITableView> keep(self);
    for (auto& section : self->sections)
        for (auto& cell : section) cell->removeFromSuperview();
    for (auto& footer : self->footers)
        if (footer) footer->removeFromSuperview();
    self->sections.clear();
    self->footers.clear();
    // Set before the source is asked anything, so a layout pass set off from inside one of its
    // answers does not start another reload.
    self->loaded = true;
    id source = self->dataSource.get();
    if (!source) return;
    long sectionCount = askCount(source, "numberOfSectionsInTableView:"_sel, self, 1);
    for (long s = 0; s < sectionCount; ++s) {
        long rows = respondsTo(source, "tableView:numberOfRowsInSection:"_sel)
                        ? send<long>(source, "tableView:numberOfRowsInSection:"_sel, static_cast<id>(self), s)
                        : 0;
        std::vector<Ref<UIView>> cells;
        for (long r = 0; r < rows; ++r) {
            id path = indexPathForRow(r, s);
            UIView* cell = asView(send<id>(source, "tableView:cellForRowAtIndexPath:"_sel, static_cast<id>(self), path));
            // A row that yields no view adds nothing, so the stored length of a section is the
            // number of its cells, not the number the source announced.
            if (!cell) continue;
            cells.emplace_back(cell);
            self->insertSubview(cell, self->subviews.size());
        }
        // Pushed even when it has no rows, which keeps positions in this vector equal to section
        // numbers. It goes in only after its last row is fetched, so a source that queries the
        // table meanwhile does not see the section being built.
        self->sections.push_back(std::move(cells));
    }
    self->setNeedsLayout();
}

// A section's footer, as the data source titles it: small grey text under
// the section's last row, wrapped to the width of the rows. Nothing without
// a title; a label kept from the last pass is reused, so a pass that changes
// nothing asks for no other.
constexpr double kFooterGap = 7;

// Called from layoutTable on each pass over a grouped table, so the title is asked for again each
// time and a changed one shows without a reload.
UILabel* footerFor(UITableView* self, size_t section) {
    id source = self->dataSource.get();
    SEL titleFor = "tableView:titleForFooterInSection:"_sel;
    id title = source && respondsTo(source, titleFor) ? send<id>(source, titleFor, static_cast<id>(self), long(section)) : nullptr;
    if (self->footers.size() <= section) self->footers.resize(section + 1);
    // Taken after the resize, which may move the elements and would leave an earlier reference
    // dangling. The source is also questioned before this point, as its answer could run code that
    // reloads the table and clears the vector.
    Ref<UILabel>& label = self->footers[section];
    if (ns::stringValue(title).empty()) {
        if (label) label->removeFromSuperview();
        label = nullptr;
        return nullptr;
    }
    if (!label) {
        label = make<UILabel>("UILabel");
        label->font = systemFont(13);
        label->textColor = const_cast<UIColor*>(asColor(send<id>(cls("UIColor"), "secondaryLabelColor"_sel)));
        label->numberOfLines = 0;
        self->insertSubview(label, self->subviews.size());
    }
    if (!ns::equal(label->text, title)) send(label.get(), "setText:"_sel, title);
    return label;
}

// Places a footer at y, returning the height it takes.
double placeFooter(UILabel* footer, double x, double y, double width) {
    if (!footer) return 0;
    double h = footer->textSize(width).height;
    send(footer, "setFrame:"_sel, CGRectMake(x, y + kFooterGap, width, h));
    // The gap is part of the height returned. A footer 16 high placed at 200 gets its frame at 207
    // and returns 23, so the layout goes on from 223.
    return kFooterGap + h;
}

// The header, then each section's cells one under another, grouped
// sections set apart by a gap and followed by their footers.
void layoutTable(UITableView* self, SEL) {
    // Loading waits until the first layout. It goes out as a message, so a subclass's reloadData
    // runs, and the cells it stores are placed further down in this same pass.
    if (!self->loaded && self->dataSource) send(self, "reloadData"_sel);
    CGRect b = self->bounds();
    double y = 0;
    // The header keeps the height it came with and only its width is made to match the table, so
    // its height has to be set beforehand.
    if (UIView* header = self->tableHeaderView) {
        double h = header->frame().size.height;
        send(header, "setFrame:"_sel, CGRectMake(0, y, b.size.width, h));
        y += h;
    }
    bool grouped = self->style != 0;
    // Taken from both sides, so in a table 320 wide the rows of style 2 are 288 wide. Their
    // footers go in 16 further on each side, starting at x 32 with a width of 256.
    double inset = self->style == 2 ? 16 : 0;
    id delegate = self->delegate.get();
    SEL heightFor = "tableView:heightForRowAtIndexPath:"_sel;
    for (size_t s = 0; s < self->sections.size(); ++s) {
        if (grouped) y += 35;
        for (size_t r = 0; r < self->sections[s].size(); ++r) {
            double h = self->rowHeight;
            // The delegate's answer replaces rowHeight for that row, and it is asked for each row
            // on every pass.
            if (delegate && respondsTo(delegate, heightFor))
                h = send<double>(delegate, heightFor, static_cast<id>(self), indexPathForRow(long(r), long(s)));
            send(self->sections[s][r].get(), "setFrame:"_sel, CGRectMake(inset, y, b.size.width - 2 * inset, h));
            y += h;
        }
        if (grouped) y += placeFooter(footerFor(self, s), inset + 16, y, b.size.width - 2 * inset - 32);
    }
    if (UIView* footer = self->tableFooterView) {
        double h = footer->frame().size.height;
        send(footer, "setFrame:"_sel, CGRectMake(0, y, b.size.width, h));
        y += h;
    }
    // Set before the scroll view's own layout runs, so that layout sees the new height. In a plain
    // table, a header of 100 and three rows of 44 give 232.
    self->contentSize = {b.size.width, y};
    sendSuper(self, "UIScrollView", "layoutSubviews"_sel);
}

// The slot is a reference to the table's own field, so the header and the footer share this code.
// The new view goes in at index 0, behind the cells.
void setHeaderOrFooter(UITableView* self, Ref<UIView>& slot, id view) {
    if (slot) slot->removeFromSuperview();
    slot = asView(view);
    if (slot) self->insertSubview(slot, 0);
    self->setNeedsLayout();
}
id tableHeaderView(UITableView* self, SEL) { return self->tableHeaderView; }
void setTableHeaderView(UITableView* self, SEL, id v) {
    // Setting the view that is already there does nothing, so code that does so on every layout
    // does not ask for yet another pass.
    if (asView(v) != self->tableHeaderView.get()) setHeaderOrFooter(self, self->tableHeaderView, v);
}
id tableFooterView(UITableView* self, SEL) { return self->tableFooterView; }
void setTableFooterView(UITableView* self, SEL, id v) {
    if (asView(v) != self->tableFooterView.get()) setHeaderOrFooter(self, self->tableFooterView, v);
}
id tableDataSource(UITableView* self, SEL) { return self->dataSource.get(); }
void setTableDataSource(UITableView* self, SEL, id d) {
    self->dataSource = d;
    // The old cells stay in place until the next layout pass, where the reload removes them and
    // fetches the new source's.
    self->loaded = false;
    self->setNeedsLayout();
}
long tableStyle(UITableView* self, SEL) { return self->style; }
double rowHeight(UITableView* self, SEL) { return self->rowHeight; }
void setRowHeight(UITableView* self, SEL, double h) { self->rowHeight = h; }
long numberOfSections(UITableView* self, SEL) { return long(self->sections.size()); }
long numberOfRows(UITableView* self, SEL, long section) {
    // The sign is tested before the conversion to an unsigned type. A negative or too large
    // section counts as having 0 rows.
    return section >= 0 && size_t(section) < self->sections.size() ? long(self->sections[size_t(section)].size()) : 0;
}
id cellForRow(UITableView* self, SEL, id path) {
    // The class has to be checked before the cast below, which would otherwise read an arbitrary
    // object as an index path. Other objects get null.
    if (!isKindOf(path, cls("NSIndexPath"))) return nullptr;
    auto* p = static_cast<IndexPath*>(path);
    // A negative index becomes a huge unsigned number here, so the upper bound test that follows
    // rejects it as well.
    size_t s = size_t(pathAt(p, 0)), r = size_t(pathAt(p, 1));
    return s < self->sections.size() && r < self->sections[s].size() ? self->sections[s][r].get() : nullptr;
}
// Every stored cell is returned, in section and row order, whether or not it is scrolled into
// view.
id visibleCells(UITableView* self, SEL) {
    std::vector<Ref<>> cells;
    for (auto& section : self->sections)
        for (auto& cell : section) cells.emplace_back(cell.get());
    return ns::makeArray(std::move(cells));
}
id dequeueCell(UITableView*, SEL, id) { return nullptr; }  // every cell is made fresh
// Matches by identity, searching each section in turn. A cell that the last reload dropped is not
// found and gives null.
id indexPathForCell(UITableView* self, SEL, id cell) {
    for (size_t s = 0; s < self->sections.size(); ++s)
        for (size_t r = 0; r < self->sections[s].size(); ++r)
            if (self->sections[s][r].get() == cell) return indexPathForRow(long(r), long(s));
    return nullptr;
}

// ---- UIStackView -------------------------------------------------------------------------

struct UIStackView : UIView {
    // The order here decides placement. It is kept apart from subviews, which may also hold views
    // the stack does not arrange.
    std::vector<Ref<UIView>> arranged;
    long axis = 0;  // horizontal
    long distribution = 0;
    double spacing = 0;
};

void addArranged(UIStackView* self, SEL, id view) {
    UIView* v = asView(view);
    if (!v) return;
    // Adding a view a second time moves it to the end and leaves no duplicate, which would take up
    // two places in the layout.
    std::erase_if(self->arranged, [v](const Ref<UIView>& a) { return a.get() == v; });
    self->arranged.emplace_back(v);
    self->insertSubview(v, self->subviews.size());
    self->setNeedsLayout();
}
// Only takes the view out of the arrangement. It stays a subview with its last frame until someone
// removes it from its superview.
void removeArranged(UIStackView* self, SEL, id view) {
    std::erase_if(self->arranged, [view](const Ref<UIView>& a) { return a.get() == view; });
    self->setNeedsLayout();
}
id initWithArranged(UIStackView* self, SEL, id views) {
    send(self, "setFrame:"_sel, CGRectZero);
    if (ns::isArray(views))
        for (auto& v : std::vector<Ref<>>(static_cast<ns::NSArray*>(views)->items)) addArranged(self, nullptr, v);
    return self;
}
id arrangedSubviews(UIStackView* self, SEL) {
    std::vector<Ref<>> items(self->arranged.begin(), self->arranged.end());
    return ns::makeArray(std::move(items));
}
long stackAxis(UIStackView* self, SEL) { return self->axis; }
void setStackAxis(UIStackView* self, SEL, long a) { self->axis = a; self->setNeedsLayout(); }
double stackSpacing(UIStackView* self, SEL) { return self->spacing; }
void setStackSpacing(UIStackView* self, SEL, double s) { self->spacing = s; self->setNeedsLayout(); }
long stackDistribution(UIStackView* self, SEL) { return self->distribution; }
void setStackDistribution(UIStackView* self, SEL, long d) { self->distribution = d; self->setNeedsLayout(); }

// Along the axis: natural lengths, or equal shares when told to fill
// equally; across it, the stack's full breadth. Hidden views take no room.
void layoutStack(UIStackView* self, SEL) {
    CGRect b = self->bounds();
    std::vector<UIView*> shown;
    for (auto& v : self->arranged)
        if (!send<bool>(v.get(), "isHidden"_sel)) shown.push_back(v);
    // Besides saving work, this keeps the division by the number of shown views below from
    // dividing by zero.
    if (shown.empty()) return;
    bool horizontal = self->axis == 0;
    double length = horizontal ? b.size.width : b.size.height;
    // The gaps are taken off first: three views in 320 points with a spacing of 10 get (320 - 20)
    // / 3 = 100 each.
    double share = (length - self->spacing * double(shown.size() - 1)) / double(shown.size());
    double at = 0;
    for (UIView* v : shown) {
        CGSize natural = send<CGSize>(v, "intrinsicContentSize"_sel);
        double own = horizontal ? natural.width : natural.height;
        // Distribution 1 gives equal shares. A negative natural length means the view has none of
        // its own, and it gets a share under the other distributions too.
        double l = self->distribution == 1 || own < 0 ? share : own;
        send(v, "setFrame:"_sel, horizontal ? CGRectMake(at, 0, l, b.size.height) : CGRectMake(0, at, b.size.width, l));
        at += l + self->spacing;
    }
}

// ---- UIButton and UISearchBar -----------------------------------------------------------------

struct UIButton : UIControl {
    long buttonType = 0;
    Ref<UILabel> titleLabel;
    Ref<UIImageView> imageView;

    // Reserves room for the title and the image side by side plus 12 points, and is at least 30
    // high. A title of 40 by 18 without an image gives 52 by 30.
    CGSize naturalSize() override {
        CGSize t = titleLabel ? titleLabel->naturalSize() : CGSizeZero;
        CGSize i = imageView && imageView->image ? imageView->image->size() : CGSizeZero;
        return {t.width + i.width + 12, std::max({t.height, i.height, 30.0})};
    }
    CGSize fittingSize(CGSize) override { return naturalSize(); }
};

// The label is made on first use, so setting a title or a colour, or just asking for titleLabel,
// creates it. Code that must not create one reads the field directly.
UILabel* buttonLabel(UIButton* b) {
    if (!b->titleLabel) {
        b->titleLabel = make<UILabel>("UIButtonLabel");
        b->titleLabel->font = systemFont(15);
        b->titleLabel->textAlignment = 1;
        b->insertSubview(b->titleLabel, b->subviews.size());
    }
    return b->titleLabel;
}
id buttonWithType(long type) {
    auto* b = static_cast<UIButton*>(autorelease(send<id>(cls("UIButton"), "new"_sel)));
    b->buttonType = type;
    return b;
}
id buttonTitleLabel(UIButton* self, SEL) { return buttonLabel(self); }
id buttonImageView(UIButton* self, SEL) {
    if (!self->imageView) {
        self->imageView = make<UIImageView>("UIImageView");
        // Goes in at the back, so the title is drawn over the image whichever of the two was
        // created first.
        self->insertSubview(self->imageView, 0);
    }
    return self->imageView;
}
void setTitleForState(UIButton* self, SEL, id title, unsigned long) {
    // The copy keeps the title from changing when the caller later alters a mutable string. One
    // title serves all states, so setting it for any state replaces it.
    buttonLabel(self)->text = autorelease(send<id>(title, "copy"_sel));
    // The natural size depends on the title, so whoever lays the button out has to measure it
    // again.
    self->invalidateIntrinsicContentSize();
}
id titleForState(UIButton* self, SEL, unsigned long) { return self->titleLabel ? self->titleLabel->text.get() : nullptr; }
void setTitleColorForState(UIButton* self, SEL, id color, unsigned long) {
    buttonLabel(self)->textColor = const_cast<UIColor*>(asColor(color));
}
void setImageForState(UIButton* self, SEL, id image, unsigned long) {
    static_cast<UIImageView*>(buttonImageView(self, nullptr))->image = asImage(image);
    self->invalidateIntrinsicContentSize();
}
void layoutButton(UIButton* self, SEL) {
    CGRect b = self->bounds();
    if (self->titleLabel) {
        // Fills in the tint only where no colour is set, so one given through
        // setTitleColor:forState: is kept.
        if (!self->titleLabel->textColor) self->titleLabel->textColor = effectiveTint(self);
        send(self->titleLabel.get(), "setFrame:"_sel, CGRectMake(0, 0, b.size.width, b.size.height));
    }
    if (self->imageView && self->imageView->image) {
        // The image is centred at its own size and not scaled: one of 24 by 24 in a button of 100
        // by 44 goes to (38, 10).
        CGSize s = self->imageView->image->size();
        send(self->imageView.get(), "setFrame:"_sel,
             CGRectMake((b.size.width - s.width) / 2, (b.size.height - s.height) / 2, s.width, s.height));
    }
}

struct UISearchBar : UIView {
    Ref<> text;
    Ref<> placeholder;
    Weak<> delegate;

    void drawContent(cairo_t* cr) override {
        CGRect b = bounds();
        // The field is at most 36 high and leaves at least 4 points above and below. A bar 56 high
        // has it at y 10, and one 40 high has a field of 32 at y 4.
        double h = std::min(36.0, b.size.height - 8), y = (b.size.height - h) / 2;
        cairo_new_sub_path(cr);
        cairo_rectangle(cr, 8, y, b.size.width - 16, h);
        cairo_set_source_rgba(cr, 118 / 255.0, 118 / 255.0, 128 / 255.0, 0.12);
        cairo_fill(cr);
    }
};
id searchText(UISearchBar* self, SEL) { return self->text; }
// Only stores the text. Setting it from code does not tell the delegate; searchTextChanged does
// that for typing.
void setSearchText(UISearchBar* self, SEL, id t) { self->text = autorelease(send<id>(t, "copy"_sel)); }
id searchPlaceholder(UISearchBar* self, SEL) { return self->placeholder; }
void setSearchPlaceholder(UISearchBar* self, SEL, id t) { self->placeholder = autorelease(send<id>(t, "copy"_sel)); }
id searchDelegate(UISearchBar* self, SEL) { return self->delegate.get(); }
void setSearchDelegate(UISearchBar* self, SEL, id d) { self->delegate = d; }

// A search bar can hold the keyboard focus: one that becomes the first
// responder is being edited, and ending editing on it (or on a view holding
// it) lets it go. The search bar's delegate hears both, and each change the
// keyboard makes to its text, as on the device; return is its search button.
void tellDelegate(id searchBar, SEL sel) {
    // Asked for by message because the responder handlers pass the bar as a general view, without
    // access to the search bar's fields.
    id delegate = send<id>(searchBar, "delegate"_sel);
    if (delegate && respondsTo(delegate, sel)) send(delegate, sel, searchBar);
}

bool canBecomeFirstResponder(ui::UIView*, SEL) { return true; }

bool resignFirstResponder(ui::UIView* self, SEL) {
    // A bar without the focus has nothing to give up, so this counts as success and the delegate
    // hears nothing.
    if (firstResponder() != self) return true;
    // The focus is released before the delegate is told. If the delegate ends editing again from
    // its callback, the test above stops it and the end is not reported twice.
    releaseFirstResponder(self);
    tellDelegate(self, "searchBarTextDidEndEditing:"_sel);
    return true;
}

bool becomeFirstResponder(ui::UIView* self, SEL) {
    if (firstResponder() == self) return true;
    // Taken before the delegate hears of it, so asking for the focus again inside the callback
    // returns early and does not report a second beginning.
    takeFirstResponder(self);
    tellDelegate(self, "searchBarTextDidBeginEditing:"_sel);
    return true;
}

void searchTextChanged(UISearchBar* self, std::string text) {
    id typed = ns::makeString(text);
    // The text is stored before the delegate is called, so a delegate that reads it from the bar
    // finds the same string it is passed.
    send(self, "setText:"_sel, typed);
    id delegate = self->delegate.get();
    if (delegate && respondsTo(delegate, "searchBar:textDidChange:"_sel))
        send(delegate, "searchBar:textDidChange:"_sel, static_cast<id>(self), typed);
}

void insertSearchText(UISearchBar* self, SEL, id text) {
    // The delegate may let go of the bar while handling the text change, and the bar is still
    // needed afterwards for the search button message.
    Ref<UISearchBar> keep(self);
    Typing typed = typingOf(text);
    searchTextChanged(self, ns::stringValue(self->text) + typed.text);
    // Comes after the text change, so a delegate that starts its search here already has the
    // complete text.
    if (typed.returns) tellDelegate(self, "searchBarSearchButtonClicked:"_sel);
}

void deleteSearchBackward(UISearchBar* self, SEL) {
    // With nothing to delete, the delegate is not told of a change.
    if (std::string text = ns::stringValue(self->text); !text.empty()) searchTextChanged(self, withoutLastCharacter(text));
}

}  // namespace

void registerTables() {
    // Adds to the existing Foundation class instead of defining a new one. Items and rows are the
    // same index, so both pairs of selectors share their functions.
    ClassDef<IndexPath>(lookUpClass("NSIndexPath"))
        .classMethod<indexPathForRow>("indexPathForRow:inSection:")
        .classMethod<indexPathForRow>("indexPathForItem:inSection:")
        .method<pathRow>("row")
        .method<pathRow>("item")
        .method<pathSection>("section");

    // Has no methods of its own; it is registered so that initCell can create the content view by
    // this class name.
    ClassDef<UIView>("UITableViewCellContentView", "UIView");
    ClassDef<UITableViewCell>("UITableViewCell", "UIView")
        .method<initCell>("initWithStyle:reuseIdentifier:")
        .method<initCellWithFrame>("initWithFrame:")
        .method<layoutCell>("layoutSubviews")
        .method<cellTextLabel>("textLabel")
        .method<cellDetailTextLabel>("detailTextLabel")
        .method<cellImageView>("imageView")
        .method<cellContentView>("contentView")
        .method<cellAccessoryView>("accessoryView")
        .method<setCellAccessoryView>("setAccessoryView:")
        .method<cellAccessoryType>("accessoryType")
        .method<setCellAccessoryType>("setAccessoryType:")
        .method<cellSelectionStyle>("selectionStyle")
        .method<setCellSelectionStyle>("setSelectionStyle:")
        .method<cellReuseIdentifier>("reuseIdentifier");

    // Both initialisers end in initTable, so a table made with a frame alone is a plain one.
    ClassDef<UITableView>("UITableView", "UIScrollView")
        .method<initTable>("initWithFrame:style:")
        .method<initTableWithFrame>("initWithFrame:")
        .method<reloadData>("reloadData")
        .method<layoutTable>("layoutSubviews")
        .method<tableHeaderView>("tableHeaderView")
        .method<setTableHeaderView>("setTableHeaderView:")
        .method<tableFooterView>("tableFooterView")
        .method<setTableFooterView>("setTableFooterView:")
        .method<tableDataSource>("dataSource")
        .method<setTableDataSource>("setDataSource:")
        .method<tableStyle>("style")
        .method<rowHeight>("rowHeight")
        .method<setRowHeight>("setRowHeight:")
        .method<numberOfSections>("numberOfSections")
        .method<numberOfRows>("numberOfRowsInSection:")
        .method<cellForRow>("cellForRowAtIndexPath:")
        .method<visibleCells>("visibleCells")
        .method<dequeueCell>("dequeueReusableCellWithIdentifier:")
        .method<indexPathForCell>("indexPathForCell:");

    ClassDef<UIStackView>("UIStackView", "UIView")
        .method<initWithArranged>("initWithArrangedSubviews:")
        .method<arrangedSubviews>("arrangedSubviews")
        .method<addArranged>("addArrangedSubview:")
        .method<removeArranged>("removeArrangedSubview:")
        .method<stackAxis>("axis")
        .method<setStackAxis>("setAxis:")
        .method<stackSpacing>("spacing")
        .method<setStackSpacing>("setSpacing:")
        .method<stackDistribution>("distribution")
        .method<setStackDistribution>("setDistribution:")
        .method<layoutStack>("layoutSubviews");

    // Behaves as an ordinary label and has to exist under this name for buttonLabel to create it.
    ClassDef<UILabel>("UIButtonLabel", "UILabel");
    ClassDef<UIButton>("UIButton", "UIControl")
        .classMethod<buttonWithType>("buttonWithType:")
        .method<buttonTitleLabel>("titleLabel")
        .method<buttonImageView>("imageView")
        .method<setTitleForState>("setTitle:forState:")
        .method<titleForState>("titleForState:")
        .method<setTitleColorForState>("setTitleColor:forState:")
        .method<setImageForState>("setImage:forState:")
        .method<layoutButton>("layoutSubviews");

    // insertText: and deleteBackward are where typing enters; both go on through
    // searchTextChanged, which reaches the setText: bound here.
    ClassDef<UISearchBar>("UISearchBar", "UIView")
        .method<searchText>("text")
        .method<setSearchText>("setText:")
        .method<searchPlaceholder>("placeholder")
        .method<setSearchPlaceholder>("setPlaceholder:")
        .method<searchDelegate>("delegate")
        .method<setSearchDelegate>("setDelegate:")
        .method<canBecomeFirstResponder>("canBecomeFirstResponder")
        .method<becomeFirstResponder>("becomeFirstResponder")
        .method<resignFirstResponder>("resignFirstResponder")
        .method<insertSearchText>("insertText:")
        .method<deleteSearchBackward>("deleteBackward");
}

}  // namespace ui
