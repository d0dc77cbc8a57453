// Tolerant comparison, the bound texts and the argument checks.

#include "numlib/argument_checks.hpp"
#include "numlib_checks.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace tarnwick;

// ---- Comparisons ---------------------------------------------------------------

TEST(NearlyEqual, AbsoluteToleranceOfFiveTimesTenToTheMinusTwelve)
{
    struct Case {
        long double a, b;
        bool expected;
    };
    // The differences lie on both sides of 5e-12: 4e-12 passes and 6e-12 does not. At a million,
    // 1e-5 is a tiny relative difference but still far too large.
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
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(NearlyEqual(c.b, c.a), c.expected) << static_cast<double>(c.b) << " vs " << static_cast<double>(c.a);
    }
}

// ---- Bound texts and argument checks --------------------------------------------

TEST(FormatBound, AtMostTwelveDecimalsWithoutTrailingZeros)
{
    struct Case {
        long double x;
        const char* expected;
    };
    // Rounding happens at the twelfth decimal, so 2/3 ends in 7 and 1e-13 becomes a plain 0
    // without point or sign. Zeros before the point stay, as in 100.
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
    // The empty string means an error raised without text; no error at all would be nullopt, as
    // the CheckBound test expects of passing cases.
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
    // The id picks the comparison. NaN passes the first two kinds and fails the next two, so a
    // condition can't be swapped for its negated opposite: v <= b is false for NaN, while !(v > b)
    // is true.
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
        // The inner check is reached only when CheckBound returns, so a passing case must both
        // return true and raise nothing.
        const auto error = ArgumentErrorOf([&] { EXPECT_TRUE(CheckBound(c.id, c.v, c.b)); });
        if (c.fails)
            EXPECT_EQ(error, FormatBound(c.b)) << c.id << " v=" << static_cast<double>(c.v);
        else
            EXPECT_EQ(error, std::nullopt) << c.id << " v=" << static_cast<double>(c.v);
    }
    // Written out as literals, these two hold the text itself fixed, where the loop above takes it
    // from FormatBound.
    EXPECT_EQ(ArgumentErrorOf([] { CheckBound(1303, 5, 2.5L); }), "2.5");
    EXPECT_EQ(ArgumentErrorOf([] { CheckBound(1301, -3e9L, -2147483647); }), "-2147483647");
}
