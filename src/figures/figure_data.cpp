#include "figure_data.hpp"

#include "report_lines.hpp"

#include <cmath>

namespace {

std::string NameOf(const std::vector<std::string>& names, size_t i)
{
    if (i < names.size() && !names[i].empty()) return names[i];
    if (i == 0) return "Y1";
    if (i == 1) return "Y2";
    return "Covariate " + std::to_string(i - 1);
}

std::string LimitKindText(LimitKind limit)
{
    switch (limit) {
    case LimitKind::OneSidedLower: return "one-sided lower 95% credible limit";
    case LimitKind::OneSidedUpper: return "one-sided upper 95% credible limit";
    case LimitKind::TwoSided: break;
    }
    return "two-sided 95% credible interval";
}

// 1000000 as "1,000,000".
std::string Grouped(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return (n < 0 ? "-" : "") + digits;
}

} // namespace

CaseFigureData MakeCaseFigureData(const AnalysisRequest& request, const AnalysisResults& results,
                                  const std::vector<std::string>& names, const std::string& caseId)
{
    const EngineResults& out = results.results_out;
    CaseFigureData f;
    f.effectSize = out[kEffectSize];
    f.caseBelow = !(f.effectSize > 0);
    f.hasLower = request.limit != LimitKind::OneSidedUpper;
    f.hasUpper = request.limit != LimitKind::OneSidedLower;
    f.effectLower = out[kEffectSizeLower];
    f.effectUpper = out[kEffectSizeUpper];
    f.percent = out[kPercentMoreExtreme];
    f.percentLower = out[kPercentLower];
    f.percentUpper = out[kPercentUpper];
    f.histogram = results.trial_histogram;
    const int variables = request.n_covariates + 2;
    for (int i = 0; i < variables; ++i) f.names.push_back(NameOf(names, static_cast<size_t>(i)));
    f.prior = request.prior;
    f.limit = request.limit;
    f.controls = request.n_controls;
    f.caseId = caseId;
    return f;
}

long double ShadedTailPercent(const CaseFigureData& figure)
{
    const long double z = figure.caseBelow ? figure.effectSize : -figure.effectSize;
    return 50 * std::erfc(-z / std::sqrt(2.0L));
}

std::string LeftPanelTitle()
{
    return "How unusual is the case?";
}

std::string RightPanelTitle()
{
    return "Uncertainty about the effect size";
}

std::string PercentText(const CaseFigureData& f)
{
    const std::string estimate = Format("Estimated %.3Lf%% of controls more extreme", f.percent);
    switch (f.limit) {
    case LimitKind::OneSidedLower: return estimate + Format(" (95%% lower limit %.3Lf%%)", f.percentLower);
    case LimitKind::OneSidedUpper: return estimate + Format(" (95%% upper limit %.3Lf%%)", f.percentUpper);
    case LimitKind::TwoSided: break;
    }
    return estimate + Format(" (95%% CI %.3Lf%% to %.3Lf%%)", f.percentLower, f.percentUpper);
}

std::string EffectSizeText(const CaseFigureData& f)
{
    const std::string estimate = Format("Z-DCCC %.3Lf (solid)", f.effectSize);
    switch (f.limit) {
    case LimitKind::OneSidedLower: return estimate + Format("; 95%% lower limit %.3Lf (dashed)", f.effectLower);
    case LimitKind::OneSidedUpper: return estimate + Format("; 95%% upper limit %.3Lf (dashed)", f.effectUpper);
    case LimitKind::TwoSided: break;
    }
    return estimate + Format("; 95%% CI %.3Lf to %.3Lf (dashed)", f.effectLower, f.effectUpper);
}

std::string CaseMarkerText(const CaseFigureData& f)
{
    return Format("Case: %.3Lf", f.effectSize);
}

std::vector<std::string> CaptionLines(const CaseFigureData& f)
{
    std::string head = f.caseId.empty() ? std::string() : "Case " + f.caseId + ". ";
    head += "Y1: " + f.names[0] + "; Y2: " + f.names[1] + "; controlling for ";
    for (size_t i = 2; i < f.names.size(); ++i) {
        if (i > 2) head += i + 1 == f.names.size() ? " and " : ", ";
        head += f.names[i];
    }
    head += Format(". N = %d controls; ", f.controls);
    head += f.prior == PriorKind::StandardTheory ? "standard-theory prior" : "calibrated prior";
    head += "; " + LimitKindText(f.limit) + ".";
    std::string shading = Format("Left: the controls' standardized differences (standard normal); shaded, the tail "
                                 "beyond the case (%.3Lf%%). The estimate averages that tail over the uncertainty "
                                 "about the controls' statistics; the bracket is the effect size's limit(s).",
                                 ShadedTailPercent(f));
    std::string right = "Right: the effect size over " + Grouped(f.histogram.total) +
                        Format(" Monte Carlo trials (central %.1f%% shown).", f.histogram.centralShare * 100);
    return {head, shading, right};
}
