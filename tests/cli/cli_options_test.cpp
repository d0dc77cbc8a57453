// The tool's command line: values after a space or "=", "--", "-" for
// standard output, and the usage errors.

#include "cli/cli_options.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

CliOptions Parsed(const std::vector<std::string>& args)
{
    std::string error;
    const auto o = ParseCliOptions(args, error);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in this
    // function. After a failure the default options are returned, so the caller can still go on to
    // its comparison.
    EXPECT_TRUE(o) << error;
    return o.value_or(CliOptions{});
}

// The prior and the limit by their places among the tool's choices.
CliOptions Options(int prior, int limit, std::vector<std::string> notes, bool json, std::string output,
                   std::string inputs)
{
    // The numbers index these arrays: Options(1, 2, ...) is the standard prior with the upper
    // limit, and 0, 0 are the tool's defaults, as the first accepted command line shows.
    const PriorKind priors[] = {PriorKind::Calibrated, PriorKind::StandardTheory};
    const LimitKind limits[] = {LimitKind::TwoSided, LimitKind::OneSidedLower, LimitKind::OneSidedUpper};
    CliOptions o;
    o.prior = priors[prior];
    o.limit = limits[limit];
    o.notes = std::move(notes);
    o.format = json ? OutputFormat::Json : OutputFormat::Report;
    o.outputPath = std::move(output);
    o.inputsPath = std::move(inputs);
    return o;
}

TEST(CliOptions, AcceptedCommandLines)
{
    // Just the first "=" separates a name from its value, so --notes=a=b gives a=b, and a value in
    // the next word is taken as it stands, even --c. An --output of "-" is stored as an empty
    // path, while "./-" stays the name of a file.
    const struct {
        std::vector<std::string> args;
        CliOptions expected;
    } cases[] = {
        {{"in.txt"}, Options(0, 0, {}, false, "", "in.txt")},
        {{"--prior", "standard", "--limit", "lower", "in.txt"}, Options(1, 1, {}, false, "", "in.txt")},
        {{"--prior=standard", "--limit=upper", "--format=json", "in.txt"}, Options(1, 2, {}, true, "", "in.txt")},
        {{"--notes=a=b", "--notes", "--c", "in.txt"}, Options(0, 0, {"a=b", "--c"}, false, "", "in.txt")},
        {{"--notes=", "in.txt"}, Options(0, 0, {""}, false, "", "in.txt")},
        {{"--output", "-", "in.txt"}, Options(0, 0, {}, false, "", "in.txt")},
        {{"--output=-", "in.txt"}, Options(0, 0, {}, false, "", "in.txt")},
        {{"--output", "./-", "in.txt"}, Options(0, 0, {}, false, "./-", "in.txt")},
        {{"--output=out.json", "-"}, Options(0, 0, {}, false, "out.json", "-")},
        {{"--", "--prior"}, Options(0, 0, {}, false, "", "--prior")},
        {{"--format", "json", "--", "-"}, Options(0, 0, {}, true, "", "-")},
        {{"--", "-x"}, Options(0, 0, {}, false, "", "-x")},
        {{"in.txt", "--prior", "standard"}, Options(1, 0, {}, false, "", "in.txt")},
    };
    for (const auto& c : cases) {
        // Adds the arguments to any failure in this round of the loop, since the comparison alone
        // would not say which command line it was.
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(Parsed(c.args), c.expected);
    }
    // --help and --version are accepted without an INPUTS file, though an otherwise empty command
    // line is refused.
    CliOptions help;
    help.help = true;
    EXPECT_EQ(Parsed({"--help"}), help);
    EXPECT_EQ(Parsed({"-h"}), help);
    CliOptions version;
    version.version = true;
    EXPECT_EQ(Parsed({"--version"}), version);
}

TEST(CliOptions, UsageErrorsNameTheFault)
{
    // Messages are compared whole. An empty --output is a fault and not another way to ask for
    // standard output, even though "-" is stored as an empty path. Both spellings, with "=" and
    // with a space, must be caught.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no INPUTS file given"},
        {{"--prior=flat", "in.txt"}, "unknown prior 'flat'"},
        {{"--limit"}, "option --limit needs a value"},
        {{"--format", "xml", "in.txt"}, "unknown format 'xml'"},
        {{"--bogus=1", "in.txt"}, "unknown option --bogus"},
        {{"--help=yes"}, "option --help takes no value"},
        {{"--version=2"}, "option --version takes no value"},
        {{"--output=", "in.txt"}, "empty output file name"},
        {{"--output", "", "in.txt"}, "empty output file name"},
        {{"a", "b"}, "more than one INPUTS file"},
        {{"a", "--", "b"}, "more than one INPUTS file"},
        {{"--"}, "no INPUTS file given"},
        {{"-x", "in.txt"}, "unknown option -x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        EXPECT_FALSE(ParseCliOptions(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CliOptions, ArgumentsReadBackAsTheSameOptions)
{
    // Values that look like options have to survive the round trip: a note "--two", an output
    // "-out" and an INPUTS file called "--prior". In the last case the INPUTS name is empty, which
    // has to stay apart from giving none, since that would be refused.
    const CliOptions cases[] = {
        Options(0, 0, {}, false, "", "in.txt"),
        Options(1, 2, {"one", "--two", ""}, true, "-out", "-"),
        Options(0, 1, {}, false, "x", "--prior"),
        Options(1, 0, {}, true, "", ""),
    };
    for (const CliOptions& o : cases) {
        // Goes from options to words and back through the real parser, so a new option has to be
        // added to both CliArguments and ParseCliOptions.
        const std::vector<std::string> args = CliArguments(o);
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(Parsed(args), o);
    }
}

} // namespace
