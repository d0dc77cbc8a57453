#pragma once
// The tool's output formats, and the one place that chooses their writer: a
// new format is a value here, its name and its writer.

#include "analysis/run.hpp"
#include "analysis/worksheet_record.hpp"

#include <memory>
#include <string>

namespace tarnwick {

enum class OutputFormat { Report, Json, Csv };

// Its word for --format, and the format of a word (false when none has it).
const char* NameOf(OutputFormat format);
bool FormatNamed(const std::string& name, OutputFormat& format);

// One analysis as the writers take it: its id and status for the CSV and
// JSON of a series, and, when it ran, what the report and JSON show.
struct AnalysisOutput {
    std::string id;
    std::string status;                         // "ok", empty, or why it did not run
    const WorksheetRecord* worksheet = nullptr; // with request and results, when it ran
    const AnalysisRequest* request = nullptr;
    const AnalysisResults* results = nullptr;
};

// Collects the analyses of a run, in order, into the text of its format.
class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    virtual void Add(const AnalysisOutput& analysis) = 0;
    virtual std::string Text() const = 0;
};

// The writer of `format`. A run from INPUTS writes its one analysis alone;
// a series (`seriesControlsJson` given, the controls' summary as JSON) puts
// its JSON cases beside that summary.
std::unique_ptr<OutputWriter> MakeOutputWriter(OutputFormat format, LimitKind limit,
                                               const std::string* seriesControlsJson = nullptr);

} // namespace tarnwick
