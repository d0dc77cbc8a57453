#pragma once
// The body of LogGamma, inline so that where the argument is a constant
// (ln Gamma(1/2) for the incomplete gamma's lanes) the compiler works the
// value out once, and the lanes' hot path keeps no call.

#include "numlib/real.hpp"

#include <cmath>

namespace tarnwick {

namespace detail {

// Lanczos's approximation with g = 5 and six terms, in the coefficients
// tabulated by Press, Teukolsky, Vetterling and Flannery, Numerical Recipes
// (sec. 6.1), after C. Lanczos, SIAM J. Numer. Anal. B 1 (1964) 86-96:
// ln Gamma(x) for x > 0 with a relative error in Gamma below 2e-10.
constexpr tReal kLanczos[6] = {
    76.18009172947146L,     -86.50532032941677L,    24.01409824083091L,
    -1.231739572450155L,    0.1208650973866179e-2L, -0.5395239384953e-5L,
};
constexpr tReal kSqrtTwoPi = 2.5066282746310005L;

inline tReal LanczosLogGamma(tReal xx)
{
    tReal x = xx - 1;
    tReal t = x + tReal(5.5L);
    t = (x + tReal(0.5L)) * std::log(t) - t;
    tReal s = 1;
    for (tReal c : kLanczos) {
        x = x + 1;
        s = s + c / x;
    }
    return t + std::log(kSqrtTwoPi * s);
}

} // namespace detail

} // namespace tarnwick
