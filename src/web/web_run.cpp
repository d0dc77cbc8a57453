#include "web_run.hpp"

#include "cli_inputs.hpp"
#include "cli_run.hpp"
#include "inputs_location.hpp"
#include "json_output.hpp"
#include "messages.hpp"
#include "prior.hpp"
#include "request.hpp"
#include "run.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The JSON's count of trials for a prior that rejects none is the
// analysis's million; a run with fewer states its own.
std::string WithTrialCount(std::string json, int trials)
{
    const std::string standard = "\"trial_count\": " + std::to_string(kAnalysisTrials) + ",";
    if (const size_t at = json.find(standard); at != std::string::npos)
        json.replace(at, standard.size(), "\"trial_count\": " + std::to_string(trials) + ",");
    return json;
}

// The text goes through the file road the tool reads (the program's
// in-memory file system in the browser).
constexpr const char* kInputsFile = "/tmp/tarnwick-inputs.txt";

} // namespace

WebRunOutcome RunInputsText(const std::string& text, const std::string& name, int priorIndex, int limitIndex,
                            int trials)
{
    WebRunOutcome outcome;
    std::ostringstream err;
    StreamMessageSink sink(err);
    {
        std::ofstream file(kInputsFile, std::ios::binary | std::ios::trunc);
        file << text;
    }
    CliOptions options;
    options.prior = PriorRules()[priorIndex].kind;
    options.limit = LimitRules()[limitIndex].kind;
    options.format = OutputFormat::Json;
    options.inputsPath = kInputsFile;

    PreparedInputs prepared;
    outcome.status = PrepareInputs(kInputsFile, name, options, prepared, err);
    std::remove(kInputsFile);
    if (outcome.status == kExitDone) {
        const ValidationOutcome& valid = prepared.valid;
        const AnalysisRequest request = AssembleRequest(prepared.worksheet, valid.m, valid.N);
        ReportLines memo;
        AnalysisRefusal refusal = AnalysisRefusal::None;
        EngineControl control;
        const auto results = RunAnalysis(request, memo, false, &control, &refusal, trials);
        if (results) {
            outcome.json = AnalysisJson(prepared.worksheet, request, *results);
            if (!RuleOf(request.prior).rejectsTrials && trials != kAnalysisTrials)
                outcome.json = WithTrialCount(outcome.json, trials);
        } else if (refusal == AnalysisRefusal::NotPositiveDefinite) {
            err << "Where: " << MatrixLocation(name, prepared.details, valid.m + 2) << '\n';
            outcome.status = kExitRefused;
        } else {
            outcome.status = kExitNumerical;
        }
    }
    outcome.message = err.str();
    return outcome;
}
