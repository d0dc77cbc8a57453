#pragma once
// The command line of the headless tool.

#include <optional>
#include <string>
#include <vector>

struct CliOptions {
    int priorIndex = 0; // 0 calibrated, 1 standard theory
    int limitIndex = 0; // 0 two-sided, 1 lower, 2 upper
    std::vector<std::string> notes;
    bool json = false;
    std::string outputPath; // empty: standard output
    std::string figurePath; // --figure: the figure of each analysis (.png, .svg or .pdf)
    int figureWidthMm = 160; // --figure-width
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
    bool csv = false;       // --format csv
    std::string writeInputsPath;

    bool operator==(const CliOptions&) const = default;
};

extern const char* const kCliUsage;

// Parses argv[1..]. Options take their value as the next argument or after
// "=" (--prior=standard); "--" ends the options; "--output -" is standard
// output. On a usage error returns nothing and sets `error`.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);

// A command line that ParseCliOptions reads back as `options`.
std::vector<std::string> CliArguments(const CliOptions& options);
