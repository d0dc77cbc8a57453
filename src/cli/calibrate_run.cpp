#include "calibrate_run.hpp"

#include "atomic_file.hpp"
#include "calibrate_options.hpp"
#include "calibrate_table.hpp"
#include "cli_inputs.hpp"
#include "cli_output.hpp"
#include "cli_run.hpp"
#include "control_summary.hpp"
#include "messages.hpp"
#include "progress_bar.hpp"
#include "request.hpp"
#include "shard_file.hpp"
#include "study.hpp"
#include "study_summary.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

bool ReadText(const std::string& path, std::string& text, std::ostream& err)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "Error: could not read " << path << ": " << std::strerror(errno) << '\n';
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        err << "Error: could not read " << path << '\n';
        return false;
    }
    text = buffer.str();
    return true;
}

// A value of the saved-inputs file as the decimal it was written as: 0.6,
// not the double nearest to it, is the population's correlation.
long double AsWritten(double x)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x);
    long double value = x;
    std::from_chars(buffer, written.ptr, value);
    return value;
}

std::vector<PriorKind> Priors(const CalibrateOptions& o)
{
    if (o.priors == 0) return {PriorKind::Calibrated};
    if (o.priors == 1) return {PriorKind::StandardTheory};
    return {PriorKind::Calibrated, PriorKind::StandardTheory};
}

// The study's design from the options; a status other than kExitDone, with
// the reason shown, when it cannot be made.
int DesignFromOptions(const CalibrateOptions& o, StudyDesign& design, std::ostream& err)
{
    design.priors = Priors(o);
    design.trials = o.trials;
    design.reps = o.reps;
    design.seed = o.seed;
    design.caseShift = o.caseShift;
    if (!o.populationPath.empty()) {
        CliOptions inputs;
        inputs.priorIndex = design.priors.front() == PriorKind::Calibrated ? 0 : 1;
        PreparedInputs prepared;
        if (const int status = PrepareInputs(o.populationPath, o.populationPath, inputs, prepared, err);
            status != kExitDone)
            return status;
        const AnalysisRequest r = AssembleRequest(prepared.worksheet, prepared.valid.m, prepared.valid.N);
        Population& p = design.population;
        p.m = r.n_covariates;
        const int k = p.m + 2;
        p.corr.assign(static_cast<size_t>(k), std::vector<long double>(static_cast<size_t>(k)));
        for (int i = 1; i <= k; ++i) {
            p.means.push_back(AsWritten(static_cast<double>(r.means[i])));
            p.sds.push_back(AsWritten(static_cast<double>(r.sds[i])));
            for (int j = 1; j <= k; ++j)
                p.corr[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)] = AsWritten(static_cast<double>(r.corr(i, j)));
        }
        design.N = o.N.value_or(r.n_controls);
    } else {
        design.population = UniformPopulation(*o.m, o.rTasks.value_or(0.6L), o.rTaskCovariate.value_or(0.4L),
                                              o.rCovariates.value_or(0.3L));
        design.N = *o.N;
    }
    if (!CovarianceFactor(design.population)) {
        ShowMessage(MsgType::Error, "The population's correlation matrix is not positive definite: choose other "
                                    "correlations");
        return kExitRefused;
    }
    for (const PriorKind prior : design.priors)
        if (const std::string refusal = SampleSizeMessage(design.N, design.population.m, prior); !refusal.empty()) {
            ShowMessage(MsgType::Error, refusal);
            err << "Where: --n " << design.N << ", " << design.population.m << " covariates, the "
                << PriorName(prior) << " prior\n";
            return kExitRefused;
        }
    return kExitDone;
}

std::string Table(const CalibrateOptions& o, const StudyDesign& design, const std::vector<ReplicationRecord>& records)
{
    const std::vector<PriorFigures> figures = Summarise(design, records);
    return o.json ? StudyTableJson(design, figures) : StudyTableCsv(design, figures);
}

int Merge(const CalibrateOptions& o, std::ostream& out, std::ostream& err)
{
    std::vector<ShardFile> shards;
    for (const std::string& path : o.mergeFiles) {
        std::string text, error;
        if (!ReadText(path, text, err)) return kExitFile;
        auto shard = ReadShardFile(text, path, error);
        if (!shard) {
            err << "Error: " << error << '\n';
            return kExitRefused;
        }
        if (!shards.empty() && !(shard->design == shards.front().design && shard->shards == shards.front().shards)) {
            err << "Error: " << path << " is a shard of another study than " << o.mergeFiles.front()
                << " (its design or its number of shards differs)\n";
            return kExitRefused;
        }
        for (size_t i = 0; i < shards.size(); ++i)
            if (shards[i].shard == shard->shard) {
                err << "Error: " << path << " and " << o.mergeFiles[i] << " are both shard " << shard->shard << "/"
                    << shard->shards << '\n';
                return kExitRefused;
            }
        shards.push_back(std::move(*shard));
    }
    const int total = shards.front().shards;
    if (static_cast<int>(shards.size()) != total) {
        std::string missing;
        for (int k = 1; k <= total; ++k)
            if (std::none_of(shards.begin(), shards.end(), [k](const ShardFile& s) { return s.shard == k; }))
                missing += (missing.empty() ? "" : ", ") + std::to_string(k);
        err << "Error: the study has " << total << " shards; shard" << (total - shards.size() == 1 ? " " : "s ")
            << missing << " of " << total << " " << (total - shards.size() == 1 ? "is" : "are") << " missing\n";
        return kExitRefused;
    }
    std::sort(shards.begin(), shards.end(), [](const ShardFile& a, const ShardFile& b) { return a.shard < b.shard; });
    std::vector<ReplicationRecord> records;
    for (ShardFile& s : shards) records.insert(records.end(), s.records.begin(), s.records.end());
    const std::string text = Table(o, shards.front().design, records);
    return WriteCliOutput(text, o.outputPath, out, err) ? kExitDone : kExitFile;
}

// The message for an output that is one of the files read, or empty.
std::string OutputOverAnInput(const CalibrateOptions& o)
{
    if (o.outputPath.empty()) return {};
    std::vector<std::string> inputs = o.mergeFiles;
    if (!o.populationPath.empty()) inputs.push_back(o.populationPath);
    for (const std::string& input : inputs)
        if (IsSameFile(o.outputPath, input))
            return "the output file " + o.outputPath + " is the input " + input + "; it is not written over";
    return {};
}

} // namespace

int RunCalibrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string usageError;
    const auto parsed = ParseCalibrateOptions(args, usageError);
    if (!parsed) {
        err << "tarnwick-cli calibrate: " << usageError << "\n\n" << kCalibrateUsage;
        return kExitUsage;
    }
    const CalibrateOptions& o = *parsed;
    if (o.help) {
        out << kCalibrateUsage;
        return kExitDone;
    }
    if (const std::string overInput = OutputOverAnInput(o); !overInput.empty()) {
        err << "tarnwick-cli calibrate: " << overInput << '\n';
        return kExitUsage;
    }
    if (o.Merging()) return Merge(o, out, err);

    StudyDesign design;
    if (const int status = DesignFromOptions(o, design, err); status != kExitDone) return status;
    const ReplicationRange range = o.shards > 0 ? ShardRange(design.reps, o.shard, o.shards)
                                                : ReplicationRange{0, design.reps};
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    size_t done = 0;
    std::vector<ReplicationRecord> records;
    {
        ProgressBar bar(static_cast<size_t>(range.Size()), "replications");
        records = RunStudy(design, range, jobs, [&] { bar.Done(++done); });
    }
    std::string text;
    if (o.shards > 0) {
        ShardFile shard{design, o.shard, o.shards, std::move(records)};
        text = ShardFileText(shard);
    } else {
        text = Table(o, design, records);
    }
    return WriteCliOutput(text, o.outputPath, out, err) ? kExitDone : kExitFile;
}
