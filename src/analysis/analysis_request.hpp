#pragma once
// The validated inputs of one analysis, variables ordered Y1, Y2, covariate
// 1..m. Elements beyond m + 2 are zero.

#include "matrix_handling.hpp"

enum class PriorKind { Calibrated = 0, StandardTheory = 1 };
enum class LimitKind { TwoSided = 0, OneSidedLower = 1, OneSidedUpper = 2 };

struct AnalysisRequest {
    int n_covariates = 0; // m, 1..5
    int n_controls = 0;   // N
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    bool two_sided = true;
    tVector means;
    tVector sds;
    tVector case_scores;
    tMatrix corr;
};
