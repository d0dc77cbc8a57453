#pragma once
// The gamma functions: ln Gamma and the regularized lower incomplete gamma
// P(a, x), with its series and continued-fraction parts, and the shape 1/2
// the normal distribution function is computed from.

#include "numlib/real.hpp"

namespace tarnwick {

tReal LogGamma(tReal xx);
// P(a, x) by its series, for x < a + 1, and Q(a, x) = 1 - P(a, x) by its
// continued fraction, for x >= a + 1.
tReal GammaSeriesP(tReal x, tReal a);
tReal GammaFractionQ(tReal x, tReal a);
tReal RegularizedGammaP(tReal x, tReal a);
// RegularizedGammaP(x, 0.5), that is erf(sqrt(x)), for 0 <= x <= 2147483647,
// as the normal distribution function needs it millions of times.
tReal RegularizedGammaPHalf(tReal x);

} // namespace tarnwick
