// The log-gamma function and the regularized incomplete gamma.

#include "numlib/argument_checks.hpp"
#include "numlib/gamma_functions.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace tarnwick;

// ---- LogGamma -----------------------------------------------------------------

TEST(LogGamma, SmallOffsetsAtOneAndTwo)
{
    // The six-term form is not exact at 1 and 2; these offsets belong to it.
    EXPECT_LD_NEAR(LogGamma(1), -4.6e-12L, 0.1e-12L);
    EXPECT_LD_NEAR(LogGamma(2), -1.2e-11L, 0.05e-11L);
    // The true function is exactly 0 at 1 and 2, so a special case returning 0 there would be
    // caught here.
    EXPECT_NE(LogGamma(1), 0);
    EXPECT_NE(LogGamma(2), 0);
}

TEST(LogGamma, FiguresOfTheSixTermForm)
{
    // The form evaluated with its decimal coefficients at 40 digits.
    struct Case {
        long double x, value;
    };
    // These are values of the approximating form, not of the true function: at 0.5 the two differ
    // by about 3.8e-12 and at 10 by about 7e-11. The tolerance of 1e-16 therefore holds the
    // coefficients in place, while the comparison with the exact function below has to allow
    // 2e-10.
    const Case cases[] = {
        {1, -4.565096885773001976e-12L},
        {2, -1.186695313779598241e-11L},
        {0.5L, 0.5723649429209356464827L},
        {10, 12.80182748001028062200L},
    };
    for (const Case& c : cases) EXPECT_LD_NEAR(LogGamma(c.x), c.value, 1e-16L) << static_cast<double>(c.x);
}

TEST(LogGamma, CloseToTheExactFunction)
{
    EXPECT_LD_NEAR(LogGamma(0.5L), std::log(std::sqrt(std::numbers::pi_v<long double>)), 1e-10L);
    for (long double x : {0.01L, 0.1L, 0.3L, 0.7L, 1.5L, 3.0L, 3.7L, 10.0L, 25.0L, 100.0L, 500.0L, 1e5L})
        EXPECT_LD_NEAR(LogGamma(x), std::lgamma(x), 2e-10L) << static_cast<double>(x);
}

// ---- Incomplete gamma -------------------------------------------------------------

TEST(IncompleteGamma, SeriesAndFractionAddUpToOne)
{
    // Both share the factor exp(a ln x - x - LogGamma(a)), so P + Q carries
    // LogGamma's own small error; divided out, they agree to the stopping
    // tolerance.
    for (long double a : {0.5L, 1.0L, 2.0L, 3.7L, 10.0L, 50.0L})
        for (long double x : {a + 1, a + 2, 1.5L * a + 3}) {
            // The factor is the true Gamma(a) divided by exp(LogGamma(a)). At a = 1 it is about 1
            // + 4.6e-12, so comparing with plain 1 would count that offset as an error of the
            // series or the fraction.
            const long double factor = std::exp(std::lgamma(a) - LogGamma(a));
            EXPECT_LD_NEAR(GammaSeriesP(x, a) + GammaFractionQ(x, a), factor, 2e-11L)
                << "a=" << static_cast<double>(a) << " x=" << static_cast<double>(x);
        }
}

TEST(IncompleteGamma, FractionOfNaNIsNaN)
{
    // A NaN in either argument must come back as NaN. It must not raise an argument error, loop on
    // or turn into a number that looks like a probability.
    EXPECT_TRUE(std::isnan(GammaFractionQ(kNaN, 1)));
    EXPECT_TRUE(std::isnan(GammaFractionQ(2, kNaN)));
    EXPECT_TRUE(std::isnan(RegularizedGammaP(kNaN, 1)));
    EXPECT_TRUE(std::isnan(RegularizedGammaP(1, kNaN)));
}

TEST(RegularizedGammaP, ClosedForms)
{
    struct Form {
        long double a;
        long double (*p)(long double);
        long double tolerance; // LogGamma's error at a sets most of it
    };
    const Form forms[] = {
        {0.5L, [](long double x) { return std::erf(std::sqrt(x)); }, 1e-11L},
        {1, [](long double x) { return 1 - std::exp(-x); }, 1e-11L},
        {2, [](long double x) { return 1 - std::exp(-x) * (1 + x); }, 2e-11L},
        {3, [](long double x) { return 1 - std::exp(-x) * (1 + x + x * x / 2); }, 3e-11L},
    };
    // Several points sit at the change from series to fraction at x = a + 1: 1.5 for shape 0.5, 2
    // for shape 1, 2.999 and 3 for shape 2, and 4 for shape 3. A jump between the two methods
    // would show there.
    for (const Form& f : forms)
        for (long double x : {1e-6L, 0.01L, 0.5L, 1.0L, 1.5L, 2.0L, 2.999L, 3.0L, 4.0L, 7.5L, 20.0L, 60.0L})
            EXPECT_LD_NEAR(RegularizedGammaP(x, f.a), f.p(x), f.tolerance)
                << "a=" << static_cast<double>(f.a) << " x=" << static_cast<double>(x);
}

TEST(RegularizedGammaP, HalfShapeAtHalfSquareIsTheNormalCentralProbability)
{
    // The value is the probability of lying within |z| sigma of the mean, about 0.6827 for z = 1.
    // Squaring drops the sign, so -2 must give the result of 2. The entry 1.7320508 puts z*z/2
    // just below 1.5, where the method changes for shape 1/2.
    for (long double z : {0.001L, 0.1L, 0.5L, 1.0L, 1.5L, 1.7320508L, 1.959963985L, 2.5L, 3.0L, 4.0L, 6.0L, -2.0L})
        EXPECT_LD_NEAR(RegularizedGammaP(z * z / 2, 0.5L),
                       std::erf(std::fabs(z) / std::numbers::sqrt2_v<long double>), 1e-11L)
            << static_cast<double>(z);
}

TEST(RegularizedGammaP, ZeroAndNearlyZeroArgument)
{
    for (long double a : {0.5L, 1.0L, 3.0L, 1000.0L}) EXPECT_EQ(RegularizedGammaP(0, a), 0) << static_cast<double>(a);
    // Within the tolerance of 0 the series gives 0 outright.
    EXPECT_EQ(RegularizedGammaP(4e-12L, 0.5L), 0);
    // Near 0 the function is about 2 sqrt(x / pi), here 2.8e-6. The neighbouring argument 4e-12
    // would give about 2.3e-6 by the same rule, so the cut to 0 is a real step and not rounding.
    EXPECT_GT(RegularizedGammaP(6e-12L, 0.5L), 2e-6L);
}

TEST(RegularizedGammaP, ContinuedFractionFromAPlusOne)
{
    for (long double a : {0.5L, 2.0L, 3.7L, 10.0L}) {
        const long double x = a + 1;
        // Exact equality shows which method ran. At a + 1 it is the fraction, and at the next
        // representable number below it is the series.
        EXPECT_EQ(RegularizedGammaP(x, a), 1 - GammaFractionQ(x, a)) << static_cast<double>(a);
        const long double below = std::nextafter(x, 0.0L);
        EXPECT_EQ(RegularizedGammaP(below, a), GammaSeriesP(below, a)) << static_cast<double>(a);
    }
    // The two evaluations differ in the last digits, so the choice is visible.
    EXPECT_NE(1 - GammaFractionQ(3, 2), GammaSeriesP(3, 2));
}

TEST(RegularizedGammaPHalf, AgreesWithTheGeneralFunctionInTheLastBits)
{
    // The normal distribution function's shortcut for shape 1/2.
    for (long double x = 0; x < 60; x += 0.0137L)
        ASSERT_LD_NEAR(RegularizedGammaPHalf(x), RegularizedGammaP(x, 0.5L), 1e-18L) << static_cast<double>(x);
    // Added to the grid are the two sides of the change at 1.5, arguments just above the cut to 0,
    // and large ones up to the greatest accepted value.
    for (long double x : {1.5L, std::nextafter(1.5L, 0.0L), 1e-9L, 6e-12L, 100.0L, 1e4L, 2147483647.0L})
        EXPECT_LD_NEAR(RegularizedGammaPHalf(x), RegularizedGammaP(x, 0.5L), 1e-18L) << static_cast<double>(x);
    EXPECT_EQ(RegularizedGammaPHalf(0), 0);
    EXPECT_EQ(RegularizedGammaPHalf(4e-12L), 0);
    EXPECT_TRUE(std::isnan(RegularizedGammaPHalf(kNaN)));
}

TEST(RegularizedGammaP, ArgumentErrors)
{
    struct Case {
        long double x, a;
        const char* message;
    };
    // The pair -1 and 3e9 breaks a lower limit with x and an upper limit with a, so the message
    // "0" can only come from x. Even -1e-300 is refused, since the check has no tolerance around
    // 0.
    const Case cases[] = {
        {-1, 1, "0"},     {-1e-300L, 1, "0"}, {1, 0, "0"},       {1, -2, "0"},
        {-1, 0, "0"},     {3e9L, 1, ""},      {1, 3e9L, ""},     {3e9L, 0, ""}, // x is checked first
        {-1, 3e9L, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentErrorOf([&] { RegularizedGammaP(c.x, c.a); }), c.message)
            << "x=" << static_cast<double>(c.x) << " a=" << static_cast<double>(c.a);

    // The largest accepted values.
    EXPECT_EQ(RegularizedGammaP(2147483647, 1), 1);
    // The upper limit itself is accepted for both arguments. An argument of 1 lies so far below
    // this shape that the probability comes out as exactly 0.
    EXPECT_EQ(RegularizedGammaP(1, 2147483647), 0);
}
