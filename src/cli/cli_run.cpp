/*
 * Carries one command line from its arguments to an exit status. RunCli hands a leading
 * "calibrate" to its own runner; otherwise it parses the options and settles help, version and
 * usage refusals before an analysis starts. Raw scores then go to RunRawData and saved inputs to
 * Run, which prepares them, assembles a request, analyses it, and writes the text and then the
 * figure. Outputs are compared with the inputs up front, since a check made after writing would
 * come too late for the user's data.
 */
#include "cli/cli_run.hpp"

#include "analysis/atomic_file.hpp"
#include "analysis/request.hpp"
#include "analysis/run.hpp"
#include "cli/calibrate_run.hpp"
#include "cli/cli_figure.hpp"
#include "cli/cli_options.hpp"
#include "cli/cli_output.hpp"
#include "cli/raw_data_run.hpp"
#include "frontend/message_port.hpp"
#include "outputs/inputs_file.hpp"
#include "outputs/inputs_location.hpp"
#include "outputs/output_format.hpp"

#include <filesystem>
#include <unistd.h>

namespace tarnwick {

#ifndef TARNWICK_VERSION
#define TARNWICK_VERSION "unknown"
#endif

std::string OutputIsAnInput(const std::string& output, const CliOptions& o)
{
    std::error_code ec;
    // A path that does not exist yet, a terminal or a pipe passes, as there is no stored input
    // there to replace. With the error code, a failed lookup counts as "not a regular file"
    // instead of throwing.
    if (output.empty() || !std::filesystem::is_regular_file(output, ec)) return {};
    const struct {
        const std::string& path;
        const char* name;
    } inputs[] = {{o.inputsPath, "INPUTS"}, {o.controlsPath, "--controls"}, {o.casesPath, "--cases"}};
    for (const auto& input : inputs) {
        if (input.path.empty()) continue;
        // "-" names no file, so the output is compared with whatever is open as standard input:
        // "--output a.txt" with a.txt redirected into the tool is refused.
        const bool same = input.path == "-" ? IsSameFile(output, STDIN_FILENO) : IsSameFile(output, input.path);
        if (same) return "the output file " + output + " is the " + input.name + " file; it is not written over";
    }
    return {};
}

namespace {

// The message for outputs (--output, --write-inputs, --figure) that would
// land on an input, or empty.
std::string OutputOverAnInput(const CliOptions& o)
{
    for (const std::string& output : {o.outputPath, o.writeInputsPath, o.figurePath})
        if (std::string why = OutputIsAnInput(output, o); !why.empty()) return why;
    return {};
}

int Run(const CliOptions& options, std::ostream& out, std::ostream& err)
{
    const bool standardInput = options.inputsPath == "-";
    const std::string path = standardInput ? "/dev/stdin" : options.inputsPath;
    const std::string file = standardInput ? "standard input" : options.inputsPath;
    PreparedInputs prepared;
    const InputsChoices choices{options.prior, options.limit, options.notes, TaskChoicesOf(options)};
    if (const int status = PrepareInputs(path, file, choices, prepared, err); status != kExitDone) return status;
    const WorksheetRecord& worksheet = prepared.worksheet;
    const RestoreDetails& details = prepared.details;
    const ValidationOutcome& valid = prepared.valid;

    const AnalysisRequest request = AssembleRequest(worksheet, valid.m, valid.N);
    ReportLines engineLines;
    EngineControl control;
    TrialHistogram histogram;
    histogram.bins = kTrialHistogramBins;
    // control holds just the address of the local histogram, so histogram has to outlive the
    // analysis; without a figure no histogram is attached.
    if (!options.figurePath.empty()) control.histogram = &histogram;
    const AnalysisOutcome results = RunAnalysis(request, engineLines, false, &control);
    // Shown before the outcome is tested, so that a refused analysis still gives its messages.
    for (const Message& message : results.messages) ShowMessage(message);
    if (!results) {
        // Only a matrix that is not positive definite is traced back to its place in the inputs;
        // other refusals end with the numerical status and no "Where:" line.
        if (results.refusal != AnalysisRefusal::NotPositiveDefinite) return kExitNumerical;
        err << "Where: " << MatrixLocation(file, details, valid.m + 2) << '\n';
        return kExitRefused;
    }

    const auto writer = MakeOutputWriter(options.format, request.limit);
    writer->Add({file, "ok", &worksheet, &request, &*results});
    // The text goes out before the figure is drawn, so if the figure fails the report has already
    // been delivered, though the status is still kExitFile.
    if (!WriteCliOutput(writer->Text(), options.outputPath, out, err)) return kExitFile;
    if (!options.figurePath.empty()) {
        FigureJob job{&request, &*results, {}, {}, options.figurePath, options.figureWidthMm};
        for (const auto& row : worksheet.grid) job.names.push_back(row[1]);
        if (!WriteFigure(job, err)) return kExitFile;
    }
    return kExitDone;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The word counts only as the first argument, and what follows it never reaches
    // ParseCliOptions.
    if (!args.empty() && args.front() == "calibrate") {
        StreamMessageSink sink(err);
        return RunCalibrate(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
    std::string usageError;
    const auto parsed = ParseCliOptions(args, usageError);
    if (!parsed) {
        err << "tarnwick-cli: " << usageError << "\n\n" << kCliUsage;
        return kExitUsage;
    }
    const CliOptions& options = *parsed;
    if (options.help) {
        out << kCliUsage;
        return kExitDone;
    }
    if (options.version) {
        out << "tarnwick-cli " << TARNWICK_VERSION << '\n';
        return kExitDone;
    }
    if (const std::string overInput = OutputOverAnInput(options); !overInput.empty()) {
        err << "tarnwick-cli: " << overInput << '\n';
        return kExitUsage;
    }
    if (!options.figurePath.empty() && !InstalledFigureWriter()) {
        err << "tarnwick-cli: --figure is not available in this build\n";
        return kExitUsage;
    }
    // Not passed to either run, but it must stay alive while they work, for messages to reach err.
    StreamMessageSink sink(err);
    if (!options.controlsPath.empty()) return RunRawData(options, out, err);
    return Run(options, out, err);
}

} // namespace tarnwick
