// Tolerant comparison, integrality, powers, the bound texts and argument
// checks, the log-gamma function and the regularized incomplete gamma.

#include "distrib.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

} // namespace

// ---- Comparisons and powers ---------------------------------------------------

TEST(NearlyEqual, AbsoluteToleranceOfFiveTimesTenToTheMinusTwelve)
{
    struct Case {
        long double a, b;
        bool expected;
    };
    const Case cases[] = {
        {1, 1, true},
        {1, 1 + 4e-12L, true},
        {1, 1 - 4e-12L, true},
        {1, 1 + 6e-12L, false},
        {1e6L, 1e6L + 1e-5L, false}, // absolute, not relative
        {0, 4.9e-12L, true},
        {0, kTolerance, false}, // strict
        {-0.0L, 0.0L, true},
        {1, kNaN, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearlyEqual(c.a, c.b), c.expected) << static_cast<double>(c.a) << " vs " << static_cast<double>(c.b);
        EXPECT_EQ(NearlyEqual(c.b, c.a), c.expected) << static_cast<double>(c.b) << " vs " << static_cast<double>(c.a);
    }
}

TEST(IntegerPower, RepeatedSquaring)
{
    struct Case {
        long double x;
        int n;
        long double expected;
    };
    const Case cases[] = {
        {0, 0, 1},
        {7, 0, 1},
        {0, 5, 0},
        {2, -3, 0.125L},
        {3, 6, 729},          // bits 110
        {3, 13, 1594323},     // bits 1101
        {-2, 3, -8},
        {-2, 4, 16},
        {1.5L, 2, 2.25L},
        {0.5L, 7, 0.0078125L},
        {2, 62, 4611686018427387904.0L},
        {2, -62, 1 / 4611686018427387904.0L},
        {-1, 2147483647, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntegerPower(c.x, c.n), c.expected) << static_cast<double>(c.x) << "^" << c.n;
}

TEST(RealPower, ZeroCasesIntegralPathAndLogarithms)
{
    EXPECT_EQ(RealPower(0, 0), 1);
    EXPECT_EQ(RealPower(-5, 0), 1);
    EXPECT_EQ(RealPower(0, 2.5L), 0);
    EXPECT_EQ(RealPower(0, 3), 0);
    EXPECT_EQ(RealPower(-2, 3), -8); // negative base through the integral path
    EXPECT_EQ(RealPower(-2, -3), -0.125L);
    EXPECT_EQ(RealPower(2, -2), 0.25L);
    EXPECT_EQ(RealPower(1e10L, 2), 1e20L);
    EXPECT_LD_NEAR(RealPower(2, 0.5L), std::numbers::sqrt2_v<long double>, 1e-18L);
    EXPECT_LD_NEAR(RealPower(8, 1.0L / 3), 2.0L, 1e-18L);
    EXPECT_LD_NEAR(RealPower(0.001L, 2.5L), 3.16227766016837933e-8L, 1e-24L);
}

TEST(Powers, NoNeedlessOverflowDivisionByZeroOrInvalidOperation)
{
    // Each of these faults stops the program where the floating-point unit
    // traps them, so the routines must not raise them on the way to a
    // representable result.
    std::feclearexcept(FE_ALL_EXCEPT);
    // 2^5000 cubed: squaring the running power once more would overflow.
    EXPECT_EQ(IntegerPower(std::ldexp(1.0L, 5000), 3), std::ldexp(1.0L, 15000));
    EXPECT_EQ(RealPower(0, 2.5L), 0);   // no logarithm of 0
    EXPECT_EQ(RealPower(-2, 3), -8);    // no logarithm of -2
    EXPECT_EQ(RegularizedGammaP(0, 0.5L), 0);
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0);
}

// ---- Bound texts and argument checks --------------------------------------------

TEST(FormatBound, AtMostTwelveDecimalsWithoutTrailingZeros)
{
    struct Case {
        long double x;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {100, "100"},
        {2147483647, "2147483647"},
        {-2147483647, "-2147483647"},
        {0.5L, "0.5"},
        {-0.25L, "-0.25"},
        {12.125L, "12.125"},
        {0.1L, "0.1"},
        {2.0L / 3, "0.666666666667"},
        {1e-12L, "0.000000000001"},
        {1e-13L, "0"},
        {1234.5678L, "1234.5678"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatBound(c.x), c.expected) << static_cast<double>(c.x);
}

TEST(RaiseIf, RaisesWithTheEmptyTextOrReturnsTrue)
{
    EXPECT_TRUE(RaiseIf(false, 1361));
    EXPECT_EQ(ArgumentErrorOf([] { RaiseIf(true, 1361); }), "");
    EXPECT_EQ(ArgumentErrorOf([] { RaiseIf(true, 1363); }), "");
}

TEST(CheckBound, ComparisonKindsAndTheFormattedBound)
{
    struct Case {
        int id;
        long double v, b;
        bool fails;
    };
    const Case cases[] = {
        // v must exceed b
        {1301, 1, 0, false}, {1301, 0, 0, true}, {1305, -1, 0, true}, {1309, 2.5L, 2.5L, true}, {1301, kNaN, 0, false},
        // v must not be below b
        {1302, 0, 0, false}, {1302, -1e-300L, 0, true}, {1306, 3, 2, false}, {1310, 1, 2, true}, {1302, kNaN, 0, false},
        // v must stay below b
        {1303, 1, 2, false}, {1303, 2, 2, true}, {1307, 3, 2, true}, {1311, -5, -4, false}, {1303, kNaN, 2, true},
        // v must not exceed b
        {1315, 1, 1, false}, {1315, 1.0000001L, 1, true}, {1315, kNaN, 1, true},
        // no comparison
        {1361, -1e30L, 0, false}, {1304, 5, 0, false}, {1300, kNaN, 0, false},
    };
    for (const Case& c : cases) {
        const auto error = ArgumentErrorOf([&] { EXPECT_TRUE(CheckBound(c.id, c.v, c.b)); });
        if (c.fails)
            EXPECT_EQ(error, FormatBound(c.b)) << c.id << " v=" << static_cast<double>(c.v);
        else
            EXPECT_EQ(error, std::nullopt) << c.id << " v=" << static_cast<double>(c.v);
    }
    EXPECT_EQ(ArgumentErrorOf([] { CheckBound(1303, 5, 2.5L); }), "2.5");
    EXPECT_EQ(ArgumentErrorOf([] { CheckBound(1301, -3e9L, -2147483647); }), "-2147483647");
}

// ---- LogGamma -----------------------------------------------------------------

TEST(LogGamma, SmallOffsetsAtOneAndTwo)
{
    // The six-term form is not exact at 1 and 2; these offsets belong to it.
    EXPECT_LD_NEAR(LogGamma(1), -4.6e-12L, 0.1e-12L);
    EXPECT_LD_NEAR(LogGamma(2), -1.2e-11L, 0.05e-11L);
    EXPECT_NE(LogGamma(1), 0);
    EXPECT_NE(LogGamma(2), 0);
}

TEST(LogGamma, FiguresOfTheSixTermForm)
{
    // The form evaluated with its decimal coefficients at 40 digits.
    struct Case {
        long double x, value;
    };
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
            const long double factor = std::exp(std::lgamma(a) - LogGamma(a));
            EXPECT_LD_NEAR(GammaSeriesP(x, a) + GammaFractionQ(x, a), factor, 2e-11L)
                << "a=" << static_cast<double>(a) << " x=" << static_cast<double>(x);
        }
}

TEST(IncompleteGamma, FractionOfNaNIsNaN)
{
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
    for (const Form& f : forms)
        for (long double x : {1e-6L, 0.01L, 0.5L, 1.0L, 1.5L, 2.0L, 2.999L, 3.0L, 4.0L, 7.5L, 20.0L, 60.0L})
            EXPECT_LD_NEAR(RegularizedGammaP(x, f.a), f.p(x), f.tolerance)
                << "a=" << static_cast<double>(f.a) << " x=" << static_cast<double>(x);
}

TEST(RegularizedGammaP, HalfShapeAtHalfSquareIsTheNormalCentralProbability)
{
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
    EXPECT_GT(RegularizedGammaP(6e-12L, 0.5L), 2e-6L);
}

TEST(RegularizedGammaP, ContinuedFractionFromAPlusOne)
{
    for (long double a : {0.5L, 2.0L, 3.7L, 10.0L}) {
        const long double x = a + 1;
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
    for (long double x : {1.5L, std::nextafter(1.5L, 0.0L), 1e-9L, 6e-12L, 100.0L, 1e4L, 2147483647.0L})
        EXPECT_LD_NEAR(RegularizedGammaPHalf(x), RegularizedGammaP(x, 0.5L), 1e-18L) << static_cast<double>(x);
    EXPECT_EQ(RegularizedGammaPHalf(0), 0);
    EXPECT_EQ(RegularizedGammaPHalf(4e-12L), 0);
    EXPECT_TRUE(std::isnan(RegularizedGammaPHalf(kNaN)));
}

TEST(RegularizedGammaPHalfForAveraging, BlocksGiveTheSingleValuesAtEitherWidth)
{
    // Arguments for the series (below 3/2) and for the fraction interleaved,
    // with the special cases among them, in blocks of every length up to 9,
    // whose short groups fill spare lanes, and in one long block.
    std::vector<long double> x;
    for (long double v = 0; v < 1.6L; v += 0.00731L) {
        x.push_back(v);
        x.push_back(1.5L + v * v * 17);
    }
    for (long double v : {0.0L, 4e-12L, 6e-12L, 1.5L, std::nextafter(1.5L, 0.0L), kNaN, 2147483647.0L, 1e4L})
        x.push_back(v);
    std::vector<long double> single(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) single[i] = RegularizedGammaPHalfForAveraging(x[i]);
    const auto same = [](long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); };

    ASSERT_TRUE(LaneWidthAvailable(LaneWidth::Two));
    for (LaneWidth width : {LaneWidth::Two, LaneWidth::Four}) {
        if (!LaneWidthAvailable(width)) {
            std::printf("This processor has no 256-bit vectors: four lanes not checked\n");
            continue;
        }
        std::vector<long double> out(x.size());
        for (int n = 1; n <= 9; ++n) {
            for (std::size_t start = 0; start + n <= x.size(); start += n)
                RegularizedGammaPHalfForAveraging(&x[start], &out[start], n, width);
            for (std::size_t i = 0; i + n <= x.size(); ++i)
                ASSERT_PRED2(same, out[i], single[i]) << n << " " << static_cast<double>(x[i]);
        }
        RegularizedGammaPHalfForAveraging(x.data(), out.data(), static_cast<int>(x.size()), width);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_PRED2(same, out[i], single[i]) << static_cast<double>(x[i]);
    }
    // The values are those of the extended form to about 1e-15.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::isnan(x[i])) continue;
        ASSERT_LD_NEAR(single[i], RegularizedGammaPHalf(x[i]), 5e-15L) << static_cast<double>(x[i]);
    }
}

TEST(RegularizedGammaPHalfForAveraging, LanesThatStopEarlyRaiseNoFurtherFaults)
{
    // An argument that stops within a few steps beside one that takes many:
    // the early one must not run on into overflow (a large x in the
    // fraction) or underflow (a tiny x in the series) while the other
    // finishes. Together they raise what they raise one by one: nothing for
    // the series' arguments, underflow in the exponential for the large ones.
    const long double groups[][4] = {{1.5L, 2e9L, 1.5L, 34384.1L},
                                     {1.5016L, 34453.1L, 700.0L, 1.6L},
                                     {6e-12L, 1.49L, 1e-9L, 1.2L},
                                     {1.4999L, 1e-11L, 3e-8L, 1e-10L}};
    constexpr int kFaults = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID | FE_UNDERFLOW;
    for (const auto& group : groups) {
        std::feclearexcept(FE_ALL_EXCEPT);
        for (long double x : group) RegularizedGammaPHalfForAveraging(x);
        const int alone = std::fetestexcept(kFaults);
        EXPECT_EQ(alone, group[1] < 1.5L ? 0 : FE_UNDERFLOW);
        for (LaneWidth width : {LaneWidth::Two, LaneWidth::Four}) {
            if (!LaneWidthAvailable(width)) continue;
            long double out[4];
            std::feclearexcept(FE_ALL_EXCEPT);
            RegularizedGammaPHalfForAveraging(group, out, 4, width);
            EXPECT_EQ(std::fetestexcept(kFaults), alone) << static_cast<double>(group[0]) << " "
                                                         << static_cast<double>(group[1]);
        }
    }
}

TEST(RegularizedGammaP, ArgumentErrors)
{
    struct Case {
        long double x, a;
        const char* message;
    };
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
    EXPECT_EQ(RegularizedGammaP(1, 2147483647), 0);
}
