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
    std::string inputsPath; // "-": standard input
    bool help = false;
    bool version = false;

    bool operator==(const CliOptions&) const = default;
};

extern const char* const kCliUsage;

// Parses argv[1..]. Options take their value as the next argument or after
// "=" (--prior=standard); "--" ends the options; "--output -" is standard
// output. On a usage error returns nothing and sets `error`.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);

// A command line that ParseCliOptions reads back as `options`.
std::vector<std::string> CliArguments(const CliOptions& options);
