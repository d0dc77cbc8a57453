#include "distrib.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The check identifiers carry no texts of their own: a message is the
// formatted bound alone, or empty.
std::string CheckText(int /*id*/)
{
    return std::string();
}

constexpr long double kLanczos[6] = {
    76.18009172947146L,     -86.50532032941677L,    24.01409824083091L,
    -1.231739572450155L,    0.1208650973866179e-2L, -0.5395239384953e-5L,
};
constexpr long double kSqrtTwoPi = 2.5066282746310005L;

} // namespace

bool NearlyEqual(long double a, long double b)
{
    return std::fabs(a - b) < kTolerance;
}

bool IsInteger(long double x)
{
    return std::fabs(x) < kIntegerRange && NearlyEqual(x, std::nearbyint(x));
}

std::string FormatBound(long double x)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.12Lf", x);
    std::string s = buf;
    const auto point = s.find_first_not_of("-0123456789");
    if (point != std::string::npos) {
        const auto last = s.find_last_not_of('0');
        s.erase(last == point ? point : last + 1);
    }
    if (s == "-0") s = "0";
    return s;
}

bool RaiseIf(bool condition, int id)
{
    if (condition) throw EArgumentError(CheckText(id));
    return true;
}

bool CheckBound(int id, long double v, long double b)
{
    bool fails = false;
    switch (id) {
    case 1301: case 1305: case 1309: fails = b >= v; break;
    case 1302: case 1306: case 1310: fails = b > v; break;
    case 1303: case 1307: case 1311: fails = !(v < b); break;
    case 1315: fails = !(v <= b); break;
    default: break;
    }
    if (fails) throw EArgumentError(CheckText(id) + FormatBound(b));
    return true;
}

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

long double LogGamma(long double xx)
{
    long double x = xx - 1;
    long double t = x + 5.5L;
    t = (x + 0.5L) * std::log(t) - t;
    long double s = 1;
    for (long double c : kLanczos) {
        x = x + 1;
        s = s + c / x;
    }
    return t + std::log(kSqrtTwoPi * s);
}

namespace {

constexpr int kSeriesTerms = 100;

long double SeriesSum(long double x, long double a)
{
    long double ap = a;
    long double sum = 1 / a;
    long double term = sum;
    for (int i = 0; i < kSeriesTerms; ++i) {
        ap = ap + 1;
        term = (term * x) / ap;
        sum = sum + term;
        if (std::fabs(term) < std::fabs(sum) * kTolerance) break;
    }
    return sum;
}

// 1 / (1/2 + n) for n = 1 .. kSeriesTerms, the divisors of the series for
// shape 1/2, worked out once in the precision T.
template <class T>
const std::array<T, kSeriesTerms>& HalfShapeReciprocals()
{
    static const auto reciprocals = [] {
        std::array<T, kSeriesTerms> r{};
        T ap = 0.5L;
        for (auto& value : r) {
            ap = ap + 1;
            value = 1 / ap;
        }
        return r;
    }();
    return reciprocals;
}

// The series for shape 1/2 with the divisors' reciprocals: the terms differ
// from SeriesSum's only in their last bits.
long double HalfShapeSeriesSum(long double x)
{
    const auto& reciprocals = HalfShapeReciprocals<long double>();
    long double sum = 2;
    long double term = sum;
    for (int i = 0; i < kSeriesTerms; ++i) {
        term = (term * x) * reciprocals[i];
        sum = sum + term;
        if (std::fabs(term) < std::fabs(sum) * kTolerance) break;
    }
    return sum;
}

long double FractionValue(long double x, long double a)
{
    long double g = 0, gold = 1;
    long double a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1;
    for (int n = 1;; ++n) {
        const long double ana = n - a;
        a0 = (a0 * ana + a1) * fac;
        b0 = (b0 * ana + b1) * fac;
        const long double anf = n * fac;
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

// FractionValue for shape 1/2 without a division at each step. The
// convergents b1/a1 do not depend on how the recurrence is scaled, so the
// terms are left unscaled: for 1.5 <= x <= 2147483647 the fraction converges
// within 34 steps and a1 stays below 1e44 (a power of two, which is exact,
// would bring them back should they ever grow far). The relative change
// between successive convergents, |b1/a1 - b1o/a1o| < kTolerance |b1/a1|, is
// tested multiplied through by |a1 a1o|. As in FractionValue the first
// convergent is compared with 0, which never stops the loop.
long double HalfShapeFractionValue(long double x)
{
    constexpr long double kRescaleAbove = 0x1p8000L;
    long double a0 = 1, a1 = x, b0 = 0, b1 = 1;
    for (int n = 1;; ++n) {
        const long double ana = n - 0.5L;
        const long double a1o = a1, b1o = b1;
        a0 = a0 * ana + a1;
        b0 = b0 * ana + b1;
        a1 = x * a0 + n * a1;
        b1 = x * b0 + n * b1;
        if (n > 1 && std::fabs(b1 * a1o - b1o * a1) < kTolerance * std::fabs(b1 * a1o)) break;
        if (a1 > kRescaleAbove) {
            const int e = -std::ilogb(a1);
            a0 = std::scalbn(a0, e);
            a1 = std::scalbn(a1, e);
            b0 = std::scalbn(b0, e);
            b1 = std::scalbn(b1, e);
        }
    }
    return b1 / a1;
}

} // namespace

long double GammaSeriesP(long double x, long double a)
{
    if (NearlyEqual(x, 0)) return 0;
    return SeriesSum(x, a) * std::exp(a * std::log(x) - x - LogGamma(a));
}

long double GammaFractionQ(long double x, long double a)
{
    // A NaN never satisfies the stopping test: it would loop for ever.
    if (std::isnan(x) || std::isnan(a)) return NAN;
    return std::exp(a * std::log(x) - x - LogGamma(a)) * FractionValue(x, a);
}

namespace {

// ln Gamma(1/2), the same on every call: worked out once.
long double LogGammaHalf()
{
    static const long double value = LogGamma(0.5L);
    return value;
}

// x^a e^-x / Gamma(a) with a = 1/2: a square root in place of a logarithm.
long double HalfShapeFactor(long double x)
{
    return std::sqrt(x) * std::exp(-x - LogGammaHalf());
}

// The same with the exponential in double precision, about a fifth of the
// extended one's cost. The bits of the argument beyond double precision are
// put back to first order, so the relative error is that of std::exp, a few
// units in 1e-16.
long double HalfShapeFactorDoubleExp(long double x)
{
    const long double v = -x - LogGammaHalf();
    const double head = static_cast<double>(v);
    return std::sqrt(x) * (std::exp(head) * (1 + (v - head)));
}

// The series and the fraction for shape 1/2 in double precision, for
// averages: a fifth of the cost, values within a few units in 1e-15. They
// stop at the same step as the extended forms above, so they carry the same
// truncation. Where the stopping test is too close to call in double
// precision they return false and the caller uses the extended form.
constexpr double kStopMargin = 1e-3;

bool HalfShapeSeriesSumDouble(double x, double& value)
{
    const auto& reciprocals = HalfShapeReciprocals<double>();
    const double tolerance = static_cast<double>(kTolerance);
    double sum = 2;
    double term = sum;
    for (int i = 0; i < kSeriesTerms; ++i) {
        term = term * (x * reciprocals[i]);
        sum = sum + term;
        const double limit = sum * tolerance;
        if (term < limit * (1 + kStopMargin)) {
            if (term > limit * (1 - kStopMargin)) return false;
            break;
        }
    }
    value = sum;
    return true;
}

// The step is the 2 by 2 map of HalfShapeFractionValue. The extended form's
// stopping test measures b1 a1o - b1o a1, which has a closed form: each step
// multiplies the determinant a0 b1 - b0 a1 (1 at the start) by n (n - 1/2),
// and b1 a1o - b1o a1 = -x (n - 1/2) times the determinant before the step.
// It is used here instead of the difference, which cancels to nothing in
// double precision.
bool HalfShapeFractionValueDouble(double x, double& value)
{
    const double tolerance = static_cast<double>(kTolerance);
    double a0 = 1, a1 = x, b0 = 0, b1 = 1;
    double determinant = 1;
    for (int n = 1; n <= 200; ++n) {
        const double ana = n - 0.5;
        const double c = x * ana;
        const double d = x + n;
        const double a1o = a1, b1o = b1;
        const double a0n = ana * a0 + a1o;
        const double b0n = ana * b0 + b1o;
        a1 = c * a0 + d * a1o;
        b1 = c * b0 + d * b1o;
        a0 = a0n;
        b0 = b0n;
        const double change = c * determinant;
        determinant = determinant * (n * ana);
        if (n > 1) {
            const double limit = tolerance * std::fabs(b1 * a1o);
            if (change < limit * (1 + kStopMargin)) {
                if (change > limit * (1 - kStopMargin)) return false;
                value = b1 / a1;
                return true;
            }
        }
        if (!(a1 < 1e250)) return false;
    }
    return false;
}

} // namespace

long double RegularizedGammaPHalf(long double x)
{
    if (std::isnan(x)) return NAN;
    if (x < 1.5L && NearlyEqual(x, 0)) return 0;
    const long double factor = HalfShapeFactor(x);
    if (x < 1.5L) return HalfShapeSeriesSum(x) * factor;
    return 1 - factor * HalfShapeFractionValue(x);
}

long double RegularizedGammaPHalfForAveraging(long double x)
{
    if (std::isnan(x)) return NAN;
    if (x < 1.5L && NearlyEqual(x, 0)) return 0;
    const long double factor = HalfShapeFactorDoubleExp(x);
    const double xd = static_cast<double>(x);
    double value = 0;
    if (x < 1.5L) {
        if (!HalfShapeSeriesSumDouble(xd, value)) return HalfShapeSeriesSum(x) * factor;
        return value * factor;
    }
    if (!HalfShapeFractionValueDouble(xd, value)) return 1 - factor * HalfShapeFractionValue(x);
    return 1 - factor * value;
}

long double RegularizedGammaP(long double x, long double a)
{
    CheckBound(1302, x, 0);
    RaiseIf(x > kIntegerRange, 1361);
    CheckBound(1301, a, 0);
    RaiseIf(a > kIntegerRange, 1361);
    if (x < a + 1) return GammaSeriesP(x, a);
    return 1 - GammaFractionQ(x, a);
}
