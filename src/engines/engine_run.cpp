#include "engines/engine_run.hpp"

#include "numlib/order_statistics.hpp"

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

constexpr int kPrintSize = 10;
constexpr long long kTrialsPerProgress = 4096;
constexpr long long kAttemptsPerProgress = 65536;

class NumericalFault {};
class RunCancelled {};

template <class Real>
void RequireFinite(Real x)
{
    if (!std::isfinite(x)) throw NumericalFault();
}

void RequireFinite(const tMatrix& M, int rows, int cols)
{
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) RequireFinite(M(i, j));
}

// The p by 2 coefficients stacked column by column into a vector of 2p.
tVector StackColumns(const tMatrix& betas, int p)
{
    tVector v;
    for (int i = 1; i <= p; ++i) {
        v[i] = betas(i, 1);
        v[p + i] = betas(i, 2);
    }
    return v;
}

} // namespace

EngineRun::EngineRun(PriorKind prior, const EngineInputs& in, ReportLines& memo, bool testing, EngineControl* control)
    : prior_(prior), in_(in), memo_(memo), testing_(testing), control_(control), m_(in.m), p_(in.m + 1),
      k_(in.m + 2)
{
}

EngineOutcome EngineRun::Run(EngineOutputs out)
{
    try {
        SetUp(out);
        if (prior_ == PriorKind::StandardTheory)
            StandardTrials();
        else
            CalibratedTrials();
        Summarise(out.results_out);
    } catch (const NumericalFault&) {
        return EngineOutcome::NumericalFault;
    } catch (const RunCancelled&) {
        return EngineOutcome::Cancelled;
    }
    if (control_) control_->trial_count = trialCount_;
    return EngineOutcome::Completed;
}

void EngineRun::ScaleInputs()
{
    sds_ = in_.sds;
    means_ = in_.means;
    case_ = in_.caseScores;
    for (int a = 1; a <= 2; ++a) {
        case_[a] = (in_.caseScores[a] - in_.means[a]) / in_.sds[a];
        means_[a] = 0;
        sds_[a] = 1;
    }
    for (int c = 3; c <= k_; ++c) {
        means_[c] = in_.means[c] / in_.sds[c];
        case_[c] = in_.caseScores[c] / in_.sds[c];
        sds_[c] = 1;
    }
    for (int i = 1; i <= k_; ++i) {
        RequireFinite(means_[i]);
        RequireFinite(case_[i]);
    }
}

void EngineRun::SetUp(EngineOutputs& out)
{
    VecFill(kMaxDim, out.cond_means_out, 0);
    MatZero(averagedLambda_);
    trialCount_ = 0;
    // Every element is written before it is read: no need to clear them.
#ifdef __cpp_lib_smart_ptr_for_overwrite
    zlist_ = std::make_unique_for_overwrite<tReal[]>(static_cast<size_t>(in_.T));
#else // Emscripten's C++ library
    zlist_.reset(new tReal[static_cast<size_t>(in_.T)]);
#endif

    ScaleInputs();
    scoreVec_[1] = 1;
    for (int i = 2; i <= p_; ++i) scoreVec_[i] = case_[i + 1];

    if (!SampleRegressionEstimates(in_.corr, sds_, means_, 2, m_, in_.N, betas_, sigma_, XTXInv_))
        throw NumericalFault();
    RequireFinite(XTXInv_, p_, p_);
    RequireFinite(betas_, p_, 2);
    RequireFinite(sigma_, 2, 2);

    bStar_ = StackColumns(betas_, p_);

    if (testing_) WriteSetUpLines();

    normal_ = std::make_unique<tNormal_distribution>(0, 1);
    if (prior_ == PriorKind::Calibrated) uniform_ = std::make_unique<tUniform_distribution>(0, 1);

    phiSum_ = 0;
    if (in_.reseed) {
        RandomSeed1 = kEngineSeed1;
        RandomSeed2 = kEngineSeed2;
    }

    FormScaleMatrix();

    // The coefficients' covariance in a trial is Sigma* (x) XTX_Inv_out, whose
    // lower factor is the Kronecker product of the two factors. Only the
    // coefficients' sum on the case's scores enters the trial's statistic, so
    // XTX_Inv_out's factor is carried through those scores once here.
    MatCopy(XTXInv_, p_, XTXInvFactor_);
    if (!FactorAnyPositivePivot(p_, XTXInvFactor_)) throw NumericalFault();
    for (int h = 1; h <= p_; ++h) {
        long double w = 0;
        for (int f = h; f <= p_; ++f) w = XTXInvFactor_(f, h) * scoreVec_[f] + w;
        noiseWeights_[h - 1] = w;
    }
    for (int a = 0; a < 2; ++a) {
        long double fit = 0;
        for (int c = 1; c <= p_; ++c) fit = bStar_[a * p_ + c] * scoreVec_[c] + fit;
        caseResidual_[a] = case_[a + 1] - fit;
    }
    for (int h = 1; h <= p_; ++h) RequireFinite(noiseWeights_[h - 1]);
    ConditionalStatistics(out);

    // The standard-theory engine's chi-square objects depend only on their
    // degrees of freedom: one of each serves every trial.
    if (prior_ == PriorKind::StandardTheory) {
        chi1_ = std::make_unique<tChi_square_distribution>(in_.N - m_);
        chi2_ = std::make_unique<tChi_square_distribution>(in_.N - m_ - 1);
    } else {
        chi1_ = std::make_unique<tChi_square_distribution>(in_.N - m_ - 2);
        chi2_ = std::make_unique<tChi_square_distribution>(in_.N - m_ - 3);
    }
}

void EngineRun::ConditionalStatistics(EngineOutputs& out)
{
    tMatrix Q;
    tVector condMeans;
    if (!ConditionalNormal(k_, m_, in_.corr, sds_, means_, case_, Q, condMeans)) throw NumericalFault();
    CheckRegressionPrecision(Q, condMeans);
    const long double sd1 = std::sqrt(Q(1, 1));
    const long double sd2 = std::sqrt(Q(2, 2));
    out.z_y1_out = (case_[1] - condMeans[1]) / sd1;
    out.z_y2_out = (case_[2] - condMeans[2]) / sd2;
    out.partial_r_out = Q(1, 2) / std::sqrt(Q(1, 1) * Q(2, 2));
    out.results_out[kEffectSize] = (out.z_y1_out - out.z_y2_out) / std::sqrt(2 - 2 * out.partial_r_out);
    // Back to the caller's units.
    for (int a = 1; a <= 2; ++a) {
        out.cond_means_out[a] = in_.means[a] + in_.sds[a] * condMeans[a];
        out.cond_sds_out[a] = in_.sds[a] * (a == 1 ? sd1 : sd2);
        RequireFinite(out.cond_means_out[a]);
        RequireFinite(out.cond_sds_out[a]);
    }
    RequireFinite(out.z_y1_out);
    RequireFinite(out.z_y2_out);
    RequireFinite(out.partial_r_out);
    RequireFinite(out.results_out[kEffectSize]);
}

// The sample regression works on uncentred cross-products, which lose digits
// as a covariate's mean moves away from 0 in units of its SD (about the
// square of that ratio times the rounding unit). The conditional statistics
// give the same fit at the case's scores and the same residual covariance from
// centred quantities: where the two disagree beyond 1e-9, the trials, which
// rest on the regression, would not be good to that either.
void EngineRun::CheckRegressionPrecision(const tMatrix& condCov, const tVector& condMeans) const
{
    constexpr long double kTolerance = 1e-9L;
    const long double toSample = static_cast<long double>(in_.N - 1) / static_cast<long double>(in_.N - m_ - 1);
    for (int a = 1; a <= 2; ++a) {
        const long double residual = case_[a] - condMeans[a];
        if (!(std::fabs(caseResidual_[a - 1] - residual) <= kTolerance * (1 + std::fabs(residual))))
            throw NumericalFault();
        for (int b = 1; b <= 2; ++b) {
            const long double scale = toSample * std::sqrt(condCov(a, a) * condCov(b, b));
            if (!(std::fabs(sigma_(a, b) - toSample * condCov(a, b)) <= kTolerance * scale)) throw NumericalFault();
        }
    }
}

void EngineRun::FormScaleMatrix()
{
    tMatrix S, chol;
    MatScale(2, sigma_, S, static_cast<long double>(in_.N - m_ - 1));
    if (prior_ == PriorKind::Calibrated)
        MatScaleBy(2, S, static_cast<long double>(in_.N - m_ - 2) / static_cast<long double>(in_.N - m_ - 1));
    Mat2Of<long double> Sinv;
    if (!Invert2(FromMatrix<long double>(S), Sinv)) throw NumericalFault();
    ToMatrix(Sinv, chol);
    if (const FactorOutcome factor = Cholesky(2, chol); !factor) {
        if (control_) control_->scale_factor_failure = factor;
        throw NumericalFault();
    }
    RequireFinite(chol, 2, 2);
    chol_ = FromMatrix(chol);
}

// Bartlett construction: W = chol * (A' A) * chol', Sigma* = W^-1.
TrialSigma EngineRun::DrawSigma(tReal a11, tReal a22, tReal a12) const
{
    return DrawnTrialSigma(chol_, a11, a22, a12);
}

void EngineRun::StandardTrials()
{
    for (long j = 1; j <= in_.T; ++j) {
        const tReal a11 = std::sqrt(chi1_->Random());
        const tReal a12 = normal_->Random();
        const tReal a22 = std::sqrt(chi2_->Random());
        FinishTrial(j, DrawSigma(a11, a22, a12));
        if (j % kTrialsPerProgress == 0 || j == in_.T) ReportProgress(j);
    }
}

void EngineRun::CalibratedTrials()
{
    for (long j = 1; j <= in_.T; ++j) {
        TrialSigma sigma;
        for (bool accepted = false; !accepted;) {
            ++trialCount_;
            const tReal a11 = std::sqrt(chi1_->Random());
            const tReal a22 = std::sqrt(chi2_->Random());
            const tReal a12 = normal_->Random();
            sigma = DrawSigma(a11, a22, a12);
            if (testing_ && (j == 10 || j == 1000 || j == 10000 || j == 999999))
                Notice(Format("j =  %3ld ; trial_count = %8lld  ; chol[1,1] = %2.4Lf;  chol_T [1,1] =  %2.4Lf ", j,
                              trialCount_, static_cast<long double>(chol_.a11 / in_.sds[1]),
                              static_cast<long double>(chol_.a11 / in_.sds[1])));
            // A NaN would never be accepted: the loop must not spin on it.
            RequireFinite(sigma.rho);
            // The calibrated prior's acceptance test, u^2 <= 1 - rho*^2:
            // docs/METHOD.md, section 5.3 (The two priors), step 2.
            const tReal u = uniform_->Random();
            accepted = 1 - sigma.rho * sigma.rho >= u * u;
            // A trial may take thousands of attempts: report while they run.
            if (trialCount_ % kAttemptsPerProgress == 0) ReportProgress(j - 1);
        }
        FinishTrial(j, sigma);
        if (j % kTrialsPerProgress == 0 || j == in_.T) ReportProgress(j);
    }
}

void EngineRun::FinishTrial(long j, const TrialSigma& sigma)
{
    // The coefficients' noise, (factor of Sigma*) (x) (factor of XTX_Inv_out)
    // times 2p normal draws, enters only through its sum on the case's scores.
    tReal g[2 * kMaxDim];
    normal_->RandomValues(2 * p_, g);
    tReal H1 = 0, H2 = 0;
    for (int h = 1; h <= p_; ++h) {
        H1 = noiseWeights_[h - 1] * g[h - 1] + H1;
        H2 = noiseWeights_[h - 1] * g[p_ + h - 1] + H2;
    }
    if (testing_) RecordTrialForTesting(j, sigma, g);

    const tReal z_star = TrialZStar(sigma, caseResidual_[0], caseResidual_[1], H1, H2);
    RequireFinite(z_star);

    zlist_[j - 1] = z_star;

    if (testing_) {
        if (z_star > 100) Notice(Format(" j =  %2ld z_star = %8.3Lf ", j, static_cast<long double>(z_star)));
        if (z_star < -100) Notice(Format(" j =  %2ld z_star = %8.3Lf ", j, static_cast<long double>(z_star)));
        if (zlist_[j - 1] > 100) Notice(Format(" j =  %2ld zlist = %8.3Lf ", j, static_cast<long double>(zlist_[j - 1])));
        if (zlist_[j - 1] < -100) Notice(Format(" j =  %2ld zlist = %8.3Lf ", j, static_cast<long double>(zlist_[j - 1])));
    }
}

void EngineRun::ReportProgress(long long done)
{
    if (control_ && control_->progress && !control_->progress(done, in_.T)) throw RunCancelled();
}

void EngineRun::Notice(const std::string& text) const
{
    if (control_ && control_->notice) control_->notice(text);
}

void EngineRun::Summarise(EngineResults& results_out)
{
    if (testing_) WriteClosingLines();

    const long T = in_.T;
    // The normal distribution function of every z_star, summed in the order
    // of the trials before the list is reordered below. Summed over a
    // million trials, the faster form's 1e-14 does not show; it works on
    // blocks of values at a time.
    constexpr long kBlock = 1024;
    tReal phis[kBlock];
    for (long start = 0; start < T; start += kBlock) {
        const long count = std::min(kBlock, T - start);
        normal_->CdfsForAveraging(zlist_.get() + start, phis, count);
        for (long i = 0; i < count; ++i) phiSum_ += phis[i];
    }
    tReal pct = phiSum_ / T * 100;
    bool reversed = false;
    if (pct > 50) {
        pct = 100 - pct;
        reversed = true;
    }
    results_out[kPercentMoreExtreme] = pct;
    results_out[kOneTailedP] = pct / 100;
    results_out[kTwoTailedP] = pct / 50;

    const tReal L = in_.credible;
    long lo, hi;
    if (in_.twoSided) {
        lo = std::lround(std::nearbyint((100 - L) / 2 / 100 * T));
        hi = std::lround(std::nearbyint((L + (100 - L) / 2) / 100 * T)) + 1;
    } else {
        lo = std::lround(std::nearbyint((100 - L) / 100 * T));
        hi = std::lround(std::nearbyint(L / 100 * T)) + 1;
    }
    // Runs of fewer trials than the analysis's million would index outside
    // the list.
    lo = std::clamp(lo, 1L, T);
    hi = std::clamp(hi, lo, T);

    // Only two order statistics are read, so they are selected rather than
    // the whole list sorted: the values are the same.
    tReal lower = 0, upper = 0;
    SelectTwoOrderStatistics(zlist_.get(), T, lo, hi, lower, upper);
    results_out[kEffectSizeLower] = lower;
    results_out[kEffectSizeUpper] = upper;
    if (control_ && control_->histogram) SummarizeTrials(zlist_.get(), T, *control_->histogram);
    if (reversed) {
        results_out[kPercentLower] = 100 * (1 - normal_->Cdf(results_out[kEffectSizeUpper]));
        results_out[kPercentUpper] = 100 * (1 - normal_->Cdf(results_out[kEffectSizeLower]));
    } else {
        results_out[kPercentLower] = 100 * normal_->Cdf(results_out[kEffectSizeLower]);
        results_out[kPercentUpper] = 100 * normal_->Cdf(results_out[kEffectSizeUpper]);
    }
}

// ---- Testing-mode output ----------------------------------------------------
// The engine works on rescaled data; what it prints is converted back to the
// units the caller passed, as the matrices would have been without rescaling.

void EngineRun::WriteSetUpLines()
{
    tMatrix betas, sigma;
    SampleRegressionEstimates(in_.corr, in_.sds, in_.means, 2, m_, in_.N, betas, sigma, printXTXInv_);
    tVector scores;
    scores[1] = 1;
    for (int i = 2; i <= p_; ++i) scores[i] = in_.caseScores[i + 1];
    const tVector bStar = StackColumns(betas, p_);

    if (prior_ == PriorKind::StandardTheory)
        memo_.push_back("Testing: Df for chi square starts at n - m, reducing by 1 until k elements of "
                        "leading diagonal have been filled");
    memo_.push_back("");
    PrintVector(scores, kPrintSize, " Contents of score_vec_for_intercept_plus_COVS", memo_);
    memo_.push_back("");
    PrintMatrix(sigma, kPrintSize, "bayes_sigma_out = Sample Sigma matrix", memo_);
    memo_.push_back("");
    PrintMatrix(printXTXInv_, kPrintSize, " Sample XTX_Inv_out matrix", memo_);
    memo_.push_back("");
    PrintMatrix(betas, kPrintSize, " bayes_betas_out = Sample beta weights ie B star matrix", memo_);
    memo_.push_back("");
    PrintVector(bStar, kPrintSize, " B_Star_Mat_As_A_Vector=Sample beta weights ie B star matrix as a VECTOR", memo_);
}

void EngineRun::RecordTrialForTesting(long j, const TrialSigma& trial, const tReal* g)
{
    const int twoP = 2 * p_;
    const Mat2 sigma = TrialSigmaMatrix(trial);
    const tReal s1 = in_.sds[1], s2 = in_.sds[2];
    tMatrix S, lambda;
    ToMatrix(Mat2{sigma.a11 * s1 * s1, sigma.a12 * s1 * s2, sigma.a21 * s2 * s1, sigma.a22 * s2 * s2}, S);
    int rows = 0, cols = 0;
    bool ok = false;
    Kronecker(S, printXTXInv_, 2, 2, p_, p_, lambda, rows, cols, ok);
    // 2p is at most 12, within a matrix's 20: the product always fits.
    if (!ok) throw NumericalFault();
    MatAddToRect(lambda, twoP, twoP, averagedLambda_);
    if (j != 1) return;
    PrintMatrix(lambda, kPrintSize,
                " TRIAL 1: Lambda Matrix formed by Kronecker multiplication of inverse wishart and XTX^-1", memo_);
    if (prior_ != PriorKind::StandardTheory) return;

    // The trial's coefficients in full: B* plus the noise.
    const tReal l11 = std::sqrt(sigma.a11);
    const tReal l21 = sigma.a21 / l11;
    const tReal l22 = 1 / trial.h;
    tReal b[2 * kMaxDim];
    for (int f = 1; f <= p_; ++f) {
        tReal h1 = 0, h2 = 0;
        for (int h = 1; h <= f; ++h) {
            h1 = XTXInvFactor_(f, h) * g[h - 1] + h1;
            h2 = XTXInvFactor_(f, h) * g[p_ + h - 1] + h2;
        }
        b[f - 1] = bStar_[f] + l11 * h1;
        b[p_ + f - 1] = bStar_[p_ + f] + l21 * h1 + l22 * h2;
    }
    tMatrix bHatsT;
    for (int a = 1; a <= 2; ++a) {
        const tReal s = in_.sds[a];
        const tReal* row = b + (a - 1) * p_;
        bHatsT(a, 1) = in_.means[a] + s * row[0];
        for (int c = 2; c <= p_; ++c) bHatsT(a, c) = s * row[c - 1] / in_.sds[c + 1];
    }
    PrintMatrix(bHatsT, kPrintSize, " TRIAL 1: B_hats_Mat_Transpose ie constructed matrix but transposed", memo_);
}

void EngineRun::WriteClosingLines()
{
    if (prior_ == PriorKind::Calibrated) {
        memo_.push_back(Format("Testing: Trial count for calibrated (accepts plus rejects) = %8lld", trialCount_));
        memo_.push_back("");
        memo_.push_back(Format("Testing: Trial count for calibrated as percentage of trials = %3.2Lf",
                               static_cast<long double>(static_cast<tReal>(trialCount_) / in_.T * 100)));
        memo_.push_back("");
    }
    const int twoP = 2 * p_;
    MatDivideBy(twoP, twoP, averagedLambda_, in_.T);
    PrintMatrix(averagedLambda_, 8, "Averaged_Lambda Matrix", memo_);
}

} // namespace tarnwick
