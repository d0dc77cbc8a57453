// The headless tool end to end: exit statuses, outputs and messages.

#include "cli/cli_run.hpp"
#include "cli_test_support.hpp"
#include "fixture_inputs.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

// A file with one covariate. The tests below change it by line number, so moving a line in it
// shifts what they change.
const std::string kExample = std::string(TARNWICK_EXAMPLES_DIR) + "/one_covariate.txt";


std::string ReadFile(const std::string& path)
{
    // Binary mode keeps every byte, carriage returns included. A file that cannot be opened reads
    // as an empty string, without an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder of inputs files, removed afterwards.
class CliTest : public ScratchFolderTest {
protected:
    CliTest() : ScratchFolderTest("tarnwick-cli-test-") {}

    // The example with line `lineNo` (from 1) replaced.
    std::string ExampleWith(int lineNo, const std::string& text, const std::string& example = kExample)
    {
        std::vector<std::string> lines = Lines(ReadFile(example));
        // Line numbers count from 1 as in the tool's messages, and the vector from 0. A line past
        // the end throws.
        lines.at(static_cast<size_t>(lineNo - 1)) = text;
        // The counter is shared with FileOf, so two files made in one test never have the same
        // name.
        const std::string path = (dir_ / ("inputs" + std::to_string(++files_) + ".txt")).string();
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
        return path;
    }

    // A file of `bytes` in the scratch folder.
    std::string FileOf(const std::string& bytes)
    {
        const std::string path = (dir_ / ("inputs" + std::to_string(++files_) + ".txt")).string();
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Runs the real program from the scratch folder through the shell, with
    // `mask` as its umask and standard input from `input`.
    CliRun RunBinary(const std::vector<std::string>& args, const std::string& mask = "022",
                     const std::string& input = "/dev/null")
    {
        // Within single quotes the shell takes everything literally except a single quote. That
        // one is written by closing the quotes, adding an escaped quote and opening them again, so
        // it's becomes 'it'\''s'.
        const auto quoted = [](const std::string& s) {
            std::string q = "'";
            for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return q + "'";
        };
        const std::string out = (dir_ / "stdout.txt").string(), err = (dir_ / "stderr.txt").string();
        // The umask is set in the shell that std::system starts, so the tool inherits it and the
        // tests' own umask is unchanged. After the cd, relative names in the arguments mean files
        // in the scratch folder.
        std::string command = "cd " + quoted(dir_.string()) + " && umask " + mask + " && " + quoted(TARNWICK_CLI_BINARY);
        for (const std::string& a : args) command += " " + quoted(a);
        // Both streams go to files, because std::system returns a status and no output.
        command += " < " + quoted(input) + " > " + quoted(out) + " 2> " + quoted(err);
        const int status = std::system(command.c_str());
        // std::system gives a wait status, which has to be unpacked to get the exit status. A
        // shell that did not exit normally is reported as -1, which no exit status can equal.
        CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
        // Removed at once, so that the scratch folder holds no files of this helper when a test
        // looks at what the tool left there.
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // The number of inputs files made so far in this test.
    int files_ = 0;
};

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so the mode is that of the link itself. If the call
    // fails the test fails too, and the zeroed structure gives a mode of 0.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST_F(CliTest, ReportOfTheExampleMatchesTheReference)
{
    const CliRun run = RunTool({kExample});
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.err, "");
    const auto actual = Lines(run.out);
    const auto expected = Lines(ReadFile(FixturePath("example1.calibrated.two.report.txt")));
    // Has to hold before the loop, which reads both vectors by the same index.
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
    // The keys are searched with their punctuation, so those followed by "[" must be lists and the
    // names of the prior and the limit must have exactly these values.
    for (const char* key : {"\"CaseZ\": [", "\"cond_means_out\": [", "\"cond_sds_out\": [", "\"partial_r_out\": ",
                            "\"z_y1_out\": ", "\"z_y2_out\": ", "\"results_out\": [", "\"prior\": \"standard\"",
                            "\"limit\": \"upper\""})
        EXPECT_NE(j.find(key), std::string::npos) << key;
    // The reference values are stored under names such as results_out[1], counting from 1.
    const auto expected = ReadRawResults(FixturePath("example1.standard.upper.raw.txt"));
    // results_out: eight numbers, each within 1e-12 of the reference.
    const size_t at = j.find("\"results_out\": [") + 16;
    std::istringstream in(j.substr(at, j.find(']', at) - at));
    int count = 0;
    for (std::string item; std::getline(in, item, ',');) {
        // Raised before it is used, because the reference names count from 1.
        ++count;
        // Read as long double: a JSON parser that yields double would lose digits the tool has
        // written.
        const long double value = std::strtold(item.c_str(), nullptr);
        const long double want = expected.at("results_out[" + std::to_string(count) + "]");
        // The tolerance is absolute up to 1 and relative above it: for a value of 50 it is 5e-11.
        EXPECT_NEAR(value, want, 1e-12L * std::max(1.0L, std::fabs(want))) << count;
        // Drops the leading space and the minus sign, so that the count below starts at the first
        // digit.
        const std::string digits = item.substr(item.find_first_not_of(" -"));
        // Counts the digits before any exponent, less one for the decimal point: in 1.25e-3 the
        // "e" is at position 4, which gives 3 digits. At least 17 are required, so that a double
        // can be read back exactly.
        EXPECT_GE(digits.find_first_of("eE") == std::string::npos ? digits.size() - 1 : digits.find_first_of("eE") - 1,
                  17u)
            << item;
    }
    EXPECT_EQ(count, 8);
    const size_t caseZ = j.find("\"CaseZ\": [");
    // Counts the commas up to the closing bracket; three values have two between them.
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
        bool noCovariate = false; // the inputs of no_covariate.txt, not the example's
    } cases[] = {
        {"SD of zero", 5, "0",
         "Warning: INPUT ERROR\n(  SD  0.000  )\nStandard deviations must have a positive value.\n"
         "Where: FILE line 5: variable 1 \"Y1\", column SD\n"},
        {"sample size too small", 2, "4",
         "Warning: INPUT ERROR\n(  Sample size (N) of control sample:  4.000  )\nThe value for sample size must be an "
         "integer greater than 4.\nWhere: FILE line 2: the control sample size\n"},
        {"sample size past what an int holds", 2, "20222222222",
         "Warning: INPUT ERROR\n(  Sample size (N) of control sample:  20222222222.000  )\nThe value for sample size must "
         "be at most 2147483647.\nWhere: FILE line 2: the control sample size\n"},
        {"text for a mean", 12, "3O",
         "Warning: INPUT ERROR\n(  Var No.3  3O  )\n\nEnter numeric data only.\n"
         "Where: FILE line 12: variable 3 \"Cov 1\", column mean\n"},
        {"a score without a digit", 14, "-.",
         "Warning: INPUT ERROR\n\n(  Var No.3  )\n\nData have not been entered in this field.\n"
         "Where: FILE line 14: variable 3 \"Cov 1\", column case's score\n"},
        {"damaged file", 16, "abc",
         "Error: Invalid numeric input\nWhere: FILE line 16: the correlation of variable 2 \"Y2\" with variable 1 "
         "\"Y1\"\n"},
        {"covariates past the grid", 1, "13",
         "Error: Invalid numeric input\nWhere: FILE line 1: the number of covariates\n"},
        {"correlation of one", 16, "1.000",
         "Information: Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values\n"
         "Where: FILE line 16: the correlation of variable 2 \"Y2\" with variable 1 \"Y1\"\n"},
        {"correlation of one further down", 19, "1.000",
         "Information: Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values\n"
         "Where: FILE line 19: the correlation of variable 3 \"Cov 1\" with variable 2 \"Y2\"\n"},
        {"not positive definite", 18, "-0.900",
         "Error: Analysis cannot proceed as the correlation matrix is not positive definite: check that you entered "
         "the correct values for the correlations (alternatively it may be that one variable is linearly dependent "
         "on other variables and should be dropped)\nWhere: FILE lines 15 to 20: the correlation matrix\n"},
        // With no covariate the calibrated prior's smallest sample is 4.
        {"no covariate, three controls", 2, "3",
         "Warning: INPUT ERROR\n(  Sample size (N) of control sample:  3.000  )\nThe value for sample size must be an "
         "integer greater than 3.\nWhere: FILE line 2: the control sample size\n",
         true},
        {"no covariate, a correlation of one", 12, "1.000",
         "Information: Valid matrix values are BETWEEN -1 and +1. Please re-enter matrix values\n"
         "Where: FILE line 12: the correlation of variable 2 \"Y2\" with variable 1 \"Y1\"\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The inputs without a covariate are a separate file, since the number of covariates
        // changes the line on which everything after the grid stands.
        std::string path = ExampleWith(c.line, c.text, c.noCovariate ? FixturePath("no_covariate.txt") : kExample);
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
        std::string message = c.message;
        // The path differs from run to run, so the table holds the word FILE, which must be in
        // every message: without it replace() would throw.
        message.replace(message.find("FILE"), 4, path);
        // The whole text is compared, its line breaks included, so any rewording of a message has
        // to be made here as well.
        EXPECT_EQ(run.err, message);
    }
}

// With no covariate four controls are enough for the calibrated prior.
TEST_F(CliTest, FourControlsRunWithNoCovariate)
{
    const CliRun four = RunTool({"--format", "csv", ExampleWith(2, "4", FixturePath("no_covariate.txt"))});
    EXPECT_EQ(four.status, kExitDone) << four.err;
    EXPECT_EQ(Lines(four.out).at(1).substr(Lines(four.out).at(1).size() - 3), ",ok");
}

TEST_F(CliTest, UsageErrorsExitWithStatusTwo)
{
    // The type is written out on the first element so that the compiler can tell what the list
    // holds; the inner braces alone would not say. That first element is also a case, a command
    // line with no arguments.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--prior", "flat", kExample}, {"--limit"}, {"--format", "xml", kExample},
          {"--bogus", kExample}, {kExample, kExample}}) {
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
        // Usage errors show the usage text along with the message; refused inputs, tested above,
        // do not.
        EXPECT_NE(run.err.find("usage: tarnwick-cli"), std::string::npos);
    }
    const CliRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, kExitDone);
    // rfind with position 0 can match only at the start, so this says that the help begins with
    // the text.
    EXPECT_EQ(help.out.rfind("usage: tarnwick-cli [--prior calibrated|standard]", 0), 0u);
}

TEST_F(CliTest, OutputFileAndNotes)
{
    const std::string output = (dir_ / "report.txt").string();
    const CliRun run = RunTool({"--notes", "first note", "--notes", "second", "--output", output, kExample});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // With --output naming a file, the report must not appear on standard output as well.
    EXPECT_EQ(run.out, "");
    const auto lines = Lines(ReadFile(output));
    // The notes are found by counting back from this heading, so the lines above them may change
    // without breaking the test.
    const auto inputs = std::find(lines.begin(), lines.end(), " INPUTS:");
    ASSERT_NE(inputs, lines.end());
    // Makes sure that stepping back three lines stays within the report.
    ASSERT_GE(inputs - lines.begin(), 3);
    EXPECT_EQ(*(inputs - 3), " User's Notes: first note");
    // " User's Notes: " is 15 characters long, so the 15 spaces line up later notes under the
    // first.
    EXPECT_EQ(*(inputs - 2), std::string(15, ' ') + "second");
    EXPECT_EQ(*(inputs - 1), " ");
}

TEST_F(CliTest, UnwritableOutputIsReportedAndNoteLinesAreSplit)
{
    // The folder of the output does not exist. The tool has to report that and not create the
    // folder.
    const CliRun failed = RunTool({"--output", (dir_ / "missing" / "report.txt").string(), kExample});
    EXPECT_EQ(failed.status, kExitFile);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("Error: cannot write "), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));

    // An existing file is replaced whole, and nothing else in the folder is touched.
    const std::string output = (dir_ / "report.txt").string();
    { std::ofstream(output) << "old"; }
    { std::ofstream((dir_ / "report.txt.tmp").string()) << "someone else's"; }
    // A line break within one --notes gives the same two lines as two --notes would.
    const CliRun run = RunTool({"--notes", "one\ntwo", "--output", output, kExample});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const auto lines = Lines(ReadFile(output));
    const auto inputs = std::find(lines.begin(), lines.end(), " INPUTS:");
    ASSERT_NE(inputs, lines.end());
    EXPECT_EQ(*(inputs - 3), " User's Notes: one");
    EXPECT_EQ(*(inputs - 2), std::string(15, ' ') + "two");
    // The tool may not use the output's name with .tmp as its own working file, since that name
    // can belong to somebody else.
    EXPECT_EQ(ReadFile((dir_ / "report.txt.tmp").string()), "someone else's");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
    // The report and the other .tmp file. The inputs are read from the examples folder, so a third
    // file here would be one the tool left behind.
    EXPECT_EQ(files, 2u);
}

TEST_F(CliTest, TheProgramReadsStandardInput)
{
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    // Runs the real program, because the redirected standard input belongs to a process of its
    // own; "-" in place of the INPUTS name asks for it.
    const std::string command = std::string("'") + TARNWICK_CLI_BINARY + "' --format json - < '" + kExample +
                                "' > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // The statuses are written as numbers here and not by name: scripts that call the program see
    // the numbers, so a changed constant should fail.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Only the first digits are given, so the digits after them are free; the opening bracket ties
    // them to the first result.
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

TEST_F(CliTest, EmptyAndIncompleteFilesAreRefused)
{
    const std::vector<std::string> example = Lines(ReadFile(kExample));
    // The first n lines of the example, each with its line end, as if the file had been cut off
    // there.
    const auto first = [&](size_t n) {
        std::string bytes;
        for (size_t i = 0; i < n; ++i) bytes += example[i] + "\n";
        return bytes;
    };
    // The example has 2 leading lines, 12 for the grid (3 variables of 4 lines) and 6
    // correlations. Cut after 12 lines it has 10 of the grid, after 17 it has 3 correlations and
    // after 19 it has 5, which are the counts in the messages. White space alone counts as an
    // empty file.
    const struct {
        const char* what;
        std::string bytes, message;
    } cases[] = {
        {"no bytes", "", "Error: the inputs file FILE is empty\n"},
        {"blank lines only", "\r\n  \r\n\t\n", "Error: the inputs file FILE is empty\n"},
        {"the sample size missing", "1\r\n",
         "Error: the inputs file FILE is incomplete: expected 2 leading numbers, found 1\n"},
        {"grid cut short", first(12), "Error: the grid in FILE is incomplete: expected 12 lines, found 10\n"},
        {"matrix cut short", first(17),
         "Error: the correlation matrix in FILE is incomplete: expected 6 values, found 3\n"},
        {"last correlation missing", first(19),
         "Error: the correlation matrix in FILE is incomplete: expected 6 values, found 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = FileOf(c.bytes);
        const CliRun run = RunTool({path});
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.out, "");
        std::string message = c.message;
        message.replace(message.find("FILE"), 4, path);
        EXPECT_EQ(run.err, message);
    }
}

TEST_F(CliTest, NumericalRefusalAndFileFaultsHaveTheirOwnStatuses)
{
    // A covariate mean a million of its SDs from 0 is beyond what the
    // regression can hold.
    std::vector<std::string> lines = Lines(ReadFile(kExample));
    lines[11] = "999999";
    lines[12] = "1";
    lines[13] = "999999";
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\n";
    const CliRun numerical = RunTool({FileOf(bytes)});
    EXPECT_EQ(numerical.status, kExitNumerical);
    EXPECT_EQ(numerical.out, "");
    const std::string fault =
        "Error: Analysis cannot proceed: the computation met a numerical fault (check the inputs for extreme values)\n";
    // Stops the test if the message is too short. Without it the subtraction below would wrap
    // around to a huge position and substr would throw.
    ASSERT_GE(numerical.err.size(), fault.size());
    // Compares the end of the message only, so something may be printed before it.
    EXPECT_EQ(numerical.err.substr(numerical.err.size() - fault.size()), fault);

    const std::string missing = (dir_ / "nothing.txt").string();
    const CliRun notFound = RunTool({missing});
    EXPECT_EQ(notFound.status, kExitFile);
    EXPECT_EQ(notFound.out, "");
    // Unlike faults in the contents, a file that is not there has the status for files, so a
    // script can tell the two apart.
    EXPECT_EQ(notFound.err, "Error: Cannot find the inputs file " + missing + "\n");

    const std::string folder = (dir_ / "folder").string();
    // A folder exists, so it passes as found and fails when it is read. The message then carries
    // the system's own reason.
    fs::create_directory(folder);
    const CliRun unreadable = RunTool({folder});
    EXPECT_EQ(unreadable.status, kExitFile);
    EXPECT_EQ(unreadable.err, "Error: Could not read the saved inputs from \"" + folder + "\": Is a directory.\n");
}

TEST_F(CliTest, VersionHelpAndOptionForms)
{
    const CliRun version = RunTool({"--version"});
    EXPECT_EQ(version.status, kExitDone);
    // The version comes from the build's macro, so a new release needs no change here.
    EXPECT_EQ(version.out, std::string("tarnwick-cli ") + TARNWICK_PROJECT_VERSION + "\n");

    const CliRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, kExitDone);
    // The fragments include the line for each exit status from 0 to 4, so renumbering a status
    // means changing the help too. The first one holds a line break, so it also depends on where
    // the help wraps.
    for (const char* text : {"A run takes about\na second.", "docs/INPUTS.md", "lower triangle by rows",
                             "  0  the report was written\n", "  1  the inputs were refused",
                             "  2  usage error\n", "  3  the analysis was refused for a numerical reason\n",
                             "  4  a file could not be read or written\n", "--prior=standard"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    // Values after "=" and the end of the options give the same run.
    const CliRun spaced = RunTool({"--format", "json", "--prior", "standard", kExample});
    const CliRun joined = RunTool({"--format=json", "--prior=standard", "--", kExample});
    EXPECT_EQ(joined.status, kExitDone);
    // Both runs must print the same bytes, so how an option was written may not show in the
    // output, and a run must give the same figures when repeated.
    EXPECT_EQ(joined.out, spaced.out);
    EXPECT_NE(joined.out.find("\"prior\": \"standard\""), std::string::npos);
}

TEST_F(CliTest, NotesLoseTheirCarriageReturns)
{
    // CR LF, a lone CR and a lone LF each end a line, and the final one leaves an empty line after
    // it. The result is four lines: one, two, three and an empty one.
    const CliRun run = RunTool({"--notes", "one\r\ntwo\rthree\n", kExample});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    const auto lines = Lines(run.out);
    const auto inputs = std::find(lines.begin(), lines.end(), " INPUTS:");
    ASSERT_NE(inputs, lines.end());
    // Four lines of notes and the blank line after them stand before the heading, so five steps
    // back must be possible.
    ASSERT_GE(inputs - lines.begin(), 5);
    EXPECT_EQ(*(inputs - 5), " User's Notes: one");
    EXPECT_EQ(*(inputs - 4), std::string(15, ' ') + "two");
    EXPECT_EQ(*(inputs - 3), std::string(15, ' ') + "three");
    // The empty last line of the notes is kept and printed as its indent alone.
    EXPECT_EQ(*(inputs - 2), std::string(15, ' '));
}

TEST_F(CliTest, JsonNamesTheResultsAndIsValidUtf8)
{
    // A name saved in a one-byte encoding: "Café" with é as 0xE9.
    std::vector<std::string> lines = Lines(ReadFile(kExample));
    lines[2] = "Caf\xe9";
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\n"; // the lines keep their CR
    const std::string path = FileOf(bytes);
    // `lower` and `upper` say which limits the output must have: a one-sided limit leaves the
    // other one out.
    const struct {
        const char* prior;
        const char* limit;
        bool lower, upper;
    } cases[] = {
        {"calibrated", "two-sided", true, true},
        {"calibrated", "lower", true, false},
        {"standard", "upper", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prior) + " " + c.limit);
        const CliRun run = RunTool({"--format", "json", "--prior", c.prior, "--limit", c.limit, path});
        ASSERT_EQ(run.status, kExitDone) << run.err;
        nlohmann::json j;
        ASSERT_NO_THROW(j = nlohmann::json::parse(run.out)) << run.out; // refuses ill-formed UTF-8
        // The é has become the two bytes 0xC3 0xA9, while names in plain ASCII come through as
        // they were.
        EXPECT_EQ(j["inputs"]["names"], (nlohmann::json{"Caf\xc3\xa9", "Y2", "Cov 1"}));
        const nlohmann::json& r = j["results"];
        const nlohmann::json& out = r["results_out"];
        ASSERT_EQ(out.size(), 8u);
        // results_out holds, in order, the one- and two-tailed probabilities, then estimate, lower
        // and upper limit of the percentage, then the same three for the effect size. Each named
        // value must be the same number as its place in the list.
        EXPECT_EQ(r["p_one_tailed"], out[0]);
        EXPECT_EQ(r["p_two_tailed"], out[1]);
        EXPECT_EQ(r["percentage_more_extreme"]["estimate"], out[2]);
        EXPECT_EQ(r["effect_size"]["estimate"], out[5]);
        // The key of a limit that was not asked for must be missing altogether, not there with a
        // null or a zero.
        EXPECT_EQ(r["percentage_more_extreme"].contains("lower"), c.lower);
        EXPECT_EQ(r["percentage_more_extreme"].contains("upper"), c.upper);
        EXPECT_EQ(r["effect_size"].contains("lower"), c.lower);
        EXPECT_EQ(r["effect_size"].contains("upper"), c.upper);
        if (c.lower) {
            EXPECT_EQ(r["percentage_more_extreme"]["lower"], out[3]);
            EXPECT_EQ(r["effect_size"]["lower"], out[6]);
        }
        if (c.upper) {
            EXPECT_EQ(r["percentage_more_extreme"]["upper"], out[4]);
            EXPECT_EQ(r["effect_size"]["upper"], out[7]);
        }
        const double partial = r["partial_r_out"];
        // The difference of two standard scores with correlation r has the variance 1 + 1 - 2r, so
        // its SD is the root of 2 - 2r; here r is the partial correlation.
        EXPECT_NEAR(r["z_difference_sd"].get<double>(), std::sqrt(2 - 2 * partial), 1e-15);
        const long long trials = r["trial_count"];
        if (std::string(c.prior) == "standard")
            EXPECT_EQ(trials, 1000000);
        else
            EXPECT_GT(trials, 1000000); // attempts, the rejected ones included
    }
}

TEST_F(CliTest, OutputGoesToNewFilesWithTheUmasksMode)
{
    // A new file is asked for with mode 0666 and the umask takes bits away: 022 leaves 0644 and
    // 077 leaves 0600. A tool that writes to a private temporary file and renames it has to set
    // this mode itself.
    for (const auto& [mask, mode] : {std::pair{"022", mode_t{0644}}, std::pair{"077", mode_t{0600}}}) {
        SCOPED_TRACE(mask);
        const fs::path output = dir_ / (std::string("report") + mask + ".txt");
        const CliRun run = RunBinary({"--output", output.string(), kExample}, mask);
        EXPECT_EQ(run.status, kExitDone) << run.err;
        // The mask drops the bits for the type of file and keeps the permissions.
        EXPECT_EQ(ModeOf(output) & 07777, mode);
        EXPECT_NE(ReadFile(output.string()).find(" INPUTS:"), std::string::npos);
    }
    // An existing file keeps its mode.
    const fs::path kept = dir_ / "kept.txt";
    std::ofstream(kept) << "old";
    // This is mode 0640. Under the umask 077 used next a new file would get 0600, so 0640
    // afterwards can only come from the old file.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const CliRun run = RunBinary({"--output", kept.string(), kExample}, "077");
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ModeOf(kept) & 07777, 0640u);
    EXPECT_NE(ReadFile(kept.string()).find(" INPUTS:"), std::string::npos);
}

TEST_F(CliTest, OutputToOddTargets)
{
    // "-" is standard output: no file of that name appears.
    const CliRun dash = RunBinary({"--output", "-", kExample});
    EXPECT_EQ(dash.status, kExitDone) << dash.err;
    EXPECT_NE(dash.out.find(" INPUTS:"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "-"));

    // /dev/stdout is standard output, even where that is a file a shell appends to.
    const fs::path appended = dir_ / "appended.txt";
    std::ofstream(appended) << "previous\n";
    // Written out because RunBinary redirects with ">", and this case needs ">>" onto a file that
    // already has text. Opening the target anew and emptying it would lose that text.
    const std::string command = std::string("'") + TARNWICK_CLI_BINARY + "' --output /dev/stdout '" + kExample +
                                "' >> '" + appended.string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string both = ReadFile(appended.string());
    // The second line break is the report's own empty first line, so the report follows the
    // earlier text directly.
    EXPECT_EQ(both.rfind("previous\n\n", 0), 0u) << both.substr(0, 100);
    EXPECT_NE(both.find(" INPUTS:"), std::string::npos);

    // A symbolic link stays a link; the file it names gets the report.
    std::ofstream(dir_ / "target.txt") << "old";
    // The target of a relative link is looked up from the folder the link is in, so this points to
    // the file just made beside it.
    fs::create_symlink("target.txt", dir_ / "link.txt");
    const CliRun link = RunBinary({"--output", "link.txt", kExample});
    EXPECT_EQ(link.status, kExitDone) << link.err;
    // Replacing the output by renaming a new file onto its name would turn the link into a plain
    // file and leave the target with its old text.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_NE(ReadFile((dir_ / "target.txt").string()).find(" INPUTS:"), std::string::npos);

    // A FIFO is written, not replaced.
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO waits until the other end is opened too. The reader therefore needs a thread
    // of its own, started before the tool; on one thread each side would wait for the other.
    std::thread reader([&] { received = ReadFile(fifo.string()); });
    const CliRun piped = RunBinary({"--format", "json", "--output", fifo.string(), kExample});
    // The reader finishes when the tool closes the pipe. `received` belongs to that thread until
    // then, so it must not be read before the join.
    reader.join();
    EXPECT_EQ(piped.status, kExitDone) << piped.err;
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    // The start of the JSON, so the reader got the output from its first byte.
    EXPECT_EQ(received.rfind("{\n  \"inputs\"", 0), 0u) << received;

    // The null device stays a device.
    if (::access("/dev/null", W_OK) == 0) {
        const CliRun null = RunBinary({"--output", "/dev/null", kExample});
        EXPECT_EQ(null.status, kExitDone) << null.err;
        EXPECT_EQ(null.out, "");
        // Replacing the target by a renamed file would leave a plain file here, which matters when
        // the tests run with the right to write in /dev.
        EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
    }
    // A folder is refused.
    fs::create_directory(dir_ / "folder");
    const CliRun folder = RunBinary({"--output", "folder", kExample});
    EXPECT_EQ(folder.status, kExitFile);
    // The message repeats the name as it was typed and ends with the system's own reason.
    EXPECT_EQ(folder.err, "Error: cannot write folder: Is a directory\n");
}

TEST_F(CliTest, OutputOverTheInputsIsRefused)
{
    // A copy, because these cases aim the output at the inputs themselves and the shared example
    // must not be put at risk.
    const std::string inputs = (dir_ / "in.txt").string();
    fs::copy_file(kExample, inputs);
    fs::create_symlink("in.txt", dir_ / "alias.txt");
    const std::string original = ReadFile(inputs);
    // `input` is the file given as standard input and `output` the name the message must show,
    // which is the one typed and not the path it leads to.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string input, output;
    } cases[] = {
        {"the same name", {"--output", "in.txt", "in.txt"}, "/dev/null", "in.txt"},
        {"another path to it", {"--output", "./in.txt", inputs}, "/dev/null", "./in.txt"},
        {"a link to it", {"--output=alias.txt", "in.txt"}, "/dev/null", "alias.txt"},
        {"standard input from it", {"--output", "in.txt", "-"}, inputs, "in.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the last case the inputs arrive through the shell's redirection and "-" is the only
        // name the tool sees, so comparing names cannot find the clash; it takes the identity of
        // the open file.
        const CliRun run = RunBinary(c.args, "022", c.input);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tarnwick-cli: the output file " + c.output + " is the INPUTS file; it is not written over\n");
        // The refusal has to come before the output is opened for writing, or the inputs would
        // already be emptied.
        EXPECT_EQ(ReadFile(inputs), original);
        // The link must still be a link, so the refused run has not replaced it either.
        EXPECT_TRUE(fs::is_symlink(dir_ / "alias.txt"));
    }
}

} // namespace

namespace {

// Each task's own test in the JSON, whatever the prior, and the report's
// section when asked for, the report before it unchanged.
TEST_F(CliTest, EachTaskAndTheDissociation)
{
    const CliRun json = RunTool({"--format", "json", kExample}); // the calibrated prior
    ASSERT_EQ(json.status, kExitDone) << json.err;
    const nlohmann::json results = nlohmann::json::parse(json.out).at("results");
    const nlohmann::json& tasks = results.at("tasks");
    ASSERT_EQ(tasks.size(), 2u);
    // each_task_reference.md, example1.txt: P_below, effect size, two-sided limits.
    const double pBelow[] = {0.198649384, 0.726840315579};
    // The columns are the estimate, the lower limit and the upper limit, with one row for each
    // task.
    const double effect[][3] = {{-0.916515138991, -1.4381250750, -0.3279831463},
                                {0.649936598768, 0.1089844301, 1.1414809122}};
    for (size_t t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tasks[t].at("name"), t == 0 ? "Y1" : "Y2");
        EXPECT_EQ(tasks[t].at("impaired_when"), "low");
        // The smaller of the two tails: 0.1986 for Y1 as it stands, and 1 - 0.7268 = 0.2732 for
        // Y2, whose case scores above most controls.
        const double oneTailed = std::min(pBelow[t], 1 - pBelow[t]);
        EXPECT_NEAR(tasks[t].at("p_one_tailed").get<double>(), oneTailed, 1e-9);
        EXPECT_NEAR(tasks[t].at("p_two_tailed").get<double>(), 2 * oneTailed, 1e-9);
        // A percentage is 100 times the probability, so its tolerance is 100 times as wide too.
        EXPECT_NEAR(tasks[t].at("percentage_below").at("estimate").get<double>(), 100 * pBelow[t], 1e-7);
        EXPECT_NEAR(tasks[t].at("effect_size").at("estimate").get<double>(), effect[t][0], 1e-9);
        EXPECT_NEAR(tasks[t].at("effect_size").at("lower").get<double>(), effect[t][1], 1e-7);
        EXPECT_NEAR(tasks[t].at("effect_size").at("upper").get<double>(), effect[t][2], 1e-7);
        // Neither task shows a deficit: 0.1986 for Y1 is not below .05, and the score on Y2 lies
        // on the unimpaired side. Without a deficit there is no dissociation, so the pattern below
        // is none.
        EXPECT_EQ(tasks[t].at("deficit"), false);
    }
    EXPECT_EQ(results.at("dissociation").at("pattern"), "none");
    // The key is there with a null, since at() would throw if it were missing.
    EXPECT_TRUE(results.at("dissociation").at("impaired_task").is_null());

    const CliRun plain = RunTool({kExample});
    const CliRun asked = RunTool({"--dissociation", kExample});
    ASSERT_EQ(asked.status, kExitDone) << asked.err;
    // The longer report must begin with the whole of the plain one, so asking for the section may
    // change nothing before it. It also makes the substr below start exactly where the section
    // does.
    ASSERT_EQ(asked.out.rfind(plain.out, 0), 0u); // the report as it was, then the section
    const std::vector<std::string> section = Lines(asked.out.substr(plain.out.size()));
    for (const char* line :
         {" EACH TASK'S OWN TEST AND THE CRITERIA FOR A DISSOCIATION:", " Task Y1 (Y1; a low score is impaired):",
          " Probability that a control with the case's covariate values scores below the case = 0.19865",
          " Effect size (Z-CCC) = -0.917 (95% CI on effect size = -1.438  to  -0.328)",
          " Deficit on Y1: no (one-tailed probability in the impaired direction not below .05)",
          " Task Y2 (Y2; a low score is impaired):"})
        EXPECT_NE(std::find(section.begin(), section.end(), line), section.end()) << line;
}

// A case far below the controls on Y1: a classical dissociation where a low
// score is impaired, none where a high one is.
TEST_F(CliTest, TheImpairedDirectionOfEachTask)
{
    // The controls' mean on Y1 is 100 and their SD 15, so a score of 40 is (40 - 100) / 15 = 4 SDs
    // below it.
    const std::string inputs = ExampleWith(6, "40"); // Y1's case score
    // Runs the tool with the given options and returns the results part of its JSON. The options
    // are taken by value, so the format and the file can be added at their end.
    const auto verdict = [&](std::vector<std::string> options) {
        options.insert(options.end(), {"--format", "json", inputs});
        const CliRun run = RunTool(options);
        EXPECT_EQ(run.status, kExitDone) << run.err;
        return nlohmann::json::parse(run.out).at("results");
    };
    const nlohmann::json low = verdict({});
    EXPECT_EQ(low.at("tasks")[0].at("deficit"), true);
    EXPECT_EQ(low.at("dissociation").at("pattern"), "classical");
    EXPECT_EQ(low.at("dissociation").at("impaired_task"), "Y1");
    // Tasks are numbered from 1, and the option turns round the named task alone: the second stays
    // at low, as checked below.
    const nlohmann::json high = verdict({"--high-is-impaired", "1"});
    EXPECT_EQ(high.at("tasks")[0].at("impaired_when"), "high");
    EXPECT_EQ(high.at("tasks")[0].at("deficit"), false);
    EXPECT_EQ(high.at("tasks")[1].at("impaired_when"), "low");
    EXPECT_EQ(high.at("dissociation").at("pattern"), "none");
    // The direction decides whether a score counts as a deficit, not the probability, which is the
    // smaller tail in both runs.
    EXPECT_EQ(high.at("tasks")[0].at("p_one_tailed"), low.at("tasks")[0].at("p_one_tailed"));

    // The option takes the number of a task, so 3 and the name Y1 are both refused, and
    // --dissociation is a switch that takes no value.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--high-is-impaired", "3", kExample},
                                                 {"--high-is-impaired", "Y1", kExample},
                                                 {"--dissociation=yes", kExample}}) {
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage) << args[0];
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
