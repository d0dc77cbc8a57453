#pragma once
// The numerical library's argument checks: the tolerance of its comparisons,
// the range its arguments must lie in, and the error a failed check raises.

#include "numlib/real.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace tarnwick {

class EArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr tReal kTolerance = 5e-12L;
constexpr tReal kIntegerRange = 2147483647.0L;

// Inline: the incomplete gamma's lanes test every argument with it.
inline bool NearlyEqual(tReal a, tReal b)
{
    return std::fabs(a - b) < kTolerance;
}

std::string FormatBound(long double x);
bool RaiseIf(bool condition, int id);
bool CheckBound(int id, tReal v, tReal b);

} // namespace tarnwick
