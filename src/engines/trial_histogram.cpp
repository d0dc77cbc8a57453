/*
 * Finds the two order statistics that bound the central trials, then counts each trial against
 * them in one pass: below, above, or in an equal-width bin between.
 */
#include "engines/trial_histogram.hpp"

#include "numlib/order_statistics.hpp"

#include <algorithm>
#include <cmath>

namespace tarnwick {

void SummarizeTrials(tReal* values, long n, TrialHistogram& out)
{
    out.counts.assign(static_cast<size_t>(std::max(out.bins, 0)), 0);
    out.below = out.above = 0;
    out.total = n;
    if (n <= 0 || out.bins <= 0) return;

    // For 1,000,000 trials and a share of 0.999, tail is 500, so the ranks are 500 and 999,501;
    // for 100 trials it rounds to 0 and the clamp takes the smallest and largest values.
    const long tail = std::lround(static_cast<double>(n) * (1.0 - out.centralShare) / 2.0);
    const long lo = std::clamp(tail, 1L, n);
    const long hi = std::max(lo, n + 1 - lo);
    tReal low = 0, high = 0;
    SelectTwoOrderStatistics(values, n, lo, hi, low, high);
    out.low = low;
    out.high = high;

    const tReal width = high - low;
    const long last = out.bins - 1;
    for (long i = 0; i < n; ++i) {
        const tReal v = values[i];
        if (v < low) {
            ++out.below;
        } else if (v > high) {
            ++out.above;
        } else if (width > 0) {
            const long bin = static_cast<long>((v - low) / width * out.bins);
            ++out.counts[static_cast<size_t>(std::min(bin, last))];
        } else {
            ++out.counts[0]; // every central value is the same
        }
    }
}

} // namespace tarnwick
