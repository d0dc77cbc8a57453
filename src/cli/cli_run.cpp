#include "cli_run.hpp"

#include "cli_options.hpp"
#include "json_output.hpp"
#include "messages.hpp"
#include "readers.hpp"
#include "report.hpp"
#include "request.hpp"
#include "run.hpp"
#include "saved_inputs.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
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
        if (!out) err << "Error: cannot write the output\n";
        return static_cast<bool>(out);
    }
    // Written to a new file beside the target and renamed over it: a failed
    // write never leaves half a report in place of an earlier file.
    std::string temporary = options.outputPath + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    bool ok = fd >= 0;
    if (ok) {
        size_t written = 0;
        while (ok && written < text.size()) {
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            ok = n > 0;
            if (ok) written += static_cast<size_t>(n);
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        ok = ok && std::rename(temporary.c_str(), options.outputPath.c_str()) == 0;
        if (!ok) std::remove(temporary.c_str());
    }
    if (!ok) err << "Error: cannot write " << options.outputPath << ": " << std::strerror(errno) << '\n';
    return ok;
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
    // A note given with line breaks is several lines of the notes box.
    for (const std::string& note : options.notes) {
        size_t start = 0;
        for (size_t end; (end = note.find('\n', start)) != std::string::npos; start = end + 1)
            worksheet.notes.push_back(note.substr(start, end - start));
        worksheet.notes.push_back(note.substr(start));
    }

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
