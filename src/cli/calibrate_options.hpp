#pragma once
// The command line of `tarnwick-cli calibrate`, the calibration study.

#include "engines/prior_kind.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct CalibrateOptions {
    bool help = false;
    std::optional<int> m, N;
    std::vector<PriorKind> priors{PriorKind::Calibrated, PriorKind::StandardTheory}; // the analyses, in order
    int trials = 10000;
    long long reps = 2000;
    std::uint64_t seed = 1;
    int jobs = 0; // 0: one per core
    int shard = 0, shards = 0; // 0: the whole study
    long double caseShift = 0;
    std::optional<long double> rTasks, rTaskCovariate, rCovariates;
    std::string populationPath;
    bool json = false;
    bool formatGiven = false;
    std::string outputPath; // empty: standard output
    std::vector<std::string> mergeFiles; // --merge: the shard files

    bool Merging() const { return !mergeFiles.empty(); }
};

extern const std::string kCalibrateUsage;

// Parses the arguments after "calibrate", in the tool's conventions (a value
// as the next argument or after "="). On a usage error returns nothing and
// sets `error`.
std::optional<CalibrateOptions> ParseCalibrateOptions(const std::vector<std::string>& args, std::string& error);

} // namespace tarnwick
