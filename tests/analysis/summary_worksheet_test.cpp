// A summary of raw controls placed onto the worksheet: the texts shown and
// the exact values behind them.

#include "analysis/imported_cell_text.hpp"
#include "analysis/summary_worksheet.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

TEST(ExactValueCellText, TheMostDecimalsThatFitSixCharacters)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {22.82758620689655, "22.828"}, {3.464823, "3.4648"}, {0.5, "0.5"},   {12, "12"},
        {100000, "100000"},            {1234567.8, "1234568"}, {-0.00001, "0"}, {-41.18125, "-41.18"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExactValueCellText(c.value), c.text) << c.value;
}

TEST(PlaceControlSummary, FillsTheFieldsTheGridAndTheMatrix)
{
    ControlSummary s;
    s.file = "controls.csv";
    s.names = {"recall", "naming", "age"};
    s.N = 29;
    s.rowsLeftOut = 1;
    s.means = {22.82758620689655L, 41.2L, 100000};
    s.sds = {3.4648L, 5, 1.5L};
    s.corr = {{1, 0.48L, -0.4L}, {0.48L, 1, -0.3L}, {-0.4L, -0.3L, 1}};

    WorksheetRecord w = WorksheetRecord::Empty(4);
    w.grid[0][4] = "12";
    PlaceControlSummary(s, w);
    EXPECT_EQ(w.fieldTexts[0], "1");
    EXPECT_EQ(w.fieldTexts[1], "29");
    ASSERT_EQ(w.grid.size(), 3u);
    EXPECT_EQ(w.grid[2][1], "age");
    EXPECT_EQ(w.grid[0][2], "22.828");
    EXPECT_EQ(w.grid[2][2], "100000");
    EXPECT_EQ(w.grid[0][4], ""); // typed for Y1, not for recall
    EXPECT_EQ(w.exactCells.size(), 6u);
    EXPECT_EQ(w.exactCells.at({0, 2}), 22.82758620689655);
    EXPECT_EQ(w.exactCells.at({2, 3}), 1.5);
    EXPECT_EQ(w.correlations(1, 2), static_cast<double>(0.48L));
    EXPECT_EQ(w.correlations(3, 2), static_cast<double>(-0.3L));
    EXPECT_EQ(w.correlations(4, 4), 1);
    EXPECT_EQ(w.controlsSource, ControlsSourceLine(s));
}

// The case's scores stand when an import names the variables the grid
// named, and go with the variables otherwise.
TEST(PlaceControlSummary, KeepsTheScoresOnlyForTheSameVariables)
{
    ControlSummary s;
    s.names = {"recall", "naming", "age"};
    s.N = 10;
    s.means = {1, 2, 3};
    s.sds = {1, 1, 1};
    s.corr = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    WorksheetRecord w = WorksheetRecord::Empty(3);
    PlaceControlSummary(s, w);
    w.grid[0][4] = "12";
    w.grid[2][4] = "12.346"; // shown for an exact score a saved-inputs file held
    w.exactCells[{2, 4}] = 12.34567;
    EXPECT_TRUE(GridNamesVariables(w, s.names));
    PlaceControlSummary(s, w);
    EXPECT_EQ(w.grid[0][4], "12");
    EXPECT_EQ(w.grid[2][4], "12.346");
    EXPECT_EQ(w.exactCells.at({2, 4}), 12.34567);
    EXPECT_EQ(w.exactCells.size(), 7u);

    s.names[2] = "education";
    EXPECT_FALSE(GridNamesVariables(w, s.names));
    PlaceControlSummary(s, w);
    EXPECT_EQ(w.grid[0][4], "");
    EXPECT_EQ(w.grid[2][4], "");
    EXPECT_FALSE(w.exactCells.contains({2, 4}));
}

} // namespace
