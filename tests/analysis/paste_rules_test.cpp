// What a paste does to the sample size's field and the grid: a block fills
// the grid from its cell, and a paste that would be refused changes nothing.

#include "analysis/paste_rules.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// A grid cell whose caret stands behind its text, so a single pasted value is appended: "10" and a
// pasted "5" give "105". The third name is empty on purpose: refusals then call that row "row 3"
// instead of using a name.
PastePlace Cell(int row, int column, const std::string& text = "", int rows = 4)
{
    PastePlace place;
    place.inGrid = true;
    place.row = row;
    place.column = column;
    place.gridRows = rows;
    place.text = text;
    place.selectionFrom = place.selectionTo = text.size();
    place.names = {"Y1", "Y2", "", "Cov 2"};
    return place;
}

// A single field outside the grid, with the characters from `from` up to but not including `to`
// selected. In "1234" with 1 and 3 the "23" is replaced, so pasting "7" gives "174". Equal
// positions mean a bare caret.
PastePlace Field(const std::string& text, std::size_t from, std::size_t to)
{
    PastePlace place;
    place.text = text;
    place.selectionFrom = from;
    place.selectionTo = to;
    return place;
}

// A matrix cell has the caret at the end like Cell, but it keeps a decimal comma as typed, where a
// grid cell turns it into a point.
PastePlace MatrixCell(const std::string& text)
{
    PastePlace place = Field(text, text.size(), text.size());
    place.inMatrix = true;
    return place;
}

// Both openings end in two carriage returns, so the sentence about the pasted text that follows
// stands apart after an empty line.
const std::string kNotNumeric = "INPUT ERROR\r\rEnter numeric data only.\r\r";
const std::string kTooLong = "Maximum length of input is 6 characters.\r\r";

} // namespace

// A case expects either the full list of cells to write or a refusal with an empty list. That
// pairing is what proves a paste is taken whole or not at all: in "100\t15\n90\tn/a" three good
// values are given up for one bad one.
TEST(PasteRules, TableOfPastes)
{
    const struct {
        const char* what;
        std::string pasted;
        PastePlace place;
        // Row, column and the final text of the cell, after the paste has been merged with what
        // was there. Row and column are 0 outside the grid.
        std::vector<PastedCell> cells;
        std::string refusal; // empty: pasted
    } cases[] = {
        {"a spreadsheet row fills the row rightwards", "100\t15\t85", Cell(0, 2), {{0, 2, "100"}, {0, 3, "15"}, {0, 4, "85"}}, ""},
        {"a block fills rows downwards; the copied row's line end is no row",
         "Y1\t100\r\nY2\t90\r\n", Cell(0, 1), {{0, 1, "Y1"}, {0, 2, "100"}, {1, 1, "Y2"}, {1, 2, "90"}}, ""},
        {"a column with LF line ends", "1\n2\n3", Cell(1, 4), {{1, 4, "1"}, {2, 4, "2"}, {3, 4, "3"}}, ""},
        {"an empty cell of a block empties its cell", "100\t\t85", Cell(0, 2), {{0, 2, "100"}, {0, 3, ""}, {0, 4, "85"}}, ""},
        {"one cell with its line end goes in at the caret", "5\n", Cell(0, 2, "10"), {{0, 2, "105"}}, ""},
        {"a typographic minus is a minus, a comma a point, blanks around go",
         " \xE2\x88\x92" "1,5\xC2\xA0", Cell(0, 4), {{0, 4, "-1.5"}}, ""},
        {"a selection is replaced", "7", Field("1234", 1, 3), {{0, 0, "174"}}, ""},
        {"an exponent is refused whole", "1e3", Cell(0, 2, "9"), {},
         kNotNumeric + "The pasted text \"1e3\" holds a character that is not a digit, a minus or a decimal point. "
                       "Nothing was pasted."},
        {"a blank inside is refused", "1 000", Field("", 0, 0), {},
         kNotNumeric + "The pasted text \"1 000\" holds a character that is not a digit, a minus or a decimal point. "
                       "Nothing was pasted."},
        {"a paste that makes the entry too long is refused whole", "0.12345", Field("", 0, 0), {},
         kTooLong + "With the pasted text \"0.12345\" the entry would be 7 characters long. Nothing was pasted."},
        {"a block into a single field", "100\t15\t85", Field("", 0, 0), {},
         "The pasted text holds 3 values; this field takes one number. Nothing was pasted."},
        {"a block too wide", "1\t2\t3", Cell(1, 3), {},
         "The pasted block of 1 row and 3 columns does not fit in the grid from the SD of Y2 (row 2): the grid has "
         "4 rows and ends at the Score column. Nothing was pasted."},
        {"a block too deep", "1\n2\n3", Cell(2, 2), {},
         "The pasted block of 3 rows and 1 column does not fit in the grid from the Mean of row 3 (row 3): the grid "
         "has 4 rows and ends at the Score column. Nothing was pasted."},
        {"one refused cell refuses the block", "100\t15\n90\tn/a", Cell(0, 2), {},
         kNotNumeric + "The pasted value \"n/a\" for the SD of Y2 (row 2) is not a number. Nothing was pasted."},
        {"a matrix cell takes the text, the typographic minus a minus", " \xE2\x88\x92" "0,5 ", MatrixCell(""),
         {{0, 0, "-0,5"}}, ""},
        {"a matrix cell is never cut to its length", "0.12345", MatrixCell(""), {},
         kTooLong + "With the pasted text \"0.12345\" the entry would be 7 characters long. Nothing was pasted."},
        {"a block into a matrix cell", "0.5\t0.3", MatrixCell("0.000"), {},
         "The pasted text holds 2 values; a cell of the matrix takes one correlation. Nothing was pasted."},
        {"one over-long cell refuses the block", "100\t15.2500", Cell(0, 2), {},
         kTooLong + "The pasted value \"15.2500\" for the SD of Y1 (row 1) is longer. Nothing was pasted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PasteOutcome outcome = JudgePaste(c.pasted, c.place);
        // Compared for refused pastes too, where the list has to be empty.
        EXPECT_EQ(outcome.cells, c.cells);
        if (c.refusal.empty()) {
            EXPECT_FALSE(outcome.refusal);
        } else {
            // Stops the test before the refusal is dereferenced below.
            ASSERT_TRUE(outcome.refusal);
            EXPECT_EQ(outcome.refusal->text, c.refusal);
            EXPECT_EQ(outcome.refusal->type, MsgType::Warning);
        }
    }
}

// Column 1 holds names, which follow other rules than numbers: letters and inner blanks are kept,
// and length brings a warning beside the cells instead of a refusal. The six characters of
// "recall" already bring it; the four of "Ya b" do not.
TEST(PasteRules, NamesAreTakenWholeWithTheLengthWarning)
{
    PasteOutcome outcome = JudgePaste("recall\t12", Cell(0, 1));
    EXPECT_EQ(outcome.cells, (std::vector<PastedCell>{{0, 1, "recall"}, {0, 2, "12"}}));
    ASSERT_TRUE(outcome.warning);
    EXPECT_EQ(outcome.warning->text, "Maximum length of input is 6 characters.");
    outcome = JudgePaste("a b", Cell(0, 1, "Y"));
    EXPECT_EQ(outcome.cells, (std::vector<PastedCell>{{0, 1, "Ya b"}}));
    // The caret ends behind the inserted text: one character was there and three were pasted.
    EXPECT_EQ(outcome.caret, 4u);
    EXPECT_FALSE(outcome.warning);
}

// The refusal quotes the start of the pasted text followed by dots, so a huge clipboard cannot
// fill the message window.
TEST(PasteRules, LongPastesAreQuotedShort)
{
    const PasteOutcome outcome = JudgePaste(std::string(5000, 'x'), Cell(0, 2));
    ASSERT_TRUE(outcome.refusal);
    EXPECT_NE(outcome.refusal->text.find("\"xxxxxxxxxxxxxxxxxxxxxxxx...\""), std::string::npos);
}

// An empty result and no result differ: empty text is an acceptable empty cell, while nullopt
// marks text that is no number. A tab inside is refused here because splitting into cells has to
// happen earlier.
TEST(PasteRules, NumberTexts)
{
    EXPECT_EQ(PastedNumberText("\xE2\x88\x92" "5"), "-5");
    EXPECT_EQ(PastedNumberText(" 12,5 "), "12.5");
    EXPECT_EQ(PastedNumberText(""), "");
    EXPECT_EQ(PastedNumberText("+5"), std::nullopt);
    EXPECT_EQ(PastedNumberText("\xE2\x80\x93" "5"), std::nullopt); // an en dash is no minus
    EXPECT_EQ(PastedNumberText("1\t2"), std::nullopt);
}
