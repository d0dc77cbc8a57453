// A case series run side by side gives each case the numbers of its run alone.

#include "analysis/case_series.hpp"
#include "message_recorder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

using namespace tarnwick;

namespace {

// Compares the outcomes of RunCaseSeries with a separate RunAnalysis for the same scores, and
// checks that a series told to stop hands back cancelled cases. Both tests start from Controls,
// which sends eight rows of literal CSV text through ParseCsv and SummarizeControls. Two tasks and
// one covariate are chosen, so a complete case has three scores.
ControlSummary Controls()
{
    CsvError error;
    const auto table = ParseCsv("y1,y2,c\n10,12,30\n12,13,35\n9,11,28\n14,15,40\n11,14,33\n13,12,36\n8,10,27\n12,12,31\n",
                                error);
    EXPECT_TRUE(table) << error.reason;
    auto outcome = SummarizeControls(*table, "controls.csv", {"y1", "y2", {"c"}}, PriorKind::Calibrated);
    EXPECT_TRUE(outcome.summary) << outcome.error;
    return *outcome.summary;
}

TEST(CaseSeries, SideBySideEqualsEachRunAlone)
{
    MessageRecorder recorder;
    const ControlSummary controls = Controls();
    // The case with two scores stands third, before a complete one, so the test also shows that a
    // refusal neither ends the series nor shifts the index of the case after it.
    const std::vector<SeriesCase> cases = {
        {"a", {6, 14, 32}}, {"b", {15, 9, 30}}, {"short", {11, 12}}, {"c", {11, 12.5L, 29}}};

    // Each case's tasks are tested in the directions chosen: a high score on Y2 impaired.
    TaskChoices tasks;
    // Index 1 is Y2; Y1 keeps its default direction.
    tasks.impairedWhen[1] = ImpairedWhen::High;
    // Holds distinct indices, so a size equal to the number of cases means that each case was
    // reported.
    std::set<size_t> reported;
    const auto series = RunCaseSeries(controls, cases, PriorKind::StandardTheory, LimitKind::OneSidedUpper, tasks, 3,
                                      [&](size_t i, const SeriesOutcome& o) {
                                          EXPECT_EQ(o.id, cases[i].id);
                                          reported.insert(i);
                                      });
    ASSERT_EQ(series.size(), cases.size());
    EXPECT_EQ(reported.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(series[i].id, cases[i].id);
        if (cases[i].id == "short") {
            EXPECT_FALSE(series[i].results);
            EXPECT_EQ(series[i].status, "the case has 2 scores; 3 are needed (Y1, Y2 and each covariate)");
            continue;
        }
        ASSERT_TRUE(series[i].results);
        EXPECT_EQ(series[i].status, "ok");
        ReportLines memo;
        AnalysisRequest request =
            RequestFromControls(controls, cases[i].scores, PriorKind::StandardTheory, LimitKind::OneSidedUpper);
        // Must be set before RunAnalysis, or the run alone would test Y2 in the default direction
        // and its deficit could differ.
        request.tasks = tasks;
        const auto alone = RunAnalysis(request, memo);
        ASSERT_TRUE(alone);
        // The results count from 1, and are compared for exact equality, with no tolerance.
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(series[i].results->results_out[k], alone->results_out[k]) << k;
        EXPECT_EQ(series[i].results->z_y1_out, alone->z_y1_out);
        EXPECT_EQ(series[i].results->tasks[1].impairedWhen, ImpairedWhen::High);
        EXPECT_EQ(series[i].results->tasks[1].deficit, alone->tasks[1].deficit);
    }
    EXPECT_TRUE(recorder.messages.empty()); // a case's refusal stays with the case
}

TEST(CaseSeries, StoppedSeriesReturnsItsCasesCancelled)
{
    const ControlSummary controls = Controls();
    // Already true when the series is called, so the outcome does not depend on timing.
    std::atomic<bool> stop{true};
    const auto series = RunCaseSeries(controls, {{"a", {6, 14, 32}}, {"b", {15, 9, 30}}}, PriorKind::Calibrated,
                                      LimitKind::TwoSided, {}, 2, {}, &stop);
    for (const SeriesOutcome& o : series) {
        EXPECT_TRUE(o.cancelled);
        EXPECT_FALSE(o.results);
        EXPECT_EQ(o.status, "cancelled");
    }
}

} // namespace
