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

// Lanczos's approximation with g = 5 and six terms, in the coefficients
// tabulated by Press, Teukolsky, Vetterling and Flannery, Numerical Recipes
// (sec. 6.1), after C. Lanczos, SIAM J. Numer. Anal. B 1 (1964) 86-96:
// ln Gamma(x) for x > 0 with a relative error in Gamma below 2e-10.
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

// The series of the lower incomplete gamma function, gamma(a, x) =
// e^-x x^a sum x^n / (a (a+1) ... (a+n)) (Abramowitz and Stegun 6.5.29),
// summed until a term is below kTolerance of the sum; for x < a + 1, where it
// converges fast.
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

// Legendre's continued fraction of the upper incomplete gamma function
// (Abramowitz and Stegun 6.5.31), evaluated by the three-term recurrence of
// its convergents, rescaled at each step (Numerical Recipes, sec. 6.2),
// until two convergents agree to kTolerance; for x >= a + 1.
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
// terms are left unscaled: for 3/2 <= x <= 2147483647 the fraction converges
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
// precision a lane is left unsettled and the caller uses the extended form.
//
// They work on L arguments at once, each lane with its own stopping step:
// the steps of one argument form a chain of dependent operations, and
// independent chains side by side keep the processor busy where one leaves
// it waiting. Every lane performs the operations a lone argument would, in
// the same order and without fused operations, so its value depends neither
// on its neighbours nor on the lane count.
constexpr double kStopMargin = 1e-3;

// The vector types for L lanes: values, and masks with all bits set in a
// lane where a comparison holds.
template <int L>
struct LaneTypes;
template <>
struct LaneTypes<2> {
    typedef double Values __attribute__((vector_size(16)));
    typedef long long Mask __attribute__((vector_size(16)));
};
template <>
struct LaneTypes<4> {
    typedef double Values __attribute__((vector_size(32)));
    typedef long long Mask __attribute__((vector_size(32)));
};

template <int L>
struct Lanes {
    using Values = typename LaneTypes<L>::Values;
    using Mask = typename LaneTypes<L>::Mask;

    [[gnu::always_inline]] static bool Any(const Mask& m)
    {
        long long any = 0;
        for (int l = 0; l < L; ++l) any |= m[l];
        return any != 0;
    }

    // settled: all bits set in a lane whose value is good.
    //
    // A lane that has stopped takes one more step and then stays as it is:
    // it must not run on to overflow or underflow while others finish, and
    // holding it at once would make every step wait for the stopping tests
    // of the step before, which holding it a step later does not.
    [[gnu::always_inline]] static void SeriesSums(const Values& x, Values& value, Mask& settled)
    {
        const auto& reciprocals = HalfShapeReciprocals<double>();
        const double tolerance = static_cast<double>(kTolerance);
        Values sum = Values{} + 2;
        Values term = sum;
        value = sum;
        Mask running = Mask{} - 1;
        Mask ranBefore = running;
        Mask unclear = {};
        for (int i = 0; i < kSeriesTerms && Any(running); ++i) {
            const Mask keep = ranBefore;
            ranBefore = running;
            term = keep ? term * (x * reciprocals[i]) : term;
            sum = keep ? sum + term : sum;
            const Values limit = sum * tolerance;
            const Mask stops = running & (term < limit * (1 + kStopMargin));
            unclear |= stops & (term > limit * (1 - kStopMargin));
            value = stops ? sum : value;
            running &= ~stops;
        }
        value = running ? sum : value;
        settled = ~unclear;
    }

    // The step is the 2 by 2 map of HalfShapeFractionValue. The extended
    // form's stopping test measures b1 a1o - b1o a1, which has a closed form:
    // each step multiplies the determinant a0 b1 - b0 a1 (1 at the start) by
    // n (n - 1/2), and b1 a1o - b1o a1 = -x (n - 1/2) times the determinant
    // before the step. It is used here instead of the difference, which
    // cancels to nothing in double precision.
    [[gnu::always_inline]] static void FractionValues(const Values& x, Values& value, Mask& settled)
    {
        const double tolerance = static_cast<double>(kTolerance);
        Values a0 = Values{} + 1, a1 = x, b0 = {}, b1 = a0;
        Values determinant = a0;
        value = Values{};
        Mask running = Mask{} - 1;
        Mask ranBefore = running;
        Mask failed = {};
        for (int n = 1; n <= 200 && Any(running); ++n) {
            const Mask keep = ranBefore;
            ranBefore = running;
            const double ana = n - 0.5;
            const Values c = x * ana;
            const Values d = x + static_cast<double>(n);
            const Values a1o = a1, b1o = b1;
            const Values a0n = ana * a0 + a1o;
            const Values b0n = ana * b0 + b1o;
            a1 = keep ? c * a0 + d * a1o : a1o;
            b1 = keep ? c * b0 + d * b1o : b1o;
            a0 = keep ? a0n : a0;
            b0 = keep ? b0n : b0;
            const Values change = c * determinant;
            determinant = keep ? determinant * (n * ana) : determinant;
            if (n > 1) {
                const Values product = b1 * a1o;
                const Values limit = tolerance * (product < 0 ? -product : product);
                const Mask stops = running & (change < limit * (1 + kStopMargin));
                failed |= stops & (change > limit * (1 - kStopMargin));
                value = stops ? b1 / a1 : value;
                running &= ~stops;
            }
            const Mask overflows = running & ~(a1 < 1e250);
            failed |= overflows;
            running &= ~overflows;
        }
        settled = ~(failed | running);
    }

    // One group of up to L arguments of one kind, x[at[0]], x[at[1]], ...; a
    // short group repeats its first argument in the spare lanes.
    [[gnu::always_inline]] static void Group(const long double* x, long double* out, const int* at, int count,
                                             bool series)
    {
        Values lanes;
        for (int l = 0; l < L; ++l) lanes[l] = static_cast<double>(x[at[l < count ? l : 0]]);
        Values values;
        Mask settled;
        if (series)
            SeriesSums(lanes, values, settled);
        else
            FractionValues(lanes, values, settled);
        for (int l = 0; l < count; ++l) {
            const long double xl = x[at[l]];
            const long double factor = HalfShapeFactorDoubleExp(xl);
            if (series)
                out[at[l]] = (settled[l] ? values[l] : HalfShapeSeriesSum(xl)) * factor;
            else
                out[at[l]] = 1 - factor * (settled[l] ? values[l] : HalfShapeFractionValue(xl));
        }
    }

    // The arguments are sorted into those for the series and those for the
    // fraction, and each kind goes through its kernel L at a time.
    [[gnu::always_inline]] static void PHalves(const long double* x, long double* out, int n)
    {
        int seriesAt[L], fractionAt[L];
        int series = 0, fraction = 0;
        for (int i = 0; i < n; ++i) {
            if (std::isnan(x[i])) {
                out[i] = NAN;
            } else if (x[i] < 1.5L && NearlyEqual(x[i], 0)) {
                out[i] = 0;
            } else if (x[i] < 1.5L) {
                seriesAt[series++] = i;
                if (series == L) {
                    Group(x, out, seriesAt, series, true);
                    series = 0;
                }
            } else {
                fractionAt[fraction++] = i;
                if (fraction == L) {
                    Group(x, out, fractionAt, fraction, false);
                    fraction = 0;
                }
            }
        }
        if (series > 0) Group(x, out, seriesAt, series, true);
        if (fraction > 0) Group(x, out, fractionAt, fraction, false);
    }
};

[[gnu::target("avx2")]] void FourLanes(const long double* x, long double* out, int n)
{
    Lanes<4>::PHalves(x, out, n);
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

bool LaneWidthAvailable(LaneWidth width)
{
    static const bool fourLanes = __builtin_cpu_supports("avx2");
    return width == LaneWidth::Two || fourLanes;
}

void RegularizedGammaPHalfForAveraging(const long double* x, long double* out, int n, LaneWidth width)
{
    if (width == LaneWidth::Four && LaneWidthAvailable(width))
        FourLanes(x, out, n);
    else
        Lanes<2>::PHalves(x, out, n);
}

void RegularizedGammaPHalfForAveraging(const long double* x, long double* out, int n)
{
    RegularizedGammaPHalfForAveraging(x, out, n, LaneWidth::Four);
}

long double RegularizedGammaPHalfForAveraging(long double x)
{
    long double value;
    RegularizedGammaPHalfForAveraging(&x, &value, 1);
    return value;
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
