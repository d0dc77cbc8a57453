// Selection of two order statistics against a full sort.

#include "numlib/order_statistics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace tarnwick;

namespace {

// A reproducible spread of values: xorshift bits mapped to [-4, 2).
std::vector<long double> Spread(long n, unsigned long long seed)
{
    std::vector<long double> v(static_cast<std::size_t>(n));
    unsigned long long x = seed;
    for (auto& value : v) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        value = static_cast<long double>(x >> 11) / 9007199254740992.0L * 6 - 4;
    }
    return v;
}

// For each pair of ranks, the values a full sort puts at those places.
void ExpectSortedValues(const std::vector<long double>& values, std::initializer_list<std::pair<long, long>> ranks,
                        const std::string& what)
{
    std::vector<long double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [lo, hi] : ranks) {
        std::vector<long double> list = values;
        long double atLo = 0, atHi = 0;
        SelectTwoOrderStatistics(list.data(), static_cast<long>(list.size()), lo, hi, atLo, atHi);
        EXPECT_EQ(atLo, sorted[static_cast<std::size_t>(lo - 1)]) << what << " rank " << lo;
        EXPECT_EQ(atHi, sorted[static_cast<std::size_t>(hi - 1)]) << what << " rank " << hi;
    }
}

} // namespace

TEST(SelectTwoOrderStatistics, TheValuesOfAFullSort)
{
    // The engines' ranks for a million trials (two-sided and one-sided 95 %),
    // the ends of the list, both ranks equal, and short lists, which are
    // partially sorted directly.
    ExpectSortedValues(Spread(1000000, 88172645463325252ULL),
                       {{25000, 975001},
                        {50000, 950001},
                        {1, 1000000},
                        {1, 1},
                        {1000000, 1000000},
                        {500000, 500000},
                        {499999, 500001},
                        {2, 999999}},
                       "spread");
    for (long n : {1L, 2L, 40L, 1000L, 65535L, 65536L, 65537L, 200001L})
        ExpectSortedValues(Spread(n, 0x9E3779B97F4A7C15ULL + static_cast<unsigned long long>(n)),
                           {{1, n}, {(n + 39) / 40, n - n / 40}}, "n = " + std::to_string(n));
}

TEST(SelectTwoOrderStatistics, TiesInfinitiesAndMisleadingSamples)
{
    const long n = 1000000;
    // Few distinct values, so every bracket bound is a tied value.
    std::vector<long double> ties(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) ties[static_cast<std::size_t>(i)] = static_cast<long double>((i * 7919) % 13) / 4;
    ExpectSortedValues(ties, {{25000, 975001}, {1, n}}, "ties");

    // Infinities at both ends.
    std::vector<long double> infinite = Spread(n, 12345);
    for (long i = 0; i < 30000; ++i) {
        infinite[static_cast<std::size_t>(i * 31)] = -std::numeric_limits<long double>::infinity();
        infinite[static_cast<std::size_t>(i * 31 + 7)] = std::numeric_limits<long double>::infinity();
    }
    ExpectSortedValues(infinite, {{25000, 975001}, {30001, 969999}}, "infinities");

    // Every value the evenly spaced sample reads is 0 and all the others
    // exceed it: the sample puts the ranks in the wrong place, and the
    // partial sort must decide.
    std::vector<long double> misleading = Spread(n, 777);
    for (auto& v : misleading) v = std::fabs(v) + 1;
    for (long k = 0; k < 8192; ++k) misleading[static_cast<std::size_t>(k * (n / 8192))] = 0;
    ExpectSortedValues(misleading, {{25000, 975001}, {8192, 8193}}, "misleading sample");

    // Sorted and reversed lists.
    std::vector<long double> ascending = Spread(n, 4242);
    std::sort(ascending.begin(), ascending.end());
    ExpectSortedValues(ascending, {{25000, 975001}}, "ascending");
    std::reverse(ascending.begin(), ascending.end());
    ExpectSortedValues(ascending, {{25000, 975001}}, "descending");
}
