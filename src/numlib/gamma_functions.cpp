#include "numlib/gamma_functions.hpp"

#include "numlib/argument_checks.hpp"
#include "numlib/detail/half_shape_gamma.hpp"
#include "numlib/detail/lanczos.hpp"

#include <cmath>

namespace tarnwick {

using detail::kSeriesTerms;

tReal LogGamma(tReal xx)
{
    return detail::LanczosLogGamma(xx);
}

namespace {

// The series of the lower incomplete gamma function, gamma(a, x) =
// e^-x x^a sum x^n / (a (a+1) ... (a+n)) (Abramowitz and Stegun 6.5.29),
// summed until a term is below kTolerance of the sum; for x < a + 1, where it
// converges fast.
tReal SeriesSum(tReal x, tReal a)
{
    tReal ap = a;
    tReal sum = 1 / a;
    tReal term = sum;
    for (int i = 0; i < kSeriesTerms; ++i) {
        ap = ap + 1;
        term = (term * x) / ap;
        sum = sum + term;
        if (std::fabs(term) < std::fabs(sum) * kTolerance) break;
    }
    return sum;
}

// Legendre's continued fraction of the upper incomplete gamma function
// (Abramowitz and Stegun 6.5.31), evaluated by the three-term recurrence of
// its convergents, rescaled at each step (Numerical Recipes, sec. 6.2),
// until two convergents agree to kTolerance; for x >= a + 1.
tReal FractionValue(tReal x, tReal a)
{
    tReal g = 0, gold = 1;
    tReal a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1;
    for (int n = 1;; ++n) {
        const tReal ana = n - a;
        a0 = (a0 * ana + a1) * fac;
        b0 = (b0 * ana + b1) * fac;
        const tReal anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0) {
            gold = g;
            fac = 1 / a1;
            g = b1 * fac;
        }
        if (std::fabs((g - gold) / g) < kTolerance) break;
    }
    return g;
}

} // namespace

tReal GammaSeriesP(tReal x, tReal a)
{
    if (NearlyEqual(x, 0)) return 0;
    return SeriesSum(x, a) * std::exp(a * std::log(x) - x - LogGamma(a));
}

tReal GammaFractionQ(tReal x, tReal a)
{
    // A NaN never satisfies the stopping test: it would loop for ever.
    if (std::isnan(x) || std::isnan(a)) return NAN;
    return std::exp(a * std::log(x) - x - LogGamma(a)) * FractionValue(x, a);
}

tReal RegularizedGammaP(tReal x, tReal a)
{
    CheckBound(1302, x, 0);
    RaiseIf(x > kIntegerRange, 1361);
    CheckBound(1301, a, 0);
    RaiseIf(a > kIntegerRange, 1361);
    if (x < a + 1) return GammaSeriesP(x, a);
    return 1 - GammaFractionQ(x, a);
}

namespace {

// x^a e^-x / Gamma(a) with a = 1/2: a square root in place of a logarithm.
tReal HalfShapeFactor(tReal x)
{
    return std::sqrt(x) * std::exp(-x - detail::LogGammaHalf());
}

} // namespace

tReal RegularizedGammaPHalf(tReal x)
{
    if (std::isnan(x)) return NAN;
    if (x < tReal(1.5L) && NearlyEqual(x, 0)) return 0;
    const tReal factor = HalfShapeFactor(x);
    if (x < tReal(1.5L)) return detail::HalfShapeSeriesSum(x) * factor;
    return 1 - factor * detail::HalfShapeFractionValue(x);
}

} // namespace tarnwick
