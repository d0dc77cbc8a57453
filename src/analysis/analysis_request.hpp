#pragma once
// The validated inputs of one analysis, variables ordered Y1, Y2, covariate
// 1..m. Elements beyond m + 2 are zero.

#include "analysis/credible_limit.hpp"
#include "engines/prior_kind.hpp"
#include "numlib/matrix_handling.hpp"

#include <array>

namespace tarnwick {

// An analysis controls for none to kMaxCovariates covariates.
inline constexpr int kMaxCovariates = 5;

// Which way a task's score is impaired: low (the default), or high for
// errors and times.
enum class ImpairedWhen { Low, High };

// What the user asks of each task's own test: which way each task's score
// is impaired, and whether the report shows the tests and the criteria for a
// dissociation (the JSON and the CSV always hold them). Settings, not data
// of the patient.
struct TaskChoices {
    std::array<ImpairedWhen, 2> impairedWhen{ImpairedWhen::Low, ImpairedWhen::Low}; // Y1, Y2
    bool reportEachTask = false;
    bool operator==(const TaskChoices&) const = default;
};

struct AnalysisRequest {
    int n_covariates = 0; // m, 0..kMaxCovariates
    int n_controls = 0;   // N
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    tVector means;
    tVector sds;
    tVector case_scores;
    tMatrix corr;
    TaskChoices tasks;
};

} // namespace tarnwick
