// The analysis run's refusal and its case z scores.

#include "analysis/run.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// Each pair is a possible correlation by itself, but the three together are not: the determinant
// is 1 + 2(0.9)(0.9)(-0.9) - 3(0.81) = -2.888, and a positive definite matrix needs a positive
// one.
TEST(RunAnalysis, RefusesAJointlyImpossibleMatrix)
{
    AnalysisRequest r = ReadFixtureRequest(FixturePath("example1.txt"), PriorKind::Calibrated, LimitKind::TwoSided);
    // Each correlation is written to both halves to keep the matrix symmetric.
    r.corr(1, 2) = r.corr(2, 1) = 0.9L;
    r.corr(1, 3) = r.corr(3, 1) = 0.9L;
    r.corr(2, 3) = r.corr(3, 2) = -0.9L;
    ReportLines memo;
    const AnalysisOutcome o = RunAnalysis(r, memo);
    EXPECT_FALSE(o);
    // The count is asserted first because the next checks index messages[0].
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0].type, MsgType::Error);
    EXPECT_EQ(o.messages[0].text,
              "Analysis cannot proceed as the correlation matrix is not positive definite: check that you entered "
              "the correct values for the correlations (alternatively it may be that one variable is linearly "
              "dependent on other variables and should be dropped)");
    // A refused matrix leaves nothing in the report.
    EXPECT_TRUE(memo.empty());
}

TEST(RunAnalysis, TellsWhyItGaveNoResults)
{
    const AnalysisRequest example =
        ReadFixtureRequest(FixturePath("example1.txt"), PriorKind::StandardTheory, LimitKind::TwoSided);
    AnalysisRequest impossible = example;
    impossible.corr(1, 2) = impossible.corr(2, 1) = 0.9L;
    impossible.corr(1, 3) = impossible.corr(3, 1) = 0.9L;
    impossible.corr(2, 3) = impossible.corr(3, 2) = -0.9L;
    AnalysisRequest extreme = example; // beyond what the regression can hold
    extreme.prior = PriorKind::Calibrated;
    // The score equals the mean, so the case's own deviation is 0. The strain comes from a mean
    // lying 999999 SDs from zero.
    extreme.means[3] = extreme.case_scores[3] = 999999;
    extreme.sds[3] = 1;
    // A progress callback that returns false asks the run to stop. The table below keeps a pointer
    // to this object, so it must live until the loop ends.
    EngineControl cancelling;
    cancelling.progress = [](long long, long long) { return false; };
    const struct {
        const char* what;
        AnalysisRequest request;
        EngineControl* control;
        bool results;
        AnalysisRefusal refusal;
    } cases[] = {
        {"results", example, nullptr, true, AnalysisRefusal::None},
        {"not positive definite", impossible, nullptr, false, AnalysisRefusal::NotPositiveDefinite},
        {"numerical fault", extreme, nullptr, false, AnalysisRefusal::NumericalFault},
        {"cancelled", example, &cancelling, false, AnalysisRefusal::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReportLines memo;
        const AnalysisOutcome o = RunAnalysis(c.request, memo, false, c.control);
        EXPECT_EQ(o.results.has_value(), c.results);
        EXPECT_EQ(o.refusal, c.refusal);
        // A refusal the user did not ask for tells why; a cancelled run says nothing.
        EXPECT_EQ(o.messages.empty(), c.results || c.refusal == AnalysisRefusal::Cancelled);
    }
}

// Column 1 is reported as "1st" with three decimals; columns 2 and 3 as "2nd" with nine, and with
// the column given as both i and j. A sum of exactly 0 counts as a failure too. The uneven spacing
// is part of the expected text.
TEST(RunAnalysis, TellsOfAFailedFactorisationByItsColumnAndSum)
{
    const struct {
        FactorOutcome failure;
        const char* text;
    } cases[] = {
        {{1, -2}, "Not pos def 1st : sum=  -2.000 "},
        {{1, 0}, "Not pos def 1st : sum=  0.000 "},
        {{2, 0}, "Not pos def 2nd : sum=  0.000000000  i=  2  j=   2"},
        {{3, -0.5L}, "Not pos def 2nd : sum=  -0.500000000  i=  3  j=   3"},
    };
    for (const auto& c : cases) EXPECT_EQ(FactorFailureMessage(c.failure), c.text);
}

TEST(Standardize, ScoresAgainstMeansAndSds)
{
    tVector x, mean, sd;
    x[1] = 85;  mean[1] = 100; sd[1] = 15;
    x[2] = 50;  mean[2] = 50;  sd[2] = 10;
    x[3] = 28;  mean[3] = 30;  sd[3] = 5;
    x[4] = 99;  // beyond n: not written
    // Scores are rescaled to the new mean and SD given last. With 0 and 1 they are z scores: (85 -
    // 100) / 15 = -1.
    const tVector z = Standardize(x, mean, sd, 3, 0, 1);
    EXPECT_EQ(z[1], -1);
    EXPECT_EQ(z[2], 0); // a score equal to the mean
    // The tolerance is finer than a 64-bit double can resolve near 0.4, so the result must be
    // computed in a wider long double.
    EXPECT_NEAR(z[3], -0.4L, 1e-18L);
    // As (newSD / sd) x - ((newSD / sd) mean - newMean), in extended precision.
    EXPECT_EQ(z[3], 0.2L * 28 - (0.2L * 30 - 0));
    EXPECT_EQ(z[4], 0);
    // With a new mean of 50 and SD of 10, the same score gives 50 + 10 × (-1) = 40.
    const tVector t = Standardize(x, mean, sd, 1, 50, 10);
    EXPECT_NEAR(t[1], 40, 1e-15L);
}

} // namespace
