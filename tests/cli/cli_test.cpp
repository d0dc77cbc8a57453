// The headless tool end to end: exit statuses, outputs and messages.

#include "cli_run.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const std::string kExample = std::string(TARNWICK_EXAMPLES_DIR) + "/one_covariate.txt";

struct CliRun {
    int status;
    std::string out, err;
};

CliRun RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder of inputs files, removed afterwards.
class CliTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("tarnwick-cli-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The example with line `lineNo` (from 1) replaced.
    std::string ExampleWith(int lineNo, const std::string& text)
    {
        std::vector<std::string> lines = Lines(ReadFile(kExample));
        lines.at(static_cast<size_t>(lineNo - 1)) = text;
        const std::string path = (dir_ / ("inputs" + std::to_string(++files_) + ".txt")).string();
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
        return path;
    }

    fs::path dir_;
    int files_ = 0;
};

TEST_F(CliTest, ReportOfTheExampleMatchesTheReference)
{
    const CliRun run = RunTool({kExample});
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.err, "");
    const auto actual = Lines(run.out);
    const auto expected = Lines(ReadFile(FixturePath("example1.calibrated.two.report.txt")));
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i >= 4 && i <= 6) continue; // the reference lines
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
}

TEST_F(CliTest, JsonCarriesEveryResultToFullPrecision)
{
    const CliRun run = RunTool({"--format", "json", "--prior", "standard", "--limit", "upper", kExample});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const std::string& j = run.out;
    for (const char* key : {"\"CaseZ\": [", "\"cond_means_out\": [", "\"cond_sds_out\": [", "\"partial_r_out\": ",
                            "\"z_y1_out\": ", "\"z_y2_out\": ", "\"results_out\": [", "\"prior\": \"standard\"",
                            "\"limit\": \"upper\""})
        EXPECT_NE(j.find(key), std::string::npos) << key;
    const auto expected = ReadRawResults(FixturePath("example1.standard.upper.raw.txt"));
    // results_out: eight numbers, each within 1e-12 of the reference.
    const size_t at = j.find("\"results_out\": [") + 16;
    std::istringstream in(j.substr(at, j.find(']', at) - at));
    int count = 0;
    for (std::string item; std::getline(in, item, ',');) {
        ++count;
        const long double value = std::strtold(item.c_str(), nullptr);
        const long double want = expected.at("results_out[" + std::to_string(count) + "]");
        EXPECT_NEAR(value, want, 1e-12L * std::max(1.0L, std::fabs(want))) << count;
        const std::string digits = item.substr(item.find_first_not_of(" -"));
        EXPECT_GE(digits.find_first_of("eE") == std::string::npos ? digits.size() - 1 : digits.find_first_of("eE") - 1,
                  17u)
            << item;
    }
    EXPECT_EQ(count, 8);
    const size_t caseZ = j.find("\"CaseZ\": [");
    EXPECT_EQ(std::count(j.begin() + static_cast<long>(caseZ), j.begin() + static_cast<long>(j.find(']', caseZ)), ','),
              2); // m + 2 = 3 values
}

TEST_F(CliTest, RefusedInputsExitWithStatusOneAndNoOutput)
{
    const struct {
        const char* what;
        int line;
        const char* text;
        const char* message;
    } cases[] = {
        {"SD of zero", 5, "0", "Warning: INPUT ERROR\n(  SD  0.000  )\nStandard deviations must have a positive value.\n"},
        {"sample size too small", 2, "4",
         "Warning: INPUT ERROR\n(  Sample size (N) of control sample:  4.000  )\nThe value for sample size must be an "
         "integer greater than 4.\n"},
        {"damaged file", 16, "abc", "Error: Invalid numeric input\n"},
        {"covariates past the grid", 1, "13", "Error: Invalid numeric input\n"},
        {"correlation of one", 16, "1.000",
         "Information: Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values\n"},
        {"not positive definite", 18, "-0.900",
         "Error: Analysis cannot proceed as the correlation matrix is not positive definite: check that you entered "
         "the correct values for the correlations (alternatively it may be that one variable is linearly dependent "
         "on other variables and should be dropped)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = ExampleWith(c.line, c.text);
        if (std::string(c.what) == "not positive definite") {
            // r12 .9, r13 .9, r23 -.9: each possible, jointly impossible
            std::vector<std::string> lines = Lines(ReadFile(path));
            lines[15] = "0.900";
            lines[17] = "0.900";
            std::ofstream out(path, std::ios::binary);
            for (const auto& l : lines) out << l << "\n";
        }
        const CliRun run = RunTool({path});
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
    }
    const CliRun missing = RunTool({(dir_ / "nothing.txt").string()});
    EXPECT_EQ(missing.status, kExitRefused);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Error: "), std::string::npos);
}

TEST_F(CliTest, UsageErrorsExitWithStatusTwo)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--prior", "flat", kExample}, {"--limit"}, {"--format", "xml", kExample},
          {"--bogus", kExample}, {kExample, kExample}}) {
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: tarnwick-cli"), std::string::npos);
    }
    const CliRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, kExitDone);
    EXPECT_EQ(help.out.rfind("usage: tarnwick-cli [--prior calibrated|standard]", 0), 0u);
}

TEST_F(CliTest, OutputFileAndNotes)
{
    const std::string output = (dir_ / "report.txt").string();
    const CliRun run = RunTool({"--notes", "first note", "--notes", "second", "--output", output, kExample});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out, "");
    const auto lines = Lines(ReadFile(output));
    const auto inputs = std::find(lines.begin(), lines.end(), " INPUTS:");
    ASSERT_NE(inputs, lines.end());
    ASSERT_GE(inputs - lines.begin(), 3);
    EXPECT_EQ(*(inputs - 3), " User's Notes: first note");
    EXPECT_EQ(*(inputs - 2), std::string(15, ' ') + "second");
    EXPECT_EQ(*(inputs - 1), " ");
}

TEST_F(CliTest, UnwritableOutputIsReportedAndNoteLinesAreSplit)
{
    const CliRun failed = RunTool({"--output", (dir_ / "missing" / "report.txt").string(), kExample});
    EXPECT_EQ(failed.status, kExitRefused);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("Error: cannot write "), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));

    // An existing file is replaced whole, and nothing else in the folder is touched.
    const std::string output = (dir_ / "report.txt").string();
    { std::ofstream(output) << "old"; }
    { std::ofstream((dir_ / "report.txt.tmp").string()) << "someone else's"; }
    const CliRun run = RunTool({"--notes", "one\ntwo", "--output", output, kExample});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const auto lines = Lines(ReadFile(output));
    const auto inputs = std::find(lines.begin(), lines.end(), " INPUTS:");
    ASSERT_NE(inputs, lines.end());
    EXPECT_EQ(*(inputs - 3), " User's Notes: one");
    EXPECT_EQ(*(inputs - 2), std::string(15, ' ') + "two");
    EXPECT_EQ(ReadFile((dir_ / "report.txt.tmp").string()), "someone else's");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 2u);
}

TEST_F(CliTest, TheProgramReadsStandardInput)
{
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    const std::string command = std::string("'") + TARNWICK_CLI_BINARY + "' --format json - < '" + kExample +
                                "' > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(out).find("\"results_out\": [0.0720307380614658"), std::string::npos) << ReadFile(out);
    EXPECT_EQ(ReadFile(err), "");

    const std::string refused = std::string("'") + TARNWICK_CLI_BINARY + "' - < '" + ExampleWith(5, "-1") + "' > '" +
                                out + "' 2> '" + err + "'";
    const int refusedStatus = std::system(refused.c_str());
    ASSERT_TRUE(WIFEXITED(refusedStatus));
    EXPECT_EQ(WEXITSTATUS(refusedStatus), 1);
    EXPECT_EQ(ReadFile(out), "");
    EXPECT_NE(ReadFile(err).find("Warning: INPUT ERROR"), std::string::npos);
}

} // namespace
