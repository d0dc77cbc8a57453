// Integral and real powers.

#include "numlib/gamma_functions.hpp"
#include "numlib/powers.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

using namespace tarnwick;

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
