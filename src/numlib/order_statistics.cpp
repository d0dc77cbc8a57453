#include "numlib/order_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tarnwick {

namespace {

constexpr long kSampleSize = 8192;

// Bounds that very probably enclose the value of the given rank: sample
// values a few standard deviations of the sample's rank count on either side
// of the rank's place in the sorted sample.
struct Bracket {
    tReal low = -std::numeric_limits<tReal>::infinity();
    tReal high = std::numeric_limits<tReal>::infinity();
};

Bracket BracketFor(const std::vector<tReal>& sortedSample, long n, long rank)
{
    const long s = static_cast<long>(sortedSample.size());
    const double q = static_cast<double>(rank) / static_cast<double>(n);
    const double place = q * static_cast<double>(s);
    const long spread = static_cast<long>(4 * std::sqrt(static_cast<double>(s) * q * (1 - q))) + 8;
    const long below = static_cast<long>(place) - spread;
    const long above = static_cast<long>(place) + spread;
    Bracket b;
    if (below >= 0) b.low = sortedSample[static_cast<std::size_t>(below)];
    if (above < s) b.high = sortedSample[static_cast<std::size_t>(above)];
    return b;
}

// The values below a bracket are counted and the places of those within it
// noted, for two brackets in one pass and without a branch on the
// comparisons, which are unpredictable near the brackets. A bracket that
// holds more than room values fails the pass.
struct Gathered {
    long below = 0;
    long count = 0;
    std::vector<long> at;
};

bool Gather(const tReal* values, long n, const Bracket& b1, const Bracket& b2, long room, Gathered& g1,
            Gathered& g2)
{
    g1.at.resize(static_cast<std::size_t>(room) + 1);
    g2.at.resize(static_cast<std::size_t>(room) + 1);
    long* at1 = g1.at.data();
    long* at2 = g2.at.data();
    long below1 = 0, below2 = 0, count1 = 0, count2 = 0;
    for (long i = 0; i < n; ++i) {
        const tReal v = values[i];
        const bool under1 = v < b1.low, under2 = v < b2.low;
        below1 += under1;
        below2 += under2;
        at1[count1] = i;
        at2[count2] = i;
        count1 += !under1 & (v <= b1.high);
        count2 += !under2 & (v <= b2.high);
        if ((count1 > room) | (count2 > room)) [[unlikely]]
            return false;
    }
    g1.below = below1;
    g1.count = count1;
    g2.below = below2;
    g2.count = count2;
    return true;
}

// The rank-th smallest value, selected among the gathered values when the
// counts show it is one of them.
bool SelectAmong(const tReal* values, long rank, const Gathered& g, tReal& result)
{
    const long inside = rank - g.below;
    if (inside < 1 || inside > g.count) return false;
    std::vector<tReal> within(static_cast<std::size_t>(g.count));
    for (long k = 0; k < g.count; ++k) within[static_cast<std::size_t>(k)] = values[g.at[static_cast<std::size_t>(k)]];
    std::nth_element(within.begin(), within.begin() + (inside - 1), within.end());
    result = within[static_cast<std::size_t>(inside - 1)];
    return true;
}

void SelectByPartialSorting(tReal* values, long n, long lo, long hi, tReal& atLo, tReal& atHi)
{
    std::nth_element(values, values + (lo - 1), values + n);
    if (hi > lo) std::nth_element(values + lo, values + (hi - 1), values + n);
    atLo = values[lo - 1];
    atHi = values[hi - 1];
}

} // namespace

void SelectTwoOrderStatistics(tReal* values, long n, long lo, long hi, tReal& atLo, tReal& atHi)
{
    // A partial sort of a million values reads and moves them many times
    // over. A sorted sample instead gives bounds around each wanted value,
    // and a pass over the list finds how many values lie below the lower
    // bound and which lie between the bounds: a few per cent of the list,
    // selected among themselves. Should the sample mislead, the partial sort
    // decides.
    if (n < 8 * kSampleSize) {
        SelectByPartialSorting(values, n, lo, hi, atLo, atHi);
        return;
    }
    std::vector<tReal> sample(kSampleSize);
    for (long k = 0; k < kSampleSize; ++k) sample[static_cast<std::size_t>(k)] = values[k * (n / kSampleSize)];
    std::sort(sample.begin(), sample.end());

    Gathered forLo, forHi;
    if (Gather(values, n, BracketFor(sample, n, lo), BracketFor(sample, n, hi), n / 16, forLo, forHi) &&
        SelectAmong(values, lo, forLo, atLo) && SelectAmong(values, hi, forHi, atHi))
        return;
    SelectByPartialSorting(values, n, lo, hi, atLo, atHi);
}

} // namespace tarnwick
