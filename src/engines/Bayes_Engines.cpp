/*
 * Rebuilds a multivariate regression from summary statistics alone, and offers one entry point per
 * prior to the Monte Carlo run. The regression function needs no raw scores: means, SDs and
 * correlations give the cross-products it solves. Both entry points pack their arguments for an
 * EngineRun and differ only in the prior they name; that run calls the regression during its
 * set-up.
 */
#include "engines/Bayes_Engines.hpp"

#include "engines/engine_run.hpp"

namespace tarnwick {

// Variables 1 to d are the outcomes and d+1 to d+m the covariates, in `corr`, `sds` and `means`
// alike. The outputs are filled even when the result is false, so test it before using them.
bool SampleRegressionEstimates(const tMatrix& corr, const tVector& sds, const tVector& means, int d, int m, int N,
                               tMatrix& bayes_betas_out, tMatrix& bayes_sigma_out, tMatrix& XTX_Inv_out)
{
    const int p = m + 1;
    const int k = m + d;
    MatZero(bayes_betas_out);
    MatZero(bayes_sigma_out);
    MatZero(XTX_Inv_out);

    tVector ybar, s, xbar, t;
    for (int a = 1; a <= d; ++a) {
        ybar[a] = means[a];
        s[a] = sds[a];
    }
    for (int i = 1; i <= m; ++i) {
        xbar[i] = means[d + i];
        t[i] = sds[d + i];
    }

    tMatrix R_YY, R_YX, R_XY, R_XX;
    PartitionMatrix(corr, k, d, R_YY, R_YX, R_XY, R_XX);

    tMatrix C_XX, C_YY;
    CorrToSSCP(R_XX, m, N, t, C_XX);
    CorrToSSCP(R_YY, d, N, s, C_YY);

    const long double n = N;
    const long double n1 = N - 1;
    tMatrix XTX;
    // The design matrix starts with a column of ones, so this corner is n and the rest of row and
    // column 1 are sums, n times a mean.
    XTX(1, 1) = n;
    for (int j = 1; j <= m; ++j) XTX(1, j + 1) = n * xbar[j];
    for (int i = 1; i <= m; ++i) {
        XTX(i + 1, 1) = n * xbar[i];
        // Raw cross-product = n times the means + centred part. Scores 1, 2, 3 give 3*2*2 + 2 = 14
        // = 1 + 4 + 9.
        for (int j = 1; j <= m; ++j) XTX(i + 1, j + 1) = n * xbar[i] * xbar[j] + C_XX(i, j);
    }

    tMatrix YTY;
    for (int a = 1; a <= d; ++a)
        for (int b = 1; b <= d; ++b) YTY(a, b) = n * ybar[a] * ybar[b] + C_YY(a, b);

    tMatrix XTY;
    for (int a = 1; a <= d; ++a) {
        XTY(1, a) = n * ybar[a];
        for (int i = 1; i <= m; ++i) XTY(i + 1, a) = n1 * t[i] * R_XY(i, a) * s[a] + n * xbar[i] * ybar[a];
    }

    const bool inverted = MatInverse(XTX, p, XTX_Inv_out);
    MatMultiplyRect(XTX_Inv_out, XTY, p, p, d, bayes_betas_out);

    tMatrix Bt, G, E0, BtXTX, H, E;
    MatTransposeRect(bayes_betas_out, p, d, Bt);
    MatMultiplyRect(Bt, XTY, d, p, d, G);
    // Residuals are Y'Y - 2B'X'Y + B'X'XB. Doubling G stands for G plus its transpose, as B'X'Y is
    // symmetric when B solves the normal equations.
    MatScaleBy(d, G, 2);
    MatSubtract(YTY, G, d, E0);
    MatMultiplyRect(Bt, XTX, d, p, p, BtXTX);
    MatMultiplyRect(BtXTX, bayes_betas_out, d, p, d, H);
    MatAdd(E0, H, d, E);
    // The divisor is the residual degrees of freedom, so N must exceed m + 1; N = 20 with m = 2
    // gives 17.
    MatDivide(d, E, bayes_sigma_out, static_cast<double>(N - m - 1));
    return inverted;
}

EngineOutcome StandardTheoryEngine(int n_covariates, int n_controls, int n_trials, bool reseed, bool two_sided,
                                   int credible_pct, const tVector& sds, const tVector& means,
                                   const tVector& case_scores, const tMatrix& corr, tVector& cond_means_out,
                                   tVector& cond_sds_out, long double& partial_r_out, long double& z_y1_out,
                                   long double& z_y2_out, EngineResults& results_out, ReportLines& memo, bool& testing,
                                   EngineControl* control)
{
    const EngineInputs in{n_covariates, n_controls, n_trials, reseed, two_sided, credible_pct, sds, means,
                          case_scores, corr};
    EngineRun run(PriorKind::StandardTheory, in, memo, testing, control);
    // If cancelled, the conditional statistics are already written, but the probabilities and
    // limits are not: they come after the trials.
    return run.Run({cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out, results_out});
}

// Draws are rejected until u^2 <= 1 - rho^2, so n_trials counts accepted ones: at rho = 0.8 the
// bound is 0.36 and about 60% pass.
EngineOutcome CalibratedPriorEngine(int n_covariates, int n_controls, int n_trials, bool reseed, bool two_sided,
                                    int credible_pct, const tVector& sds, const tVector& means,
                                    const tVector& case_scores, const tMatrix& corr, tVector& cond_means_out,
                                    tVector& cond_sds_out, long double& partial_r_out, long double& z_y1_out,
                                    long double& z_y2_out, EngineResults& results_out, ReportLines& memo, bool& testing,
                                    EngineControl* control)
{
    const EngineInputs in{n_covariates, n_controls, n_trials, reseed, two_sided, credible_pct, sds, means,
                          case_scores, corr};
    EngineRun run(PriorKind::Calibrated, in, memo, testing, control);
    return run.Run({cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out, results_out});
}

} // namespace tarnwick
