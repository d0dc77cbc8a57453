// The "where" line of the tool's messages: file, line, variable and column,
// from what the restore found where.

#include "analysis/saved_inputs.hpp"
#include "outputs/inputs_location.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// The one-covariate example with blank lines inserted before the sample
// size and a lone CR ending the first grid line, so that the line numbers
// differ from the values' places in the layout.
const std::string kShiftedExample = "1\n\n\n20\nY1\r100\n15\n85\nY2\n50\n10\n55\nCov 1\n30\n5\n28\n"
                                    "1.000\n0.600\n1.000\n0.400\n0.300\n1.000\n";

// Holds what one restore gave back, so that a test can pass the same details and worksheet on to
// the location functions.
struct Restored {
    WorksheetRecord worksheet;
    RestoreDetails details;
    LoadOutcome outcome;
};

// Each call starts from a fresh worksheet and fresh details, so no line number of one case can
// carry over into the next. The error text is dropped: the tests here look at the outcome and the
// places only.
Restored Restore(const std::string& bytes)
{
    Restored r;
    std::string error;
    r.outcome = RestoreSavedInputs(bytes, "in.txt", r.worksheet, error, r.details);
    return r;
}

TEST(InputsLocation, NamesLineVariableAndColumn)
{
    Restored r = Restore(kShiftedExample);
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    // Longer than the 40 characters a message shows of a name, so the text expected below is cut
    // there and ends in three dots.
    r.worksheet.grid[2][1] = std::string(50, 'x') + "\xc3\xa9";
    // A tab in a name must come out as a space, which keeps the message on one line.
    r.worksheet.grid[1][1] = "Y2\tname";
    const struct {
        std::string actual, expected;
    } cases[] = {
        {FieldLocation("in.txt", r.details, 1), "in.txt line 1: the number of covariates"},
        {FieldLocation("in.txt", r.details, 2), "in.txt line 4: the control sample size"},
        {GridCellLocation("in.txt", r.details, r.worksheet, 0, 1), "in.txt line 5: variable 1 \"Y1\", column name"},
        {GridCellLocation("in.txt", r.details, r.worksheet, 0, 2), "in.txt line 6: variable 1 \"Y1\", column mean"},
        {GridCellLocation("in.txt", r.details, r.worksheet, 1, 3),
         "in.txt line 11: variable 2 \"Y2 name\", column SD"},
        {GridCellLocation("in.txt", r.details, r.worksheet, 2, 4),
         "in.txt line 16: variable 3 \"" + std::string(40, 'x') + "...\", column case's score"},
        {CorrelationLocation("in.txt", r.details, r.worksheet, 2, 1),
         "in.txt line 18: the correlation of variable 2 \"Y2 name\" with variable 1 \"Y1\""},
        {CorrelationLocation("in.txt", r.details, r.worksheet, 2, 3),
         "in.txt line 21: the correlation of variable 3 \"" + std::string(40, 'x') +
             "...\" with variable 2 \"Y2 name\""},
        {MatrixLocation("in.txt", r.details, 3), "in.txt lines 17 to 22: the correlation matrix"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(InputsLocation, FaultOfADamagedRestore)
{
    const struct {
        const char* what;
        std::string bytes, expected;
    } cases[] = {
        {"covariates not whole", "1.5\n20\n", "in.txt line 1: the number of covariates"},
        {"covariates past the grid", "\n\n13\n20\n", "in.txt line 3: the number of covariates"},
        {"text for the sample size", "1\r\r2O\r\n", "in.txt line 3: the control sample size"},
        {"text for a correlation", "1\n20\nY1\n100\n15\n85\nY2\n50\n10\n55\nC\n30\n5\n28\n1\n0.6\n1\n0.4\nabc\n",
         "in.txt line 19: the correlation of variable 3 \"C\" with variable 2 \"Y2\""},
        {"text on the diagonal", "1\n20\nY1\n100\n15\n85\nY2\n50\n10\n55\nC\n30\n5\n28\n1\n0.6\nx\n",
         "in.txt line 17: the diagonal value of variable 2 \"Y2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Restored r = Restore(c.bytes);
        ASSERT_EQ(r.outcome, LoadOutcome::Damaged);
        EXPECT_EQ(FaultLocation("in.txt", r.details, r.worksheet), c.expected);
    }
}

} // namespace
