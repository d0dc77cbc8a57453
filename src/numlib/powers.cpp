/*
 * Raises to a power by repeated squaring for whole exponents within kIntegerRange, otherwise
 * through the logarithm, where a negative base gives NaN.
 */
#include "numlib/powers.hpp"

#include "numlib/argument_checks.hpp"

#include <cmath>

namespace tarnwick {

tReal IntegerPower(tReal x, int n)
{
    if (n == 0) return 1;
    unsigned long e = n < 0 ? -static_cast<long>(n) : n;
    tReal result = 1;
    tReal power = x;
    // Takes the bits of e from the lowest: for n = 5 (binary 101) result collects x, then x^4.
    for (;;) {
        const bool bit = e & 1u;
        e >>= 1;
        if (bit) {
            result = result * power;
            if (e == 0) break;
        }
        power = power * power;
    }
    return n < 0 ? 1 / result : result;
}

tReal RealPower(tReal base, tReal exponent)
{
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= kIntegerRange)
        return IntegerPower(base, static_cast<int>(exponent));
    return std::exp(exponent * std::log(base));
}

} // namespace tarnwick
