#pragma once
// What the figure of one analysis shows, taken from its request and
// results: plain values, no drawing.

#include "analysis/analysis_request.hpp"
#include "analysis/run.hpp"

#include <string>
#include <vector>

namespace tarnwick {

struct CaseFigureData {
    // Left panel: the case against the controls' standard normal curve.
    long double effectSize = 0; // Z-DCCC
    bool caseBelow = true;      // the case's side: its tail is the lower one
    // The limits the chosen limit kind reports; a one-sided kind has one.
    bool hasLower = true, hasUpper = true;
    long double effectLower = 0, effectUpper = 0;
    long double percent = 0, percentLower = 0, percentUpper = 0;
    // Right panel: the trials' effect sizes.
    TrialHistogram histogram;
    // The caption.
    std::vector<std::string> names; // Y1, Y2, covariates
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    int controls = 0;
    std::string caseId; // a case of a series; empty for a single analysis
    // When each task's own test was asked for: which task's score is a
    // deficit, and the dissociation's verdict; else empty.
    std::string tasksLine;
};

// `names` holds the variables' names in order Y1, Y2, covariates; missing or
// empty ones take "Y1", "Y2", "Covariate k".
CaseFigureData MakeCaseFigureData(const AnalysisRequest& request, const AnalysisResults& results,
                                  const std::vector<std::string>& names, const std::string& caseId = {});

// The values an axis spans.
struct AxisRange {
    double low = 0, high = 1;
};
// The left panel's: symmetric about 0, reaching past the effect size and its
// limits, from 4 to at most 10; values further out are drawn at its ends.
AxisRange LeftAxisRange(const CaseFigureData& figure);
// The right panel's: the trials' histogram, the effect size and its limits,
// with a margin.
AxisRange RightAxisRange(const CaseFigureData& figure);

// The area of the standard normal curve beyond the case's effect size on
// its side, in per cent.
long double ShadedTailPercent(const CaseFigureData& figure);

// The figure's texts, as they appear on it.
std::string LeftPanelTitle();
std::string RightPanelTitle();
std::string LeftAxisTitle();
std::string RightAxisTitle();
std::string PercentText(const CaseFigureData& figure);     // the estimate and its limit(s)
std::string EffectSizeText(const CaseFigureData& figure);  // the point estimate and its limit(s)
std::string CaseMarkerText(const CaseFigureData& figure);
std::vector<std::string> CaptionLines(const CaseFigureData& figure);

} // namespace tarnwick
