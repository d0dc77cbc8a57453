#pragma once
// The parts of the incomplete gamma for shape 1/2 that the single-argument
// form (gamma_functions.cpp) and the lanes (half_shape_lanes.cpp) share.
// The series and ln Gamma(1/2) are inline: the lanes call them for every
// argument.

#include "numlib/argument_checks.hpp"
#include "numlib/detail/lanczos.hpp"
#include "numlib/real.hpp"

#include <array>
#include <cmath>

namespace tarnwick {

namespace detail {

// The most terms the incomplete gamma's series sums.
constexpr int kSeriesTerms = 100;

// 1 / (1/2 + n) for n = 1 .. kSeriesTerms, the divisors of the series for
// shape 1/2, worked out once in the precision T.
template <class T>
const std::array<T, kSeriesTerms>& HalfShapeReciprocals()
{
    static const auto reciprocals = [] {
        std::array<T, kSeriesTerms> r{};
        T ap = 0.5L;
        for (auto& value : r) {
            ap = ap + 1;
            value = 1 / ap;
        }
        return r;
    }();
    return reciprocals;
}

// The series for shape 1/2 with the divisors' reciprocals: the terms differ
// from those of the general series (gamma_functions.cpp) only in their last
// bits.
inline tReal HalfShapeSeriesSum(tReal x)
{
    const auto& reciprocals = HalfShapeReciprocals<tReal>();
    tReal sum = 2;
    tReal term = sum;
    for (int i = 0; i < kSeriesTerms; ++i) {
        term = (term * x) * reciprocals[i];
        sum = sum + term;
        if (std::fabs(term) < std::fabs(sum) * kTolerance) break;
    }
    return sum;
}

// The continued fraction for shape 1/2 without a division at each step.
tReal HalfShapeFractionValue(tReal x);

// ln Gamma(1/2), the same on every call: worked out once.
inline tReal LogGammaHalf()
{
    static const tReal value = LanczosLogGamma(0.5L);
    return value;
}

} // namespace detail

} // namespace tarnwick
