/*
 * Turns the arguments after "calibrate" into CalibrateOptions. ParseCalibrateOptions walks the
 * arguments once and passes each option's value to ReadOptionValue, which checks it on its own and
 * stores it. When all are read, CheckCombination tests which options may stand together, so their
 * order matters only for the shard files, which must follow --merge. The first failure sets the
 * error text and ends the parse with no options at all, so a half-filled structure never reaches
 * the caller.
 */
#include "cli/calibrate_options.hpp"

#include "analysis/prior.hpp"
#include "calibration/study.hpp"
#include "cli/cli_options.hpp"

#include <charconv>
#include <cmath>

namespace tarnwick {

// The text starts as a std::string so that the pieces and the number can be joined with +. Only
// the covariate limit is taken from its constant. The other ranges and the defaults are written
// out, so a change to kMaxReplications, kAnalysisTrials, a default in CalibrateOptions or one of
// the correlations in DesignFromOptions must be made here as well.
const std::string kCalibrateUsage =
    std::string("usage: tarnwick-cli calibrate (--m M --n N [--r-tasks R] [--r-task-covariate R]\n"
    "                               [--r-covariates R] | --population INPUTS [--n N])\n"
    "                              [--prior calibrated|standard|both] [--trials T]\n"
    "                              [--reps R] [--seed S] [--case-shift D] [--jobs J]\n"
    "                              [--shard K/N] [--format csv|json] [--output FILE]\n"
    "       tarnwick-cli calibrate --merge [--format csv|json] [--output FILE] FILE...\n"
    "\n"
    "A calibration study of the analysis. Each replication draws N controls and a\n"
    "case from a known multivariate normal population, computes the controls'\n"
    "summary as --controls does, and analyses the case under each prior. The\n"
    "table gives, per prior: how often the two-tailed p is below 0.05 (with its\n"
    "Monte Carlo standard error and 95% Wilson interval), how often each one-tailed\n"
    "p is below 0.05 with the case below or above the controls, how often the 95%\n"
    "intervals of the effect size and of the percentage hold the case's true value\n"
    "(its standardized difference given its covariates, known from the population),\n"
    "and the intervals' mean widths.\n"
    "\n"
    "  --m               covariates, 0 to ")
    + std::to_string(kMaxCovariates) + "\n"
    "  --n               controls in each sample\n"
    "  --r-tasks         population correlation of Y1 and Y2 (default 0.6)\n"
    "  --r-task-covariate  of each task with each covariate (default 0.4)\n"
    "  --r-covariates    of the covariates with each other (default 0.3)\n"
    "                    (the population's means are 0 and its SDs 1)\n"
    "  --population      a saved-inputs file whose m, N, means, SDs and correlations\n"
    "                    are the population's; --n may set another N\n"
    "  --prior           calibrated, standard or both (default)\n"
    "  --trials          Monte Carlo trials of each analysis, 100 to 1000000\n"
    "                    (default 10000)\n"
    "  --reps            replications, 1 to 10000000 (default 2000)\n"
    "  --seed            the study's seed, 0 to 18446744073709551615 (default 1);\n"
    "                    replication i draws from its own generator seeded by S and i\n"
    "  --case-shift      move each case's true standardized difference by D, to\n"
    "                    measure power (default 0: the case is from the population)\n"
    "  --jobs            replications run at once (default: one per core)\n"
    "  --shard           compute only the K-th of N slices of the replications and\n"
    "                    write them, with the design, as a shard file for --merge\n"
    "  --merge           combine the shard files of one study, every slice once,\n"
    "                    into the table the whole study gives\n"
    "  --format          csv (default) or json\n"
    "  --output          write to FILE instead of standard output\n"
    "Rates and widths are written to six decimals.\n"
    "\n"
    "Exit status: 0 the table or shard file was written; 1 the study was refused\n"
    "(too few controls for a prior, correlations that are not positive definite,\n"
    "a --population file refused, shard files that do not make one study); 2 usage\n"
    "error; 4 a file could not be read or written.\n";

namespace {

// Reads a finite number within [low, high], both ends included. `out` is written only on success,
// so a refused value leaves the default in place.
bool Real(const std::string& v, long double low, long double high, long double& out)
{
    long double x = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), x);
    // The end pointer must reach the end of the text, or "0.5x" would pass as 0.5. from_chars also
    // reads "nan" and "inf"; a NaN is neither below low nor above high, so only isfinite keeps it
    // out.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(x) || x < low || x > high)
        return false;
    out = x;
    return true;
}

// "3/8" gives shard 3 of 8; "8/3" fails the last test. On failure the two numbers may already have
// been changed, which does no harm because the caller then drops the options.
bool Shard(const std::string& v, int& shard, int& shards)
{
    const size_t slash = v.find('/');
    if (slash == std::string::npos) return false;
    return ParseWholeNumber(v.substr(0, slash), 1, kMaxShards, shard) &&
           ParseWholeNumber(v.substr(slash + 1), 1, kMaxShards, shards) &&
           shard <= shards;
}

// The value `v` of the option `name` into `o`; false, with `error` set, when
// the option is unknown or its value is not one it takes.
bool ReadOptionValue(const std::string& name, const std::string& v, CalibrateOptions& o, std::string& error)
{
    // Always returns false, so that a branch can set the message and fail in one statement. For
    // --jobs 0 it reads: --jobs takes a whole number from 1 to 1024; "0" is not one.
    auto bad = [&](const std::string& what) {
        error = name + " takes " + what + "; \"" + v + "\" is not one";
        return false;
    };
    if (name == "--m") {
        int m = 0;
        if (!ParseWholeNumber(v, 0, kMaxCovariates, m))
            return bad("a whole number of covariates from 0 to " + std::to_string(kMaxCovariates));
        o.m = m;
    } else if (name == "--n") {
        int n = 0;
        if (!ParseWholeNumber(v, 3, 100000, n)) return bad("a whole number of controls from 3 to 100000");
        o.N = n;
    } else if (name == "--r-tasks" || name == "--r-task-covariate" || name == "--r-covariates") {
        long double r = 0;
        // Real lets -1 and 1 through, so the second test shuts out the ends. The name then chooses
        // which of the three optionals receives the value.
        if (!Real(v, -1, 1, r) || std::fabs(r) >= 1) return bad("a correlation strictly between -1 and 1");
        (name == "--r-tasks" ? o.rTasks : name == "--r-task-covariate" ? o.rTaskCovariate : o.rCovariates) = r;
    } else if (name == "--population") {
        if (v.empty()) return bad("a saved-inputs file");
        o.populationPath = v;
    } else if (name == "--prior") {
        // "both" takes the list from a fresh CalibrateOptions, so it undoes an earlier --prior and
        // keeps the default order of the analyses.
        if (v == "both") o.priors = CalibrateOptions{}.priors;
        else if (const PriorRule* prior = PriorNamed(v)) o.priors = {prior->kind};
        else return bad("calibrated, standard or both");
    } else if (name == "--trials") {
        if (!ParseWholeNumber(v, 100, kAnalysisTrials, o.trials))
            return bad("a whole number from 100 to " + std::to_string(kAnalysisTrials));
    } else if (name == "--reps") {
        if (!ParseWholeNumber(v, 1LL, kMaxReplications, o.reps)) return bad("a whole number from 1 to 10000000");
    } else if (name == "--seed") {
        if (!ParseWholeNumber(v, std::uint64_t{0}, UINT64_MAX, o.seed))
            return bad("a whole number from 0 to 18446744073709551615");
    } else if (name == "--case-shift") {
        if (!Real(v, -100, 100, o.caseShift)) return bad("a number from -100 to 100");
    } else if (name == "--jobs") {
        if (!ParseWholeNumber(v, 1, 1024, o.jobs)) return bad("a whole number from 1 to 1024");
    } else if (name == "--shard") {
        // The lower limit of 1 matters beyond the check: a count of 0 slices is what marks a whole
        // study.
        if (!Shard(v, o.shard, o.shards)) return bad("K/N, the K-th of N slices, 1 <= K <= N <= 10000");
    } else if (name == "--format") {
        if (v == "csv") o.json = false;
        else if (v == "json") o.json = true;
        else return bad("csv or json");
        // json alone cannot tell an explicit "csv" from the default, and CheckCombination has to
        // know the difference for --shard.
        o.formatGiven = true;
    } else if (name == "--output") {
        if (v.empty()) {
            error = "empty output file name";
            return false;
        }
        // "-" is stored as the empty path, the same as giving no --output: standard output.
        o.outputPath = v == "-" ? std::string() : v;
    } else {
        error = "unknown option " + name + " for calibrate";
        return false;
    }
    return true;
}

// The options that go together, once all are read; false, with `error` set,
// when they do not.
bool CheckCombination(const CalibrateOptions& o, bool merge, const std::vector<std::string>& studyOptions,
                      std::string& error)
{
    // A merge is settled here entirely; the demands on m, N and the population below do not apply
    // to it.
    if (merge) {
        if (!studyOptions.empty()) {
            // Names the first study option given, as the one to remove.
            error = "--merge takes only --format and --output; the design comes from the shard files (" +
                    studyOptions.front() + " given)";
            return false;
        }
        // Options::Merging looks only at the list of files, so an empty list has to be refused
        // here: otherwise --merge alone would be taken for a whole study by the caller.
        if (o.mergeFiles.empty()) {
            error = "--merge needs the shard files to combine";
            return false;
        }
        return true;
    }
    // Tests whether each was given, not its value: --r-tasks 0 counts.
    const bool correlations = o.rTasks || o.rTaskCovariate || o.rCovariates;
    // --n is left out of this test because it may replace the file's N. Without a file both m and
    // N are required, which is what lets DesignFromOptions dereference them.
    if (!o.populationPath.empty()) {
        if (o.m || correlations) {
            error = "--population gives m and the correlations: leave out --m and --r-...";
            return false;
        }
    } else if (!o.m || !o.N) {
        error = "calibrate needs --m and --n (or --population)";
        return false;
    }
    // A shard file holds records and not a table, so a table format has no meaning for it.
    if (o.shards > 0 && o.formatGiven) {
        error = "--shard writes a shard file for --merge; --format goes with a whole study or --merge";
        return false;
    }
    return true;
}

} // namespace

std::optional<CalibrateOptions> ParseCalibrateOptions(const std::vector<std::string>& args, std::string& error)
{
    CalibrateOptions o;
    bool merge = false, optionsEnded = false;
    std::vector<std::string> studyOptions; // given, for the checks with --merge
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" count as file names, as does anything after "--". The
        // merge flag is tested at the moment a name is met, so a file placed before --merge is
        // refused.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!merge) {
                error = "calibrate takes no file name here: \"" + arg + "\" (shard files go after --merge)";
                return std::nullopt;
            }
            o.mergeFiles.push_back(arg);
            continue;
        }
        // Ends the options only; the names after it still need an earlier --merge.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The index goes in by reference: when the value is the next argument, reading it moves
        // the loop past that argument too.
        OptionArgument option(args, i);
        const std::string name = option.Name();
        const bool inlineValue = option.HasInlineValue();
        std::string v;
        auto value = [&]() { return option.Value(v, error); };
        if (name == "--help" || name == "-h") {
            if (inlineValue) {
                error = "option " + name + " takes no value";
                return std::nullopt;
            }
            // The loop goes on after --help, so a usage error in a later argument is still
            // reported in place of the help.
            o.help = true;
            continue;
        }
        if (name == "--merge") {
            if (inlineValue) {
                error = "--merge takes the shard files after it, not after \"=\"";
                return std::nullopt;
            }
            merge = true;
            continue;
        }
        // The options that take no value have been dealt with above, so each one left must have a
        // value.
        if (!value()) return std::nullopt;
        // Records every option that --merge does not accept, for CheckCombination.
        if (name != "--format" && name != "--output") studyOptions.push_back(name);
        if (!ReadOptionValue(name, v, o, error)) return std::nullopt;
    }
    // Help needs no complete study, so the combination is not tested.
    if (o.help) return o;
    if (!CheckCombination(o, merge, studyOptions, error)) return std::nullopt;
    return o;
}

} // namespace tarnwick
