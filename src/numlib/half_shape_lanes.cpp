#include "numlib/half_shape_lanes.hpp"

#include "numlib/argument_checks.hpp"
#include "numlib/detail/half_shape_gamma.hpp"

#include <cmath>

namespace tarnwick {

using detail::HalfShapeFractionValue;
using detail::HalfShapeReciprocals;
using detail::HalfShapeSeriesSum;
using detail::kSeriesTerms;
using detail::LogGammaHalf;

namespace {

// x^a e^-x / Gamma(a) with a = 1/2, as RegularizedGammaPHalf takes it, with
// the exponential in double precision, about a fifth of the extended one's
// cost. The bits of the argument beyond double precision are put back to
// first order, so the relative error is that of std::exp, a few units in
// 1e-16.
tReal HalfShapeFactorDoubleExp(tReal x)
{
    const tReal v = -x - LogGammaHalf();
    const double head = static_cast<double>(v);
    return std::sqrt(x) * (std::exp(head) * (1 + (v - head)));
}

// The series and the fraction for shape 1/2 in double precision, for
// averages: a fifth of the cost, values within a few units in 1e-15. They
// stop at the same step as the extended forms (detail/half_shape_gamma), so
// they carry the same truncation. Where the stopping test is too close to
// call in double precision a lane is left unsettled and the caller uses the
// extended form.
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
    [[gnu::always_inline]] static void Group(const tReal* x, tReal* out, const int* at, int count,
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
            const tReal xl = x[at[l]];
            const tReal factor = HalfShapeFactorDoubleExp(xl);
            if (series)
                out[at[l]] = (settled[l] ? values[l] : HalfShapeSeriesSum(xl)) * factor;
            else
                out[at[l]] = 1 - factor * (settled[l] ? values[l] : HalfShapeFractionValue(xl));
        }
    }

    // The arguments are sorted into those for the series and those for the
    // fraction, and each kind goes through its kernel L at a time.
    [[gnu::always_inline]] static void PHalves(const tReal* x, tReal* out, int n)
    {
        int seriesAt[L], fractionAt[L];
        int series = 0, fraction = 0;
        for (int i = 0; i < n; ++i) {
            if (std::isnan(x[i])) {
                out[i] = NAN;
            } else if (x[i] < tReal(1.5L) && NearlyEqual(x[i], 0)) {
                out[i] = 0;
            } else if (x[i] < tReal(1.5L)) {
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

// Four lanes need the 256-bit vectors of x86's AVX2; elsewhere (WebAssembly)
// every call takes two.
#if defined(__x86_64__) || defined(__i386__)
#define TARNWICK_FOUR_LANES 1
[[gnu::target("avx2")]] void FourLanes(const tReal* x, tReal* out, int n)
{
    Lanes<4>::PHalves(x, out, n);
}
#endif

} // namespace

bool LaneWidthAvailable(LaneWidth width)
{
#ifdef TARNWICK_FOUR_LANES
    static const bool fourLanes = __builtin_cpu_supports("avx2");
    return width == LaneWidth::Two || fourLanes;
#else
    return width == LaneWidth::Two;
#endif
}

void RegularizedGammaPHalfForAveraging(const tReal* x, tReal* out, int n, LaneWidth width)
{
#ifdef TARNWICK_FOUR_LANES
    if (width == LaneWidth::Four && LaneWidthAvailable(width)) {
        FourLanes(x, out, n);
        return;
    }
#else
    (void)width; // two lanes are all there is
#endif
    Lanes<2>::PHalves(x, out, n);
}

void RegularizedGammaPHalfForAveraging(const tReal* x, tReal* out, int n)
{
    RegularizedGammaPHalfForAveraging(x, out, n, LaneWidth::Four);
}

tReal RegularizedGammaPHalfForAveraging(tReal x)
{
    tReal value;
    RegularizedGammaPHalfForAveraging(&x, &value, 1);
    return value;
}

} // namespace tarnwick
