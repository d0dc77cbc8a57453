#pragma once
// The validated inputs of one analysis, variables ordered Y1, Y2, covariate
// 1..m. Elements beyond m + 2 are zero.

#include "analysis/credible_limit.hpp"
#include "engines/prior_kind.hpp"
#include "numlib/matrix_handling.hpp"

#include <array>

namespace tarnwick {

// An analysis controls for 1 to kMaxCovariates covariates.
inline constexpr int kMaxCovariates = 5;

// Which way a task's score is impaired: low (the default), or high for
// errors and times.
enum class ImpairedWhen { Low, High };

struct AnalysisRequest {
    int n_covariates = 0; // m, 1..kMaxCovariates
    int n_controls = 0;   // N
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    tVector means;
    tVector sds;
    tVector case_scores;
    tMatrix corr;
    std::array<ImpairedWhen, 2> impairedWhen{ImpairedWhen::Low, ImpairedWhen::Low}; // Y1, Y2
};

} // namespace tarnwick
