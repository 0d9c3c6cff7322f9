// Safari with the tweak: completion suggestions shown in full, wrapped over
// as many lines as they need, as the list reports and draws them.
#include "AppsFixture.h"

namespace settingsapp_tests {
namespace {

// Reaches only the cells on screen; the tests count on all four suggestions being visible at once.
id completionCells() {
    id list = send<id>(rootController(), "completionListController"_sel);
    return send<id>(send<id>(list, "tableView"_sel), "visibleCells"_sel);
}

// Collects plain values while the app is running, so that the tests can compare them after inApp
// has returned.
json suggestionRows() {
    json rows = json::array();
    id cells = completionCells();
    for (unsigned long i = 0; i < ns::count(cells); ++i) {
        id cell = ns::objectAt(cells, i);
        id label = send<id>(cell, "textLabel"_sel);
        rows.push_back({{"text", ns::text(send<id>(label, "text"_sel))},
                        {"lines", send<long>(label, "numberOfLines"_sel)},
                        {"breaks", send<long>(label, "lineBreakMode"_sel)},
                        {"height", send<CGRect>(cell, "frame"_sel).size.height},
                        {"lineHeight", send<double>(send<id>(label, "font"_sel), "lineHeight"_sel)}});
    }
    return rows;
}

class Safari : public AppTest {};

// UIKit's NSLineBreakMode values for wrapping at words and for an ellipsis at the end.
constexpr long kWordWrapping = 0, kTruncatingTail = 4;

TEST_F(Safari, CompleteSuggestionsWrapEverySuggestionOverAsManyLinesAsItNeeds) {
    json rows = inApp("MobileSafari", {{"kARDCompleteSuggestions", boolean(true)}}, suggestionRows);
    // Asserted because the checks below index rows by number.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1]["text"], "how to keep a sourdough starter alive while you are away on holiday for two weeks");
    for (const json& row : rows) {
        // For a UILabel, 0 lines means no limit.
        EXPECT_EQ(row["lines"], 0) << row["text"];
        EXPECT_EQ(row["breaks"], kWordWrapping) << row["text"];
    }
    // The short suggestion keeps one line's row; the long ones take at least two lines.
    EXPECT_EQ(rows[0]["height"], 44.0);
    // The bound grows with the font: two line heights plus 22 points. A line height of 20 would
    // ask for at least 62, well above the 44 of a single-line row.
    for (int i : {1, 2}) EXPECT_GE(rows[i]["height"].get<double>(), 2 * rows[i]["lineHeight"].get<double>() + 22) << i;
}

TEST_F(Safari, WithoutTheSettingSuggestionsStayOnOneLineCutAtTheirEnd) {
    // Two ways to be without the feature: its setting left unset, and its setting on while the
    // master switch is off. Both must give the platform's own rows.
    for (Settings settings : {Settings{}, Settings{{"kARDEnabled", boolean(false)}, {"kARDCompleteSuggestions", boolean(true)}}}) {
        json rows = inApp("MobileSafari", settings, suggestionRows);
        ASSERT_EQ(rows.size(), 4u);
        for (const json& row : rows) {
            EXPECT_EQ(row["lines"], 1);
            EXPECT_EQ(row["breaks"], kTruncatingTail);
            EXPECT_EQ(row["height"], 44.0);
        }
    }
}

// Drawn: the long suggestion's text column shows one line of text without the
// setting and several with it.
TEST_F(Safari, RenderedLongSuggestionSpansSeveralLines) {
    // Measures the label and draws the page in the same run, so the frame and the picture show the
    // same layout. The picture is read back from its file afterwards.
    auto linesOfLongRow = [&](Settings settings) {
        std::string path = pngPath("safari");
        json area = inApp("MobileSafari", std::move(settings), [&] {
            id label = send<id>(ns::objectAt(completionCells(), 1), "textLabel"_sel);
            // Converting to a nil view gives window coordinates, which is what the picture is
            // searched by.
            CGRect f = send<CGRect>(label, "convertRect:toView:"_sel, send<CGRect>(label, "bounds"_sel), static_cast<id>(nullptr));
            EXPECT_TRUE(apps::renderSafari(path));
            return json{f.origin.x, f.origin.y, f.size.width, f.size.height};
        });
        // The screen's scale lets the picture be addressed in points, the unit of the measured
        // frame.
        Picture picture(path, device::screenForProfile("iphone")->scale);
        EXPECT_TRUE(picture.ok());
        double x = area[0], y = area[1], w = area[2], h = area[3];
        // Each line of text forms a band of ink against white, so the number of bands is the
        // number of lines. A point is left out at the top and bottom of the label.
        return picture.inkBands(x, x + w, y + 1, y + h - 1, {255, 255, 255}).size();
    };
    EXPECT_EQ(linesOfLongRow({}), 1u);
    // Only a lower bound, since the number of lines depends on the font and the label's width.
    EXPECT_GE(linesOfLongRow({{"kARDCompleteSuggestions", boolean(true)}}), 2u);
}

}  // namespace
}  // namespace settingsapp_tests
