#pragma once
// A compact picture of the trials' effect sizes (z_star): equal-width bins
// over the central part of the trials, for the figure of an analysis.

#include "numlib/real.hpp"

#include <vector>

namespace tarnwick {

// The bins of an analysis's figure.
constexpr int kTrialHistogramBins = 200;

struct TrialHistogram {
    int bins = 0;                  // asked for; 0 = no histogram
    double centralShare = 0.999;   // share of the trials the bins cover
    long double low = 0, high = 0; // the bins' range: order statistics of the trials
    std::vector<long long> counts; // trials per bin; a value equal to high goes in the last bin
    long long below = 0, above = 0;
    long long total = 0;           // every trial: below + above + the counts

    long double BinWidth() const { return counts.empty() ? 0 : (high - low) / static_cast<long double>(counts.size()); }
};

// Fills `out` (whose bins and centralShare are already set) from the n trial
// values. The range runs from the order statistic at rank
// round(n (1 - share) / 2) to the one at rank n + 1 minus that, ranks from 1
// and at least 1. The values may be reordered.
void SummarizeTrials(tReal* values, long n, TrialHistogram& out);

} // namespace tarnwick
