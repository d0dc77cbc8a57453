#pragma once
// The gamma functions: ln Gamma and the regularized lower incomplete gamma
// P(a, x), with its series and continued-fraction parts, and the shape 1/2
// the normal distribution function is computed from.

long double LogGamma(long double xx);
// P(a, x) by its series, for x < a + 1, and Q(a, x) = 1 - P(a, x) by its
// continued fraction, for x >= a + 1.
long double GammaSeriesP(long double x, long double a);
long double GammaFractionQ(long double x, long double a);
long double RegularizedGammaP(long double x, long double a);
// RegularizedGammaP(x, 0.5), that is erf(sqrt(x)), for 0 <= x <= 2147483647,
// as the normal distribution function needs it millions of times.
long double RegularizedGammaPHalf(long double x);
