#pragma once
// The incomplete gamma for shape 1/2 over many arguments at once, for
// averages of the normal distribution function.

#include "numlib/real.hpp"

namespace tarnwick {

// RegularizedGammaPHalf to about 1e-15 relative, at under half the cost (the
// normal distribution function from it is within 1e-14 of either tail): for
// averages over very many arguments, where errors of that size do not show.
tReal RegularizedGammaPHalfForAveraging(tReal x);
// The same for n arguments at once, faster than one by one; each value is
// the one the single-argument form gives.
void RegularizedGammaPHalfForAveraging(const tReal* x, tReal* out, int n);
// The arguments go through side by side, two at a time or, where the
// processor has 256-bit vectors, four: the values are the same either way.
enum class LaneWidth { Two, Four };
bool LaneWidthAvailable(LaneWidth width);
void RegularizedGammaPHalfForAveraging(const tReal* x, tReal* out, int n, LaneWidth width);

} // namespace tarnwick
