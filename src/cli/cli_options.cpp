#include "cli_options.hpp"

#include <initializer_list>

const char* const kCliUsage =
    "usage: tarnwick-cli [--prior calibrated|standard] [--limit two-sided|lower|upper]\n"
    "                    [--notes TEXT]... [--format report|json] [--output FILE] INPUTS\n"
    "\n"
    "Runs one analysis from a saved-inputs file (INPUTS, or - for standard input)\n"
    "and writes its report, or its inputs and results as JSON.\n"
    "\n"
    "  --prior    calibrated (default) or standard (Jeffreys prior)\n"
    "  --limit    95% credible limit: two-sided (default), lower or upper\n"
    "  --notes    a line of user's notes for the report; may be repeated\n"
    "  --format   report (default) or json\n"
    "  --output   write to FILE instead of standard output\n"
    "  --help     show this text\n"
    "\n"
    "Exit status: 0 done, 1 inputs refused or output not written (the reason on\n"
    "standard error), 2 usage error.\n";

namespace {

// The index of `value` among `choices`; otherwise false, with `error` set.
bool Choose(const std::string& value, std::initializer_list<const char*> choices, const char* what, int& index,
            std::string& error)
{
    int i = 0;
    for (const char* choice : choices) {
        if (value == choice) {
            index = i;
            return true;
        }
        ++i;
    }
    error = std::string("unknown ") + what + " '" + value + "'";
    return false;
}

} // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error)
{
    CliOptions o;
    bool haveInputs = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--prior") {
            if (!value(v) || !Choose(v, {"calibrated", "standard"}, "prior", o.priorIndex, error)) return std::nullopt;
        } else if (a == "--limit") {
            if (!value(v) || !Choose(v, {"two-sided", "lower", "upper"}, "limit", o.limitIndex, error))
                return std::nullopt;
        } else if (a == "--notes") {
            if (!value(v)) return std::nullopt;
            o.notes.push_back(v);
        } else if (a == "--format") {
            int format = 0;
            if (!value(v) || !Choose(v, {"report", "json"}, "format", format, error)) return std::nullopt;
            o.json = format == 1;
        } else if (a == "--output") {
            if (!value(o.outputPath)) return std::nullopt;
            if (o.outputPath.empty()) {
                error = "empty output file name";
                return std::nullopt;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            if (haveInputs) {
                error = "more than one INPUTS file";
                return std::nullopt;
            }
            o.inputsPath = a;
            haveInputs = true;
        }
    }
    if (!o.help && !haveInputs) {
        error = "no INPUTS file given";
        return std::nullopt;
    }
    return o;
}
