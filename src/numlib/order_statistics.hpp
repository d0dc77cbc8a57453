#pragma once
// Order statistics of a long list without sorting it.

#include "numlib/real.hpp"

namespace tarnwick {

// The lo-th and the hi-th smallest of values[0..n-1] (ranks from 1,
// 1 <= lo <= hi <= n), the values a full sort would put at those places. The
// list may be reordered. No value may be a NaN.
void SelectTwoOrderStatistics(tReal* values, long n, long lo, long hi, tReal& atLo, tReal& atHi);

} // namespace tarnwick
