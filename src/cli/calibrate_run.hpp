#pragma once
// `tarnwick-cli calibrate`: a calibration study of the analysis, whole, one
// shard of it, or its shards merged.

#include <ostream>
#include <string>
#include <vector>

namespace tarnwick {

// `args` are the arguments after "calibrate". Returns the tool's exit status.
int RunCalibrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tarnwick
