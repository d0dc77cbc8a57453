#pragma once
// The numerical library's argument checks: the tolerance of its comparisons,
// the range its arguments must lie in, and the error a failed check raises.

#include <cmath>
#include <stdexcept>
#include <string>

class EArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr long double kTolerance = 5e-12L;
constexpr long double kIntegerRange = 2147483647.0L;

// Inline: the incomplete gamma's lanes test every argument with it.
inline bool NearlyEqual(long double a, long double b)
{
    return std::fabs(a - b) < kTolerance;
}

std::string FormatBound(long double x);
bool RaiseIf(bool condition, int id);
bool CheckBound(int id, long double v, long double b);
