#pragma once
// One run of either engine: set-up, trial loop and summary.

#include "engines/Bayes_Engines.hpp"
#include "engines/prior_kind.hpp"
#include "engines/small_matrix.hpp"
#include "engines/trial_sigma.hpp"
#include "numlib/distrib.hpp"
#include "numlib/real.hpp"

#include <memory>

namespace tarnwick {

struct EngineInputs {
    int m = 0, N = 0, T = 0;
    bool reseed = true, twoSided = true;
    int credible = 95;
    tVector sds, means, caseScores;
    tMatrix corr;
};

struct EngineOutputs {
    tVector& cond_means_out;
    tVector& cond_sds_out;
    long double& partial_r_out;
    long double& z_y1_out;
    long double& z_y2_out;
    EngineResults& results_out;
};

class EngineRun {
public:
    EngineRun(PriorKind prior, const EngineInputs& in, ReportLines& memo, bool testing, EngineControl* control);
    EngineOutcome Run(EngineOutputs out);

private:
    void SetUp(EngineOutputs& out);
    void ScaleInputs();
    void ConditionalStatistics(EngineOutputs& out);
    void CheckRegressionPrecision(const tMatrix& condCov, const tVector& condMeans) const;
    void FormScaleMatrix();
    void StandardTrials();
    void CalibratedTrials();
    TrialSigma DrawSigma(tReal a11, tReal a22, tReal a12) const;
    void FinishTrial(long j, const TrialSigma& sigma);
    void Summarise(EngineResults& results_out);
    void ReportProgress(long long done);
    void Notice(const std::string& text) const;

    // Testing-mode output, in the caller's units.
    void WriteSetUpLines();
    void RecordTrialForTesting(long j, const TrialSigma& sigma, const tReal* g);
    void WriteClosingLines();

    PriorKind prior_;
    EngineInputs in_;
    ReportLines& memo_;
    bool testing_;
    EngineControl* control_;

    int m_, p_, k_;
    // The inputs with the tasks standardized and each covariate divided by
    // its SD: the results do not depend on the units of measurement, and the
    // thresholds of the inversion and factorisation act on matrices of
    // ordinary scale.
    tVector sds_, means_, case_;
    tVector scoreVec_;           // score_vec_for_intercept_plus_COVS
    tMatrix XTXInv_, betas_, sigma_;
    tVector bStar_;              // B_Star_Mat_As_A_Vector
    tMatrix XTXInvFactor_;       // lower Cholesky factor of XTX_Inv_out
    // The case's scores through that factor: a trial's noise on the case's
    // scores is this vector times its normal draws, scaled by Sigma*'s factor.
    // Held in the trials' type, from 0.
    tReal noiseWeights_[kMaxDim] = {};
    tReal caseResidual_[2] = {}; // case minus the sample regression's fit
    Mat2 chol_;
    std::unique_ptr<tNormal_distribution> normal_;
    std::unique_ptr<tUniform_distribution> uniform_;
    std::unique_ptr<tChi_square_distribution> chi1_, chi2_;
    std::unique_ptr<tReal[]> zlist_;
    tReal phiSum_ = 0;
    long long trialCount_ = 0;

    // Testing mode only.
    tMatrix printXTXInv_;
    tMatrix averagedLambda_;
};

} // namespace tarnwick
