/*
 * Keeps what sets the priors apart in one static table and answers questions about sample size
 * from it. The lookups hand out references, pointers or a span into that table, valid until the
 * program ends. SampleSizeMessage tries the floor for the sample first, then the limit on
 * covariates.
 */
#include "analysis/prior.hpp"

#include "analysis/readers.hpp"
#include "numlib/report_lines.hpp"

#include <array>

namespace tarnwick {

namespace {

// A function's static: the rows quote texts defined in other files.
const std::array<PriorRule, 2>& Rules()
{
    // Row order matters: it is the order PriorRules shows, and the first row is RuleOf's fallback.
    static const std::array<PriorRule, 2> rules{{
        {PriorKind::Calibrated, "calibrated", "Calibrated Prior (Recommended)",
         " Prior selected: Analysis is to be performed using a prior CALIBRATED to confer frequentist properties",
         "calibrated prior", 4, {4, CheckSampleSizeAbove4, kSampleSizeAbove4Reason},
         // No covariate: N = m + 4 = 4 gives the chi-squares on 2 and 1
         // degrees of freedom that N = 5 gives with one.
         {3, CheckSampleSizeAbove3, kSampleSizeAbove3Reason}, CalibratedPriorEngine, true},
        {PriorKind::StandardTheory, "standard", "Standard Theory (Jeffreys prior)",
         " Prior selected: Analysis is to be performed using a prior derived from STANDARD THEORY (Jeffreys prior)",
         "standard-theory prior", 2, {2, CheckSampleSizeAbove2, kSampleSizeAbove2Reason},
         // Two controls would give the tasks a correlation of +1 or -1 whatever
         // their scores.
         {2, CheckSampleSizeAbove2, kSampleSizeAbove2Reason}, StandardTheoryEngine, false},
    }};
    return rules;
}

} // namespace

std::span<const PriorRule> PriorRules()
{
    return Rules();
}

const PriorRule& RuleOf(PriorKind prior)
{
    for (const PriorRule& rule : Rules())
        if (rule.kind == prior) return rule;
    // A kind without a row gets the first one, the calibrated prior.
    return Rules().front();
}

const PriorRule* PriorNamed(const std::string& name)
{
    for (const PriorRule& rule : Rules())
        if (name == rule.name) return &rule;
    return nullptr;
}

const SampleSizeFloor& SampleSizeFloorOf(PriorKind prior, int m)
{
    const PriorRule& rule = RuleOf(prior);
    return m == 0 ? rule.withoutCovariates : rule.withCovariates;
}

std::string TooManyCovariatesMessage(int N, int m, PriorKind prior)
{
    const int reserve = RuleOf(prior).reserve;
    // The same as m <= N - reserve: with the calibrated prior's reserve of 4, N = 10 admits 6
    // covariates and refuses 7.
    if (m < N - reserve + 1) return {};
    return Format(" For this problem and using the prior you have selected, with a control sample size of %2d, the "
                  "maximum number of covariates is %2d ",
                  N, N - reserve);
}

std::string SampleSizeMessage(int N, int m, PriorKind prior)
{
    const SampleSizeFloor& floor = SampleSizeFloorOf(prior, m);
    // The floor comes first: N = 3 with one covariate under the calibrated prior would otherwise
    // be told of a maximum of -1. N = 5 with two passes the floor of 4 and fails on the
    // covariates.
    if (N <= floor.above) return floor.reason;
    return TooManyCovariatesMessage(N, m, prior);
}

} // namespace tarnwick
