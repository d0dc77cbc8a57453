// The tool's option parsing against any command line (arguments separated by
// NUL bytes): accepted options are in range and read back the same from the
// command line that stands for them; refused ones make the tool print its
// usage and exit with status 2 without writing anything else. The same for
// the calibration study's options, which follow "calibrate".

#include "analysis/prior.hpp"
#include "cli/calibrate_options.hpp"
#include "cli/cli_options.hpp"
#include "cli/cli_run.hpp"
#include "fuzz_check.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

// The study itself is never run here: only its refusals and its help.
void CheckCalibrateOptions(const std::vector<std::string>& args)
{
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    std::string error;
    const auto options = ParseCalibrateOptions(rest, error);
    std::ostringstream out, err;
    if (!options) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(RunCli(args, out, err) == kExitUsage);
        FUZZ_CHECK(out.str().empty());
        FUZZ_CHECK(err.str() == "tarnwick-cli calibrate: " + error + "\n\n" + kCalibrateUsage);
        return;
    }
    FUZZ_CHECK(error.empty());
    if (options->help) {
        FUZZ_CHECK(RunCli(args, out, err) == kExitDone);
        FUZZ_CHECK(out.str() == kCalibrateUsage && err.str().empty());
        return;
    }
    FUZZ_CHECK(!options->m || (*options->m >= 0 && *options->m <= 5));
    FUZZ_CHECK(!options->N || (*options->N >= 3 && *options->N <= 100000));
    FUZZ_CHECK(options->trials >= 100 && options->trials <= 1000000);
    FUZZ_CHECK(options->reps >= 1 && options->reps <= 10000000);
    FUZZ_CHECK(options->priors.size() == 1 || options->priors.size() == 2);
    FUZZ_CHECK(options->shards == 0 || (options->shard >= 1 && options->shard <= options->shards));
    FUZZ_CHECK(options->Merging() || !options->populationPath.empty() || (options->m && options->N));
    FUZZ_CHECK(options->outputPath != "-");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 32; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (size == 0) args.clear();
    if (!args.empty() && args.front() == "calibrate") {
        CheckCalibrateOptions(args);
        return 0;
    }

    std::string error;
    const auto options = ParseCliOptions(args, error);
    if (!options) {
        FUZZ_CHECK(!error.empty());
        std::ostringstream out, err;
        FUZZ_CHECK(RunCli(args, out, err) == kExitUsage);
        FUZZ_CHECK(out.str().empty());
        FUZZ_CHECK(err.str() == "tarnwick-cli: " + error + "\n\n" + kCliUsage);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(PriorNamed(RuleOf(options->prior).name) == &RuleOf(options->prior));
    FUZZ_CHECK(LimitNamed(RuleOf(options->limit).name) == &RuleOf(options->limit));
    FUZZ_CHECK(options->outputPath != "-");
    size_t values = 0;
    for (const std::string& a : args) values += a.rfind("--notes", 0) == 0 ? 1 : 0;
    FUZZ_CHECK(options->notes.size() <= values);

    const std::vector<std::string> again = CliArguments(*options);
    std::string againError;
    const auto reparsed = ParseCliOptions(again, againError);
    FUZZ_CHECK(reparsed && *reparsed == *options);

    if (options->help || options->version) {
        std::ostringstream out, err;
        FUZZ_CHECK(RunCli(args, out, err) == kExitDone);
        FUZZ_CHECK(err.str().empty());
        FUZZ_CHECK(out.str() == (options->help ? std::string(kCliUsage) : "tarnwick-cli " TARNWICK_VERSION "\n"));
    }
    return 0;
}
