// How the matrix dialog and a restored matrix take each correlation.

#include "analysis/correlation_cells.hpp"
#include "analysis/readers.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

TEST(CorrelationInRange, StrictlyBetweenMinusOneAndOneOffTheDiagonal)
{
    EXPECT_TRUE(CorrelationInRange(0, true));
    EXPECT_TRUE(CorrelationInRange(0.999L, true));
    EXPECT_TRUE(CorrelationInRange(-0.999L, true));
    EXPECT_FALSE(CorrelationInRange(1, true));
    EXPECT_FALSE(CorrelationInRange(-1, true));
    EXPECT_FALSE(CorrelationInRange(1.5L, true));
    // The diagonal may be 1 (or more), never -1 or less.
    EXPECT_TRUE(CorrelationInRange(1, false));
    EXPECT_TRUE(CorrelationInRange(2, false));
    EXPECT_FALSE(CorrelationInRange(-1, false));
}

// A cell shows three decimals, or as many as a typed value has within its six
// characters; a value no such text stands for keeps its precision behind it.
TEST(CorrelationCellText, ShowsWhatWasTyped)
{
    const auto typed = [](const char* text) { return static_cast<double>(ParseNumericText(text).value); };
    const struct {
        double value;
        const char* shown;
        bool moreThanShown;
    } cases[] = {
        {0.6, "0.600", false},         {-0.125, "-0.125", false},       {0, "0.000", false},
        {1, "1.000", false},           {typed("0.4567"), "0.4567", false}, {0.4567, "0.4567", false},
        {typed("-0.321"), "-0.321", false}, {typed("0.0005"), "0.0005", false}, {typed(".12345"), ".12345", false}, {typed("-.4567"), "-.4567", false},
        {-0.12345, "-0.123", true},    {1.0 / 3, "0.333", true},        {0.48123456789, "0.481", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(CorrelationCellText(c.value), c.shown);
        EXPECT_EQ(HasMoreDecimalsThanShown(c.value), c.moreThanShown);
        EXPECT_EQ(CorrelationEntryText(c.value).has_value(), !c.moreThanShown);
    }
}

CorrelationCell Typed(const std::string& text, int row, int column, bool zeroKept = false)
{
    CorrelationCell cell;
    cell.text = text;
    cell.seededText = "0.000";
    cell.seeded = 0;
    cell.row = row;
    cell.column = column;
    cell.zeroKept = zeroKept;
    return cell;
}

TEST(JudgeCorrelationCell, TableOfEntries)
{
    const std::string outOfRange = "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values";
    const std::string invalid =
        "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";
    const struct {
        CorrelationCell cell;
        CellVerdict verdict;
        double value;
        Message message;
    } cases[] = {
        {Typed("0.6", 2, 1), CellVerdict::Accepted, 0.6, {}},
        {Typed("-,25", 3, 1), CellVerdict::Accepted, -0.25, {}},
        {Typed("1", 2, 2), CellVerdict::Accepted, 1, {}},
        {Typed("1", 2, 1), CellVerdict::Refused, 0, {MsgType::Information, outOfRange}},
        {Typed("-1", 1, 1), CellVerdict::Refused, 0, {MsgType::Information, outOfRange}},
        {Typed("0.5x", 2, 1), CellVerdict::Refused, 0, {MsgType::Warning, invalid}},
        {Typed("0.000", 3, 2), CellVerdict::AskAboutZero, 0,
         {MsgType::Confirm, "Do you want continue with cell (3,2) set to the default value of '0.000'?"}},
        {Typed("0.000", 3, 2, true), CellVerdict::Accepted, 0, {}},
        // Typed as zero otherwise is the user's own value.
        {Typed("0", 3, 2), CellVerdict::Accepted, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.text + " at " + std::to_string(c.cell.row) + "," + std::to_string(c.cell.column));
        const CellJudgement j = JudgeCorrelationCell(c.cell);
        EXPECT_EQ(j.verdict, c.verdict);
        if (c.verdict != CellVerdict::Refused) {
            EXPECT_EQ(j.value, c.value);
        }
        EXPECT_EQ(j.message, c.message);
    }
}

// A correlation computed from raw data keeps every decimal while its cell
// shows what it was filled with, and is read from the text once edited.
TEST(JudgeCorrelationCell, ASeededExactValueKeepsItsPrecisionUntilEdited)
{
    CorrelationCell cell;
    cell.seeded = 0.48123456789;
    cell.text = cell.seededText = "0.481";
    cell.row = 2;
    cell.column = 1;
    EXPECT_EQ(JudgeCorrelationCell(cell).value, 0.48123456789);
    cell.text = "0.482";
    EXPECT_EQ(JudgeCorrelationCell(cell).value, static_cast<double>(ParseNumericText("0.482").value));
    // A restored value out of range is refused even as seeded.
    cell.seeded = 1.0004;
    cell.text = cell.seededText = "1.000";
    EXPECT_EQ(JudgeCorrelationCell(cell).verdict, CellVerdict::Refused);
}

// 0.4567 typed, or read back from a file, is shown as 0.4567 and used as the
// typed 0.4567, whichever way the value came.
TEST(JudgeCorrelationCell, ATypedValueShownAgainIsUsedAsTyped)
{
    const double typed = static_cast<double>(ParseNumericText("0.4567").value);
    for (const double seeded : {typed, 0.4567}) {
        CorrelationCell cell;
        cell.seeded = seeded;
        cell.text = cell.seededText = CorrelationCellText(seeded);
        cell.row = 2;
        cell.column = 1;
        EXPECT_EQ(cell.text, "0.4567");
        const CellJudgement j = JudgeCorrelationCell(cell);
        EXPECT_EQ(j.verdict, CellVerdict::Accepted);
        EXPECT_EQ(j.value, typed);
    }
}

} // namespace
