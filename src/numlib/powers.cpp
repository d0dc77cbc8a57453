#include "powers.hpp"

#include "argument_checks.hpp"

#include <cmath>

long double IntegerPower(long double x, int n)
{
    if (n == 0) return 1;
    unsigned long e = n < 0 ? -static_cast<long>(n) : n;
    long double result = 1;
    long double power = x;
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

long double RealPower(long double base, long double exponent)
{
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= kIntegerRange)
        return IntegerPower(base, static_cast<int>(exponent));
    return std::exp(exponent * std::log(base));
}
