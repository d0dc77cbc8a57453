#pragma once
// The command line of the headless tool.

#include "analysis/credible_limit.hpp"
#include "engines/prior_kind.hpp"
#include "outputs/output_format.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct CliOptions {
    PriorKind prior = PriorKind::Calibrated;
    LimitKind limit = LimitKind::TwoSided;
    std::vector<std::string> notes;
    OutputFormat format = OutputFormat::Report;
    std::string outputPath; // empty: standard output
    std::string figurePath; // --figure: the figure of each analysis (.png, .svg or .pdf)
    int figureWidthMm = 160; // --figure-width
    bool dissociation = false;          // --dissociation: the report adds each task's test and the criteria
    std::array<bool, 2> highIsImpaired{}; // --high-is-impaired 1|2: a high score on Y1 or Y2 is impaired
    std::string inputsPath; // "-": standard input
    bool help = false;
    bool version = false;

    // The controls' raw scores instead of INPUTS: the CSV file, the columns
    // of Y1, Y2 and the covariates, and one case (--case) or a file of cases
    // (--cases, with --id naming its identifier column).
    std::string controlsPath;
    std::string y1, y2;
    std::vector<std::string> covariates;
    std::string caseScores; // "V1,V2,C1,..."
    std::string casesPath;
    std::string idColumn;
    int jobs = 0;           // cases run at once; 0: one per core
    std::string writeInputsPath;

    bool operator==(const CliOptions&) const = default;
};

extern const std::string kCliUsage;

// What --dissociation and --high-is-impaired ask of each task's test.
TaskChoices TaskChoicesOf(const CliOptions& options);

// `text` as a whole number from `low` to `high`, all of it digits; false,
// with `out` untouched, otherwise.
template <typename Int>
bool ParseWholeNumber(const std::string& text, Int low, Int high, Int& out)
{
    Int x{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || x < low || x > high) return false;
    out = x;
    return true;
}

// The option args[i] ("--name", "--name=value", "-h"): its name and its
// value, which follows "=" or is the next argument.
class OptionArgument {
public:
    OptionArgument(const std::vector<std::string>& args, size_t& i);
    const std::string& Name() const { return name_; }
    bool HasInlineValue() const { return equals_ != std::string::npos; }
    // Takes the value (moving i past the next argument when it is that);
    // false, with `error` set, when there is none.
    bool Value(std::string& value, std::string& error);

private:
    const std::vector<std::string>& args_;
    size_t& i_;
    size_t equals_;
    std::string name_;
};

// Parses argv[1..]. Options take their value as the next argument or after
// "=" (--prior=standard); "--" ends the options; "--output -" is standard
// output. On a usage error returns nothing and sets `error`.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);

// A command line that ParseCliOptions reads back as `options`.
std::vector<std::string> CliArguments(const CliOptions& options);

} // namespace tarnwick
