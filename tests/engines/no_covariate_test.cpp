// The engines with no covariate, against a simulation of the same posterior
// written here on its own: the standard library's generator and
// distributions, the Bartlett construction for the 2 x 2 inverse-Wishart,
// the means drawn given the covariance.

#include "analysis/run.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace tarnwick;

namespace {

struct Simulated {
    double oneTailed, oneTailedSE, lower, upper;
};

double Phi(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// The posterior of the two tasks' means and covariance given N controls
// with SDs s1, s2 and correlation r, and the case's z scores: z* for each
// accepted draw, the percentage below and the 2.5% and 97.5% points.
Simulated Simulate(PriorKind prior, int N, double r, double z1, double z2, int draws)
{
    std::mt19937_64 random(20261218);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
    // In SD units: the sample covariance is the correlation matrix.
    const bool calibrated = prior == PriorKind::Calibrated;
    const int nu = calibrated ? N - 2 : N;
    const double scale = calibrated ? N - 2 : N - 1; // E = scale x sample covariance
    std::chi_squared_distribution<double> chi1(nu), chi2(nu - 1);
    // S^-1 for S = scale [[1, r], [r, 1]], and its lower Cholesky factor L.
    const double det = scale * scale * (1 - r * r);
    const double i11 = scale / det, i12 = -scale * r / det, i22 = scale / det;
    const double l11 = std::sqrt(i11), l21 = i12 / l11, l22 = std::sqrt(i22 - l21 * l21);
    std::vector<double> zs;
    double sum = 0, sumSquares = 0;
    while (static_cast<int>(zs.size()) < draws) {
        const double a11 = std::sqrt(chi1(random)), a22 = std::sqrt(chi2(random)), a12 = normal(random);
        // W = L A'A L', A upper triangular.
        const double b11 = l11 * a11, b21 = l21 * a11 + l22 * a12, b22 = l22 * a22; // B = L A' (lower)
        const double w11 = b11 * b11, w12 = b11 * b21, w22 = b21 * b21 + b22 * b22;
        const double wdet = w11 * w22 - w12 * w12;
        const double s11 = w22 / wdet, s12 = -w12 / wdet, s22 = w11 / wdet; // Sigma = W^-1
        const double rho = s12 / std::sqrt(s11 * s22);
        // The calibrated prior accepts a proposal with probability sqrt(1 - rho^2).
        if (calibrated) {
            const double u = uniform(random);
            if (u * u > 1 - rho * rho) continue;
        }
        // The means given Sigma: normal about the sample's with covariance Sigma / N.
        const double c11 = std::sqrt(s11 / N), c21 = s12 / N / c11, c22 = std::sqrt(s22 / N - c21 * c21);
        const double g1 = normal(random), g2 = normal(random);
        const double mu1 = c11 * g1, mu2 = c21 * g1 + c22 * g2;
        const double zStar = ((z1 - mu1) / std::sqrt(s11) - (z2 - mu2) / std::sqrt(s22)) / std::sqrt(2 - 2 * rho);
        zs.push_back(zStar);
        const double p = Phi(zStar);
        sum += p;
        sumSquares += p * p;
    }
    std::sort(zs.begin(), zs.end());
    const double mean = sum / draws;
    const double below = std::min(mean, 1 - mean);
    return {below, std::sqrt((sumSquares / draws - mean * mean) / draws), zs[static_cast<size_t>(0.025 * draws)],
            zs[static_cast<size_t>(0.975 * draws)]};
}

TEST(NoCovariate, BothEnginesAgreeWithAnIndependentSimulation)
{
    const struct {
        const char* inputs;
        PriorKind prior;
    } cases[] = {{"no_covariate.txt", PriorKind::StandardTheory}, {"no_covariate.txt", PriorKind::Calibrated}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prior == PriorKind::Calibrated ? "calibrated" : "standard");
        const AnalysisRequest request = ReadFixtureRequest(FixturePath(c.inputs), c.prior, LimitKind::TwoSided);
        ASSERT_EQ(request.n_covariates, 0);
        ReportLines memo;
        const AnalysisOutcome run = RunAnalysis(request, memo);
        ASSERT_TRUE(run);
        const double z1 = static_cast<double>(run->CaseZ[1]), z2 = static_cast<double>(run->CaseZ[2]);
        EXPECT_NEAR(z1, -2, 1e-12);
        EXPECT_NEAR(z2, 0.5, 1e-12);
        EXPECT_NEAR(static_cast<double>(run->partial_r_out), 0.6, 1e-12);
        EXPECT_NEAR(static_cast<double>(run->results_out[kEffectSize]), -2.5 / std::sqrt(0.8), 1e-12);
        const Simulated s = Simulate(c.prior, request.n_controls, 0.6, z1, z2, 400000);
        // The engine's million trials err less than the simulation's 400,000.
        const double tolerance = 5 * std::hypot(s.oneTailedSE, s.oneTailedSE * std::sqrt(0.4));
        EXPECT_NEAR(static_cast<double>(run->results_out[kOneTailedP]), s.oneTailed, tolerance);
        EXPECT_NEAR(static_cast<double>(run->results_out[kTwoTailedP]), 2 * s.oneTailed, 2 * tolerance);
        EXPECT_NEAR(static_cast<double>(run->results_out[kEffectSizeLower]), s.lower, 0.03);
        EXPECT_NEAR(static_cast<double>(run->results_out[kEffectSizeUpper]), s.upper, 0.03);
    }
}

// Inputs of other shapes, built as the worksheet would: the smallest sample
// each prior takes, a negative and a high correlation, tasks on scales of
// their own.
TEST(NoCovariate, OtherSamplesAgreeWithTheIndependentSimulation)
{
    const struct {
        PriorKind prior;
        int N;
        double r, y1, y2;
    } cases[] = {
        {PriorKind::Calibrated, 4, -0.3, 38, 19},
        {PriorKind::StandardTheory, 3, 0.2, 62, 14},
        {PriorKind::Calibrated, 200, 0.9, 41, 21.5},
    };
    const double mean1 = 50, sd1 = 10, mean2 = 20, sd2 = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N);
        AnalysisRequest request;
        request.n_covariates = 0;
        request.n_controls = c.N;
        request.prior = c.prior;
        request.means[1] = mean1;
        request.means[2] = mean2;
        request.sds[1] = sd1;
        request.sds[2] = sd2;
        request.case_scores[1] = c.y1;
        request.case_scores[2] = c.y2;
        request.corr(1, 1) = request.corr(2, 2) = 1;
        request.corr(1, 2) = request.corr(2, 1) = c.r;
        ReportLines memo;
        const AnalysisOutcome run = RunAnalysis(request, memo);
        ASSERT_TRUE(run);
        const double z1 = (c.y1 - mean1) / sd1, z2 = (c.y2 - mean2) / sd2;
        EXPECT_NEAR(static_cast<double>(run->results_out[kEffectSize]), (z1 - z2) / std::sqrt(2 - 2 * c.r), 1e-12);
        const Simulated s = Simulate(c.prior, c.N, c.r, z1, z2, 400000);
        const double tolerance = 5 * std::hypot(s.oneTailedSE, s.oneTailedSE * std::sqrt(0.4));
        EXPECT_NEAR(static_cast<double>(run->results_out[kOneTailedP]), s.oneTailed, tolerance);
        // The limits' spread grows with their distance from the estimate.
        const double lower = static_cast<double>(run->results_out[kEffectSizeLower]);
        const double upper = static_cast<double>(run->results_out[kEffectSizeUpper]);
        EXPECT_NEAR(lower, s.lower, 0.03 + 0.02 * std::fabs(s.lower));
        EXPECT_NEAR(upper, s.upper, 0.03 + 0.02 * std::fabs(s.upper));
    }
}

} // namespace
