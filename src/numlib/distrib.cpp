#include "numlib/distrib.hpp"

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

// Written out rather than taken from <numbers>: libc++ 14 gives its long
// double constants only to double precision, which changed the draws.
constexpr tReal kE = 2.718281828459045235360287471352662498L;
constexpr tReal kTwoPi = 6.283185307179586476925286766559005768L;

// The natural logarithm as the C library computes it on x87 (fyl2x, or
// fyl2xp1 on x - 1 when |x - 1| is at most the double nearest 0.29), without
// the library call's checks, which cost a quarter of its time. The result is
// the same to the last bit, as the rejection tests below require.
tReal NaturalLog(tReal x)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    tReal result;
    if (std::fabs(x - 1) <= static_cast<tReal>(0.29))
        asm("fldln2\n\tfxch\n\tfyl2xp1" : "=t"(result) : "0"(x - 1));
    else
        asm("fldln2\n\tfxch\n\tfyl2x" : "=t"(result) : "0"(x));
    return result;
#else
    return std::log(x);
#endif
}

} // namespace

// The rejection tests compare logarithms. Each is first made in double
// precision, where a logarithm costs a fifth of the x87 one, and settled there
// unless the two sides are within a margin some fifty times the rounding of
// either precision; then the extended computation decides, as it always
// would. The decision is therefore the extended one in every case.
bool NormalLogTestAccepts(tReal x2, tReal u)
{
    const double x2d = static_cast<double>(x2);
    const double rhs = -4 * std::log(static_cast<double>(u));
    const double margin = 1e-14 * (1 + x2d + rhs);
    if (x2d <= rhs - margin) return true;
    if (x2d > rhs + margin) return false;
    return x2 <= -4 * NaturalLog(u);
}

bool GammaLogTestAccepts(tReal u, tReal z, tReal y, tReal am1)
{
    // Away from y = 0, where 1 + z/am1 vanishes, log1p's error stays below
    // 1000 |z| units of double rounding. The extended side rounds 1 + z/am1
    // before its logarithm, which moves it by up to 2^-64 am1^2 / y: the last
    // term of the margin, which matters only for shapes above about 1e9.
    if (y >= tReal(1e-3L) * am1) {
        const double ud = static_cast<double>(u);
        const double zd = static_cast<double>(z);
        const double a = static_cast<double>(am1);
        const double logU = std::log(ud);
        const double lhs = 2 * logU + zd;
        const double rhs = a * std::log1p(zd / a);
        const double margin =
            1e-14 * (1 + 2 * std::fabs(logU) + std::fabs(rhs) + 1001 * std::fabs(zd) + 1e-4 * a * (a / y));
        if (lhs <= rhs - margin) return true;
        if (lhs > rhs + margin) return false;
    }
    return 2 * NaturalLog(u) + z <= am1 * NaturalLog(1 + z / am1);
}

// ---- tDistribution ------------------------------------------------------

void tDistribution::SetParameterRecord(int i, tReal value, tReal lower, tReal upper)
{
    tDistributionParameter& p = FParameters[i - 1];
    p.Value = value;
    p.IsIntegral = false;
    p.LowerBound = lower;
    p.UpperBound = upper;
}

bool tDistribution::SetParameters(tReal p1, tReal p2, tReal p3)
{
    FParameters[0].Value = p1;
    FParameters[1].Value = p2;
    FParameters[2].Value = p3;
    for (int i = 1; i <= FParameterCount; ++i) {
        const tDistributionParameter& p = FParameters[i - 1];
        CheckBound(4 * i + 1297, p.Value, p.LowerBound);
        CheckBound(1303, p.Value, p.UpperBound);
    }
    FSupportLow = -kIntegerRange;
    FSupportHigh = kIntegerRange;
    return true;
}

bool tDistribution::InSupport(tReal x) const
{
    return FSupportLow <= x && x <= FSupportHigh;
}

tReal tDistribution::Density(tReal) const
{
    return 0;
}

tReal tDistribution::PointMass(tReal) const
{
    return 0;
}

tReal tDistribution::Cdf(tReal x) const
{
    if (x < FSupportLow) return 0;
    if (x >= FSupportHigh) return 1;
    return IntervalProbability(FSupportLow, x);
}

tReal tDistribution::IntervalProbability(tReal a, tReal b) const
{
    if (a < FSupportLow) a = FSupportLow;
    if (b > FSupportHigh) b = FSupportHigh;
    tReal result;
    if (b >= kIntegerRange)
        result = (1 - Cdf(a)) + PointMass(a);
    else if (a <= -kIntegerRange)
        result = Cdf(b);
    else
        result = (Cdf(b) - Cdf(a)) + PointMass(a);
    if (result < 0) result = 0;
    if (result > 1) result = 1;
    return result;
}

bool tDistribution::HasMean() const
{
    return true;
}

bool tDistribution::HasVariance() const
{
    return true;
}

tReal tDistribution::StdDev() const
{
    RaiseIf(!HasVariance(), 1363);
    return std::sqrt(Variance());
}

tReal tDistribution::Random()
{
    return Quantile(UniformRandom());
}

// ---- tContinuous_distribution ---------------------------------------------

tReal tContinuous_distribution::Quantile(tReal p) const
{
    CheckBound(1302, p, 0);
    if (NearlyEqual(p, 0)) return FSupportLow;
    CheckBound(1315, p, 1);
    if (NearlyEqual(1, p)) return FSupportHigh;

    tReal lo = FSupportLow;
    tReal hi = FSupportHigh;
    const tReal m = HasMean() ? Mean() : (lo + hi) / 2;
    const tReal w = HasVariance() ? 2 * StdDev() : 8;
    if (hi > m + w) hi = m + w;
    if (lo < m - w) lo = m - w;

    while (Cdf(hi) < p) {
        lo = hi;
        hi = m + 8 * (hi - m);
        if (hi > FSupportHigh) hi = FSupportHigh;
    }
    if (NearlyEqual(hi - lo, 2 * w)) {
        while (Cdf(lo) > p) {
            hi = lo;
            lo = m + 8 * (lo - m);
            if (lo < FSupportLow) lo = FSupportLow;
        }
    }

    tReal x = (lo + hi) / 2;
    tReal previous;
    do {
        const tReal f = Cdf(x) - p;
        const tReal d = Density(x);
        previous = x;
        if (f <= 0) lo = x;
        if (f >= 0) hi = x;
        if ((hi - lo) * d > std::fabs(2 * f))
            x = x - f / d;
        else
            x = (lo + hi) / 2;
    } while (!(std::fabs(x - previous) < kTolerance));
    return x;
}

// ---- tNormal_distribution ---------------------------------------------------

tNormal_distribution::tNormal_distribution(tReal mean, tReal variance)
{
    FParameterCount = 2;
    SetParameterRecord(1, mean, -kIntegerRange, kIntegerRange);
    SetParameterRecord(2, variance, 0, kIntegerRange);
    tNormal_distribution::SetParameters(mean, variance, 0);
}

bool tNormal_distribution::SetParameters(tReal p1, tReal p2, tReal p3)
{
    tDistribution::SetParameters(p1, p2, p3);
    FMu = p1;
    FVariance = p2;
    FSigma = std::sqrt(p2);
    FLogConstant = -(std::log(kTwoPi) + std::log(FVariance)) / 2;
    FRatioBound = std::sqrt(2 / kE);
    return true;
}

tReal tNormal_distribution::Density(tReal x) const
{
    if (!InSupport(x)) return 0;
    const tReal d = x - FMu;
    return std::exp(FLogConstant - d * d / (2 * FVariance));
}

namespace {

// Beyond the incomplete gamma's range the probability is 0 or 1 to every
// digit: the limit is returned instead of letting the range check fail.
bool BeyondGammaRange(tReal halfSquare)
{
    return halfSquare > kIntegerRange;
}

// Phi(z) from t = P(1/2, z^2/2).
tReal NormalCdfFromHalfShapeP(tReal z, tReal t)
{
    return z < 0 ? tReal(0.5L) - tReal(0.5L) * t : tReal(0.5L) + tReal(0.5L) * t;
}

} // namespace

tReal tNormal_distribution::Cdf(tReal x) const
{
    if (!InSupport(x)) return tDistribution::Cdf(x);
    const tReal z = (x - FMu) / FSigma;
    const tReal halfSquare = z * z / 2;
    if (BeyondGammaRange(halfSquare)) return z < 0 ? 0 : 1;
    return NormalCdfFromHalfShapeP(z, RegularizedGammaPHalf(halfSquare));
}

void tNormal_distribution::CdfsForAveraging(const tReal* x, tReal* out, long n) const
{
    // As Cdf, with the incomplete gammas of a block of arguments worked out
    // together.
    constexpr int kBlock = 256;
    tReal z[kBlock], halfSquares[kBlock], t[kBlock];
    int at[kBlock];
    for (long start = 0; start < n; start += kBlock) {
        const int count = static_cast<int>(std::min<long>(kBlock, n - start));
        const tReal* xs = x + start;
        tReal* outs = out + start;
        int pending = 0;
        for (int i = 0; i < count; ++i) {
            if (!InSupport(xs[i])) {
                outs[i] = tDistribution::Cdf(xs[i]);
                continue;
            }
            z[i] = (xs[i] - FMu) / FSigma;
            const tReal halfSquare = z[i] * z[i] / 2;
            if (BeyondGammaRange(halfSquare)) {
                outs[i] = z[i] < 0 ? 0 : 1;
                continue;
            }
            halfSquares[pending] = halfSquare;
            at[pending++] = i;
        }
        RegularizedGammaPHalfForAveraging(halfSquares, t, pending);
        for (int k = 0; k < pending; ++k) {
            const int i = at[k];
            outs[i] = NormalCdfFromHalfShapeP(z[i], t[k]);
        }
    }
}

namespace {

// The ratio-of-uniforms tests of one attempt, x = v/u, as written: two
// quadratic squeezes, then the logarithmic test.
bool RatioAttemptAccepts(tReal u, tReal x)
{
    const tReal x2 = x * x;
    if (x2 <= 6 - 8 * u + 2 * u * u) return true;
    if (x2 >= 2 / u - 2 * u) return false;
    return NormalLogTestAccepts(x2, u);
}

// A few hundred units of rounding of the type.
constexpr tReal kSqueezeMargin = kRealIsExtended ? 1e-17L : 1e-14;

} // namespace

bool NormalSqueezesSettle(tReal u, tReal v, bool& accept)
{
    // x^2 <= 6 - 8u + 2u^2 and x^2 >= 2/u - 2u multiplied through by u^2: no
    // division, so the outcome is known early and the next attempt can start
    // while the division for x runs. Rounding moves either side by a few
    // units of 1e-19 of their size (1e-16 in double); beyond the margin the
    // outcome is the one the tests on x give.
    const tReal uu = u * u;
    const tReal vv = v * v;
    const tReal squeeze = uu * (6 - 8 * u + 2 * uu);
    const tReal bound = u * (2 - 2 * uu);
    const bool clear = (std::fabs(vv - squeeze) > kSqueezeMargin * (vv + squeeze)) &
                       (std::fabs(vv - bound) > kSqueezeMargin * (vv + 2 * u));
    accept = vv < squeeze;
    return clear & (accept | (vv > bound));
}

tReal tNormal_distribution::Random()
{
    tReal x;
    RandomValues(1, &x);
    return x;
}

void tNormal_distribution::RandomValues(int n, tReal* out)
{
    // Ratio of uniforms (A. J. Kinderman and J. F. Monahan, ACM Trans. Math.
    // Softw. 3 (1977) 257-260): x = v/u is accepted when x^2 <= -4 ln u. The
    // squeezes bound -4 ln u by 6 - 8u + 2u^2 from below and 2/u - 2u from
    // above, so that most attempts need no logarithm. An attempt the squeezes
    // settle writes its value whether accepted or not and counts it only if
    // accepted, which spares a hard-to-predict branch per attempt.
    int made = 0;
    while (made < n) {
        tReal u, w;
        UniformRandomPair(u, w);
        const tReal v = (2 * w - 1) * FRatioBound;
        bool accept;
        if (NormalSqueezesSettle(u, v, accept)) [[likely]] {
            out[made] = FMu + FSigma * (v / u);
            made += accept;
            continue;
        }
        const tReal x = v / u;
        if (RatioAttemptAccepts(u, x)) out[made++] = FMu + FSigma * x;
    }
}

// ---- tGamma_distribution ----------------------------------------------------

tGamma_distribution::tGamma_distribution(tReal shape, tReal rate)
{
    FParameterCount = 2;
    SetParameterRecord(1, shape, 0, kIntegerRange);
    SetParameterRecord(2, rate, 0, kIntegerRange);
    tGamma_distribution::SetParameters(shape, rate, 0);
}

bool tGamma_distribution::SetParameters(tReal p1, tReal p2, tReal p3)
{
    tDistribution::SetParameters(p1, p2, p3);
    return SetGammaParameters(p1, p2);
}

bool tGamma_distribution::SetGammaParameters(tReal shape, tReal rate)
{
    FShape = shape;
    FRate = rate;
    FLogConstant = FShape * std::log(FRate) - LogGamma(FShape);
    FSupportLow = 0;
    FSupportHigh = kIntegerRange;
    const tReal a = FShape;
    if (a > 1) {
        // The ratio-of-uniforms method (Kinderman and Monahan, as for the
        // normal) for the gamma density shifted to its mode a - 1: the ends
        // of the v range, with the same logarithm squeezes in Random.
        const tReal s = std::sqrt(2 * a - 1);
        FAux1 = (1 - s) * std::sqrt(std::exp((a - 1) * (std::log(a - s) - std::log(a - 1)) + s - 1));
        FAux2 = (1 + s) * std::sqrt(std::exp((a - 1) * (std::log(a + s) - std::log(a - 1)) - s - 1));
    } else if (a < 1) {
        FAux1 = (kE + a) / kE;
        FAux2 = 1 / a;
    }
    return true;
}

bool tGamma_distribution::InSupport(tReal x) const
{
    if (FShape < 1 && !(x > FSupportLow)) return false;
    return tDistribution::InSupport(x);
}

tReal tGamma_distribution::Density(tReal x) const
{
    if (InSupport(x) && x > 0) return std::exp((FShape - 1) * std::log(x) + FLogConstant - FRate * x);
    if (NearlyEqual(FShape, 1) && x == 0) return FRate;
    return 0;
}

tReal tGamma_distribution::Cdf(tReal x) const
{
    if (x <= 0) return 0;
    if (!InSupport(x)) return tDistribution::Cdf(x);
    const tReal a = FShape;
    if (a <= 500) return RegularizedGammaP(FRate * x, a);
    // Wilson-Hilferty: the cube root of a gamma variate is nearly normal.
    const tReal w = RealPower(FRate * x / a, tReal(1.0L) / 3) - 1 + 1 / (9 * a);
    const tReal t = RegularizedGammaP(tReal(4.5L) * a * w * w, tReal(0.5L));
    return w >= 0 ? (1 + t) / 2 : (1 - t) / 2;
}

tReal tGamma_distribution::Random()
{
    const tReal a = FShape;
    tReal x;
    if (a == 1) {
        x = -NaturalLog(UniformRandom());
    } else if (a > 1) {
        const tReal am1 = a - 1;
        for (;;) {
            tReal u, w;
            UniformRandomPair(u, w);
            const tReal v = w * (FAux2 - FAux1) + FAux1;
            const tReal z = v / u;
            const tReal y = z + am1;
            const tReal q = -2 * u * u + 8 * u - 6;
            const tReal z2 = z * z;
            bool quickAccept, quickReject;
            if (z >= 0) {
                quickAccept = -z2 * (z + y) >= q * y * y;
                quickReject = -u * z2 <= (2 * u * u - 2) * y;
            } else {
                quickAccept = -z2 >= q * y;
                quickReject = -u * z2 <= (2 * u * u - 2) * am1;
            }
            if (quickAccept) {
                x = y;
                break;
            }
            if (quickReject) continue;
            if (y <= 0) continue;
            if (GammaLogTestAccepts(u, z, y, am1)) {
                x = y;
                break;
            }
        }
    } else {
        // Ahrens and Dieter's GS method for shapes below 1 (Computing 12
        // (1974) 223-246): rejection from a mixture of a power density and an
        // exponential tail.
        for (;;) {
            tReal u1, u2;
            UniformRandomPair(u1, u2);
            const tReal p = FAux1 * u1;
            if (p <= 1) {
                x = RealPower(p, 1 / a);
                if (NaturalLog(u2) <= -x) break;
            } else {
                x = -NaturalLog((FAux1 - p) * FAux2);
                if (u2 <= RealPower(x, a - 1)) break;
            }
        }
    }
    return x / FRate;
}

// ---- tChi_square_distribution -----------------------------------------------

tChi_square_distribution::tChi_square_distribution(tReal df)
{
    FParameterCount = 2;
    SetParameterRecord(1, df / 2, 0, kIntegerRange);
    SetParameterRecord(2, tReal(0.5L), 0, kIntegerRange);
    tChi_square_distribution::SetParameters(df, 0, 0);
}

bool tChi_square_distribution::SetParameters(tReal p1, tReal, tReal)
{
    tGamma_distribution::SetParameters(p1 / 2, tReal(0.5L), 0);
    FDf = p1;
    return true;
}

// ---- tUniform_distribution --------------------------------------------------

tUniform_distribution::tUniform_distribution(tReal a, tReal b)
{
    FParameterCount = 2;
    SetParameterRecord(1, a, -kIntegerRange, b);
    SetParameterRecord(2, b, a, kIntegerRange);
    tUniform_distribution::SetParameters(a, b, 0);
}

bool tUniform_distribution::SetParameters(tReal p1, tReal p2, tReal p3)
{
    FParameters[0].UpperBound = p2;
    FParameters[1].LowerBound = p1;
    tDistribution::SetParameters(p1, p2, p3);
    FA = p1;
    FB = p2;
    FSupportLow = FA;
    FSupportHigh = FB;
    return true;
}

tReal tUniform_distribution::Density(tReal x) const
{
    return InSupport(x) ? 1 / (FB - FA) : 0;
}

tReal tUniform_distribution::Cdf(tReal x) const
{
    if (InSupport(x)) return (x - FA) / (FB - FA);
    return tDistribution::Cdf(x);
}

tReal tUniform_distribution::Random()
{
    return FA + UniformRandom() * (FB - FA);
}

} // namespace tarnwick
