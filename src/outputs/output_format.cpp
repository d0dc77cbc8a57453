#include "outputs/output_format.hpp"

#include "analysis/report.hpp"
#include "outputs/json_output.hpp"
#include "outputs/json_text.hpp"

#include <array>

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

std::string CsvField(const std::string& s)
{
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// A number as JSON writes it; an infinity or a NaN as an empty field.
std::string Number(long double x)
{
    std::string text = JsonNumber(x);
    return text == "null" ? std::string() : text;
}

constexpr const char* kCsvHeader = "id,z_y1,z_y2,conditional_z_y1,conditional_z_y2,p_one_tailed,p_two_tailed,"
                                   "effect_size,effect_size_lower,effect_size_upper,percentage,percentage_lower,"
                                   "percentage_upper,status";

// The CSV output's header, and one case's row: its id, z scores,
// probabilities, the effect size and the percentage with the limits the kind
// of limit gives, and "ok" or the reason the case was refused.
std::string CsvRow(const AnalysisOutput& o, LimitKind limit)
{
    std::string row = CsvField(o.id);
    if (o.results) {
        const AnalysisResults& r = *o.results;
        const EngineResults& e = r.results_out;
        const bool lower = RuleOf(limit).hasLower, upper = RuleOf(limit).hasUpper;
        for (const std::string& v :
             {Number(r.CaseZ[1]), Number(r.CaseZ[2]), Number(r.z_y1_out), Number(r.z_y2_out),
              Number(e[kOneTailedP]), Number(e[kTwoTailedP]), Number(e[kEffectSize]),
              lower ? Number(e[kEffectSizeLower]) : std::string(), upper ? Number(e[kEffectSizeUpper]) : std::string(),
              Number(e[kPercentMoreExtreme]), lower ? Number(e[kPercentLower]) : std::string(),
              upper ? Number(e[kPercentUpper]) : std::string()})
            row += "," + v;
    } else {
        row += std::string(12, ',');
    }
    return row + "," + CsvField(o.status);
}

// The reports of the analyses that ran, one after another.
class ReportWriter final : public OutputWriter {
public:
    void Add(const AnalysisOutput& a) override
    {
        if (a.results) WriteReport(*a.request, *a.results, *a.worksheet, lines_);
    }
    std::string Text() const override
    {
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }

private:
    ReportLines lines_;
};

class CsvWriter final : public OutputWriter {
public:
    explicit CsvWriter(LimitKind limit) : limit_(limit), text_(std::string(kCsvHeader) + "\n") {}
    void Add(const AnalysisOutput& a) override { text_ += CsvRow(a, limit_) + "\n"; }
    std::string Text() const override { return text_; }

private:
    LimitKind limit_;
    std::string text_;
};

// One analysis from INPUTS: its JSON alone.
class AnalysisJsonWriter final : public OutputWriter {
public:
    void Add(const AnalysisOutput& a) override
    {
        if (a.results) text_ += AnalysisJson(*a.worksheet, *a.request, *a.results);
    }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

// A series: the controls' summary, then each case with its status and, when
// it ran, its analysis.
class SeriesJsonWriter final : public OutputWriter {
public:
    explicit SeriesJsonWriter(const std::string& controlsJson)
        : text_("{\n\"controls\": " + controlsJson + ",\n\"cases\": [\n")
    {
    }
    void Add(const AnalysisOutput& a) override
    {
        text_ += std::string(first_ ? "" : ",\n") + "{\"id\": " + JsonString(a.id) +
                 ", \"status\": " + JsonString(a.status);
        if (a.results) text_ += ", \"analysis\": " + AnalysisJson(*a.worksheet, *a.request, *a.results);
        text_ += "}";
        first_ = false;
    }
    std::string Text() const override { return text_ + "\n]\n}\n"; }

private:
    std::string text_;
    bool first_ = true;
};

} // namespace

const char* NameOf(OutputFormat format)
{
    for (const FormatName& f : kFormatNames)
        if (f.format == format) return f.name;
    return kFormatNames.front().name;
}

bool FormatNamed(const std::string& name, OutputFormat& format)
{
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
    switch (format) {
    case OutputFormat::Csv: return std::make_unique<CsvWriter>(limit);
    case OutputFormat::Json:
        if (seriesControlsJson) return std::make_unique<SeriesJsonWriter>(*seriesControlsJson);
        return std::make_unique<AnalysisJsonWriter>();
    case OutputFormat::Report: break;
    }
    return std::make_unique<ReportWriter>();
}

} // namespace tarnwick
