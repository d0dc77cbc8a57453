/*
 * Takes a request through a fixed sequence: check the correlation matrix, standardize the case's
 * scores, run the engine chosen by the prior, then test each task. Every failure on the way
 * returns early with a refusal and no results, so the outcome converts to true only after the last
 * step. Messages gather in the outcome in the order they arise.
 */
#include "analysis/run.hpp"

#include "analysis/prior.hpp"
#include "numlib/distrib.hpp"

namespace tarnwick {

const char* const kNotPositiveDefiniteMessage =
    "Analysis cannot proceed as the correlation matrix is not positive definite: check that you entered the "
    "correct values for the correlations (alternatively it may be that one variable is linearly dependent on "
    "other variables and should be dropped)";

const char* const kNumericalFaultMessage =
    "Analysis cannot proceed: the computation met a numerical fault (check the inputs for extreme values)";

std::string FactorFailureMessage(const FactorOutcome& failure)
{
    // The failing entry lies on the diagonal, so the second form prints the same column as both i
    // and j.
    if (failure.failedColumn == 1) return Format("Not pos def 1st : sum=  %2.3Lf ", failure.failedSum);
    return Format("Not pos def 2nd : sum=  %2.9Lf  i= %2d  j=  %2d", failure.failedSum, failure.failedColumn,
                  failure.failedColumn);
}

tVector Standardize(const tVector& x, const tVector& mean, const tVector& sd, int n, long double newMean,
                    long double newSD)
{
    tVector out;
    for (int i = 1; i <= n; ++i) {
        // Equals newMean + newSD * (x - mean) / sd, so sd[i] must not be zero. A score of 70 with
        // mean 50 and SD 10, rescaled to mean 0 and SD 1, gives 0.1 * 70 - (0.1 * 50 - 0) = 2.
        const long double factor = newSD / sd[i];
        out[i] = factor * x[i] - (factor * mean[i] - newMean);
    }
    return out;
}

AnalysisOutcome RunAnalysis(const AnalysisRequest& request, ReportLines& memo, bool testing, EngineControl* control,
                            int trials)
{
    AnalysisOutcome outcome;
    const int k = request.n_covariates + 2;
    if (!IsPositiveDefinite(k, request.corr)) {
        outcome.messages.push_back({MsgType::Error, kNotPositiveDefiniteMessage});
        outcome.refusal = AnalysisRefusal::NotPositiveDefinite;
        return outcome;
    }

    AnalysisResults r;
    r.CaseZ = Standardize(request.case_scores, request.means, request.sds, k, 0, 1);

    EngineControl localControl;
    EngineControl& ctl = control ? *control : localControl;
    // A caller may reuse its control, so a failure left from an earlier run is cleared first.
    ctl.scale_factor_failure = {};
    // Without a caller's own, the testing notices join the outcome's messages
    // for the length of the run.
    struct NoticesToOutcome {
        EngineControl& ctl;
        const bool active = !ctl.notice;
        ~NoticesToOutcome()
        {
            // The callback set below refers to the local outcome; left in a caller's control, it
            // would dangle after the return.
            if (active) ctl.notice = nullptr;
        }
    } notices{ctl};
    if (notices.active)
        ctl.notice = [&outcome](const std::string& text) { outcome.messages.push_back({MsgType::Information, text}); };
    bool testingFlag = testing;
    const EngineFunction engine = RuleOf(request.prior).engine;
    EngineOutcome ran;
    try {
        ran = engine(request.n_covariates, request.n_controls, trials, true, request.limit == LimitKind::TwoSided,
                     kCredibleLevel, request.sds, request.means, request.case_scores, request.corr, r.cond_means_out,
                     r.cond_sds_out, r.partial_r_out, r.z_y1_out, r.z_y2_out, r.results_out, memo, testingFlag, &ctl);
    } catch (const EArgumentError&) {
        // An argument error from the engine is reported like a numerical fault; other exceptions
        // pass on to the caller.
        ran = EngineOutcome::NumericalFault;
    }
    if (ran == EngineOutcome::Cancelled) {
        outcome.refusal = AnalysisRefusal::Cancelled;
        return outcome;
    }
    if (ran == EngineOutcome::NumericalFault) {
        if (!ctl.scale_factor_failure)
            outcome.messages.push_back({MsgType::Information, FactorFailureMessage(ctl.scale_factor_failure)});
        outcome.messages.push_back({MsgType::Error, kNumericalFaultMessage});
        outcome.refusal = AnalysisRefusal::NumericalFault;
        return outcome;
    }
    r.trial_count = ctl.trial_count;
    if (ctl.histogram) r.trial_histogram = *ctl.histogram;
    // Needs the z values the engine has just written, so it follows the fault checks.
    r.tasks = TestEachTask(request, r.z_y1_out, r.z_y2_out);
    outcome.results = std::move(r);
    return outcome;
}

} // namespace tarnwick
