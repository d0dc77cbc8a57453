#pragma once
// The control population of a calibration study: a multivariate normal
// distribution of Y1, Y2 and the covariates, and what it says of a case.

#include "numlib/distrib.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

using RealMatrix = std::vector<std::vector<long double>>;

struct Population {
    int m = 0;                          // covariates
    std::vector<long double> means, sds; // Y1, Y2, covariates
    RealMatrix corr;
    int Variables() const { return m + 2; }
    bool operator==(const Population&) const = default;
};

// Means 0 and SDs 1; the two tasks correlate `rTasks`, each task with each
// covariate `rTaskCovariate`, the covariates with each other `rCovariates`.
Population UniformPopulation(int m, long double rTasks, long double rTaskCovariate, long double rCovariates);

// The lower Cholesky factor of the population's covariance matrix, or
// nothing when that matrix is not positive definite.
std::optional<RealMatrix> CovarianceFactor(const Population& population);

// One member of the population: Y1, Y2, covariates, from the standard normal
// draws of `normal`, which come from the program's generator of the calling
// thread.
std::vector<long double> DrawMember(const Population& population, const RealMatrix& factor,
                                    tNormal_distribution& normal);

// Where a member stands on the tasks given its covariates, from the
// population's own parameters: the conditional standardized scores on Y1 and
// Y2, their partial correlation, and the standardized difference between them.
struct TrueStanding {
    long double z1 = 0, z2 = 0, partialR = 0, effect = 0;
    long double cond_sd1 = 0, cond_sd2 = 0;
};
TrueStanding StandingOf(const Population& population, const std::vector<long double>& scores);

// The scores moved along the tasks so that the true standardized difference
// grows by `shift`, the covariates left as they are.
std::vector<long double> ShiftedOnDifference(const Population& population, std::vector<long double> scores,
                                             long double shift);

} // namespace tarnwick
