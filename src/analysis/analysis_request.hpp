#pragma once
// The validated inputs of one analysis, variables ordered Y1, Y2, covariate
// 1..m. Elements beyond m + 2 are zero.

#include "analysis/credible_limit.hpp"
#include "engines/prior_kind.hpp"
#include "numlib/matrix_handling.hpp"

namespace tarnwick {

// An analysis controls for 1 to kMaxCovariates covariates.
inline constexpr int kMaxCovariates = 5;

struct AnalysisRequest {
    int n_covariates = 0; // m, 1..kMaxCovariates
    int n_controls = 0;   // N
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    tVector means;
    tVector sds;
    tVector case_scores;
    tMatrix corr;
};

} // namespace tarnwick
