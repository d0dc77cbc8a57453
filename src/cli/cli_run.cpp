#include "cli_run.hpp"

#include "cli_options.hpp"
#include "json_output.hpp"
#include "messages.hpp"
#include "readers.hpp"
#include "report.hpp"
#include "request.hpp"
#include "run.hpp"
#include "saved_inputs.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Every message goes to the error stream with its type; questions (there are
// none on this road) would be answered No.
class StreamSink final : public MessageSink {
public:
    explicit StreamSink(std::ostream& err) : err_(err), previous_(SetMessageSink(this)) {}
    ~StreamSink() override { SetMessageSink(previous_); }
    StreamSink(const StreamSink&) = delete;
    StreamSink& operator=(const StreamSink&) = delete;

    MsgResult Show(MsgType type, const std::string& text, MsgButtons buttons) override
    {
        std::string flat = text;
        for (char& c : flat)
            if (c == '\r') c = '\n';
        err_ << MsgTypeWord(type) << ": " << flat << '\n';
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
    }

private:
    std::ostream& err_;
    MessageSink* previous_;
};

// The matrix dialog's accepting rules for a restored matrix: the lower
// triangle mirrored into a full symmetric matrix, each cell as the dialog
// would show and read it, off-diagonal values strictly between -1 and +1.
bool AcceptRestoredMatrix(tStoredMatrix& corr, int n)
{
    for (int c = 1; c <= n; ++c)
        for (int r = c; r <= n; ++r) {
            // The restore fills the upper half: row c, column r.
            const double shown = corr(c, r);
            const long double value = ParseNumericText(Format("%5.3f", shown));
            if (InputError) return false;
            if ((r != c && value >= 1) || value <= -1) {
                ShowMessage(MsgType::Information,
                            "Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values");
                return false;
            }
            corr(r, c) = static_cast<double>(value);
            corr(c, r) = static_cast<double>(value);
        }
    return true;
}

bool WriteOutput(const std::string& text, const CliOptions& options, std::ostream& out, std::ostream& err)
{
    if (options.outputPath.empty()) {
        out << text;
        out.flush();
        return static_cast<bool>(out);
    }
    // Written beside the target and renamed over it: a failed write never
    // leaves half a report in place of an earlier file.
    const std::string temporary = options.outputPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            err << "Error: cannot write " << options.outputPath << '\n';
            return false;
        }
    }
    if (std::rename(temporary.c_str(), options.outputPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        err << "Error: cannot write " << options.outputPath << '\n';
        return false;
    }
    return true;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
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

    StreamSink sink(err);
    const std::string path = options.inputsPath == "-" ? "/dev/stdin" : options.inputsPath;
    WorksheetRecord worksheet;
    std::string loadError;
    switch (LoadPreviousData(path, worksheet, loadError)) {
    case LoadOutcome::NoFile:
        ShowMessage(MsgType::Error, "Cannot find the inputs file " + options.inputsPath);
        return kExitRefused;
    case LoadOutcome::Damaged:
        ShowMessage(MsgType::Error, loadError);
        return kExitRefused;
    case LoadOutcome::Loaded:
        break;
    }
    worksheet.priorIndex = options.priorIndex;
    worksheet.limitIndex = options.limitIndex;
    worksheet.notes = options.notes;

    const ValidationOutcome valid = ValidateInputs(worksheet);
    if (!valid.passed) return kExitRefused;
    if (!AcceptRestoredMatrix(worksheet.correlations, valid.m + 2)) return kExitRefused;

    const AnalysisRequest request = AssembleRequest(worksheet, valid.m, valid.N);
    ReportLines engineLines;
    const auto results = RunAnalysis(request, engineLines);
    if (!results) return kExitRefused;

    std::string text;
    if (options.json) {
        text = AnalysisJson(worksheet, request, *results);
    } else {
        ReportLines report;
        WriteReport(request, *results, worksheet, report);
        for (const std::string& line : report) text += line + "\n";
    }
    return WriteOutput(text, options, out, err) ? kExitDone : kExitRefused;
}
