#pragma once
// A calibration study's figures for each prior, from its replications'
// records taken in the order of their index.

#include "calibration/replication.hpp"

#include <vector>

namespace tarnwick {

// A proportion of the analyses, with its Monte Carlo standard error and its
// 95% Wilson score interval.
struct Rate {
    long long count = 0, of = 0;
    long double value = 0, se = 0, wilsonLower = 0, wilsonUpper = 0;
};
Rate RateOf(long long count, long long of);

struct PriorFigures {
    PriorKind prior = PriorKind::Calibrated;
    long long analysed = 0, refused = 0;
    Rate rejection;          // two-tailed p below 0.05
    Rate lowerTail, upperTail; // one-tailed p below 0.05, the case below (above) the controls
    Rate effectCoverage;     // the effect-size interval holds the true difference
    Rate percentageCoverage; // the percentage interval holds the true percentage
    long double meanEffectWidth = 0, meanPercentageWidth = 0;
};

constexpr long double kSignificance = 0.05L;

// The figures of each of the design's priors. `records` must be in the
// order of their index: the widths are summed in that order, so any split
// of the replications gives the same sums.
std::vector<PriorFigures> Summarise(const StudyDesign& design, const std::vector<ReplicationRecord>& records);

} // namespace tarnwick
