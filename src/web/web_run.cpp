/*
 * Runs one analysis from the text of a saved-inputs file and returns status, JSON, report and
 * messages together. The text is written to a temporary file, prepared into a worksheet, assembled
 * into a request and analysed. A failure at any stage sets the status and leaves the JSON and
 * report empty. Messages gather in one stream that is read once, at the end.
 */
#include "web/web_run.hpp"

#include "analysis/prior.hpp"
#include "analysis/request.hpp"
#include "analysis/run.hpp"
#include "frontend/message_port.hpp"
#include "outputs/inputs_file.hpp"
#include "outputs/inputs_location.hpp"
#include "outputs/json_output.hpp"
#include "outputs/output_format.hpp"
#include "outputs/run_status.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tarnwick {

namespace {

// The text goes through the file road the tool reads (the program's
// in-memory file system in the browser).
constexpr const char* kInputsFile = "/tmp/tarnwick-inputs.txt";

} // namespace

WebRunOutcome RunInputsText(const std::string& text, const std::string& name, int priorIndex, int limitIndex,
                            int trials, const TaskChoices& tasks,
                            const std::function<bool(long long done, long long total)>& progress)
{
    WebRunOutcome outcome;
    std::ostringstream err;
    StreamMessageSink sink(err);
    {
        // The inner block closes the file, which flushes the text to it before PrepareInputs opens
        // it. Binary mode keeps the line ends as given.
        std::ofstream file(kInputsFile, std::ios::binary | std::ios::trunc);
        file << text;
    }
    InputsChoices choices;
    choices.prior = PriorRules()[priorIndex].kind;
    choices.limit = LimitRules()[limitIndex].kind;
    choices.tasks = tasks;

    PreparedInputs prepared;
    outcome.status = PrepareInputs(kInputsFile, name, choices, prepared, err);
    // Removed before the status is looked at, so a refused text leaves no file behind either.
    std::remove(kInputsFile);
    if (outcome.status == kExitDone) {
        const ValidationOutcome& valid = prepared.valid;
        const AnalysisRequest request = AssembleRequest(prepared.worksheet, valid.m, valid.N);
        ReportLines memo;
        EngineControl control;
        control.progress = progress;
        const AnalysisOutcome results = RunAnalysis(request, memo, false, &control, trials);
        // Shown before the outcome is examined, so messages are passed on for a completed analysis
        // as well as for a refused one.
        for (const Message& message : results.messages) ShowMessage(message);
        if (results) {
            outcome.json = AnalysisJson(prepared.worksheet, request, *results, trials);
            const auto report = MakeOutputWriter(OutputFormat::Report, request.limit);
            // The entry points at the worksheet, request and results, which all outlive the writer
            // in this block.
            report->Add({name, "ok", &prepared.worksheet, &request, &*results});
            outcome.report = report->Text();
        } else if (results.refusal == AnalysisRefusal::Cancelled) {
            outcome.status = kExitStopped;
        } else if (results.refusal == AnalysisRefusal::NotPositiveDefinite) {
            // The matrix covers the two task scores and the covariates, so 3 covariates give a
            // size of 5.
            err << "Where: " << MatrixLocation(name, prepared.details, valid.m + 2) << '\n';
            outcome.status = kExitRefused;
        } else {
            outcome.status = kExitNumerical;
        }
    }
    outcome.message = err.str();
    return outcome;
}

} // namespace tarnwick
