// Inputs of extreme but typeable scale give the results of the same data in
// ordinary units.

#include "analysis/run.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarnwick;

namespace {

struct ScaleCase {
    const char* name;
    const char* extreme;  // inputs
    const char* baseline; // literal results for the same data in other units
    PriorKind prior;
    // baseline task value = (extreme value - shift) * factor; SDs by factor only
    long double shift, factor;
};

class ExtremeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ExtremeScale, GivesTheUnitFreeResultsOfTheBaseline)
{
    const ScaleCase& c = GetParam();
    ReportLines memo;
    const AnalysisRequest request =
        ReadFixtureRequest(FixturePath(std::string("extreme/") + c.extreme), c.prior, LimitKind::TwoSided);
    const AnalysisOutcome r = RunAnalysis(request, memo);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.messages.empty()) << r.messages.front().text;

    auto expected = ReadRawResults(FixturePath(std::string("extreme/") + c.baseline));
    auto near = [](long double actual, long double wanted) {
        return std::fabs(actual - wanted) <= 1e-9L * std::fmax(1.0L, std::fabs(wanted));
    };
    for (int i = 1; i <= 8; ++i)
        EXPECT_PRED2(near, r->results_out[i], expected["results_out[" + std::to_string(i) + "]"]) << i;
    EXPECT_PRED2(near, r->partial_r_out, expected["partial_r_out"]);
    EXPECT_PRED2(near, r->z_y1_out, expected["z_y1_out"]);
    EXPECT_PRED2(near, r->z_y2_out, expected["z_y2_out"]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_PRED2(near, r->CaseZ[i], expected["CaseZ[" + std::to_string(i) + "]"]) << i;
    for (int a = 1; a <= 2; ++a) {
        const std::string k = "[" + std::to_string(a) + "]";
        EXPECT_PRED2(near, (r->cond_means_out[a] - c.shift) * c.factor, expected["cond_means_out" + k]) << a;
        EXPECT_PRED2(near, r->cond_sds_out[a] * c.factor, expected["cond_sds_out" + k]) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ExtremeScale,
    testing::Values(
        ScaleCase{"SmallTaskSds", "small_task_sds.txt", "small_task_sds.units10.standard.two.raw.txt",
                  PriorKind::StandardTheory, 0, 10},
        ScaleCase{"LargeTaskSds", "large_task_sds.txt", "large_task_sds.baseline.calibrated.two.raw.txt",
                  PriorKind::Calibrated, 0, 1e-4L},
        ScaleCase{"BigSample", "big_n.txt", "big_n.baseline.calibrated.two.raw.txt", PriorKind::Calibrated, 0,
                  0.01L},
        ScaleCase{"HugeMeansTinySds", "huge_means_tiny_sds.txt", "huge_means_tiny_sds.baseline.calibrated.two.raw.txt",
                  PriorKind::Calibrated, 999999, 1e4L}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST(ExtremeCase, FarCaseGivesProbabilitiesOfZero)
{
    ReportLines memo;
    const AnalysisOutcome r = RunAnalysis(
        ReadFixtureRequest(FixturePath("extreme/far_case.txt"), PriorKind::Calibrated, LimitKind::TwoSided), memo);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.messages.empty());
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(r->results_out[i], 0) << i;
    // z_star lies far beyond the range where the incomplete gamma function
    // would refuse its argument.
    EXPECT_GT(r->results_out[kEffectSizeLower], 40000);
    EXPECT_GT(r->results_out[kEffectSize], r->results_out[kEffectSizeLower]);
    EXPECT_LT(r->results_out[kEffectSize], r->results_out[kEffectSizeUpper]);
}

// The example with its covariate's mean `mean` SDs from 0 and the case 2 SDs below it.
AnalysisRequest CovariateAt(long double mean, PriorKind prior)
{
    AnalysisRequest request = ReadFixtureRequest(FixturePath("example1.txt"), prior, LimitKind::TwoSided);
    request.means[3] = mean;
    request.case_scores[3] = mean - 2;
    request.sds[3] = 1;
    return request;
}

TEST(ExtremeCase, CovariateFarFromZeroIsRefusedWithOneFaultMessage)
{
    // A covariate mean a million of its SDs from 0: the regression's uncentred
    // cross-products lose more than the nine digits the results promise. A
    // thousand SDs lose nothing that shows, and run.
    {
        ReportLines memo;
        const AnalysisOutcome quiet = RunAnalysis(CovariateAt(1000, PriorKind::StandardTheory), memo);
        EXPECT_TRUE(quiet);
        EXPECT_TRUE(quiet.messages.empty());
    }
    const AnalysisRequest request = CovariateAt(999999, PriorKind::Calibrated);
    ReportLines memo;
    const AnalysisOutcome refused = RunAnalysis(request, memo);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.refusal, AnalysisRefusal::NumericalFault);
    ASSERT_FALSE(refused.messages.empty());
    ASSERT_LE(refused.messages.size(), 2u);
    const Message& last = refused.messages.back();
    EXPECT_EQ(last.type, MsgType::Error);
    EXPECT_EQ(last.text, kNumericalFaultMessage);
    EXPECT_EQ(std::string(kNumericalFaultMessage),
              "Analysis cannot proceed: the computation met a numerical fault (check the inputs for extreme values)");
    EXPECT_TRUE(memo.empty());

    // The next analysis works normally.
    const AnalysisOutcome next = RunAnalysis(
        ReadFixtureRequest(FixturePath("example1.txt"), PriorKind::StandardTheory, LimitKind::TwoSided), memo);
    EXPECT_TRUE(next);
    EXPECT_TRUE(next.messages.empty());
}

} // namespace
