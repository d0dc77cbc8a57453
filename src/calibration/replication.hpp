#pragma once
// One replication of a calibration study: a control sample and a case drawn
// from a known population, and the analysis of the case under each prior.

#include "analysis/analysis_request.hpp"
#include "calibration/population.hpp"
#include "calibration/replication_seeds.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick {

struct StudyDesign {
    Population population;
    int N = 0;                    // controls in each sample
    std::vector<PriorKind> priors; // the analyses of each replication, in order
    int trials = 10000;           // the engines' Monte Carlo trials per analysis
    long long reps = 2000;
    std::uint64_t seed = 1;
    // The case's true standardized difference moved by this much (0: the
    // case is a member of the control population).
    long double caseShift = 0;
    bool operator==(const StudyDesign&) const = default;
};

// One prior's analysis of a replication's case.
struct PriorRecord {
    std::string status = "ok";   // or why the analysis was refused
    long double pTwoTailed = 0;
    long double pOneTailed = 0;
    bool upperTail = false;      // the case's difference is above the controls'
    long double effectLower = 0, effectUpper = 0;          // two-sided 95% interval
    long double percentageLower = 0, percentageUpper = 0;  // the same, as a percentage
    bool Analysed() const { return status == "ok"; }
    bool operator==(const PriorRecord&) const = default;
};

struct ReplicationRecord {
    long long index = 0;
    long double trueEffect = 0;  // the case's standardized difference given its covariates
    std::vector<PriorRecord> priors; // as StudyDesign::priors
    bool operator==(const ReplicationRecord&) const = default;
};

// Replication `index` of the study. `factor` is the population's
// CovarianceFactor. The draws use the generator of the calling thread, seeded
// with ReplicationSeeds, and each analysis reseeds it for the engines, so the
// record does not depend on the thread it ran on.
ReplicationRecord RunReplication(const StudyDesign& design, const RealMatrix& factor, long long index);

// The percentage of the population with a more extreme difference, in the
// direction the analysis reports, for a case whose true standardized
// difference is `effect`.
long double TruePercentage(long double effect, bool upperTail);

} // namespace tarnwick
