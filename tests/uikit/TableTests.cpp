// Table views ask their data source by message and stack its cells under
// the header; cells, stack views and index paths.
#include "UIKitTest.h"

using namespace uikit_tests;

namespace {

class TableTest : public UIKitTest {
protected:
    // A data source of two sections, two rows and one row, made at run time.
    static id source() {
        // The class stays registered after the test that made it, so a later call finds it by name
        // and makes just another instance.
        if (!lookUpClass("RowSource")) {
            Class c = allocateClassPair(lookUpClass("NSObject"), "RowSource");
            // The type string gives the result first, then self, the selector and the table: "q"
            // is a long, so the lambda returns 2L, not an int.
            addMethod(c, "numberOfSectionsInTableView:"_sel, +[](id, SEL, id) { return 2L; }, "q@:@");
            // Section 0 has two rows and section 1 has one, so the table holds three cells in all.
            addMethod(c, "tableView:numberOfRowsInSection:"_sel, +[](id, SEL, id, long s) { return s == 0 ? 2L : 1L; },
                      "q@:@q");
            addMethod(c, "tableView:cellForRowAtIndexPath:"_sel, +[](id, SEL, id, id path) -> id {
                id cell = autorelease(send<id>(send<id>(lookUpClass("UITableViewCell"), "alloc"_sel),
                                               "initWithStyle:reuseIdentifier:"_sel, 1L, static_cast<id>(nullptr)));
                // The text is section, dot, row: the first row of section 1 reads "1.0".
                std::string text = std::to_string(send<long>(path, "section"_sel)) + "." +
                                   std::to_string(send<long>(path, "row"_sel));
                send(send<id>(cell, "textLabel"_sel), "setText:"_sel, ns::str(text));
                return cell;
            }, "@@:@@");
            registerClassPair(c);
        }
        return make("RowSource");
    }
};

TEST_F(TableTest, CellsStackUnderTheHeaderInDataSourceOrder) {
    // The test holds its own reference to the data source, because the platform's tables do not
    // retain theirs.
    Ref<> dataSource = source();
    id table = autorelease(send<id>(send<id>(lookUpClass("UITableView"), "alloc"_sel), "initWithFrame:style:"_sel,
                                    CGRectMake(0, 0, 390, 600), 0L));
    send(table, "setDataSource:"_sel, dataSource.get());
    // The header starts narrower than the table, 200 against 390, so the width checked below can
    // only come from layout; its height of 100 is kept.
    send(table, "setTableHeaderView:"_sel, view("UIView", CGRectMake(0, 0, 200, 100)));
    send(table, "layoutIfNeeded"_sel);

    EXPECT_EQ(send<long>(table, "numberOfSections"_sel), 2);
    EXPECT_EQ(send<long>(table, "numberOfRowsInSection:"_sel, 0L), 2);
    // The row comes first here but second in the cell's text, so cellAt(0, 1) is the cell that
    // reads "1.0".
    auto cellAt = [&](long row, long section) {
        id path = send<id>(lookUpClass("NSIndexPath"), "indexPathForRow:inSection:"_sel, row, section);
        return send<id>(table, "cellForRowAtIndexPath:"_sel, path);
    };
    id last = cellAt(0, 1);
    EXPECT_EQ(ns::text(send<id>(send<id>(last, "textLabel"_sel), "text"_sel)), "1.0");
    EXPECT_EQ(frameOf(cellAt(0, 0)), CGRectMake(0, 100, 390, 44));
    // Two cells of 44 lie between the header and this one: 100 + 2 * 44 = 188, with no gap where
    // section 1 begins.
    EXPECT_EQ(frameOf(last), CGRectMake(0, 188, 390, 44));
    EXPECT_EQ(frameOf(send<id>(table, "tableHeaderView"_sel)).size.width, 390) << "the header spans the table";
    // The content is the header and three cells: 100 + 3 * 44 = 232, less than the table's own
    // height of 600.
    EXPECT_EQ(send<CGSize>(table, "contentSize"_sel), CGSizeMake(390, 232));
}

// A cell's parts, and the content view the platform's own class holds them in.
TEST_F(TableTest, CellsHoldTheirLabelsInAContentView) {
    id cell = send<id>(make("UITableViewCell"), "initWithStyle:reuseIdentifier:"_sel, 1L, ns::str("row"));
    id content = send<id>(cell, "contentView"_sel);
    EXPECT_TRUE(isKindOf(content, lookUpClass("UITableViewCellContentView")));
    // The label's parent is the content view, not the cell, so a walk from a label up to its cell
    // takes more than one step.
    EXPECT_EQ(send<id>(send<id>(cell, "textLabel"_sel), "superview"_sel), content);
    send(cell, "setSelectionStyle:"_sel, long(UITableViewCellSelectionStyleNone));
    EXPECT_EQ(send<long>(cell, "selectionStyle"_sel), 0);
    send(send<id>(cell, "textLabel"_sel), "setText:"_sel, ns::str("UDID"));
    send(send<id>(cell, "detailTextLabel"_sel), "setText:"_sel, ns::str("00008030"));
    send(cell, "setFrame:"_sel, CGRectMake(0, 0, 390, 44));
    send(cell, "layoutIfNeeded"_sel);
    CGRect detail = frameOf(send<id>(cell, "detailTextLabel"_sel));
    // The right edge, 374, is origin plus width, and the width depends on the measured text, so
    // the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(detail), 390 - 16) << "the detail sits at the trailing edge";
    EXPECT_EQ(frameOf(send<id>(cell, "textLabel"_sel)).origin.x, 16);
}

TEST_F(TableTest, StackViewsLayOutTheirArrangedSubviewsInOrder) {
    id a = make("UIView"), b = make("UIView"), hidden = make("UIView");
    // The hidden view sits between the other two on purpose: it still counts as arranged, but
    // takes neither a share of the width nor a gap.
    send(hidden, "setHidden:"_sel, true);
    id stack = send<id>(make("UIStackView"), "initWithArrangedSubviews:"_sel, ns::array({a, hidden, b}));
    send(stack, "setFrame:"_sel, CGRectMake(0, 0, 210, 40));
    send(stack, "setSpacing:"_sel, 10.0);
    send(stack, "setDistribution:"_sel, 1L);  // fill equally
    send(stack, "layoutIfNeeded"_sel);
    EXPECT_EQ(ns::count(send<id>(stack, "arrangedSubviews"_sel)), 3u);
    // One gap of 10 leaves 200 for two visible views, 100 each, and b starts at 100 + 10. Were the
    // hidden view given room, each would be about 63 wide.
    EXPECT_EQ(frameOf(a), CGRectMake(0, 0, 100, 40));
    EXPECT_EQ(frameOf(b), CGRectMake(110, 0, 100, 40));
}

}  // namespace
