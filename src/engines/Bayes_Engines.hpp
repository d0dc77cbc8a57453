#pragma once
// The two Monte Carlo engines, one per prior, with their shared set-up,
// per-trial computation and summary.

#include "engines/trial_histogram.hpp"
#include "numlib/matrix_handling.hpp"
#include "numlib/real.hpp"
#include "numlib/report_lines.hpp"

#include <functional>
#include <string>

namespace tarnwick {

// The positions of the eight Bayesian results in EngineResults. They start at
// 1, as the engines and their testing output number them.
enum ResultSlot : int {
    kOneTailedP = 1,         // one-tailed probability
    kTwoTailedP = 2,         // two-tailed probability
    kPercentMoreExtreme = 3, // percentage of controls more extreme: point estimate
    kPercentLower = 4,       // its lower credible limit
    kPercentUpper = 5,       // its upper credible limit
    kEffectSize = 6,         // effect size (Z-DCCC): point estimate
    kEffectSizeLower = 7,    // its lower credible limit
    kEffectSizeUpper = 8,    // its upper credible limit
};
constexpr int kResultSlots = 8;

// The eight Bayesian results, indexed from 1 (see ResultSlot).
struct EngineResults {
    long double e[kResultSlots] = {};
    long double& operator[](int i) { return e[i - 1]; }
    long double operator[](int i) const { return e[i - 1]; }
};

enum class EngineOutcome {
    Completed,
    Cancelled,      // the progress hook asked to stop
    NumericalFault, // a failed inversion or factorisation, or a non-finite value
};

// The analysis's number of Monte Carlo trials, and the most a run takes.
constexpr int kAnalysisTrials = 1000000;

// Optional link between a run and its caller. The hook never changes a draw.
struct EngineControl {
    // Called every few thousand trials (and every few thousand attempts of the
    // calibrated engine) with the trials completed; false cancels the run.
    std::function<bool(long long done, long long total)> progress;
    // Set by the calibrated engine: attempts made, accepts plus rejects.
    long long trial_count = 0;
    // When given, with its bins set, filled from the trials' effect sizes
    // once the results are summarised. It changes no result.
    TrialHistogram* histogram = nullptr;
    // Testing mode's notices, each as it arises during the run; the caller
    // decides how the user sees them. Without it they are dropped.
    std::function<void(const std::string& text)> notice;
    // Set when the run stopped at a failed factorisation of its scale
    // matrix (the outcome is then NumericalFault).
    FactorOutcome scale_factor_failure;
};

// The sample regression's B-hat, Sigma-hat and (X'X)^-1 from the summary data:
// docs/METHOD.md, section 5.2 (Sample estimates). Returns false when the
// cross-product matrix could not be inverted.
bool SampleRegressionEstimates(const tMatrix& corr, const tVector& sds, const tVector& means, int d, int m, int N,
                               tMatrix& bayes_betas_out, tMatrix& bayes_sigma_out, tMatrix& XTX_Inv_out);

EngineOutcome StandardTheoryEngine(int n_covariates, int n_controls, int n_trials, bool reseed,
                                   bool two_sided, int credible_pct, const tVector& sds, const tVector& means,
                                   const tVector& case_scores, const tMatrix& corr, tVector& cond_means_out,
                                   tVector& cond_sds_out, long double& partial_r_out,
                                   long double& z_y1_out, long double& z_y2_out,
                                   EngineResults& results_out, ReportLines& memo, bool& testing,
                                   EngineControl* control = nullptr);

EngineOutcome CalibratedPriorEngine(int n_covariates, int n_controls, int n_trials, bool reseed,
                                    bool two_sided, int credible_pct, const tVector& sds, const tVector& means,
                                    const tVector& case_scores, const tMatrix& corr, tVector& cond_means_out,
                                    tVector& cond_sds_out, long double& partial_r_out,
                                    long double& z_y1_out, long double& z_y2_out,
                                    EngineResults& results_out, ReportLines& memo, bool& testing,
                                    EngineControl* control = nullptr);

} // namespace tarnwick
