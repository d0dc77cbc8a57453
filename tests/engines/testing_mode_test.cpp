// Testing mode: the diagnostic lines and dialogs, and that they change
// nothing else. The expected texts come from a run of 1,000 trials on the
// one-covariate example.

#include "analysis/run.hpp"
#include "engines/Bayes_Engines.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tarnwick;

namespace {

// Runs the one-covariate example with few trials and compares diagnostic lines, notices and
// numbers with stored references. RunExample calls an engine directly and gathers all it writes in
// an EngineRunRecord; ExpectSameLines compares its memo with the lines ReadDataLines loads. One
// test goes through RunAnalysis instead, where the notices come back as messages. The references
// hold only while the engines repeat the same draws for the same inputs and trial count. An
// unreadable data file records a failure and yields an empty list.
std::vector<std::string> ReadDataLines(const std::string& name)
{
    std::ifstream in(std::string(TARNWICK_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

struct EngineRunRecord {
    ReportLines memo;
    std::vector<std::string> notices;
    EngineResults results;
    tVector condMeans, condSds;
    long double partialR = 0, z1 = 0, z2 = 0;
    EngineOutcome outcome = EngineOutcome::Completed;
};

EngineRunRecord RunExample(PriorKind prior, bool testing, int trials = 1000)
{
    const AnalysisRequest r = ReadFixtureRequest(FixturePath("example1.txt"), prior, LimitKind::TwoSided);
    EngineRunRecord run;
    // A line already in the memo shows whether the engine appends to it or overwrites it;
    // ExpectSameLines requires it to be still in front.
    run.memo = {"existing line"};
    EngineControl control;
    // The callback holds a reference to run, which is valid because control is used only for the
    // engine call below and dies with this function.
    control.notice = [&run](const std::string& text) { run.notices.push_back(text); };
    auto engine = prior == PriorKind::Calibrated ? CalibratedPriorEngine : StandardTheoryEngine;
    run.outcome = engine(r.n_covariates, r.n_controls, trials, true, true, 95, r.sds, r.means, r.case_scores, r.corr,
                         run.condMeans, run.condSds, run.partialR, run.z1, run.z2, run.results, run.memo, testing,
                         &control);
    return run;
}

void ExpectSameLines(const ReportLines& actual, const std::vector<std::string>& expected)
{
    // Must stop here on an empty memo, since begin() + 1 below needs at least one line.
    ASSERT_GE(actual.size(), 1u);
    EXPECT_EQ(actual.front(), "existing line");
    const ReportLines written(actual.begin() + 1, actual.end());
    // Comparing the common length first reports the first differing line, which says more than
    // unequal counts; the size check afterwards catches missing or extra lines at the end.
    for (size_t i = 0; i < std::min(written.size(), expected.size()); ++i)
        ASSERT_EQ(written[i], expected[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(written.size(), expected.size());
}

TEST(TestingMode, StandardTheoryWritesItsDiagnostics)
{
    const EngineRunRecord run = RunExample(PriorKind::StandardTheory, true);
    ASSERT_EQ(run.outcome, EngineOutcome::Completed);
    ExpectSameLines(run.memo, ReadDataLines("testing_example1_standard_T1000.txt"));
    // The standard engine has diagnostics for the memo but raises no notice, unlike the calibrated
    // one.
    EXPECT_TRUE(run.notices.empty());
}

TEST(TestingMode, CalibratedWritesItsDiagnosticsAndOneNoticePerAttempt)
{
    const EngineRunRecord run = RunExample(PriorKind::Calibrated, true);
    ASSERT_EQ(run.outcome, EngineOutcome::Completed);
    ExpectSameLines(run.memo, ReadDataLines("testing_example1_calibrated_T1000.txt"));
    EXPECT_EQ(run.notices, ReadDataLines("testing_example1_calibrated_T1000.messages.txt"));
}

TEST(TestingMode, TheAnalysisGivesTheNoticesAsInformation)
{
    const AnalysisRequest request =
        ReadFixtureRequest(FixturePath("example1.txt"), PriorKind::Calibrated, LimitKind::TwoSided);
    ReportLines memo;
    // The trial count is passed to match the 1,000 trials behind the stored texts.
    const AnalysisOutcome run = RunAnalysis(request, memo, true, nullptr, 1000);
    ASSERT_TRUE(run);
    const auto expected = ReadDataLines("testing_example1_calibrated_T1000.messages.txt");
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(run.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.messages[i], (Message{MsgType::Information, expected[i]}));
    // This memo started empty, so it is compared whole, with no leading line to strip.
    EXPECT_EQ(memo, ReadDataLines("testing_example1_calibrated_T1000.txt"));
}

TEST(TestingMode, ChangesNoNumberAndWithoutItTheMemoIsUntouched)
{
    for (PriorKind prior : {PriorKind::StandardTheory, PriorKind::Calibrated}) {
        const EngineRunRecord on = RunExample(prior, true);
        const EngineRunRecord off = RunExample(prior, false);
        EXPECT_EQ(off.memo, ReportLines{"existing line"});
        EXPECT_TRUE(off.notices.empty());
        // Exact equality, not a tolerance: testing mode may neither use up a random draw nor alter
        // the arithmetic.
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(on.results[i], off.results[i]) << i;
        EXPECT_EQ(on.condMeans[1], off.condMeans[1]);
        EXPECT_EQ(on.partialR, off.partialR);
    }
}

TEST(TestingMode, ThousandTrialRunsAgreeWithTheirReference)
{
    // pct, lower and upper limit of the effect size for 1,000 trials.
    struct Expected {
        PriorKind prior;
        long double pct, lower, upper;
    };
    const Expected cases[] = {
        {PriorKind::StandardTheory, 6.40540185480697012513L, -2.36894406327720991956L, -0.921304694505864475121L},
        {PriorKind::Calibrated, 7.33899995002132143332L, -2.26742251243894893734L, -0.823219387796864605802L},
    };
    for (const Expected& e : cases) {
        const EngineRunRecord run = RunExample(e.prior, false);
        // The bound is relative for the percentage, about 6.4e-14 for 6.405, and absolute for the
        // limits. EXPECT_NEAR works in double, whose rounding near 6.4 is below 1e-15 and so well
        // inside it.
        EXPECT_NEAR(run.results[kPercentMoreExtreme], e.pct, 1e-12L * e.pct);
        EXPECT_NEAR(run.results[kEffectSizeLower], e.lower, 1e-12L);
        EXPECT_NEAR(run.results[kEffectSizeUpper], e.upper, 1e-12L);
    }
}

} // namespace
