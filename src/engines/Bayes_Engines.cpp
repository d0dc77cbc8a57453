#include "Bayes_Engines.hpp"

#include "distrib.hpp"
#include "messages.hpp"

#include <cmath>
#include <memory>
#include <vector>

void SampleRegressionEstimates(tMatrix corr, tVector sds, tVector means, int d, int m, int N,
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
    XTX(1, 1) = n;
    for (int j = 1; j <= m; ++j) XTX(1, j + 1) = n * xbar[j];
    for (int i = 1; i <= m; ++i) {
        XTX(i + 1, 1) = n * xbar[i];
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

    MatInverse(XTX, p, XTX_Inv_out);
    MatMultiplyRect(XTX_Inv_out, XTY, p, p, d, bayes_betas_out);

    tMatrix Bt, G, E0, BtXTX, H, E;
    MatTransposeRect(bayes_betas_out, p, d, Bt);
    MatMultiplyRect(Bt, XTY, d, p, d, G);
    MatScaleBy(d, G, 2);
    MatSubtract(YTY, G, d, E0);
    MatMultiplyRect(Bt, XTX, d, p, p, BtXTX);
    MatMultiplyRect(BtXTX, bayes_betas_out, d, p, d, H);
    MatAdd(E0, H, d, E);
    MatDivide(d, E, bayes_sigma_out, static_cast<double>(N - m - 1));
}

namespace {

enum class Prior { Standard, Calibrated };

constexpr int kPrintSize = 10;
constexpr long long kProgressEvery = 4096;

class NumericalFault {};
class RunCancelled {};

// One run of either engine: the set-up, the trial loop and the summary.
class EngineRun {
public:
    EngineRun(Prior prior, int m, int N, int T, bool reseed, bool twoSided, int credible,
              const tVector& sds, const tVector& means, const tVector& caseScores, const tMatrix& corr,
              ReportLines& memo, bool testing, EngineControl* control)
        : prior_(prior), m_(m), N_(N), T_(T), reseed_(reseed), twoSided_(twoSided), credible_(credible),
          sds_(sds), means_(means), case_(caseScores), corr_(corr), memo_(memo), testing_(testing),
          control_(control)
    {
    }

    void Run(tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
             long double& z_y1_out, long double& z_y2_out, EngineResults& results_out);

private:
    void SetUp(tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
               long double& z_y1_out, long double& z_y2_out, EngineResults& results_out);
    void WriteSetUpLines();
    void ConditionalStatistics(tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
                               long double& z_y1_out, long double& z_y2_out, EngineResults& results_out);
    void FormScaleMatrix();
    tMatrix DrawSigma(long double a11, long double a22, long double a12);
    void StandardTrials();
    void CalibratedTrials();
    void FinishTrial(long j, const tMatrix& sigma);
    void Summarise(EngineResults& results_out);
    void ReportProgress(long long done);

    Prior prior_;
    int m_, N_, T_;
    bool reseed_, twoSided_;
    int credible_;
    tVector sds_, means_, case_;
    tMatrix corr_;
    ReportLines& memo_;
    bool testing_;
    EngineControl* control_;

    int p_ = 0, k_ = 0;
    tVector scoreVec_;    // score_vec_for_intercept_plus_COVS
    tMatrix XTXInv_;      // XTX_Inv_out
    tMatrix betas_;       // bayes_betas_out
    tMatrix sigma_;       // bayes_sigma_out
    tVector bStar_;       // B_Star_Mat_As_A_Vector
    tMatrix chol_, cholT_;
    tMatrix averagedLambda_;
    std::unique_ptr<tNormal_distribution> normal_;
    std::unique_ptr<tUniform_distribution> uniform_;
    std::vector<long double> zlist_;
    long double phiSum_ = 0;
    long long trialCount_ = 0;
    long long nextProgress_ = kProgressEvery;
};

void EngineRun::Run(tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
                    long double& z_y1_out, long double& z_y2_out, EngineResults& results_out)
{
    SetUp(cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out, results_out);
    if (prior_ == Prior::Standard)
        StandardTrials();
    else
        CalibratedTrials();
    Summarise(results_out);
    if (control_) control_->trial_count = trialCount_;
}

void EngineRun::SetUp(tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
                      long double& z_y1_out, long double& z_y2_out, EngineResults& results_out)
{
    VecFill(kMaxDim, cond_means_out, 0);
    MatZero(averagedLambda_);
    trialCount_ = 0;
    zlist_.assign(static_cast<size_t>(T_), 0);
    p_ = m_ + 1;
    k_ = m_ + 2;

    scoreVec_[1] = 1;
    for (int i = 2; i <= p_; ++i) scoreVec_[i] = case_[i + 1];

    SampleRegressionEstimates(corr_, sds_, means_, 2, m_, N_, betas_, sigma_, XTXInv_);

    for (int i = 1; i <= p_; ++i) {
        bStar_[i] = betas_(i, 1);
        bStar_[p_ + i] = betas_(i, 2);
    }

    if (testing_) WriteSetUpLines();

    normal_ = std::make_unique<tNormal_distribution>(0, 1);
    if (prior_ == Prior::Calibrated) uniform_ = std::make_unique<tUniform_distribution>(0, 1);

    phiSum_ = 0;
    if (reseed_) {
        RandomSeed1 = kEngineSeed1;
        RandomSeed2 = kEngineSeed2;
    }

    ConditionalStatistics(cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out, results_out);
    FormScaleMatrix();
}

void EngineRun::WriteSetUpLines()
{
    if (prior_ == Prior::Standard)
        memo_.push_back("Testing: Df for chi square starts at n - m, reducing by 1 until k elements of "
                        "leading diagonal have been filled");
    memo_.push_back("");
    PrintVector(scoreVec_, kPrintSize, " Contents of score_vec_for_intercept_plus_COVS", memo_);
    memo_.push_back("");
    PrintMatrix(sigma_, kPrintSize, "bayes_sigma_out = Sample Sigma matrix", memo_);
    memo_.push_back("");
    PrintMatrix(XTXInv_, kPrintSize, " Sample XTX_Inv_out matrix", memo_);
    memo_.push_back("");
    PrintMatrix(betas_, kPrintSize, " bayes_betas_out = Sample beta weights ie B star matrix", memo_);
    memo_.push_back("");
    PrintVector(bStar_, kPrintSize,
                " B_Star_Mat_As_A_Vector=Sample beta weights ie B star matrix as a VECTOR", memo_);
}

void EngineRun::ConditionalStatistics(tVector& cond_means_out, tVector& cond_sds_out,
                                      long double& partial_r_out, long double& z_y1_out,
                                      long double& z_y2_out, EngineResults& results_out)
{
    tMatrix Q;
    ConditionalNormal(k_, m_, corr_, sds_, means_, case_, Q, cond_means_out);
    cond_sds_out[1] = std::sqrt(Q(1, 1));
    cond_sds_out[2] = std::sqrt(Q(2, 2));
    z_y1_out = (case_[1] - cond_means_out[1]) / std::sqrt(Q(1, 1));
    z_y2_out = (case_[2] - cond_means_out[2]) / std::sqrt(Q(2, 2));
    partial_r_out = Q(1, 2) / std::sqrt(Q(1, 1) * Q(2, 2));
    results_out[6] = (z_y1_out - z_y2_out) / std::sqrt(2 - 2 * partial_r_out);
}

void EngineRun::FormScaleMatrix()
{
    tMatrix S, Sinv;
    MatScale(2, sigma_, S, static_cast<long double>(N_ - m_ - 1));
    if (prior_ == Prior::Calibrated)
        MatScaleBy(2, S, static_cast<long double>(N_ - m_ - 2) / static_cast<long double>(N_ - m_ - 1));
    if (!MatInverse(S, 2, Sinv)) throw NumericalFault();
    MatCopy(Sinv, 2, chol_);
    if (!Cholesky(2, chol_)) throw NumericalFault();
    MatTranspose(chol_, 2, cholT_);
}

// Bartlett construction: W = chol * (A' A) * chol', Sigma* = W^-1.
tMatrix EngineRun::DrawSigma(long double a11, long double a22, long double a12)
{
    tMatrix A, At, AtA, T1, W, sigma;
    A(1, 1) = a11;
    A(1, 2) = a12;
    A(2, 1) = 0;
    A(2, 2) = a22;
    MatTranspose(A, 2, At);
    MatMultiply(At, A, 2, AtA);
    MatMultiply(chol_, AtA, 2, T1);
    MatMultiply(T1, cholT_, 2, W);
    if (!MatInverse(W, 2, sigma)) throw NumericalFault();
    return sigma;
}

void EngineRun::StandardTrials()
{
    for (long j = 1; j <= T_; ++j) {
        long df = N_ - m_;
        long double a11, a12, a22;
        {
            tChi_square_distribution chi(df);
            a11 = std::sqrt(chi.Random());
        }
        --df;
        a12 = normal_->Random();
        {
            tChi_square_distribution chi(df);
            a22 = std::sqrt(chi.Random());
        }
        FinishTrial(j, DrawSigma(a11, a22, a12));
        ReportProgress(j);
    }
}

void EngineRun::CalibratedTrials()
{
    tChi_square_distribution chi1(N_ - m_ - 2);
    tChi_square_distribution chi2(N_ - m_ - 3);
    for (long j = 1; j <= T_; ++j) {
        tMatrix sigma;
        for (bool accepted = false; !accepted;) {
            ++trialCount_;
            const long double a11 = std::sqrt(chi1.Random());
            const long double a22 = std::sqrt(chi2.Random());
            const long double a12 = normal_->Random();
            sigma = DrawSigma(a11, a22, a12);
            if (testing_ && (j == 10 || j == 1000 || j == 10000 || j == 999999))
                ShowMessage(MsgType::Information,
                            Format("j =  %3ld ; trial_count = %8lld  ; chol[1,1] = %2.4Lf;  chol_T [1,1] =  %2.4Lf ",
                                   j, trialCount_, chol_(1, 1), cholT_(1, 1)));
            const long double rho = sigma(1, 2) / std::sqrt(sigma(1, 1) * sigma(2, 2));
            if (!std::isfinite(rho)) throw NumericalFault();
            const long double u = uniform_->Random();
            accepted = 1 - rho * rho >= u * u;
            if ((trialCount_ & (kProgressEvery - 1)) == 0) ReportProgress(j - 1);
        }
        FinishTrial(j, sigma);
        ReportProgress(j);
    }
}

void EngineRun::FinishTrial(long j, const tMatrix& sigma)
{
    const int twoP = 2 * p_;
    tMatrix lambda;
    int rows = 0, cols = 0;
    bool ok = false;
    Kronecker(sigma, XTXInv_, 2, 2, p_, p_, lambda, rows, cols, ok);
    if (testing_) {
        MatAddToRect(lambda, twoP, twoP, averagedLambda_);
        if (j == 1)
            PrintMatrix(lambda, kPrintSize,
                        " TRIAL 1: Lambda Matrix formed by Kronecker multiplication of inverse wishart and XTX^-1",
                        memo_);
    }

    tMatrix F;
    MatCopy(lambda, twoP, F);
    if (!Cholesky(twoP, F)) throw NumericalFault();

    tVector g, noise, b;
    for (int i = 1; i <= twoP; ++i) g[i] = normal_->Random();
    MatVecMultiply(F, twoP, g, noise);
    for (int i = 1; i <= twoP; ++i) b[i] = bStar_[i] + noise[i];

    tMatrix bHatsT;
    for (int c = 1; c <= p_; ++c) {
        bHatsT(1, c) = b[c];
        bHatsT(2, c) = b[p_ + c];
    }
    if (testing_ && j == 1 && prior_ == Prior::Standard)
        PrintMatrix(bHatsT, kPrintSize, " TRIAL 1: B_hats_Mat_Transpose ie constructed matrix but transposed", memo_);

    tVector mu;
    MatVecMultiplyRect(bHatsT, 2, p_, scoreVec_, mu);
    const long double z1 = (case_[1] - mu[1]) / std::sqrt(sigma(1, 1));
    const long double z2 = (case_[2] - mu[2]) / std::sqrt(sigma(2, 2));
    const long double rho = sigma(1, 2) / std::sqrt(sigma(1, 1) * sigma(2, 2));
    const long double z_star = (z1 - z2) / std::sqrt(2 - 2 * rho);
    if (!std::isfinite(z_star)) throw NumericalFault();

    phiSum_ += normal_->Cdf(z_star);
    zlist_[j - 1] = z_star;

    if (testing_) {
        if (z_star > 100) ShowMessage(MsgType::Information, Format(" j =  %2ld z_star = %8.3Lf ", j, z_star));
        if (z_star < -100) ShowMessage(MsgType::Information, Format(" j =  %2ld z_star = %8.3Lf ", j, z_star));
        if (zlist_[j - 1] > 100)
            ShowMessage(MsgType::Information, Format(" j =  %2ld zlist = %8.3Lf ", j, zlist_[j - 1]));
        if (zlist_[j - 1] < -100)
            ShowMessage(MsgType::Information, Format(" j =  %2ld zlist = %8.3Lf ", j, zlist_[j - 1]));
    }
}

void EngineRun::ReportProgress(long long done)
{
    if (!control_ || !control_->progress) return;
    if (done < nextProgress_ && done != T_ && (trialCount_ & (kProgressEvery - 1)) != 0) return;
    nextProgress_ = done + kProgressEvery;
    if (!control_->progress(done, T_)) throw RunCancelled();
}

void EngineRun::Summarise(EngineResults& results_out)
{
    const int twoP = 2 * p_;
    if (testing_) {
        if (prior_ == Prior::Calibrated) {
            memo_.push_back(Format("Testing: Trial count for calibrated (accepts plus rejects) = %8lld", trialCount_));
            memo_.push_back("");
            memo_.push_back(Format("Testing: Trial count for calibrated as percentage of trials = %3.2Lf",
                                   static_cast<long double>(trialCount_) / T_ * 100));
            memo_.push_back("");
        }
        MatDivideBy(twoP, twoP, averagedLambda_, T_);
        PrintMatrix(averagedLambda_, 8, "Averaged_Lambda Matrix", memo_);
    }

    long double pct = phiSum_ / T_ * 100;
    bool reversed = false;
    if (pct > 50) {
        pct = 100 - pct;
        reversed = true;
    }
    results_out[3] = pct;
    results_out[1] = pct / 100;
    results_out[2] = pct / 50;

    const long double L = credible_;
    long lo, hi;
    if (twoSided_) {
        lo = std::lround(std::nearbyint((100 - L) / 2 / 100 * T_));
        hi = std::lround(std::nearbyint((L + (100 - L) / 2) / 100 * T_)) + 1;
    } else {
        lo = std::lround(std::nearbyint((100 - L) / 100 * T_));
        hi = std::lround(std::nearbyint(L / 100 * T_)) + 1;
    }

    QuickSort(1, T_, zlist_.data());
    results_out[7] = zlist_[lo - 1];
    results_out[8] = zlist_[hi - 1];
    if (reversed) {
        results_out[4] = 100 * (1 - normal_->Cdf(results_out[8]));
        results_out[5] = 100 * (1 - normal_->Cdf(results_out[7]));
    } else {
        results_out[4] = 100 * normal_->Cdf(results_out[7]);
        results_out[5] = 100 * normal_->Cdf(results_out[8]);
    }
}

EngineOutcome RunEngine(Prior prior, int m, int N, int T, bool reseed, bool two_sided, int credible_pct,
                        const tVector& sds, const tVector& means, const tVector& case_scores,
                        const tMatrix& corr, tVector& cond_means_out, tVector& cond_sds_out,
                        long double& partial_r_out, long double& z_y1_out, long double& z_y2_out,
                        EngineResults& results_out, ReportLines& memo, bool testing, EngineControl* control)
{
    EngineRun run(prior, m, N, T, reseed, two_sided, credible_pct, sds, means, case_scores, corr, memo, testing,
                  control);
    try {
        run.Run(cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out, results_out);
    } catch (const NumericalFault&) {
        return EngineOutcome::NumericalFault;
    } catch (const RunCancelled&) {
        return EngineOutcome::Cancelled;
    }
    return EngineOutcome::Completed;
}

} // namespace

EngineOutcome StandardTheoryEngine(int n_covariates, int n_controls, int n_trials, bool reseed, bool two_sided,
                                   int credible_pct, tVector sds, tVector means, tVector case_scores, tMatrix corr,
                                   tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
                                   long double& z_y1_out, long double& z_y2_out, EngineResults& results_out,
                                   ReportLines& memo, bool& testing, EngineControl* control)
{
    return RunEngine(Prior::Standard, n_covariates, n_controls, n_trials, reseed, two_sided, credible_pct, sds,
                     means, case_scores, corr, cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out,
                     results_out, memo, testing, control);
}

EngineOutcome CalibratedPriorEngine(int n_covariates, int n_controls, int n_trials, bool reseed, bool two_sided,
                                    int credible_pct, tVector sds, tVector means, tVector case_scores, tMatrix corr,
                                    tVector& cond_means_out, tVector& cond_sds_out, long double& partial_r_out,
                                    long double& z_y1_out, long double& z_y2_out, EngineResults& results_out,
                                    ReportLines& memo, bool& testing, EngineControl* control)
{
    return RunEngine(Prior::Calibrated, n_covariates, n_controls, n_trials, reseed, two_sided, credible_pct, sds,
                     means, case_scores, corr, cond_means_out, cond_sds_out, partial_r_out, z_y1_out, z_y2_out,
                     results_out, memo, testing, control);
}
