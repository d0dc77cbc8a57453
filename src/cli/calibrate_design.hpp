#pragma once
// The design of a calibration study from the tool's options: the population
// (the default one, or a saved-inputs file's), N, the priors and the rest.

#include "calibration/replication.hpp"
#include "cli/calibrate_options.hpp"

#include <ostream>

namespace tarnwick {

// A status other than kExitDone, with the reason shown (and, for a value of
// the population's file, where it is), when the design cannot be made.
int DesignFromOptions(const CalibrateOptions& options, StudyDesign& design, std::ostream& err);

} // namespace tarnwick
