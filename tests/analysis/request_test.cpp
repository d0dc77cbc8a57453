// Validation of the worksheet and assembly of the request.

#include "analysis/request.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Builds a worksheet that passes validation by default, which the tests below then spoil in one
// place. It has m + 2 rows, since two rows come before the covariates.
WorksheetRecord Filled(int m = 1, const std::string& n = "20")
{
    WorksheetRecord w = WorksheetRecord::Empty(m + 2);
    w.fieldTexts[0] = std::to_string(m);
    w.fieldTexts[1] = n;
    // There are seven rows, enough for five covariates plus two. An m above 5 would index past the
    // end of this table.
    const char* rows[][3] = {{"100", "15", "85"}, {"50", "10", "55"}, {"30", "5", "28"},
                             {"10", "2", "11"},   {"0", "1", "-1"},   {"5", "1", "5"}, {"7", "2", "6"}};
    // The table's columns land in grid columns 2 to 4 (mean, SD, case score). Columns 0 and 1 keep
    // what Empty put there.
    for (int r = 0; r < m + 2; ++r)
        for (int c = 0; c < 3; ++c) w.grid[static_cast<size_t>(r)][static_cast<size_t>(c + 2)] = rows[r][c];
    return w;
}

// On success the outcome returns the two fields parsed to integers and carries no refusal.
TEST(ValidateInputs, PassesWithTheValues)
{
    const ValidationOutcome o = ValidateInputs(Filled(2, "20"));
    EXPECT_TRUE(o.passed);
    EXPECT_EQ(o.m, 2);
    EXPECT_EQ(o.N, 20);
    EXPECT_FALSE(o.refusal);
}

// The same worksheet is refused by ValidateInputs and accepted by ValidateControlSample, so the
// difference can only come from the blank case score column.
TEST(ValidateInputs, TheControlSampleAloneLeavesTheCasesScoresUnread)
{
    WorksheetRecord w = Filled(2, "20");
    for (auto& row : w.grid) row[kCaseScoreColumn] = "";
    EXPECT_FALSE(ValidateInputs(w).passed);
    const ValidationOutcome o = ValidateControlSample(w);
    EXPECT_TRUE(o.passed);
    EXPECT_EQ(o.m, 2);
    EXPECT_EQ(o.N, 20);
    // An SD of 0 is refused, not just a negative one. Column 3 is the SD and the row counts from
    // 0, so the focus names the second variable.
    w.grid[1][3] = "0";
    const ValidationOutcome refused = ValidateControlSample(w);
    EXPECT_FALSE(refused.passed);
    EXPECT_EQ(refused.focus, FocusTarget::GridCell);
    EXPECT_EQ(refused.column, 3);
    EXPECT_EQ(refused.row, 1);
}

// One way to spoil a valid worksheet and the refusal it must give. The lambdas capture nothing, so
// they convert to the plain function pointer. Column and row count from 0 and are compared for
// GridCell only; the field cases just fill them with 0.
struct FailureCase {
    const char* what;
    void (*spoil)(WorksheetRecord&);
    FocusTarget focus;
    int column, row;
    const char* messageEnd; // the warning ends with this
};

TEST(ValidateInputs, EachFailureFocusesItsField)
{
    const FailureCase cases[] = {
        {"empty covariates", [](WorksheetRecord& w) { w.fieldTexts[0] = ""; }, FocusTarget::Field1, 0, 0,
         "Data have not been entered in this field."},
        {"covariates 6", [](WorksheetRecord& w) { w.fieldTexts[0] = "6"; }, FocusTarget::Field1, 0, 0,
         "from 0 to 5."},
        {"covariates 1.5", [](WorksheetRecord& w) { w.fieldTexts[0] = "1.5"; }, FocusTarget::Field1, 0, 0,
         "from 0 to 5."},
        {"sample size text", [](WorksheetRecord& w) { w.fieldTexts[1] = "2o"; }, FocusTarget::Field2, 0, 0,
         "Enter numeric data only."},
        {"calibrated N 4", [](WorksheetRecord& w) { w.fieldTexts[1] = "4"; }, FocusTarget::Field2, 0, 0,
         "integer greater than 4."},
        {"standard N 2",
         [](WorksheetRecord& w) {
             // The prior has to change too: with one covariate the calibrated prior already
             // refuses N = 4, while the standard-theory prior refuses from 2 down.
             w.prior = PriorKind::StandardTheory;
             w.fieldTexts[1] = "2";
         },
         FocusTarget::Field2, 0, 0, "integer greater than 2."},
        {"empty mean cell", [](WorksheetRecord& w) { w.grid[2][2] = ""; }, FocusTarget::GridCell, 2, 2,
         "Data have not been entered in this field."},
        {"blank SD cell is not entered", [](WorksheetRecord& w) { w.grid[1][3] = "  "; }, FocusTarget::GridCell, 3, 1,
         "Data have not been entered in this field."},
        {"a minus alone is not entered", [](WorksheetRecord& w) { w.grid[2][4] = "-"; }, FocusTarget::GridCell, 4, 2,
         "Data have not been entered in this field."},
        {"negative SD", [](WorksheetRecord& w) { w.grid[0][3] = "-1"; }, FocusTarget::GridCell, 3, 0,
         "Standard deviations must have a positive value."},
        {"score text", [](WorksheetRecord& w) { w.grid[2][4] = "x"; }, FocusTarget::GridCell, 4, 2,
         "Enter numeric data only."},
        // The whole Mean column is read before the SD column.
        {"mean of last row before SD of first",
         [](WorksheetRecord& w) {
             // Both cells are bad. Reading row by row would meet the SD of row 0 first, so a focus
             // on column 2, row 2 proves the order by column.
             w.grid[0][3] = "0";
             w.grid[2][2] = "1,5";
         },
         FocusTarget::GridCell, 2, 2, "Enter numeric data only."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh worksheet for each case keeps one case's damage out of the next.
        WorksheetRecord w = Filled();
        c.spoil(w);
        const ValidationOutcome o = ValidateInputs(w);
        EXPECT_FALSE(o.passed);
        EXPECT_EQ(o.focus, c.focus);
        if (c.focus == FocusTarget::GridCell) {
            EXPECT_EQ(o.column, c.column);
            EXPECT_EQ(o.row, c.row);
        }
        // This must be an ASSERT, because the lines below dereference the refusal.
        ASSERT_TRUE(o.refusal);
        EXPECT_EQ(o.refusal->type, MsgType::Warning);
        const std::string& text = o.refusal->text;
        const std::string end = c.messageEnd;
        // Compares only the tail of the text. The min keeps the start from wrapping below zero
        // when the text is shorter than the expected end; a text of 56 characters with an end of
        // 24 is cut at 32.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), end.size())), end) << text;
    }
}

// The refusal quotes the row counted from 1, so grid row 2 appears as No.3, followed by the
// offending text. Its lines are separated by a bare CR, and the whole text is compared.
TEST(ValidateInputs, GridCellsAreQuotedByRowNumber)
{
    WorksheetRecord w = Filled();
    w.grid[2][2] = "1a";
    const ValidationOutcome o = ValidateInputs(w);
    ASSERT_TRUE(o.refusal);
    EXPECT_EQ(o.refusal->text, "INPUT ERROR\r(  Var No.3  1a  )\r\rEnter numeric data only.");
}

// The calibrated prior allows at most N - 4 covariates and the standard-theory prior N - 2. So N =
// 6 gives 2 and N = 8 gives 4 with the first, while N = 3 gives 1 with the second.
TEST(ValidateInputs, MaximumCovariatesForTheSampleSize)
{
    struct Case {
        PriorKind prior;
        int m;
        // The sample size stays text because it goes into the field as a user would type it.
        const char* n;
        bool passes;
        const char* message;
    } cases[] = {
        {PriorKind::Calibrated, 2, "6", true, nullptr},
        {PriorKind::Calibrated, 3, "6", false,
         " For this problem and using the prior you have selected, with a control sample size of  6, the maximum "
         "number of covariates is  2 "},
        {PriorKind::StandardTheory, 1, "3", true, nullptr},
        {PriorKind::StandardTheory, 2, "3", false,
         " For this problem and using the prior you have selected, with a control sample size of  3, the maximum "
         "number of covariates is  1 "},
        {PriorKind::StandardTheory, 2, "4", true, nullptr},
        {PriorKind::Calibrated, 5, "8", false,
         " For this problem and using the prior you have selected, with a control sample size of  8, the maximum "
         "number of covariates is  4 "},
    };
    for (const Case& c : cases) {
        WorksheetRecord w = Filled(c.m, c.n);
        w.prior = c.prior;
        const ValidationOutcome o = ValidateInputs(w);
        if (c.passes) {
            EXPECT_TRUE(o.passed) << c.m << " " << c.n;
            // A passing outcome has no refusal, so the checks below do not apply to it.
            continue;
        }
        EXPECT_FALSE(o.passed);
        // Although the number of covariates is what exceeds the limit, the focus goes to the
        // sample size field.
        EXPECT_EQ(o.focus, FocusTarget::Field2);
        ASSERT_TRUE(o.refusal);
        // This refusal is an Error, whereas a bad single field or cell gives a Warning.
        EXPECT_EQ(*o.refusal, (Message{MsgType::Error, c.message}));
    }
}

// With no covariate the calibrated prior takes N = m + 4 = 4, as it takes
// N = 5 with one; the standard-theory prior N = 3 as before.
TEST(ValidateInputs, TheSmallestSampleWithNoCovariate)
{
    const struct {
        PriorKind prior;
        const char* n;
        // Each text begins with CR, so the sentence must start its own line in the refusal.
        const char* refusalEnd; // null: passes
    } cases[] = {
        {PriorKind::Calibrated, "4", nullptr},
        {PriorKind::Calibrated, "3", "\rThe value for sample size must be an integer greater than 3."},
        {PriorKind::StandardTheory, "3", nullptr},
        {PriorKind::StandardTheory, "2", "\rThe value for sample size must be an integer greater than 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        WorksheetRecord w = Filled(0, c.n);
        w.prior = c.prior;
        const ValidationOutcome o = ValidateInputs(w);
        // Stopping here on a mismatch matters: an unexpected refusal would otherwise reach
        // ends_with with a null pointer.
        ASSERT_EQ(o.passed, c.refusalEnd == nullptr);
        if (o.passed) {
            EXPECT_EQ(o.m, 0);
            continue;
        }
        EXPECT_EQ(o.focus, FocusTarget::Field2);
        ASSERT_TRUE(o.refusal);
        EXPECT_TRUE(o.refusal->text.ends_with(c.refusalEnd)) << o.refusal->text;
    }
    // One covariate keeps N > 4.
    EXPECT_FALSE(ValidateInputs(Filled(1, "4")).passed);
}

// The request counts variables from 1 while the grid counts rows from 0, so grid row 0 becomes
// means[1].
TEST(AssembleRequest, CollectsVariablesInOrderAndClearsTheRest)
{
    WorksheetRecord w = Filled(2);
    // Both halves are set alike, so the checks on corr hold whichever half is read.
    w.correlations(2, 1) = w.correlations(1, 2) = 0.6;
    w.correlations(4, 3) = w.correlations(3, 4) = 0.1;
    w.correlations(5, 5) = 7; // outside the 4 by 4 block: not taken
    w.prior = PriorKind::StandardTheory;
    w.limit = LimitKind::OneSidedUpper;
    const AnalysisRequest r = AssembleRequest(w, 2, 20);
    EXPECT_EQ(r.n_covariates, 2);
    EXPECT_EQ(r.n_controls, 20);
    EXPECT_EQ(r.prior, PriorKind::StandardTheory);
    EXPECT_EQ(r.limit, LimitKind::OneSidedUpper);
    const long double means[] = {100, 50, 30, 10};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.means[i], means[i - 1]);
    EXPECT_EQ(r.sds[4], 2);
    EXPECT_EQ(r.case_scores[4], 11);
    // Only m + 2 = 4 slots are filled. The others, up to 20, must read 0.
    for (int i = 5; i <= 20; ++i) {
        EXPECT_EQ(r.means[i], 0);
        EXPECT_EQ(r.sds[i], 0);
        EXPECT_EQ(r.case_scores[i], 0);
    }
    // The expected value is the double 0.6 widened. The literal 0.6L would differ in its last bits
    // where long double is wider than double.
    EXPECT_EQ(r.corr(1, 2), static_cast<long double>(0.6));
    EXPECT_EQ(r.corr(3, 4), static_cast<long double>(0.1));
    EXPECT_EQ(r.corr(4, 4), 1);
    EXPECT_EQ(r.corr(5, 5), 0);

    // The same worksheet is assembled again for the two limit kinds not yet seen, so the three
    // kinds are each carried over.
    w.limit = LimitKind::TwoSided;
    EXPECT_EQ(AssembleRequest(w, 2, 20).limit, LimitKind::TwoSided);
    w.limit = LimitKind::OneSidedLower;
    EXPECT_EQ(AssembleRequest(w, 2, 20).limit, LimitKind::OneSidedLower);
}

} // namespace
