// The trials' effect sizes in bins, for an analysis's figure.

#include "analysis/run.hpp"
#include "engines/trial_histogram.hpp"
#include "fixture_inputs.hpp"
#include "message_recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace tarnwick;

namespace {

// 1..1000 in a shuffled order: the central 99% runs from the 5th smallest
// to the 996th, 5 and 996, in bins of width 9.91.
TEST(TrialHistogram, BinsTheCentralShareBetweenItsOrderStatistics)
{
    std::vector<long double> values(1000);
    std::iota(values.begin(), values.end(), 1.0L);
    std::shuffle(values.begin(), values.end(), std::mt19937_64(7));
    TrialHistogram h;
    h.bins = 100;
    h.centralShare = 0.99;
    SummarizeTrials(values.data(), 1000, h);
    EXPECT_EQ(h.low, 5);
    EXPECT_EQ(h.high, 996);
    EXPECT_EQ(h.below, 4);
    EXPECT_EQ(h.above, 4);
    EXPECT_EQ(h.total, 1000);
    ASSERT_EQ(h.counts.size(), 100u);
    EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), 0LL), 992);
    // Bin 0 holds 5..14.91, so 5 to 14; the last holds 986.09..996, its top included.
    EXPECT_EQ(h.counts.front(), 10);
    EXPECT_EQ(h.counts.back(), 10);
    EXPECT_NEAR(static_cast<double>(h.BinWidth()), 9.91, 1e-15);
}

TEST(TrialHistogram, EqualValuesFillTheFirstBin)
{
    std::vector<long double> values(50, 2.5L);
    TrialHistogram h;
    h.bins = 10;
    SummarizeTrials(values.data(), 50, h);
    EXPECT_EQ(h.low, 2.5L);
    EXPECT_EQ(h.high, 2.5L);
    EXPECT_EQ(h.counts[0], 50);
    EXPECT_EQ(h.below + h.above, 0);
}

// Asked for in the analysis's million trials, the histogram changes no
// result, covers 99.9% of the trials, and centres on the effect size.
TEST(TrialHistogram, ComesWithTheAnalysisAndChangesNoResult)
{
    for (PriorKind prior : {PriorKind::Calibrated, PriorKind::StandardTheory}) {
        MessageRecorder recorder;
        ReportLines memo;
        const AnalysisRequest request = ReadFixtureRequest(FixturePath("example1.txt"), prior, LimitKind::TwoSided);
        const auto plain = RunAnalysis(request, memo);
        EngineControl control;
        TrialHistogram histogram;
        histogram.bins = kTrialHistogramBins;
        control.histogram = &histogram;
        const auto binned = RunAnalysis(request, memo, false, &control);
        ASSERT_TRUE(plain && binned);
        for (int i = 1; i <= kResultSlots; ++i) EXPECT_EQ(plain->results_out[i], binned->results_out[i]) << i;
        EXPECT_TRUE(plain->trial_histogram.counts.empty());

        const TrialHistogram& h = binned->trial_histogram;
        ASSERT_EQ(h.counts.size(), 200u);
        EXPECT_EQ(h.total, kAnalysisTrials);
        EXPECT_EQ(h.below, 499); // ranks 1..499 lie below the 500th
        EXPECT_EQ(h.above, 499);
        EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), 0LL), kAnalysisTrials - 998);
        EXPECT_LT(h.low, binned->results_out[kEffectSizeLower]);
        EXPECT_GT(h.high, binned->results_out[kEffectSizeUpper]);
        const auto peak = std::max_element(h.counts.begin(), h.counts.end()) - h.counts.begin();
        const long double mode = h.low + (peak + 0.5L) * h.BinWidth();
        EXPECT_NEAR(static_cast<double>(mode), static_cast<double>(binned->results_out[kEffectSize]), 0.25);
    }
}

} // namespace
