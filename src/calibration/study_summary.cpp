/*
 * Reduces the replications' records to one set of figures per prior. Summarise counts the outcomes
 * in a single pass over the records for each prior, then RateOf turns each count into a proportion
 * with its error and interval. A refused analysis is only counted as refused: the rates and the
 * mean widths are taken over the analysed ones alone.
 */
#include "calibration/study_summary.hpp"

#include <cmath>

namespace tarnwick {

namespace {

// The 0.975 quantile of the standard normal distribution.
constexpr long double kZ975 = 1.959963984540054L;

// Both ends count as inside. A NaN in any argument makes a comparison false, so the interval
// counts as a miss.
bool Holds(long double lower, long double upper, long double value)
{
    return lower <= value && value <= upper;
}

} // namespace

// The Wilson interval keeps a width where the standard error is zero: 0 of 100 gives value 0 and
// se 0, but an interval from 0 to about 0.037.
Rate RateOf(long long count, long long of)
{
    Rate r;
    r.count = count;
    r.of = of;
    // With no analyses the figures stay zero instead of being divided by zero.
    if (of == 0) return r;
    const long double n = static_cast<long double>(of);
    const long double p = static_cast<long double>(count) / n;
    r.value = p;
    r.se = std::sqrt(p * (1 - p) / n);
    const long double z2 = kZ975 * kZ975;
    const long double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const long double half = kZ975 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // At a count of 0 or of all, the exact bound is 0 or 1 and rounding could put it just outside,
    // hence the clamps.
    r.wilsonLower = std::fmax(0.0L, centre - half);
    r.wilsonUpper = std::fmin(1.0L, centre + half);
    return r;
}

std::vector<PriorFigures> Summarise(const StudyDesign& design, const std::vector<ReplicationRecord>& records)
{
    std::vector<PriorFigures> figures;
    for (size_t p = 0; p < design.priors.size(); ++p) {
        long long analysed = 0, refused = 0, rejected = 0, lower = 0, upper = 0, effectIn = 0, percentageIn = 0;
        long double effectWidths = 0, percentageWidths = 0;
        for (const ReplicationRecord& record : records) {
            // The index ties the two lists together: a record must hold one entry per prior, in
            // the order of design.priors.
            const PriorRecord& r = record.priors[p];
            if (!r.Analysed()) {
                ++refused;
                continue;
            }
            ++analysed;
            // The comparison adds 0 or 1, and is strict: a p of exactly 0.05 is not a rejection.
            rejected += r.pTwoTailed < kSignificance;
            const bool oneTailed = r.pOneTailed < kSignificance;
            lower += oneTailed && !r.upperTail;
            upper += oneTailed && r.upperTail;
            effectIn += Holds(r.effectLower, r.effectUpper, record.trueEffect);
            percentageIn +=
                Holds(r.percentageLower, r.percentageUpper, TruePercentage(record.trueEffect, r.upperTail));
            effectWidths += r.effectUpper - r.effectLower;
            percentageWidths += r.percentageUpper - r.percentageLower;
        }
        PriorFigures f;
        f.prior = design.priors[p];
        f.analysed = analysed;
        f.refused = refused;
        f.rejection = RateOf(rejected, analysed);
        f.lowerTail = RateOf(lower, analysed);
        f.upperTail = RateOf(upper, analysed);
        f.effectCoverage = RateOf(effectIn, analysed);
        f.percentageCoverage = RateOf(percentageIn, analysed);
        // Without an analysed record the means keep their initial 0.
        if (analysed > 0) {
            f.meanEffectWidth = effectWidths / analysed;
            f.meanPercentageWidth = percentageWidths / analysed;
        }
        figures.push_back(f);
    }
    return figures;
}

} // namespace tarnwick
