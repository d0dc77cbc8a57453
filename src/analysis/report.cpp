/*
 * Writes the text report of one analysis as lines added to the end of the caller's list.
 * WriteReport sets the order of the sections and the helpers above it each add one; the numbers
 * come from the request and the engine's results, the captions and typed texts from the worksheet
 * record. Whether there are covariates decides the title, the citation, several headings and which
 * estimates appear. The one statistic worked out here is the SD of the difference between the z
 * scores. Request and results must belong to the same run, as nothing here compares them.
 */
#include "analysis/report.hpp"

#include "analysis/prior.hpp"
#include "analysis/task_report.hpp"
#include "analysis/settings.hpp"
#include "numlib/matrix_handling.hpp"

#include <cmath>

namespace tarnwick {

// Change the lines and PaperReferenceLineCount together: a count larger than the list would leave
// null pointers, which AddCitation would try to turn into strings.
const char* const PaperReferenceLines[PaperReferenceLineCount] = {
    " Tarnwick method document: Bayesian test for a standardized difference in the single case",
    " controlling for covariate(s); see the method document (METHOD.md) that comes with this program.",
    " It states the method's assumptions, its computation and how to read each number below.",
};

const char* const ThesisReferenceLines[ThesisReferenceLineCount] = {
    " Tarnwick method document: Bayesian test for a standardized difference in the single case",
    " controlling for covariate(s); see the method document (METHOD.md) that comes with this program.",
};

const char* const NoCovariateTitle =
    "Tarnwick.exe: Bayesian test for a standardized difference between two tasks in the single case";

// Must have the same length as PaperReferenceLines: AddCitation chooses between the two in one
// conditional expression, and arrays of different sizes would decay to pointers there, which a
// range-based for cannot walk.
const char* const NoCovariateReferenceLines[PaperReferenceLineCount] = {
    " Tarnwick method document: Bayesian test for a standardized difference between two tasks in the",
    " single case; see the method document (METHOD.md) that comes with this program.",
    " It states the method's assumptions, its computation and how to read each number below.",
};

namespace {

const std::string kTableRule = " " + std::string(89, '_');
const std::string kReportRule(102, '_');

bool IsBlankOrControl(char c)
{
    // Without the cast, where char is signed, the bytes of a non-ASCII letter would be negative
    // and be trimmed as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string Trim(const std::string& s)
{
    // For a text of nothing but blanks `first` runs up to `last` and the result is empty, which
    // FormatInputLine relies on to spot a blank label.
    size_t first = 0;
    size_t last = s.size();
    while (first < last && IsBlankOrControl(s[first])) ++first;
    while (last > first && IsBlankOrControl(s[last - 1])) --last;
    return s.substr(first, last - first);
}

void AddCitation(bool thesisCitation, bool covariates, ReportLines& lines)
{
    // The thesis citation takes precedence and reads the same with or without covariates; only the
    // paper's has two forms.
    if (thesisCitation) {
        lines.push_back(" THIS PROGRAM IMPLEMENTS STATISTICAL METHODS DEVELOPED IN THE FOLLOWING THESIS:");
        for (const char* line : ThesisReferenceLines) lines.push_back(line);
    } else {
        lines.push_back(" THIS PROGRAM IMPLEMENTS STATISTICAL METHODS DEVELOPED IN THE FOLLOWING PAPER:");
        for (const char* line : covariates ? PaperReferenceLines : NoCovariateReferenceLines) lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back("");
}

void AddNotes(const WorksheetRecord& worksheet, ReportLines& lines)
{
    // Without notes the caption is left out too.
    if (worksheet.notes.empty()) return;
    lines.push_back(" " + worksheet.commentsCaption + " " + worksheet.notes.front());
    // Later notes are indented by 15 spaces in place of the caption, which only the first one
    // carries.
    for (size_t i = 1; i < worksheet.notes.size(); ++i) lines.push_back(std::string(15, ' ') + worksheet.notes[i]);
    lines.push_back(" ");
}

void AddSummaryTable(const AnalysisRequest& request, const AnalysisResults& results, ReportLines& lines)
{
    lines.push_back(request.n_covariates > 0
                        ? " Summary statistics for the control sample on tasks and covariate(s) together with scores of "
                          "the case:"
                        : " Summary statistics for the control sample on the two tasks together with scores of the case:");
    lines.push_back(kTableRule);
    lines.push_back("  Task              Control        Control        Score for               z score  ");
    lines.push_back("   No.               Mean            SD             Case                  for case");
    lines.push_back(kTableRule);
    // The arrays count from 1: index 1 is Task Y1, 2 is Task Y2, and the covariates follow from 3.
    lines.push_back(Format(" Task Y1        %11.3Lf  %13.3Lf   %13.3Lf          %13.3Lf", request.means[1],
                           request.sds[1], request.case_scores[1], results.CaseZ[1]));
    lines.push_back(Format(" Task Y2        %11.3Lf  %13.3Lf   %13.3Lf          %13.3Lf", request.means[2],
                           request.sds[2], request.case_scores[2], results.CaseZ[2]));
    lines.push_back("");
    for (int k = 1; k <= request.n_covariates; ++k) {
        // Covariate k sits behind the two tasks, so Covariate 1 is read from index 3.
        const int i = k + 2;
        lines.push_back(Format(" Covariate%2d    %11.3Lf  %13.3Lf   %13.3Lf          %13.3Lf", k, request.means[i],
                               request.sds[i], request.case_scores[i], results.CaseZ[i]));
    }
    lines.push_back(kTableRule);
    lines.push_back(" ");
    lines.push_back(" ");
    lines.push_back("");
}

// With no covariate there is nothing to condition on: the tasks' own
// correlation and the SD of the difference between the case's z scores.
void AddNoCovariateEstimates(const AnalysisResults& results, ReportLines& lines)
{
    // With nothing conditioned on, the partial correlation's field is printed as the plain
    // correlation.
    const long double r = results.partial_r_out;
    lines.push_back(Format(" Case's z score for Task Y1  = %8.3Lf", results.CaseZ[1]));
    lines.push_back(Format(" Case's z score for Task Y2  = %8.3Lf", results.CaseZ[2]));
    lines.push_back("");
    lines.push_back(Format(" Sample estimate of the correlation between Y1 and Y2  = %2.3Lf", r));
    // Two z scores of variance 1 with correlation r differ with variance 1 + 1 - 2r: r = 0.5 gives
    // an SD of 1, r = 0.82 gives 0.6.
    lines.push_back(Format(" Sample estimate of SD of the difference between z scores = %5.3Lf", std::sqrt(2.0L - 2.0L * r)));
}

void AddSampleEstimates(const AnalysisResults& results, ReportLines& lines)
{
    const long double r = results.partial_r_out;
    // The same formula as without covariates, but r is now the partial correlation, so this is the
    // SD after conditioning.
    const long double differenceSD = std::sqrt(2.0L - 2.0L * r);
    lines.push_back(
        Format(" Sample estimate of conditional mean for Task Y1 = %8.3Lf", results.cond_means_out[1]));
    lines.push_back(Format(" Sample estimate of conditional SD for Task Y1   = %8.3Lf", results.cond_sds_out[1]));
    lines.push_back("");
    lines.push_back(
        Format(" Sample estimate of conditional mean for Task Y2 = %8.3Lf", results.cond_means_out[2]));
    lines.push_back(Format(" Sample estimate of conditional SD for Task Y2   = %8.3Lf", results.cond_sds_out[2]));
    lines.push_back("");
    lines.push_back(Format(
        " Sample estimate of conditional correlation (i.e., partial correlation) between Y1 and Y2  = %2.3Lf", r));
    lines.push_back("");
    lines.push_back(Format(" Case's z score for Task Y1  = %8.3Lf", results.CaseZ[1]));
    lines.push_back(Format(" Case's z score for Task Y2  = %8.3Lf", results.CaseZ[2]));
    lines.push_back("");
    lines.push_back(
        Format(" Case's z score for Task Y1 after conditioning on covariate  = %8.3Lf", results.z_y1_out));
    lines.push_back(
        Format(" Case's z score for Task Y2 after conditioning on covariate  = %8.3Lf", results.z_y2_out));
    lines.push_back(Format(" Sample estimate of SD of the difference between z scores after conditioning on "
                           "covariate(s) = %5.3Lf",
                           differenceSD));
}

void AddLimitBlock(LimitKind limit, const EngineResults& out, ReportLines& lines)
{
    lines.push_back(" ");
    // The limits are labelled by `limit` alone, so `out` must come from a run made with that same
    // kind: the lower slot is printed as an interval's end in one case and as a one-sided limit in
    // another. A kind without a case here would leave just the two blank lines.
    switch (limit) {
    case LimitKind::TwoSided:
        lines.push_back(" Effect size (Z-DCCC) for difference between case versus controls (plus 95% Credible "
                        "Interval on the");
        lines.push_back(" effect size):");
        lines.push_back(Format(" Effect size (Z-DCCC) = %2.3Lf (95%% CI on effect size = %3.3Lf  to  %3.3Lf)",
                               out[kEffectSize], out[kEffectSizeLower], out[kEffectSizeUpper]));
        lines.push_back("");
        lines.push_back(" Percentage of control population exhibiting a more extreme discrepancy in the same "
                        "direction as the");
        lines.push_back(" case (plus 95% Credible Interval):");
        // The percentages are printed as stored, with no factor of 100 applied, so the engine's
        // slots must already hold percents, unlike the two probabilities WriteReport prints. Each
        // %% in the format gives one percent sign.
        lines.push_back(Format(" Bayesian point estimate    = %2.3Lf%% (95%% CI = %3.3Lf%%  to  %3.3Lf%%)",
                               out[kPercentMoreExtreme], out[kPercentLower], out[kPercentUpper]));
        break;
    case LimitKind::OneSidedLower:
    case LimitKind::OneSidedUpper: {
        // Picks the wording and the matching slot together; the opposite limit is not printed in a
        // one-sided report.
        const bool lower = limit == LimitKind::OneSidedLower;
        lines.push_back(" Effect size (Z-DCCC) for difference between score of case versus controls (plus 95% "
                        "one-sided ");
        lines.push_back(lower ? " lower Credible Limit on the effect size):"
                              : " upper Credible Limit on the effect size):");
        lines.push_back(lower
                            ? Format(" Effect size (Z-DCCC) = %2.3Lf (95%% lower Credible Limit on effect size = "
                                     "%3.3Lf)",
                                     out[kEffectSize], out[kEffectSizeLower])
                            : Format(" Effect size (Z-DCCC) = %2.3Lf (95%% upper Credible Limit on effect size = "
                                     "%3.3Lf)",
                                     out[kEffectSize], out[kEffectSizeUpper]));
        lines.push_back("");
        lines.push_back(" Percentage of control population exhibiting a more extreme discrepancy in the same "
                        "direction as the ");
        // The upper form has no percent sign after 95.
        lines.push_back(lower ? " case (plus 95% one-sided lower Credible Limit):"
                              : " case (plus 95 one-sided upper Credible Limit):");
        lines.push_back(lower ? Format(" Bayesian point estimate    = %2.3Lf%% (95%% lower Credible Limit = %3.3Lf%%)",
                                       out[kPercentMoreExtreme], out[kPercentLower])
                              : Format(" Bayesian point estimate    = %2.3Lf%% (95%% upper Credible Limit = %3.3Lf%%)",
                                       out[kPercentMoreExtreme], out[kPercentUpper]));
        break;
    }
    }
    lines.push_back(" ");
}

} // namespace

std::string FormatInputLine(const std::string& label, const std::string& text)
{
    // The trimmed label serves to find a blank label and the colon. A label without a colon is
    // printed untrimmed.
    const std::string trimmed = Trim(label);
    if (trimmed.empty()) return " Unnamed input = " + text;
    // The last colon is the one replaced, so a label "Ratio a:b:" with the text "5" gives " Ratio
    // a:b= 5". Whatever follows that colon is dropped.
    const size_t colon = trimmed.rfind(':');
    if (colon == std::string::npos) return " Unnamed input X = " + label + text;
    return " " + trimmed.substr(0, colon) + "= " + text;
}

const std::string& ReportRule()
{
    return kReportRule;
}

void WriteReport(const AnalysisRequest& request, const AnalysisResults& results, const WorksheetRecord& worksheet,
                 ReportLines& lines)
{
    // A rule goes in only between reports: the first one in an empty list starts without it, and a
    // further one added to the same list is set apart.
    if (!lines.empty()) lines.push_back(ReportRule());
    lines.push_back("");
    const bool covariates = request.n_covariates > 0;
    lines.push_back(covariates ? ProgramTitle : NoCovariateTitle);
    lines.push_back("");

    AddCitation(worksheet.thesisCitation, covariates, lines);
    AddNotes(worksheet, lines);

    lines.push_back(" INPUTS:");
    // Empty unless the controls' values came from an import and still stand unchanged;
    // KeepImportedValues decides that.
    if (!worksheet.controlsSource.empty()) lines.push_back(worksheet.controlsSource);
    // Echoes the worksheet's texts as they stand, not the request's numbers. Visibility, caption
    // and text share the index i, and hidden fields are skipped.
    for (int i = 0; i < WorksheetFieldCount; ++i)
        if (worksheet.fieldVisible[i]) lines.push_back(FormatInputLine(worksheet.labelCaptions[i], worksheet.fieldTexts[i]));
    lines.push_back("");

    // RuleOf is overloaded: this call finds the prior's row in the table of prior.cpp, the next
    // one the rule for the kind of limit.
    lines.push_back(RuleOf(request.prior).reportLine);
    lines.push_back(RuleOf(request.limit).reportLine);
    lines.push_back("");

    AddSummaryTable(request, results, lines);

    // The matrix's size counts the two tasks as well: three covariates print as 5 by 5, one
    // analysis without any as 2 by 2.
    PrintMatrix(request.corr, request.n_covariates + 2,
                covariates ? " Correlations between tasks and covariate(s) in the control sample:"
                           : " Correlation between the tasks in the control sample:",
                lines);
    lines.push_back("");

    // The conditional means, SDs and z scores are read only when there are covariates to condition
    // on.
    if (covariates) AddSampleEstimates(results, lines);
    else AddNoCovariateEstimates(results, lines);
    lines.push_back("");
    lines.push_back("");
    lines.push_back("");

    lines.push_back(" OUTPUTS:");
    lines.push_back("");
    lines.push_back(" Bayesian hypothesis test - Probability that the absolute standardized difference for a member "
                    "of the ");
    lines.push_back(covariates ? " control population (with same values on covariate[s] as case) would be greater than "
                                 "that of the case :"
                               : " control population would be greater than that of the case :");
    lines.push_back(Format(" Two-tailed probability = %2.5Lf ", results.results_out[kTwoTailedP]));
    lines.push_back(Format(" One-tailed probability = %2.5Lf ", results.results_out[kOneTailedP]));
    // Takes the same results array as the probabilities above and the request's limit, which keeps
    // labels and numbers in step.
    AddLimitBlock(request.limit, results.results_out, lines);
    lines.push_back(" ");
    // The section on each task comes last and only on request; it takes the tasks' names from the
    // worksheet, as the request's numbers carry none.
    if (request.tasks.reportEachTask) AddTaskSection(request, results, TaskNames(worksheet), lines);
}

} // namespace tarnwick
