// The distribution classes: parameter validation and records, densities,
// distribution functions against closed forms, interval probabilities and
// the quantile search.

#include "numlib/distrib.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

// Checks the normal, gamma, chi-square and uniform classes through their public calls, mostly by
// building an object and comparing its results with formulas worked out in the test. Tables of
// cases hold objects through the base class tDistribution, so one loop can drive several classes.
// Exact comparison is used where a result must be a limit, a binary fraction or the output of the
// same computation; elsewhere a tolerance states how much error is accepted. Checks on one routine
// lean on another: quantiles are fed back into Cdf, and Cdf is compared with the incomplete gamma
// function. Each test builds its own objects, so the order of tests does not matter.
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kSqrt2 = std::numbers::sqrt2_v<long double>;

// The standard normal distribution function, independently of the library.
long double Phi(long double z)
{
    // Using erfc of the negated argument keeps small lower tails accurate, since nothing is
    // subtracted from 1. For z = -2 it is erfc(1.414) / 2, about 0.02275.
    return std::erfc(-z / kSqrt2) / 2;
}

} // namespace

// ---- Construction and parameters ---------------------------------------------

TEST(DistributionParameters, InvalidValuesRaiseTheViolatedBound)
{
    struct Case {
        const char* what;
        // Construction is deferred into a callable so that ArgumentErrorOf can run it and report
        // the error it raises.
        std::function<void()> make;
        const char* message;
    };
    // The expected text is the limit that was crossed, not the bad value. A variance of exactly 0
    // is refused, so that lower limit is exclusive. For the uniform class the limit can be the
    // other end: (2, 1) reports "1", because the low end must lie below the high end, and equal
    // ends are refused too.
    const Case cases[] = {
        {"normal variance 0", [] { tNormal_distribution(0, 0); }, "0"},
        {"normal variance -1", [] { tNormal_distribution(0, -1); }, "0"},
        {"normal variance 3e9", [] { tNormal_distribution(0, 3e9L); }, "2147483647"},
        {"normal mean 3e9", [] { tNormal_distribution(3e9L, 1); }, "2147483647"},
        {"normal mean -3e9", [] { tNormal_distribution(-3e9L, 1); }, "-2147483647"},
        {"gamma shape 0", [] { tGamma_distribution(0, 1); }, "0"},
        {"gamma rate 0", [] { tGamma_distribution(1, 0); }, "0"},
        {"gamma shape and rate bad", [] { tGamma_distribution(3e9L, -1); }, "2147483647"}, // shape first
        {"chi-square df 0", [] { tChi_square_distribution(0); }, "0"},
        {"chi-square df -4", [] { tChi_square_distribution(-4); }, "0"},
        {"uniform 1 1", [] { tUniform_distribution(1, 1); }, "1"},
        {"uniform 2 1", [] { tUniform_distribution(2, 1); }, "1"},
        {"uniform 0 3e9", [] { tUniform_distribution(0, 3e9L); }, "2147483647"},
        {"uniform -3e9 0", [] { tUniform_distribution(-3e9L, 0); }, "-2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(ArgumentErrorOf(c.make), c.message) << c.what;

    // Both values lie one unit inside their limits, so construction must raise nothing, which
    // ArgumentErrorOf reports as nullopt.
    EXPECT_EQ(ArgumentErrorOf([] { tNormal_distribution(-2147483646, 2147483646); }), std::nullopt);
}

TEST(DistributionParameters, RecordsOfTheConstructedObjects)
{
    // The two ends of a uniform distribution bound each other: the low end 2 may rise only towards
    // 5, and the high end 5 may fall only towards 2. The outer bounds are the general limits of
    // the parameters.
    const tUniform_distribution u(2, 5);
    EXPECT_EQ(u.ParameterCount(), 2);
    EXPECT_EQ(u.Parameter(1).Value, 2);
    EXPECT_EQ(u.Parameter(1).LowerBound, -2147483647);
    EXPECT_EQ(u.Parameter(1).UpperBound, 5);
    EXPECT_EQ(u.Parameter(2).Value, 5);
    EXPECT_EQ(u.Parameter(2).LowerBound, 2);
    EXPECT_EQ(u.Parameter(2).UpperBound, 2147483647);
    // Records are numbered from 1. An index past the last parameter yields a record with value 0
    // instead of an error.
    EXPECT_EQ(u.Parameter(3).Value, 0);
    EXPECT_FALSE(u.Parameter(1).IsIntegral);
    EXPECT_EQ(u.SupportLow(), 2);
    EXPECT_EQ(u.SupportHigh(), 5);

    const tChi_square_distribution chi(4);
    // The chi-square is kept as a gamma distribution with shape df/2 and rate 1/2, so 4 degrees of
    // freedom appear as the records 2 and 0.5, and the degrees of freedom themselves are not a
    // record.
    EXPECT_EQ(chi.Parameter(1).Value, 2);
    EXPECT_EQ(chi.Parameter(2).Value, 0.5L);
    EXPECT_EQ(chi.SupportLow(), 0);
    EXPECT_EQ(chi.SupportHigh(), 2147483647);

    const tNormal_distribution n(1, 4);
    EXPECT_EQ(n.Parameter(2).Value, 4);
    EXPECT_EQ(n.SupportLow(), -2147483647);
    EXPECT_EQ(n.SupportHigh(), 2147483647);
}

TEST(DistributionParameters, SetParametersOnALiveObject)
{
    tUniform_distribution u(0, 1);
    // Checked against the old high end 1, the new low end 2 would be refused, so this call
    // succeeds only if the bounds are renewed before the values are tested.
    EXPECT_TRUE(u.SetParameters(2, 5, 0)); // beyond the old ends: both bounds move first
    EXPECT_EQ(u.Mean(), 3.5L);
    EXPECT_EQ(u.Cdf(3.5L), 0.5L);
    // With the ends reversed, the low end 5 is tested against the new high end 2, and that is the
    // limit reported, just as in the constructor.
    EXPECT_EQ(ArgumentErrorOf([&] { u.SetParameters(5, 2, 0); }), "2");

    tChi_square_distribution chi(4);
    EXPECT_TRUE(chi.SetParameters(6, -1, -1)); // second and third arguments ignored
    // Six degrees of freedom give shape 6/2 = 3, while the rate stays at 1/2 whatever the ignored
    // arguments say.
    EXPECT_EQ(chi.Shape(), 3);
    EXPECT_EQ(chi.Rate(), 0.5L);
    EXPECT_EQ(chi.DegreesOfFreedom(), 6);

    tGamma_distribution g(2, 1);
    EXPECT_EQ(ArgumentErrorOf([&] { g.SetParameters(0, 1, 0); }), "0");
    // A fresh object keeps this check independent of the state in which the refused call left g.
    tGamma_distribution h(2, 1);
    EXPECT_TRUE(h.SetParameters(1, 3, 0));
    EXPECT_EQ(h.Density(0), 3); // shape 1 at 0: the rate
}

TEST(DistributionMoments, MeansVariancesAndStandardDeviations)
{
    struct Case {
        const char* what;
        std::shared_ptr<tDistribution> d;
        long double mean, variance;
    };
    // The figures follow from shape/rate and shape/rate^2 for the gamma, df and 2 df for the
    // chi-square, and the midpoint and width^2/12 for the uniform: gamma(3, 2) gives 3/2 and 3/4,
    // uniform(2, 5) gives 3.5 and 9/12. All of them are exact in binary, which is why the loop can
    // compare without a tolerance.
    const Case cases[] = {
        {"normal(1, 4)", std::make_shared<tNormal_distribution>(1, 4), 1, 4},
        {"gamma(3, 2)", std::make_shared<tGamma_distribution>(3, 2), 1.5L, 0.75L},
        {"chi-square(4)", std::make_shared<tChi_square_distribution>(4), 4, 8},
        {"uniform(2, 5)", std::make_shared<tUniform_distribution>(2, 5), 3.5L, 0.75L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.d->Mean(), c.mean) << c.what;
        EXPECT_EQ(c.d->Variance(), c.variance) << c.what;
        EXPECT_EQ(c.d->StdDev(), std::sqrt(c.variance)) << c.what;
        EXPECT_TRUE(c.d->HasMean());
        EXPECT_TRUE(c.d->HasVariance());
        // A continuous distribution gives no probability to a single point, not even to its mean,
        // where the density may be large.
        EXPECT_EQ(c.d->PointMass(c.mean), 0);
    }
    const tChi_square_distribution chi(4);
    EXPECT_EQ(chi.Shape(), 2);
    EXPECT_EQ(chi.Rate(), 0.5L);
}

// ---- Normal ---------------------------------------------------------------------

TEST(NormalDistribution, StandardFigures)
{
    const tNormal_distribution n(0, 1);
    EXPECT_EQ(n.Cdf(0), 0.5L);
    // The argument is the 2.5% point rounded to nine decimals, which moves the probability by
    // about 2.7e-11. The loose tolerance covers that shift; the next check uses the probability
    // belonging to the rounded argument and can be much tighter.
    EXPECT_LD_NEAR(n.Cdf(-1.959963985L), 0.025L, 1e-10L);
    EXPECT_LD_NEAR(n.Cdf(-1.959963985L), 0.0249999999731184377L, 2e-12L);
    EXPECT_LD_NEAR(n.Density(0), 1 / std::sqrt(2 * kPi), 1e-18L);
    EXPECT_LD_NEAR(n.Density(1), std::exp(-0.5L) / std::sqrt(2 * kPi), 1e-18L);
    // The second constructor argument is a variance. At x = 5 the standardized distance is (5 - 1)
    // / 2 = 2, hence the factor exp(-2), and the leading factor is divided by sigma.
    const tNormal_distribution wide(1, 4); // sigma 2
    EXPECT_LD_NEAR(wide.Density(1), 1 / (2 * std::sqrt(2 * kPi)), 1e-18L);
    EXPECT_LD_NEAR(wide.Density(5), std::exp(-2.0L) / (2 * std::sqrt(2 * kPi)), 1e-18L);
}

TEST(NormalDistribution, CdfAgainstTheErrorFunction)
{
    const tNormal_distribution n(1, 4); // variance 4: sigma 2
    EXPECT_LD_NEAR(n.Cdf(3), 0.841344746068542949L, 1e-11L);
    // The points run from 8 sigma below the mean to 7 above it, with 0.999, 1 and 1.001 placed
    // around the mean, where the sign of z changes.
    for (long double x : {-15.0L, -6.0L, -2.0L, -0.5L, 0.999L, 1.0L, 1.001L, 2.5L, 4.0L, 9.0L, 15.0L}) {
        EXPECT_LD_NEAR(n.Cdf(x), Phi((x - 1) / 2), 1e-11L) << static_cast<double>(x);
        // 2 - x is the mirror image of x about the mean 1, for example 4 and -2. Both values are
        // one half minus or plus the same term, so the error of that term cancels and the sum is
        // held to 1e-18, far closer than either value is to the true function.
        EXPECT_LD_NEAR(n.Cdf(x) + n.Cdf(2 - x), 1.0L, 1e-18L) << static_cast<double>(x);
    }
}

TEST(NormalDistribution, CdfIsTheIncompleteGammaForm)
{
    // 0.5 -+ 0.5 P(1/2, z^2/2), up to the last bits.
    const tNormal_distribution n(2, 9);
    // The range covers nine sigma on each side of the mean 2. At x = 5, z is 1, t is about 0.6827,
    // and the expected value is 0.5 + 0.3413 = 0.8413.
    for (long double x = -25; x <= 29; x += 0.0371L) {
        const long double z = (x - 2) / 3;
        const long double t = RegularizedGammaP(z * z / 2, 0.5L);
        // The sign of z picks the half of the curve, because squaring z has lost it. ASSERT ends
        // the test at the first bad point instead of reporting many of them.
        ASSERT_LD_NEAR(n.Cdf(x), z < 0 ? 0.5L - 0.5L * t : 0.5L + 0.5L * t, 1e-18L) << static_cast<double>(x);
    }
}

TEST(NormalDistribution, CdfsForAveragingIsCdfToFourteenDigits)
{
    // One argument at a time.
    const auto single = [](const tNormal_distribution& d, long double x) {
        long double value;
        d.CdfsForAveraging(&x, &value, 1);
        return value;
    };
    // Relative to the smaller tail, which is what an average of the values
    // (or of their complements) is made of, beyond the steps of 2^-64 in
    // which both round values near 0 and 1. The grid crosses many points
    // where the faster form hands a close stopping test to the extended one.
    const tNormal_distribution n(2, 9);
    long double worst = 0;
    // The grid reaches more than 50 sigma to both sides, far past the points where the
    // distribution function becomes exactly 0 or 1.
    for (long double x = -150; x <= 154; x += 0.000731L) {
        const long double exact = n.Cdf(x);
        const long double fast = single(n, x);
        const long double tail = std::min(exact, 1 - exact);
        // With no tail left there is nothing to divide by, so the faster form must give the very
        // same limit, 0 or 1.
        if (tail == 0) {
            ASSERT_EQ(fast, exact) << static_cast<double>(x);
            continue;
        }
        // An absolute difference of 2^-63 is forgiven before dividing, so pure rounding scores at
        // most 0. With a tail of 1e-3 and a difference of 2e-18 the score is about 1.9e-15, still
        // below the limit of 1e-14.
        worst = std::max(worst, (std::fabs(fast - exact) - 0x1p-63L) / tail);
    }
    EXPECT_LT(worst, 1e-14L);

    // The same arguments in one call give the same values, also where a
    // close stopping test goes to the extended form.
    std::vector<long double> xs;
    for (long double x = -150; x <= 154; x += 0.000731L) xs.push_back(x);
    // Added to the grid are points outside the support on both sides, one so far out that z*z/2 is
    // huge, the mean itself, and a point so close to the mean that z*z/2 almost vanishes.
    for (long double x : {-3e9L, 3e9L, -70000.0L, 2.0L, 2.0L + 1e-12L}) xs.push_back(x);
    std::vector<long double> batch(xs.size());
    // Equality is exact here: a value must not depend on its neighbours in the array or on the
    // length of the call, or results would change with the way callers group their arguments.
    n.CdfsForAveraging(xs.data(), batch.data(), static_cast<long>(xs.size()));
    for (std::size_t i = 0; i < xs.size(); ++i)
        ASSERT_EQ(batch[i], single(n, xs[i])) << static_cast<double>(xs[i]);

    EXPECT_EQ(single(n, 2), 0.5L);
    EXPECT_EQ(single(n, -3e9L), 0);
    EXPECT_EQ(single(n, 3e9L), 1);
    EXPECT_EQ(single(n, -70000), 0);
}

TEST(NormalDistribution, FarTailsAndOutsideTheSupport)
{
    const tNormal_distribution n(0, 1);
    // The range ends at 2147483647: 65000^2 / 2 is 2112500000 and still fits, while 70000^2 / 2 is
    // 2450000000 and does not, so the latter must be answered without calling the incomplete
    // gamma, which would raise an argument error.
    EXPECT_EQ(n.Cdf(-65000), 0); // z*z/2 just within the incomplete gamma's range
    EXPECT_EQ(n.Cdf(65000), 1);
    EXPECT_EQ(n.Cdf(-70000), 0); // beyond it: the limits themselves
    EXPECT_EQ(n.Cdf(70000), 1);
    EXPECT_EQ(n.Cdf(-3e9L), 0);
    EXPECT_EQ(n.Cdf(3e9L), 1);
    EXPECT_EQ(n.Density(-3e9L), 0);
    EXPECT_EQ(n.Density(3e9L), 0);
    // The end of the support belongs to it; one unit further does not.
    EXPECT_TRUE(n.InSupport(-2147483647));
    EXPECT_FALSE(n.InSupport(-2147483648.0L));
}

// ---- Gamma and chi-square --------------------------------------------------------

TEST(GammaDistribution, CdfIsZeroAtAndBelowZeroForEveryShape)
{
    // Shape 1000 is included because shapes above 500 go through a separate approximation, which
    // must respect the same limits.
    for (long double shape : {0.5L, 1.0L, 3.0L, 1000.0L}) {
        const tGamma_distribution g(shape, 2);
        EXPECT_EQ(g.Cdf(0), 0) << static_cast<double>(shape);
        EXPECT_EQ(g.Cdf(-1), 0) << static_cast<double>(shape);
        EXPECT_EQ(g.Cdf(3e9L), 1) << static_cast<double>(shape);
    }
}

TEST(GammaDistribution, SupportAndDensityAtZero)
{
    // The density behaves like x^(shape - 1) near 0. Below shape 1 it grows without bound, so 0 is
    // left out of the support and the density there is reported as 0. At shape 1 it equals the
    // rate, and above shape 1 it is 0 although the point is in the support.
    const tGamma_distribution below(0.5L, 1), one(1, 2), above(3, 1);
    EXPECT_FALSE(below.InSupport(0));
    EXPECT_TRUE(one.InSupport(0));
    EXPECT_TRUE(above.InSupport(0));
    EXPECT_FALSE(one.InSupport(-1e-300L));
    EXPECT_EQ(below.Density(0), 0);
    EXPECT_EQ(one.Density(0), 2);
    EXPECT_EQ(above.Density(0), 0);
    EXPECT_EQ(above.Density(-1), 0);
}

TEST(GammaDistribution, DensityClosedForms)
{
    // The closed forms use Gamma(3) = 2, Gamma(1) = 1 and Gamma(1/2) = sqrt(pi). Dividing by them
    // makes the tolerances relative, which matters because the densities at these points range
    // from about 1.7e-6 to 5.6.
    const tGamma_distribution g3(3, 1), g1(1, 2), half(0.5L, 1);
    for (long double x : {0.01L, 0.5L, 2.0L, 7.0L}) {
        // LogGamma's offsets (about 2e-11 at 3) limit the agreement.
        EXPECT_LD_NEAR(g3.Density(x) / (x * x * std::exp(-x) / 2), 1.0L, 3e-11L) << static_cast<double>(x);
        EXPECT_LD_NEAR(g1.Density(x) / (2 * std::exp(-2 * x)), 1.0L, 1e-11L) << static_cast<double>(x);
        EXPECT_LD_NEAR(half.Density(x) / (std::exp(-x) / std::sqrt(kPi * x)), 1.0L, 1e-11L) << static_cast<double>(x);
    }
}

TEST(GammaDistribution, CdfClosedForms)
{
    struct Form {
        const char* what;
        std::shared_ptr<tDistribution> d;
        std::function<long double(long double)> cdf;
        long double tolerance;
    };
    // Whole-number shapes reduce to a finite sum and shape 1/2 to the error function. The
    // chi-square entries are the gamma forms with x/2 in place of x: 6 degrees of freedom mean
    // shape 3, so 1 + t + t^2/2 with t = x/2 becomes 1 + x/2 + x^2/8. The shape 3 entries get a
    // wider tolerance because LogGamma is less exact there.
    const Form forms[] = {
        {"gamma(1, 0.5)", std::make_shared<tGamma_distribution>(1, 0.5L),
         [](long double x) { return 1 - std::exp(-0.5L * x); }, 1e-11L},
        {"gamma(1, 3)", std::make_shared<tGamma_distribution>(1, 3),
         [](long double x) { return 1 - std::exp(-3 * x); }, 1e-11L},
        {"gamma(3, 1)", std::make_shared<tGamma_distribution>(3, 1),
         [](long double x) { return 1 - std::exp(-x) * (1 + x + x * x / 2); }, 3e-11L},
        {"gamma(0.5, 1)", std::make_shared<tGamma_distribution>(0.5L, 1),
         [](long double x) { return std::erf(std::sqrt(x)); }, 1e-11L},
        {"chi-square(2)", std::make_shared<tChi_square_distribution>(2),
         [](long double x) { return 1 - std::exp(-x / 2); }, 1e-11L},
        {"chi-square(1)", std::make_shared<tChi_square_distribution>(1),
         [](long double x) { return std::erf(std::sqrt(x / 2)); }, 1e-11L},
        {"chi-square(6)", std::make_shared<tChi_square_distribution>(6),
         [](long double x) { return 1 - std::exp(-x / 2) * (1 + x / 2 + x * x / 8); }, 3e-11L},
    };
    for (const Form& f : forms)
        for (long double x : {1e-4L, 0.1L, 0.5L, 1.0L, 2.0L, 3.0L, 3.84L, 6.0L, 10.0L, 25.0L, 80.0L})
            EXPECT_LD_NEAR(f.d->Cdf(x), f.cdf(x), f.tolerance) << f.what << " at " << static_cast<double>(x);
}

TEST(GammaDistribution, WilsonHilfertyAboveShape500)
{
    // Exact regularized gamma P(1000, x), for comparison.
    constexpr long double kExact900 = 0.000549902265711782923L;
    constexpr long double kExact1100 = 0.998940676746070023L;
    constexpr long double kExact1000 = 0.504205244180215509L;
    // The cube-root normal approximation, computed here directly.
    const auto wilsonHilferty = [](long double alpha, long double y) {
        // The cube root of y/alpha is close to normal with mean 1 - 1/(9 alpha) and variance 1/(9
        // alpha), so w is the distance from that mean and 3 sqrt(alpha) scales it to sigma 1. For
        // y = alpha = 1000, z is about 0.0105 and the result about 0.5042.
        const long double w = std::cbrt(y / alpha) - 1 + 1 / (9 * alpha);
        return Phi(w * 3 * std::sqrt(alpha));
    };

    const tGamma_distribution g(1000, 1);
    EXPECT_LT(g.Cdf(900), 0.001L);
    EXPECT_GT(g.Cdf(1100), 0.998L);
    // Agreement with the formula to 1e-14 and 5e-12 shows that the approximation is what runs. The
    // comparisons with the exact figures allow 1e-6, which is the error of the approximation
    // itself.
    EXPECT_LD_NEAR(g.Cdf(900), wilsonHilferty(1000, 900), 1e-14L);
    EXPECT_LD_NEAR(g.Cdf(1100), wilsonHilferty(1000, 1100), 5e-12L);
    EXPECT_LD_NEAR(g.Cdf(900), kExact900, 1e-6L);
    EXPECT_LD_NEAR(g.Cdf(1100), kExact1100, 1e-6L);
    // At the mean w = 1/9000 > 0: just above one half.
    EXPECT_LD_NEAR(g.Cdf(1000), wilsonHilferty(1000, 1000), 5e-12L);
    EXPECT_LD_NEAR(g.Cdf(1000), kExact1000, 1e-6L);

    // The rate scales the argument.
    EXPECT_EQ(tGamma_distribution(1000, 2).Cdf(450), g.Cdf(900));
    // Up to shape 500 the exact function is used.
    EXPECT_EQ(tGamma_distribution(500, 1).Cdf(480), RegularizedGammaP(480, 500));
    const tGamma_distribution justAbove(500.5L, 1);
    EXPECT_LD_NEAR(justAbove.Cdf(480), wilsonHilferty(500.5L, 480), 5e-12L);
    // The inequality proves the switch: the exact function would satisfy a loose comparison as
    // well, so only a visible difference shows that it was not used.
    EXPECT_NE(justAbove.Cdf(480), RegularizedGammaP(480, 500.5L));
    // The chi-square reaches it above 1000 degrees of freedom.
    EXPECT_LD_NEAR(tChi_square_distribution(2000).Cdf(1800), kExact900, 1e-6L);
}

// ---- Uniform --------------------------------------------------------------------

TEST(UniformDistribution, CdfAndDensity)
{
    const tUniform_distribution u(0, 1);
    struct Case {
        long double x, cdf, density;
    };
    // Both ends belong to the support, so the density is 1 at 0 and at 1, and it drops to 0
    // outside while the distribution function stays at its limit.
    const Case cases[] = {
        {-0.5L, 0, 0}, {0, 0, 1}, {0.3L, 0.3L, 1}, {1, 1, 1}, {2, 1, 0}, {-3e9L, 0, 0}, {3e9L, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u.Cdf(c.x), c.cdf) << static_cast<double>(c.x);
        EXPECT_EQ(u.Density(c.x), c.density) << static_cast<double>(c.x);
    }
    const tUniform_distribution v(-2, 6);
    // The width is 8, so the value at 0 is (0 + 2) / 8 and the density is 1/8, both exact in
    // binary.
    EXPECT_EQ(v.Cdf(0), 0.25L);
    EXPECT_EQ(v.Density(5.9L), 0.125L);
}

// ---- Interval probabilities ------------------------------------------------------

TEST(IntervalProbability, ClippedToTheSupportAndToZeroOne)
{
    const tNormal_distribution n(0, 1);
    const tGamma_distribution g(1, 1);
    const tUniform_distribution u(0, 1);
    EXPECT_LD_NEAR(n.IntervalProbability(-1.959963984540054L, 1.959963984540054L), 0.95L, 1e-11L);
    // The distribution function is 0 at the lower end of the support, so the clipped interval must
    // equal the plain value without any rounding difference.
    EXPECT_EQ(n.IntervalProbability(-3e9L, 0.5L), n.Cdf(0.5L));        // lower end at the support
    EXPECT_EQ(n.IntervalProbability(0.5L, 3e9L), 1 - n.Cdf(0.5L));    // upper end at the support
    EXPECT_EQ(g.IntervalProbability(-5, 1), g.Cdf(1) - g.Cdf(0));      // raised to 0
    EXPECT_LD_NEAR(g.IntervalProbability(1, 2), std::exp(-1.0L) - std::exp(-2.0L), 1e-11L);
    EXPECT_EQ(u.IntervalProbability(0.5L, 3), 0.5L);                    // lowered to 1
    EXPECT_EQ(u.IntervalProbability(0.25L, 0.75L), 0.5L);
    // Reversed ends would give 0.25 - 0.75 = -0.5, which is raised to 0.
    EXPECT_EQ(u.IntervalProbability(0.75L, 0.25L), 0);                  // clamped, not negative
    EXPECT_EQ(u.IntervalProbability(-1, 2), 1);
}

// ---- Quantile ---------------------------------------------------------------------

TEST(Quantile, NormalFigures)
{
    const tNormal_distribution n(0, 1);
    EXPECT_LD_NEAR(n.Quantile(0.025L), -1.95996398454005386L, 1e-11L);
    EXPECT_LD_NEAR(n.Quantile(0.975L), 1.95996398454005386L, 1e-11L);
    EXPECT_LD_NEAR(n.Quantile(0.5L), 0, 1e-11L);
    const tNormal_distribution shifted(10, 4);
    // Mean 10 and sigma 2 stretch the standard quantile to about 13.92. The tolerance doubles
    // along with sigma.
    EXPECT_LD_NEAR(shifted.Quantile(0.975L), 10 + 2 * 1.95996398454005386L, 2e-11L);
    EXPECT_LD_NEAR(shifted.Quantile(0.001L), 10 - 2 * 3.09023230616781434L, 2e-11L);
}

TEST(Quantile, InverseOfTheCdf)
{
    struct Case {
        const char* what;
        std::shared_ptr<tDistribution> d;
    };
    const Case cases[] = {
        {"normal(0, 1)", std::make_shared<tNormal_distribution>(0, 1)},
        {"normal(-3, 0.01)", std::make_shared<tNormal_distribution>(-3, 0.01L)},
        {"gamma(0.5, 1)", std::make_shared<tGamma_distribution>(0.5L, 1)},
        {"gamma(1, 2)", std::make_shared<tGamma_distribution>(1, 2)},
        {"gamma(3.7, 1.5)", std::make_shared<tGamma_distribution>(3.7L, 1.5L)},
        {"chi-square(5)", std::make_shared<tChi_square_distribution>(5)},
        {"uniform(2, 5)", std::make_shared<tUniform_distribution>(2, 5)},
    };
    for (const Case& c : cases)
        for (long double p : {1e-4L, 0.01L, 0.1L, 0.3L, 0.5L, 0.7L, 0.9L, 0.99L, 0.9999L}) {
            // The round trip needs no closed form for the quantile, so it also covers shapes such
            // as 3.7. The tolerance applies to the probability, not to x.
            const long double x = c.d->Quantile(p);
            EXPECT_LD_NEAR(c.d->Cdf(x), p, 1e-11L) << c.what << " p=" << static_cast<double>(p);
        }
}

TEST(Quantile, ClosedFormInverses)
{
    const tGamma_distribution exponential(1, 2);
    const tUniform_distribution u(2, 5);
    const tGamma_distribution half(0.5L, 1);
    for (long double p : {0.001L, 0.2L, 0.5L, 0.8L, 0.999L}) {
        // Solving 1 - exp(-2x) = p for x gives the expected value, and p = 0.5 gives about 0.3466.
        // The uniform inverse is the low end plus p times the width 3.
        EXPECT_LD_NEAR(exponential.Quantile(p), -std::log(1 - p) / 2, 1e-11L) << static_cast<double>(p);
        EXPECT_LD_NEAR(u.Quantile(p), 2 + 3 * p, 1e-11L) << static_cast<double>(p);
    }
    // erf(sqrt(x)) = 0.5 at x = 0.2274682...
    EXPECT_LD_NEAR(half.Quantile(0.5L), 0.227468211559786L, 1e-11L);
}

TEST(Quantile, EndsOfTheUnitInterval)
{
    const tNormal_distribution n(0, 1);
    const tGamma_distribution g(0.5L, 1);
    const tUniform_distribution u(2, 5);
    EXPECT_EQ(n.Quantile(0), -2147483647);
    EXPECT_EQ(n.Quantile(1), 2147483647);
    // A probability this close to 0 or 1 is answered with the end of the support instead of a
    // search for a far tail point.
    EXPECT_EQ(n.Quantile(4e-12L), -2147483647); // within the tolerance of 0
    EXPECT_EQ(n.Quantile(1 - 4e-12L), 2147483647);
    EXPECT_EQ(g.Quantile(0), 0);
    EXPECT_EQ(g.Quantile(1), 2147483647);
    EXPECT_EQ(u.Quantile(0), 2);
    EXPECT_EQ(u.Quantile(1), 5);
}

TEST(Quantile, ProbabilityOutsideTheUnitIntervalRaises)
{
    const tNormal_distribution n(0, 1);
    const tGamma_distribution g(2, 1);
    const tUniform_distribution u(0, 1);
    // The casts give the list elements one common type; without them the list of three different
    // pointer types would not compile.
    for (const tDistribution* d : {static_cast<const tDistribution*>(&n), static_cast<const tDistribution*>(&g),
                                   static_cast<const tDistribution*>(&u)}) {
        EXPECT_EQ(ArgumentErrorOf([d] { d->Quantile(-0.1L); }), "0");
        EXPECT_EQ(ArgumentErrorOf([d] { d->Quantile(1.1L); }), "1");
        // The range check comes without tolerance: 4e-12 inside the interval counts as 0, but even
        // the smallest step outside it raises.
        EXPECT_EQ(ArgumentErrorOf([d] { d->Quantile(-1e-300L); }), "0");
    }
}
