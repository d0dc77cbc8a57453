// Properties of a run that do not depend on the exact random stream.

#include "analysis/run.hpp"
#include "fixture_inputs.hpp"
#include "numlib/distrib.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarnwick;

namespace {

// Each call returns a request of its own, so a test can change a field, as the huge-sample test
// does with `n_controls`, without touching another test's input.
AnalysisRequest Example(PriorKind prior, LimitKind limit = LimitKind::TwoSided)
{
    return ReadFixtureRequest(FixturePath("example1.txt"), prior, limit);
}

// Runs one request twice with the global seed disturbed in between, then compares with exact
// equality, since a repeated stream must match to the last bit.
TEST(EngineRun, SameRequestTwiceGivesIdenticalResults)
{
    ReportLines memo;
    const AnalysisRequest request = Example(PriorKind::Calibrated);
    const auto first = RunAnalysis(request, memo);
    RandomSeed1 = 12345; // the engines reseed, whatever the generator's state
    const auto second = RunAnalysis(request, memo);
    ASSERT_TRUE(first && second);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(first->results_out[i], second->results_out[i]) << i;
    EXPECT_EQ(first->trial_count, second->trial_count);
    // The calibrated run counts attempts, and a trial can take more than one, so the trial number
    // is only a lower bound.
    EXPECT_GE(first->trial_count, kAnalysisTrials);
    EXPECT_TRUE(memo.empty());
}

// With an enormous control sample the posterior is concentrated at the
// sample values, which are the population's.
TEST(EngineRun, HugeSampleRecoversThePopulationValues)
{
    // Population: Y1 100/15, Y2 50/10, covariate 30/5; r12 .6, r13 .4, r23 .3.
    const long double r12 = 0.6L, r13 = 0.4L, r23 = 0.3L;
    // The case scores 85 and 55 with covariate 28, so zc = -0.4. The conditional means are then
    // 97.6 and 48.8, the conditional SDs about 13.75 and 9.54.
    const long double zc = (28.0L - 30) / 5;
    const long double condMean1 = 100 + r13 * 15 * zc, condSd1 = 15 * std::sqrt(1 - r13 * r13);
    const long double condMean2 = 50 + r23 * 10 * zc, condSd2 = 10 * std::sqrt(1 - r23 * r23);
    const long double partialR = (r12 - r13 * r23) / std::sqrt((1 - r13 * r13) * (1 - r23 * r23));
    const long double z1 = (85 - condMean1) / condSd1, z2 = (55 - condMean2) / condSd2;
    // With partialR about 0.549, z1 about -0.917 and z2 about 0.650, the effect is about -1.649.
    const long double effect = (z1 - z2) / std::sqrt(2 - 2 * partialR);
    // Half of erfc(|x|/sqrt 2) is the normal tail beyond |x|, so the sign of the effect doesn't
    // matter; here it gives about 4.95 percent.
    const long double pct = 100 * 0.5L * std::erfc(std::fabs(effect) / std::sqrt(2.0L));

    for (PriorKind prior : {PriorKind::Calibrated, PriorKind::StandardTheory}) {
        ReportLines memo;
        AnalysisRequest request = Example(prior);
        request.n_controls = 100000;
        const auto r = RunAnalysis(request, memo);
        ASSERT_TRUE(r);
        // Tolerances down to 1e-15 suit values worked out from the inputs by formula; the
        // percentage and the limits depend on random draws and get looser checks.
        EXPECT_NEAR(r->cond_means_out[1], condMean1, 1e-12);
        EXPECT_NEAR(r->cond_sds_out[2], condSd2, 1e-12);
        EXPECT_NEAR(r->partial_r_out, partialR, 1e-15);
        EXPECT_NEAR(r->z_y1_out, z1, 1e-15);
        EXPECT_NEAR(r->z_y2_out, z2, 1e-15);
        EXPECT_NEAR(r->results_out[kEffectSize], effect, 1e-15);
        // Posterior spread of the effect size is of order 1/sqrt(N).
        EXPECT_NEAR(r->results_out[kPercentMoreExtreme], pct, 0.05);
        EXPECT_LT(r->results_out[kEffectSizeLower], effect);
        EXPECT_GT(r->results_out[kEffectSizeUpper], effect);
        // 1/sqrt(100000) is about 0.003, so a width of 0.05 leaves room for several such spreads.
        EXPECT_LT(r->results_out[kEffectSizeUpper] - r->results_out[kEffectSizeLower], 0.05);
        EXPECT_LT(r->results_out[kPercentLower], r->results_out[kPercentMoreExtreme]);
        EXPECT_GT(r->results_out[kPercentUpper], r->results_out[kPercentMoreExtreme]);
    }
}

TEST(EngineRun, ProgressIsReportedAndCancelRefusesSilently)
{
    ReportLines memo;
    const AnalysisRequest request = Example(PriorKind::StandardTheory);

    std::vector<long long> seen;
    EngineControl watch;
    watch.progress = [&](long long done, long long total) {
        EXPECT_EQ(total, kAnalysisTrials);
        seen.push_back(done);
        return true;
    };
    const auto watched = RunAnalysis(request, memo, false, &watch);
    ASSERT_TRUE(watched);
    ASSERT_GT(seen.size(), 100u);
    // Sorted allows equal neighbours, so a repeated count passes but a falling one fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), kAnalysisTrials);

    // The hook changes no draw.
    const auto plain = RunAnalysis(request, memo);
    ASSERT_TRUE(plain);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(watched->results_out[i], plain->results_out[i]);

    EngineControl cancel;
    int calls = 0;
    // Returning false asks the engine to stop: calls 1 and 2 return true, call 3 returns false. A
    // final count of 3 shows the hook isn't called again after that.
    cancel.progress = [&](long long, long long) { return ++calls < 3; };
    const AnalysisOutcome cancelled = RunAnalysis(request, memo, false, &cancel);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(cancelled.refusal, AnalysisRefusal::Cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(cancelled.messages.empty());
    EXPECT_TRUE(memo.empty());
}

TEST(EngineRun, CalibratedCountsAttemptsInSixtyFourBits)
{
    // A partial correlation of nearly 1 needs thousands of attempts per
    // trial; the attempt loop reports progress while it runs.
    ReportLines memo;
    const AnalysisRequest request =
        ReadFixtureRequest(FixturePath("extreme/near_singular.txt"), PriorKind::Calibrated, LimitKind::TwoSided);
    EngineControl control;
    long long lastDone = -1;
    int calls = 0;
    // The hook lets 19 reports pass and stops at the 20th, so the test ends without running the
    // costly request whole.
    control.progress = [&](long long done, long long) {
        lastDone = done;
        return ++calls < 20;
    };
    const AnalysisOutcome cancelled = RunAnalysis(request, memo, false, &control);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(calls, 20);
    EXPECT_LT(lastDone, 1000); // twenty reports long before a thousand trials
    EXPECT_TRUE(cancelled.messages.empty());
    // Checked at compile time: a signed 32-bit count would overflow past 2,147,483,647 attempts,
    // which thousands per trial can reach over a long run.
    static_assert(sizeof(control.trial_count) == 8);
}

} // namespace
