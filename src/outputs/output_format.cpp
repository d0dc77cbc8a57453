/*
 * Maps each output format to its word and to the writer that builds its text. MakeOutputWriter
 * picks one of two writers; the caller then gives it each analysis through Add and takes the whole
 * from Text. Both writers turn an analysis into text inside Add, so the pointers in an
 * AnalysisOutput need to stay valid only for that call.
 */
#include "outputs/output_format.hpp"

#include "outputs/json_output.hpp"
#include "outputs/series_pieces.hpp"

#include <array>
#include <utility>

namespace tarnwick {

namespace {

struct FormatName {
    OutputFormat format;
    const char* name;
};

constexpr std::array<FormatName, 3> kFormatNames{{
    {OutputFormat::Report, "report"},
    {OutputFormat::Json, "json"},
    {OutputFormat::Csv, "csv"},
}};

// The report, the CSV, and a series' JSON: each analysis written once as its
// pieces, joined in order at the end.
class PiecesWriter final : public OutputWriter {
public:
    PiecesWriter(OutputFormat format, LimitKind limit, std::string controlsJson)
        : format_(format), limit_(limit), controlsJson_(std::move(controlsJson))
    {
    }
    void Add(const AnalysisOutput& a) override { pieces_.push_back(WriteSeriesPiece(a, limit_, format_)); }
    std::string Text() const override { return JoinSeriesPieces(format_, controlsJson_, pieces_); }

private:
    OutputFormat format_;
    LimitKind limit_;
    std::string controlsJson_;
    std::vector<SeriesPiece> pieces_;
};

// One analysis from INPUTS: its JSON alone.
class AnalysisJsonWriter final : public OutputWriter {
public:
    void Add(const AnalysisOutput& a) override
    {
        // An analysis that did not run adds nothing, and its pointers are not followed. Objects
        // are appended with no separator, which suits a single analysis.
        if (a.results) text_ += AnalysisJson(*a.worksheet, *a.request, *a.results);
    }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

} // namespace

const char* NameOf(OutputFormat format)
{
    for (const FormatName& f : kFormatNames)
        if (f.format == format) return f.name;
    // Reached only by a value with no row in the table, which then goes by the first row's word,
    // "report".
    return kFormatNames.front().name;
}

bool FormatNamed(const std::string& name, OutputFormat& format)
{
    // The match is exact, so "JSON" is not found; on failure `format` keeps the value it had.
    for (const FormatName& f : kFormatNames)
        if (name == f.name) {
            format = f.format;
            return true;
        }
    return false;
}

std::unique_ptr<OutputWriter> MakeOutputWriter(OutputFormat format, LimitKind limit,
                                               const std::string* seriesControlsJson)
{
    // A null pointer, not an empty string, marks a lone analysis. The summary is copied below, so
    // it need not outlive this call.
    if (format == OutputFormat::Json && !seriesControlsJson) return std::make_unique<AnalysisJsonWriter>();
    return std::make_unique<PiecesWriter>(format, limit, seriesControlsJson ? *seriesControlsJson : std::string());
}

} // namespace tarnwick
