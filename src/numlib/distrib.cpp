#include "distrib.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Written out rather than taken from <numbers>: libc++ 14 gives its long
// double constants only to double precision, which changed the draws.
constexpr long double kE = 2.718281828459045235360287471352662498L;
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// The natural logarithm as the C library computes it on x87 (fyl2x, or
// fyl2xp1 on x - 1 when |x - 1| is at most the double nearest 0.29), without
// the library call's checks, which cost a quarter of its time. The result is
// the same to the last bit, as the rejection tests below require.
long double NaturalLog(long double x)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    long double result;
    if (std::fabs(x - 1) <= static_cast<long double>(0.29))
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
bool NormalLogTestAccepts(long double x2, long double u)
{
    const double x2d = static_cast<double>(x2);
    const double rhs = -4 * std::log(static_cast<double>(u));
    const double margin = 1e-14 * (1 + x2d + rhs);
    if (x2d <= rhs - margin) return true;
    if (x2d > rhs + margin) return false;
    return x2 <= -4 * NaturalLog(u);
}

bool GammaLogTestAccepts(long double u, long double z, long double y, long double am1)
{
    // Away from y = 0, where 1 + z/am1 vanishes, log1p's error stays below
    // 1000 |z| units of double rounding. The extended side rounds 1 + z/am1
    // before its logarithm, which moves it by up to 2^-64 am1^2 / y: the last
    // term of the margin, which matters only for shapes above about 1e9.
    if (y >= 1e-3L * am1) {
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

void tDistribution::SetParameterRecord(int i, long double value, long double lower, long double upper)
{
    tDistributionParameter& p = FParameters[i - 1];
    p.Value = value;
    p.IsIntegral = false;
    p.LowerBound = lower;
    p.UpperBound = upper;
}

bool tDistribution::SetParameters(long double p1, long double p2, long double p3)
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

bool tDistribution::InSupport(long double x) const
{
    return FSupportLow <= x && x <= FSupportHigh;
}

long double tDistribution::Density(long double) const
{
    return 0;
}

long double tDistribution::PointMass(long double) const
{
    return 0;
}

long double tDistribution::Cdf(long double x) const
{
    if (x < FSupportLow) return 0;
    if (x >= FSupportHigh) return 1;
    return IntervalProbability(FSupportLow, x);
}

long double tDistribution::IntervalProbability(long double a, long double b) const
{
    if (a < FSupportLow) a = FSupportLow;
    if (b > FSupportHigh) b = FSupportHigh;
    long double result;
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

long double tDistribution::StdDev() const
{
    RaiseIf(!HasVariance(), 1363);
    return std::sqrt(Variance());
}

long double tDistribution::Random()
{
    return Quantile(UniformRandom());
}

// ---- tContinuous_distribution ---------------------------------------------

long double tContinuous_distribution::Quantile(long double p) const
{
    CheckBound(1302, p, 0);
    if (NearlyEqual(p, 0)) return FSupportLow;
    CheckBound(1315, p, 1);
    if (NearlyEqual(1, p)) return FSupportHigh;

    long double lo = FSupportLow;
    long double hi = FSupportHigh;
    const long double m = HasMean() ? Mean() : (lo + hi) / 2;
    const long double w = HasVariance() ? 2 * StdDev() : 8;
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

    long double x = (lo + hi) / 2;
    long double previous;
    do {
        const long double f = Cdf(x) - p;
        const long double d = Density(x);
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

tNormal_distribution::tNormal_distribution(long double mean, long double variance)
{
    FParameterCount = 2;
    SetParameterRecord(1, mean, -kIntegerRange, kIntegerRange);
    SetParameterRecord(2, variance, 0, kIntegerRange);
    tNormal_distribution::SetParameters(mean, variance, 0);
}

bool tNormal_distribution::SetParameters(long double p1, long double p2, long double p3)
{
    tDistribution::SetParameters(p1, p2, p3);
    FMu = p1;
    FVariance = p2;
    FSigma = std::sqrt(p2);
    FLogConstant = -(std::log(kTwoPi) + std::log(FVariance)) / 2;
    FRatioBound = std::sqrt(2 / kE);
    return true;
}

long double tNormal_distribution::Density(long double x) const
{
    if (!InSupport(x)) return 0;
    const long double d = x - FMu;
    return std::exp(FLogConstant - d * d / (2 * FVariance));
}

namespace {

// Beyond the incomplete gamma's range the probability is 0 or 1 to every
// digit: the limit is returned instead of letting the range check fail.
bool BeyondGammaRange(long double halfSquare)
{
    return halfSquare > kIntegerRange;
}

// Phi(z) from t = P(1/2, z^2/2).
long double NormalCdfFromHalfShapeP(long double z, long double t)
{
    return z < 0 ? 0.5L - 0.5L * t : 0.5L + 0.5L * t;
}

} // namespace

long double tNormal_distribution::Cdf(long double x) const
{
    if (!InSupport(x)) return tDistribution::Cdf(x);
    const long double z = (x - FMu) / FSigma;
    const long double halfSquare = z * z / 2;
    if (BeyondGammaRange(halfSquare)) return z < 0 ? 0 : 1;
    return NormalCdfFromHalfShapeP(z, RegularizedGammaPHalf(halfSquare));
}

void tNormal_distribution::CdfsForAveraging(const long double* x, long double* out, long n) const
{
    // As Cdf, with the incomplete gammas of a block of arguments worked out
    // together.
    constexpr int kBlock = 256;
    long double z[kBlock], halfSquares[kBlock], t[kBlock];
    int at[kBlock];
    for (long start = 0; start < n; start += kBlock) {
        const int count = static_cast<int>(std::min<long>(kBlock, n - start));
        const long double* xs = x + start;
        long double* outs = out + start;
        int pending = 0;
        for (int i = 0; i < count; ++i) {
            if (!InSupport(xs[i])) {
                outs[i] = tDistribution::Cdf(xs[i]);
                continue;
            }
            z[i] = (xs[i] - FMu) / FSigma;
            const long double halfSquare = z[i] * z[i] / 2;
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
bool RatioAttemptAccepts(long double u, long double x)
{
    const long double x2 = x * x;
    if (x2 <= 6 - 8 * u + 2 * u * u) return true;
    if (x2 >= 2 / u - 2 * u) return false;
    return NormalLogTestAccepts(x2, u);
}

constexpr long double kSqueezeMargin = 1e-17L;

} // namespace

bool NormalSqueezesSettle(long double u, long double v, bool& accept)
{
    // x^2 <= 6 - 8u + 2u^2 and x^2 >= 2/u - 2u multiplied through by u^2: no
    // division, so the outcome is known early and the next attempt can start
    // while the division for x runs. Rounding moves either side by a few
    // units of 1e-19 of their size; beyond a margin of 1e-17 the outcome is
    // the one the tests on x give.
    const long double uu = u * u;
    const long double vv = v * v;
    const long double squeeze = uu * (6 - 8 * u + 2 * uu);
    const long double bound = u * (2 - 2 * uu);
    const bool clear = (std::fabs(vv - squeeze) > kSqueezeMargin * (vv + squeeze)) &
                       (std::fabs(vv - bound) > kSqueezeMargin * (vv + 2 * u));
    accept = vv < squeeze;
    return clear & (accept | (vv > bound));
}

long double tNormal_distribution::Random()
{
    long double x;
    RandomValues(1, &x);
    return x;
}

void tNormal_distribution::RandomValues(int n, long double* out)
{
    // Ratio of uniforms (A. J. Kinderman and J. F. Monahan, ACM Trans. Math.
    // Softw. 3 (1977) 257-260): x = v/u is accepted when x^2 <= -4 ln u. The
    // squeezes bound -4 ln u by 6 - 8u + 2u^2 from below and 2/u - 2u from
    // above, so that most attempts need no logarithm. An attempt the squeezes
    // settle writes its value whether accepted or not and counts it only if
    // accepted, which spares a hard-to-predict branch per attempt.
    int made = 0;
    while (made < n) {
        long double u, w;
        UniformRandomPair(u, w);
        const long double v = (2 * w - 1) * FRatioBound;
        bool accept;
        if (NormalSqueezesSettle(u, v, accept)) [[likely]] {
            out[made] = FMu + FSigma * (v / u);
            made += accept;
            continue;
        }
        const long double x = v / u;
        if (RatioAttemptAccepts(u, x)) out[made++] = FMu + FSigma * x;
    }
}

// ---- tGamma_distribution ----------------------------------------------------

tGamma_distribution::tGamma_distribution(long double shape, long double rate)
{
    FParameterCount = 2;
    SetParameterRecord(1, shape, 0, kIntegerRange);
    SetParameterRecord(2, rate, 0, kIntegerRange);
    tGamma_distribution::SetParameters(shape, rate, 0);
}

bool tGamma_distribution::SetParameters(long double p1, long double p2, long double p3)
{
    tDistribution::SetParameters(p1, p2, p3);
    return SetGammaParameters(p1, p2);
}

bool tGamma_distribution::SetGammaParameters(long double shape, long double rate)
{
    FShape = shape;
    FRate = rate;
    FLogConstant = FShape * std::log(FRate) - LogGamma(FShape);
    FSupportLow = 0;
    FSupportHigh = kIntegerRange;
    const long double a = FShape;
    if (a > 1) {
        // The ratio-of-uniforms method (Kinderman and Monahan, as for the
        // normal) for the gamma density shifted to its mode a - 1: the ends
        // of the v range, with the same logarithm squeezes in Random.
        const long double s = std::sqrt(2 * a - 1);
        FAux1 = (1 - s) * std::sqrt(std::exp((a - 1) * (std::log(a - s) - std::log(a - 1)) + s - 1));
        FAux2 = (1 + s) * std::sqrt(std::exp((a - 1) * (std::log(a + s) - std::log(a - 1)) - s - 1));
    } else if (a < 1) {
        FAux1 = (kE + a) / kE;
        FAux2 = 1 / a;
    }
    return true;
}

bool tGamma_distribution::InSupport(long double x) const
{
    if (FShape < 1 && !(x > FSupportLow)) return false;
    return tDistribution::InSupport(x);
}

long double tGamma_distribution::Density(long double x) const
{
    if (InSupport(x) && x > 0) return std::exp((FShape - 1) * std::log(x) + FLogConstant - FRate * x);
    if (NearlyEqual(FShape, 1) && x == 0) return FRate;
    return 0;
}

long double tGamma_distribution::Cdf(long double x) const
{
    if (x <= 0) return 0;
    if (!InSupport(x)) return tDistribution::Cdf(x);
    const long double a = FShape;
    if (a <= 500) return RegularizedGammaP(FRate * x, a);
    // Wilson-Hilferty: the cube root of a gamma variate is nearly normal.
    const long double w = RealPower(FRate * x / a, 1.0L / 3) - 1 + 1 / (9 * a);
    const long double t = RegularizedGammaP(4.5L * a * w * w, 0.5L);
    return w >= 0 ? (1 + t) / 2 : (1 - t) / 2;
}

long double tGamma_distribution::Random()
{
    const long double a = FShape;
    long double x;
    if (a == 1) {
        x = -NaturalLog(UniformRandom());
    } else if (a > 1) {
        const long double am1 = a - 1;
        for (;;) {
            long double u, w;
            UniformRandomPair(u, w);
            const long double v = w * (FAux2 - FAux1) + FAux1;
            const long double z = v / u;
            const long double y = z + am1;
            const long double q = -2 * u * u + 8 * u - 6;
            const long double z2 = z * z;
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
            long double u1, u2;
            UniformRandomPair(u1, u2);
            const long double p = FAux1 * u1;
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

tChi_square_distribution::tChi_square_distribution(long double df)
{
    FParameterCount = 2;
    SetParameterRecord(1, df / 2, 0, kIntegerRange);
    SetParameterRecord(2, 0.5L, 0, kIntegerRange);
    tChi_square_distribution::SetParameters(df, 0, 0);
}

bool tChi_square_distribution::SetParameters(long double p1, long double, long double)
{
    tGamma_distribution::SetParameters(p1 / 2, 0.5L, 0);
    FDf = p1;
    return true;
}

// ---- tUniform_distribution --------------------------------------------------

tUniform_distribution::tUniform_distribution(long double a, long double b)
{
    FParameterCount = 2;
    SetParameterRecord(1, a, -kIntegerRange, b);
    SetParameterRecord(2, b, a, kIntegerRange);
    tUniform_distribution::SetParameters(a, b, 0);
}

bool tUniform_distribution::SetParameters(long double p1, long double p2, long double p3)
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

long double tUniform_distribution::Density(long double x) const
{
    return InSupport(x) ? 1 / (FB - FA) : 0;
}

long double tUniform_distribution::Cdf(long double x) const
{
    if (InSupport(x)) return (x - FA) / (FB - FA);
    return tDistribution::Cdf(x);
}

long double tUniform_distribution::Random()
{
    return FA + UniformRandom() * (FB - FA);
}
