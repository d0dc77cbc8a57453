#include "run.hpp"

#include "distrib.hpp"
#include "messages.hpp"
#include "prior.hpp"

const char* const kNotPositiveDefiniteMessage =
    "Analysis cannot proceed as the correlation matrix is not positive definite: check that you entered the "
    "correct values for the correlations (alternatively it may be that one variable is linearly dependent on "
    "other variables and should be dropped)";

const char* const kNumericalFaultMessage =
    "Analysis cannot proceed: the computation met a numerical fault (check the inputs for extreme values)";

std::string FactorFailureMessage(const FactorOutcome& failure)
{
    if (failure.failedColumn == 1) return Format("Not pos def 1st : sum=  %2.3Lf ", failure.failedSum);
    return Format("Not pos def 2nd : sum=  %2.9Lf  i= %2d  j=  %2d", failure.failedSum, failure.failedColumn,
                  failure.failedColumn);
}

tVector Standardize(const tVector& x, const tVector& mean, const tVector& sd, int n, long double newMean,
                    long double newSD)
{
    tVector out;
    for (int i = 1; i <= n; ++i) {
        const long double factor = newSD / sd[i];
        out[i] = factor * x[i] - (factor * mean[i] - newMean);
    }
    return out;
}

std::optional<AnalysisResults> RunAnalysis(const AnalysisRequest& request, ReportLines& memo, bool testing,
                                           EngineControl* control, AnalysisRefusal* refusal, int trials)
{
    AnalysisRefusal ignored;
    AnalysisRefusal& why = refusal ? *refusal : ignored;
    why = AnalysisRefusal::None;
    const int k = request.n_covariates + 2;
    if (!IsPositiveDefinite(k, request.corr)) {
        ShowMessage(MsgType::Error, kNotPositiveDefiniteMessage);
        why = AnalysisRefusal::NotPositiveDefinite;
        return std::nullopt;
    }

    AnalysisResults r;
    r.CaseZ = Standardize(request.case_scores, request.means, request.sds, k, 0, 1);

    EngineControl localControl;
    EngineControl& ctl = control ? *control : localControl;
    ctl.scale_factor_failure = {};
    if (!ctl.notice) ctl.notice = [](const std::string& text) { ShowMessage(MsgType::Information, text); };
    bool testingFlag = testing;
    const EngineFunction engine = RuleOf(request.prior).engine;
    EngineOutcome outcome;
    try {
        outcome = engine(request.n_covariates, request.n_controls, trials, true, request.limit == LimitKind::TwoSided,
                         kCredibleLevel, request.sds, request.means, request.case_scores, request.corr,
                         r.cond_means_out, r.cond_sds_out, r.partial_r_out, r.z_y1_out, r.z_y2_out,
                         r.results_out, memo, testingFlag, &ctl);
    } catch (const EArgumentError&) {
        outcome = EngineOutcome::NumericalFault;
    }
    if (outcome == EngineOutcome::Cancelled) {
        why = AnalysisRefusal::Cancelled;
        return std::nullopt;
    }
    if (outcome == EngineOutcome::NumericalFault) {
        if (!ctl.scale_factor_failure)
            ShowMessage(MsgType::Information, FactorFailureMessage(ctl.scale_factor_failure));
        ShowMessage(MsgType::Error, kNumericalFaultMessage);
        why = AnalysisRefusal::NumericalFault;
        return std::nullopt;
    }
    r.trial_count = ctl.trial_count;
    if (ctl.histogram) r.trial_histogram = *ctl.histogram;
    return r;
}
