/*
 * Fills a StudyDesign from parsed options and refuses one that cannot be studied. The population
 * comes either from a saved-inputs file, read through PrepareInputs and AssembleRequest, or from m
 * and three correlations. Both ways then meet the same two checks, of the covariance and of N
 * under each prior. The options must have passed ParseCalibrateOptions, which sees to it that m
 * and N are set when there is no population file; they are dereferenced here without a test.
 */
#include "cli/calibrate_design.hpp"

#include "analysis/control_summary.hpp"
#include "analysis/request.hpp"
#include "calibration/shard_file.hpp"
#include "cli/cli_run.hpp"
#include "frontend/message_port.hpp"
#include "outputs/inputs_file.hpp"

#include <charconv>

namespace tarnwick {

namespace {

// A value of the saved-inputs file as the decimal it was written as: 0.6,
// not the double nearest to it, is the population's correlation.
long double AsWritten(double x)
{
    char buffer[64];
    // Without a precision, to_chars writes the shortest decimal that reads back as the same
    // double, at most 24 characters. The double nearest 0.6 thus becomes "0.6", which is then read
    // again at long double precision.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x);
    long double value = x;
    std::from_chars(buffer, written.ptr, value);
    return value;
}

} // namespace

int DesignFromOptions(const CalibrateOptions& o, StudyDesign& design, std::ostream& err)
{
    design.priors = o.priors;
    design.trials = o.trials;
    design.reps = o.reps;
    design.seed = o.seed;
    design.caseShift = o.caseShift;
    if (!o.populationPath.empty()) {
        InputsChoices inputs;
        // The file's choices hold one prior, so the first is used; the loop at the end tests each
        // prior against the N of the study.
        inputs.prior = design.priors.front();
        PreparedInputs prepared;
        if (const int status = PrepareInputs(o.populationPath, o.populationPath, inputs, prepared, err);
            status != kExitDone)
            return status;
        const AnalysisRequest r = AssembleRequest(prepared.worksheet, prepared.valid.m, prepared.valid.N);
        Population& p = design.population;
        p.m = r.n_covariates;
        // Y1, Y2 and the covariates. The request counts its variables from 1 and the population
        // from 0, hence the i - 1 and j - 1 below.
        const int k = p.m + 2;
        p.corr.assign(static_cast<size_t>(k), std::vector<long double>(static_cast<size_t>(k)));
        for (int i = 1; i <= k; ++i) {
            // The means and SDs are appended, so the design must come in with both lists empty.
            p.means.push_back(AsWritten(static_cast<double>(r.means[i])));
            p.sds.push_back(AsWritten(static_cast<double>(r.sds[i])));
            for (int j = 1; j <= k; ++j)
                p.corr[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)] =
                    AsWritten(static_cast<double>(r.corr(i, j)));
        }
        // --n wins over the file's own N.
        design.N = o.N.value_or(r.n_controls);
    } else {
        design.population = UniformPopulation(*o.m, o.rTasks.value_or(0.6L), o.rTaskCovariate.value_or(0.4L),
                                              o.rCovariates.value_or(0.3L));
        design.N = *o.N;
    }
    // Tested before the study starts, because RunStudy answers such a population with an empty
    // list and no message.
    if (!CovarianceFactor(design.population)) {
        ShowMessage(MsgType::Error, "The population's correlation matrix is not positive definite: choose other "
                                    "correlations");
        return kExitRefused;
    }
    // The first prior that refuses N ends the study, even if another would accept it.
    for (const PriorKind prior : design.priors)
        if (const std::string refusal = SampleSizeMessage(design.N, design.population.m, prior); !refusal.empty()) {
            ShowMessage(MsgType::Error, refusal);
            err << "Where: --n " << design.N << ", " << design.population.m << " covariates, the "
                << RuleOf(prior).name << " prior\n";
            return kExitRefused;
        }
    return kExitDone;
}

} // namespace tarnwick
