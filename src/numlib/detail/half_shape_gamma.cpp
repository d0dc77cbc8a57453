#include "numlib/detail/half_shape_gamma.hpp"

namespace tarnwick {

namespace detail {

// The general continued fraction (gamma_functions.cpp) for shape 1/2 without
// a division at each step. The convergents b1/a1 do not depend on how the
// recurrence is scaled, so the terms are left unscaled: for
// 3/2 <= x <= 2147483647 the fraction converges within 34 steps and a1 stays
// below 1e44 (a power of two, which is exact, would bring them back should
// they ever grow far). The relative change between successive convergents,
// |b1/a1 - b1o/a1o| < kTolerance |b1/a1|, is tested multiplied through by
// |a1 a1o|. As in the general fraction the first convergent is compared with
// 0, which never stops the loop.
tReal HalfShapeFractionValue(tReal x)
{
    // A power of two far below the type's largest value.
    constexpr tReal kRescaleAbove = kRealIsExtended ? 0x1p8000L : 0x1p800;
    tReal a0 = 1, a1 = x, b0 = 0, b1 = 1;
    for (int n = 1;; ++n) {
        const tReal ana = n - tReal(0.5L);
        const tReal a1o = a1, b1o = b1;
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

} // namespace detail

} // namespace tarnwick
