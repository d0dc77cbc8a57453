#pragma once

namespace tarnwick {

// The priors an analysis may take. Their names, sample-size rules and
// engines are in one table, the analysis layer's PriorRules.

enum class PriorKind { Calibrated = 0, StandardTheory = 1 };

} // namespace tarnwick
