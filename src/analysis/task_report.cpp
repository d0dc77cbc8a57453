/*
 * Words finished test results as lines of the report; beyond choosing and formatting, nothing is
 * computed here. AddTaskSection writes the heading and the fixed explanation, has AddTask write
 * one block for each of the two tasks, and ends with the verdict that ClassifyDissociation gives,
 * broken into lines by AddWrapped. Text is appended straight to the caller's ReportLines, so the
 * order of the calls is the order in the report. The request must be the one the results were
 * computed from, since its kind of limit decides which bounds are printed and a bound that kind
 * does not give is NaN.
 */
#include "analysis/task_report.hpp"

#include "analysis/dissociation.hpp"

namespace tarnwick {

namespace {

// The limits as the difference's OUTPUTS give them for the run's kind.
std::string EffectLimits(LimitKind limit, const TaskResult& task)
{
    // A kind outside these cases ends in the empty string, so that the effect size is then printed
    // without limits.
    switch (limit) {
    case LimitKind::TwoSided:
        return Format(" (95%% CI on effect size = %3.3Lf  to  %3.3Lf)", task.effectLower, task.effectUpper);
    case LimitKind::OneSidedLower: return Format(" (95%% lower Credible Limit on effect size = %3.3Lf)", task.effectLower);
    case LimitKind::OneSidedUpper: return Format(" (95%% upper Credible Limit on effect size = %3.3Lf)", task.effectUpper);
    }
    return {};
}

std::string PercentLimits(LimitKind limit, const TaskResult& task)
{
    // The bounds are percentages already, from 0 to 100, so they are printed unscaled.
    switch (limit) {
    case LimitKind::TwoSided: return Format(" (95%% CI = %3.3Lf%%  to  %3.3Lf%%)", task.percentLower, task.percentUpper);
    case LimitKind::OneSidedLower: return Format(" (95%% lower Credible Limit = %3.3Lf%%)", task.percentLower);
    case LimitKind::OneSidedUpper: return Format(" (95%% upper Credible Limit = %3.3Lf%%)", task.percentUpper);
    }
    return {};
}

// A sentence over lines of at most 100 characters, each after one blank.
void AddWrapped(const std::string& text, ReportLines& lines)
{
    constexpr size_t kWidth = 100;
    std::string line;
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        // The first 1 is the blank before the line, the second the one between words: a line of 90
        // characters still takes a word of 8 (1 + 90 + 1 + 8 = 100) but not one of 9. An empty
        // line takes any word, so one longer than the width stands alone, uncut.
        if (!line.empty() && 1 + line.size() + 1 + word.size() > kWidth) {
            lines.push_back(" " + line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Steps over the blank; after the last word this lands beyond the end of the text, which
        // ends the loop.
        from = to + 1;
    }
    if (!line.empty()) lines.push_back(" " + line);
}

void AddTask(const AnalysisRequest& request, const TaskResult& task, int number, const std::string& name,
             ReportLines& lines)
{
    const bool covariates = request.n_covariates > 0;
    lines.push_back(Format(" Task Y%d (%s; a %s score is impaired):", number, name.c_str(),
                           ImpairedWhenName(task.impairedWhen)));
    lines.push_back(covariates ? Format(" Probability that a control with the case's covariate values scores below "
                                        "the case = %2.5Lf",
                                        task.test.pBelow)
                               : Format(" Probability that a control scores below the case = %2.5Lf", task.test.pBelow));
    lines.push_back(Format(" One-tailed probability = %2.5Lf ", task.pOneTailed));
    lines.push_back(Format(" Two-tailed probability = %2.5Lf ", task.pTwoTailed));
    lines.push_back(Format(" Effect size (%s) = %2.3Lf%s", covariates ? "Z-CCC" : "Z-CC", task.test.effectSize,
                           EffectLimits(request.limit, task).c_str()));
    lines.push_back(Format(" Percentage of controls below the case = %2.3Lf%%%s", task.percentBelow,
                           PercentLimits(request.limit, task).c_str()));
    // The deficit rests on the tail in the impaired direction, not on the smaller tail printed
    // above. With a low score impaired, .98 below and .02 above print a one-tailed probability of
    // .02 and still no deficit.
    lines.push_back(Format(" Deficit on %s: %s (one-tailed probability in the impaired direction %s .05)",
                           name.c_str(), task.deficit ? "yes" : "no", task.deficit ? "below" : "not below"));
    lines.push_back("");
}

} // namespace

void AddTaskSection(const AnalysisRequest& request, const AnalysisResults& results,
                    const std::array<std::string, 2>& names, ReportLines& lines)
{
    lines.push_back("");
    lines.push_back(" EACH TASK'S OWN TEST AND THE CRITERIA FOR A DISSOCIATION:");
    lines.push_back("");
    lines.push_back(" Each task is tested under the standard-theory posterior, whichever prior the difference was");
    lines.push_back(" tested under: there a single task's test is exactly calibrated (the calibrated prior was made");
    lines.push_back(" for the difference, and would make a single task's test conservative).");
    lines.push_back("");
    for (int t = 0; t < 2; ++t)
        AddTask(request, results.tasks[static_cast<size_t>(t)], t + 1, names[static_cast<size_t>(t)], lines);
    lines.push_back(" Criteria at the .05 level: a deficit on one task only and a significant difference (two-tailed)");
    lines.push_back(" make a classical dissociation; deficits on both and a significant difference a strong one.");
    // The verdict needs both tasks' deficits and the two-tailed probability of the difference,
    // which comes from the difference's own outputs and so from the prior chosen for it.
    AddWrapped(ClassifyDissociation(results.tasks, results.results_out[kTwoTailedP], names).text, lines);
    lines.push_back(" ");
}

} // namespace tarnwick
