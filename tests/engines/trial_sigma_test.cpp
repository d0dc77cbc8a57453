// One trial's covariance and statistic from the triangular factor of W:
// the same values as inverting W, and the limits where W is singular.

#include "engines/trial_sigma.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarnwick;

namespace {

struct Draw {
    long double n11, n21, n22;
};

TrialSigma FromFactor(const Draw& d)
{
    // chol = identity, so N = A': a11 = n11, a12 = n21, a22 = n22.
    return DrawnTrialSigma({1, 0, 0, 1}, d.n11, d.n22, d.n21);
}

// The statistic as the trial defines it: W = N N' inverted, Sigma*'s lower
// factor, the coefficients' noise, z1, z2 and z_star.
long double ZStarByInverse(const Draw& d, long double e1, long double e2, long double H1, long double H2)
{
    const long double w11 = d.n11 * d.n11, w21 = d.n21 * d.n11, w22 = d.n21 * d.n21 + d.n22 * d.n22;
    const long double det = w11 * w22 - w21 * w21;
    const long double s11 = w22 / det, s21 = -w21 / det, s22 = w11 / det;
    const long double l11 = std::sqrt(s11), l21 = s21 / l11, l22 = std::sqrt(s22 - l21 * l21);
    const long double z1 = (e1 - l11 * H1) / std::sqrt(s11);
    const long double z2 = (e2 - l21 * H1 - l22 * H2) / std::sqrt(s22);
    const long double rho = s21 / std::sqrt(s11 * s22);
    return (z1 - z2) / std::sqrt(2 - 2 * rho);
}

TEST(TrialSigma, AgreesWithTheInverseOfW)
{
    const Draw draws[] = {{1.3L, 0.4L, 0.9L}, {0.7L, -0.5L, 1.1L}, {2.5L, -3.0L, 0.2L},
                          {0.2L, 1.7L, 0.05L}, {1, 0, 1}, {4.0L, -0.01L, 3.0L}};
    const long double args[][4] = {{0.3L, -1.2L, 0.8L, -0.4L}, {-2.0L, 1.5L, -0.1L, 1.9L}, {4.0L, 0, 0, 0}};
    for (const Draw& d : draws) {
        const TrialSigma s = FromFactor(d);
        const Mat2 sigma = TrialSigmaMatrix(s);
        const long double det = d.n11 * d.n11 * d.n22 * d.n22;
        EXPECT_NEAR(sigma.a11, (d.n21 * d.n21 + d.n22 * d.n22) / det, 1e-15L * sigma.a11);
        EXPECT_NEAR(sigma.a21, -d.n21 * d.n11 / det, 1e-15L * std::sqrt(sigma.a11 * sigma.a22));
        EXPECT_NEAR(sigma.a22, d.n11 * d.n11 / det, 1e-15L * sigma.a22);
        EXPECT_NEAR(s.rho, sigma.a21 / std::sqrt(sigma.a11 * sigma.a22), 1e-16L);
        EXPECT_NEAR(s.q * s.q, 1 - s.rho * s.rho, 1e-16L);
        for (const auto& a : args) {
            const long double expected = ZStarByInverse(d, a[0], a[1], a[2], a[3]);
            EXPECT_NEAR(TrialZStar(s, a[0], a[1], a[2], a[3]), expected, 1e-14L * (1 + std::fabs(expected)))
                << d.n11 << " " << d.n21 << " " << d.n22;
        }
    }
}

// As n22 goes to 0, W becomes singular and Sigma* unbounded, with its
// correlation going to -sign(n21). The statistic has a finite limit, which a
// zero draw gives; near it the values approach the limit smoothly.
TEST(TrialSigma, SingularDrawGivesTheLimit)
{
    const long double e1 = 0.7L, e2 = -0.4L, H1 = 1.3L, H2 = -0.6L, n11 = 1.8L;
    struct Case {
        long double n21, limit;
    } cases[] = {
        {0.9L, -H1},                                    // rho -> -1
        {-0.9L, e1 * n11 - e2 * 0.9L + H2},             // rho -> 1: the shared factor n22 cancels
        {0, (e1 * n11 - H1 + H2) / std::sqrt(2.0L)},    // along n22 -> 0 with n21 = 0
    };
    for (const Case& c : cases) {
        const TrialSigma at0 = FromFactor({n11, c.n21, 0});
        const long double z0 = TrialZStar(at0, e1, e2, H1, H2);
        EXPECT_NEAR(z0, c.limit, 1e-17L) << c.n21;
        EXPECT_EQ(at0.q, c.n21 == 0 ? 1 : 0);
        EXPECT_EQ(at0.rho, c.n21 > 0 ? -1 : c.n21 < 0 ? 1 : 0);
        for (long double n22 : {1e-6L, 1e-9L, 1e-12L}) {
            const long double z = TrialZStar(FromFactor({n11, c.n21, n22}), e1, e2, H1, H2);
            EXPECT_NEAR(z, c.limit, 10 * n22) << c.n21 << " " << n22;
        }
    }
}

TEST(TrialSigma, ZeroFirstDrawLeavesOnlyTheNoise)
{
    // n11 = 0: Sigma*'s first variance is unbounded, z1 = -H1.
    const TrialSigma s = FromFactor({0, 0.5L, 0.8L});
    const long double h = std::sqrt(0.5L * 0.5L + 0.8L * 0.8L);
    const long double rho = -0.5L / h, z2 = -0.4L * 0.8L - rho * 1.3L - 0.8L / h * -0.6L;
    EXPECT_NEAR(TrialZStar(s, 0.7L, -0.4L, 1.3L, -0.6L), (-1.3L - z2) / std::sqrt(2 - 2 * rho), 1e-17L);
}

TEST(Invert2, TakesAnyNonZeroPivot)
{
    Mat2 inv;
    ASSERT_TRUE(Invert2({1e-14L, 2e-15L, 2e-15L, 1e-14L}, inv));
    const long double det = 1e-28L - 4e-30L;
    EXPECT_NEAR(inv.a11, 1e-14L / det, 1e-18L / det);
    EXPECT_NEAR(inv.a12, -2e-15L / det, 1e-18L / det);
    EXPECT_FALSE(Invert2({1, 2, 2, 4}, inv));
    EXPECT_FALSE(Invert2({0, 0, 0, 1}, inv));
}

} // namespace
