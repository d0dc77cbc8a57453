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
};

extern const char* const kCliUsage;

// Parses argv[1..]; on a usage error returns nothing and sets `error`.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);
