/*
 * Copies what a figure needs out of an analysis's request and results, then derives the axis
 * ranges, the shaded tail and the wording from that copy. MakeCaseFigureData comes first; the
 * functions that take its CaseFigureData only read it, so they can be called in any order. The
 * rule of the limit kind decides which limits widen the axes and how they are worded.
 */
#include "figures/figure_data.hpp"

#include "analysis/credible_limit.hpp"
#include "analysis/dissociation.hpp"
#include "analysis/prior.hpp"
#include "numlib/report_lines.hpp"

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

std::string NameOf(const std::vector<std::string>& names, size_t i)
{
    // Index 2 is the first covariate, so its fallback is "Covariate 1".
    if (i < names.size() && !names[i].empty()) return names[i];
    if (i == 0) return "Y1";
    if (i == 1) return "Y2";
    return "Covariate " + std::to_string(i - 1);
}


// 1000000 as "1,000,000".
std::string Grouped(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Inserting from the right leaves the positions still to come unchanged: 1000000 gets its
    // first comma at 4 and its second at 1. With three digits, at starts at 0 and nothing is
    // inserted.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return (n < 0 ? "-" : "") + digits;
}

} // namespace

// Each task marked a deficit or not, with the probability in its impaired
// direction, then the verdict of the criteria.
std::string TasksLine(const AnalysisResults& results, const std::vector<std::string>& names)
{
    std::string line = "Each task's own test:";
    for (size_t t = 0; t < 2; ++t) {
        const TaskResult& task = results.tasks[t];
        line += Format(" %s %s (one-tailed p = %.5Lf)%s", names[t].c_str(), task.deficit ? "a DEFICIT" : "no deficit",
                       ImpairedDirectionP(task), t == 0 ? ";" : ".");
    }
    return line + " " + ClassifyDissociation(results.tasks, results.results_out[kTwoTailedP], {names[0], names[1]}).text;
}

CaseFigureData MakeCaseFigureData(const AnalysisRequest& request, const AnalysisResults& results,
                                  const std::vector<std::string>& names, const std::string& caseId)
{
    const EngineResults& out = results.results_out;
    CaseFigureData f;
    f.effectSize = out[kEffectSize];
    // The negation puts an effect size of 0, or NaN, on the lower side.
    f.caseBelow = !(f.effectSize > 0);
    f.hasLower = RuleOf(request.limit).hasLower;
    f.hasUpper = RuleOf(request.limit).hasUpper;
    f.effectLower = out[kEffectSizeLower];
    f.effectUpper = out[kEffectSizeUpper];
    f.percent = out[kPercentMoreExtreme];
    f.percentLower = out[kPercentLower];
    f.percentUpper = out[kPercentUpper];
    f.histogram = results.trial_histogram;
    const int variables = request.n_covariates + 2;
    // Stores exactly one name per variable: a short list is filled up with fallbacks and surplus
    // names are dropped. TasksLine and CaptionLines index this list, so it has to be complete
    // before either is called.
    for (int i = 0; i < variables; ++i) f.names.push_back(NameOf(names, static_cast<size_t>(i)));
    f.prior = request.prior;
    f.limit = request.limit;
    f.controls = request.n_controls;
    f.caseId = caseId;
    if (request.tasks.reportEachTask) f.tasksLine = TasksLine(results, f.names);
    return f;
}

AxisRange LeftAxisRange(const CaseFigureData& f)
{
    constexpr double kLeast = 4, kMost = 10;
    double reach = std::fabs(static_cast<double>(f.effectSize));
    if (f.hasLower) reach = std::max(reach, std::fabs(static_cast<double>(f.effectLower)));
    if (f.hasUpper) reach = std::max(reach, std::fabs(static_cast<double>(f.effectUpper)));
    // The added 0.5 keeps the furthest value off the edge: a reach of 3.2 gives 4, 3.6 gives 5,
    // and 12 gives 13, which is cut to 10.
    const double range = std::min(std::max(kLeast, std::ceil(reach + 0.5)), kMost);
    return {-range, range};
}

AxisRange RightAxisRange(const CaseFigureData& f)
{
    const TrialHistogram& h = f.histogram;
    std::vector<double> values{static_cast<double>(f.effectSize)};
    if (f.hasLower) values.push_back(static_cast<double>(f.effectLower));
    if (f.hasUpper) values.push_back(static_cast<double>(f.effectUpper));
    // With no trials SummarizeTrials leaves low and high as they were, 0 by default, and they
    // would drag the axis towards 0.
    if (!h.counts.empty() && h.total > 0 && h.high > h.low) {
        values.push_back(static_cast<double>(h.low));
        values.push_back(static_cast<double>(h.high));
    }
    double lo = *std::min_element(values.begin(), values.end());
    double hi = *std::max_element(values.begin(), values.end());
    // A single distinct value has no span, so it gets one unit on each side: 2 becomes 1 to 3, and
    // the margin makes that 0.92 to 3.08.
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * 0.04;
    return {lo - pad, hi + pad};
}

long double ShadedTailPercent(const CaseFigureData& figure)
{
    // Mirroring a case above the controls makes z at most 0, so erfc gets a non-negative argument
    // and yields a small tail directly, not as a difference from 1. The result is 100 times the
    // normal distribution function at z: an effect size of 1.96 gives about 2.5.
    const long double z = figure.caseBelow ? figure.effectSize : -figure.effectSize;
    return 50 * std::erfc(-z / std::sqrt(2.0L));
}

std::string LeftPanelTitle()
{
    // WriteFigureFile also puts this text in the SVG and PDF titles.
    return "How unusual is the case?";
}

std::string RightPanelTitle()
{
    return "Uncertainty about the effect size";
}

std::string LeftAxisTitle()
{
    return "Standardized difference (controls)";
}

std::string RightAxisTitle()
{
    return "Effect size (Z-DCCC) over the trials";
}

std::string PercentText(const CaseFigureData& f)
{
    const std::string estimate = Format("Estimated %.3Lf%% of controls more extreme", f.percent);
    // The cases match those of EffectSizeText, so a new kind of limit has to be worded in both.
    const LimitRule& limit = RuleOf(f.limit);
    if (limit.hasLower && limit.hasUpper)
        return estimate + Format(" (95%% CI %.3Lf%% to %.3Lf%%)", f.percentLower, f.percentUpper);
    if (limit.hasLower) return estimate + Format(" (95%% lower limit %.3Lf%%)", f.percentLower);
    return estimate + Format(" (95%% upper limit %.3Lf%%)", f.percentUpper);
}

std::string EffectSizeText(const CaseFigureData& f)
{
    const std::string estimate = Format("Z-DCCC %.3Lf (solid)", f.effectSize);
    const LimitRule& limit = RuleOf(f.limit);
    if (limit.hasLower && limit.hasUpper)
        return estimate + Format("; 95%% CI %.3Lf to %.3Lf (dashed)", f.effectLower, f.effectUpper);
    if (limit.hasLower) return estimate + Format("; 95%% lower limit %.3Lf (dashed)", f.effectLower);
    return estimate + Format("; 95%% upper limit %.3Lf (dashed)", f.effectUpper);
}

std::string CaseMarkerText(const CaseFigureData& f)
{
    return Format("Case: %.3Lf", f.effectSize);
}

std::vector<std::string> CaptionLines(const CaseFigureData& f)
{
    std::string head = f.caseId.empty() ? std::string() : "Case " + f.caseId + ". ";
    head += "Y1: " + f.names[0] + "; Y2: " + f.names[1];
    if (f.names.size() > 2) head += "; controlling for ";
    for (size_t i = 2; i < f.names.size(); ++i) {
        // Three covariates read "A, B and C", two read "A and B".
        if (i > 2) head += i + 1 == f.names.size() ? " and " : ", ";
        head += f.names[i];
    }
    head += Format(". N = %d controls; ", f.controls);
    head += RuleOf(f.prior).figureCaption;
    head += "; " + std::string(RuleOf(f.limit).figureCaption) + ".";
    std::string shading = Format("Left: the controls' standardized differences (standard normal); shaded, the tail "
                                 "beyond the case (%.3Lf%%). The estimate averages that tail over the uncertainty "
                                 "about the controls' statistics; the bracket is the effect size's limit(s).",
                                 ShadedTailPercent(f));
    std::string right = "Right: the effect size over " + Grouped(f.histogram.total) +
                        Format(" Monte Carlo trials (central %.1f%% shown).", f.histogram.centralShare * 100);
    // The order matters to WriteFigureFile, which takes the first line as the SVG's description.
    std::vector<std::string> lines{head, shading, right};
    if (!f.tasksLine.empty()) lines.push_back(f.tasksLine);
    return lines;
}

} // namespace tarnwick
