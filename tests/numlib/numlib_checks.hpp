#pragma once
// Small helpers shared by the numerical library's tests.

#include "numlib/distrib.hpp"
#include "numlib/matrix_handling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace tarnwick {

inline constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// A matrix whose leading block holds the given rows and zeros elsewhere.
inline tMatrix MatrixOf(std::initializer_list<std::initializer_list<long double>> rows)
{
    tMatrix M;
    int i = 0;
    for (const auto& row : rows) {
        ++i;
        int j = 0;
        for (long double x : row) M(i, ++j) = x;
    }
    return M;
}

// A matrix with a distinct value in each of its 400 elements, to show which
// elements a routine wrote and which it left alone.
inline tMatrix Patterned(long double base)
{
    tMatrix M;
    for (int i = 1; i <= kMaxDim; ++i)
        for (int j = 1; j <= kMaxDim; ++j) M(i, j) = base + 100 * i + j;
    return M;
}

inline tVector PatternedVector(long double base)
{
    tVector V;
    for (int i = 1; i <= kMaxDim; ++i) V[i] = base + i;
    return V;
}

// Exact equality of all 400 elements, naming the first difference.
inline ::testing::AssertionResult SameMatrix(const tMatrix& actual, const tMatrix& expected)
{
    for (int i = 1; i <= kMaxDim; ++i)
        for (int j = 1; j <= kMaxDim; ++j)
            if (!(actual(i, j) == expected(i, j)))
                return ::testing::AssertionFailure()
                       << "element (" << i << "," << j << ") is " << static_cast<double>(actual(i, j))
                       << ", expected " << static_cast<double>(expected(i, j));
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameVector(const tVector& actual, const tVector& expected)
{
    for (int i = 1; i <= kMaxDim; ++i)
        if (!(actual[i] == expected[i]))
            return ::testing::AssertionFailure() << "element " << i << " is " << static_cast<double>(actual[i])
                                                 << ", expected " << static_cast<double>(expected[i]);
    return ::testing::AssertionSuccess();
}

// |a - b| <= tolerance in extended precision (gtest's own EXPECT_NEAR
// compares doubles, too coarse for the last bits of an extended).
inline ::testing::AssertionResult ExtendedNear(const char* aText, const char* bText, const char* tolText,
                                               long double a, long double b, long double tolerance)
{
    const long double difference = std::fabs(a - b);
    if (difference <= tolerance) return ::testing::AssertionSuccess();
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%.21Lg and %.21Lg differ by %.3Lg, more than %.3Lg", a, b, difference,
                  tolerance);
    return ::testing::AssertionFailure() << aText << " and " << bText << " (tolerance " << tolText << "): " << buffer;
}

#define EXPECT_LD_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(ExtendedNear, a, b, tolerance)
#define ASSERT_LD_NEAR(a, b, tolerance) ASSERT_PRED_FORMAT3(ExtendedNear, a, b, tolerance)

// The message of the EArgumentError that f raises, or nothing when it raises none.
template <class F>
std::optional<std::string> ArgumentErrorOf(F&& f)
{
    try {
        f();
    } catch (const EArgumentError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

} // namespace tarnwick
