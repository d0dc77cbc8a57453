// The tool from the controls' raw scores: one case and a series, the CSV and
// JSON outputs, the saved-inputs file it writes, and its refusals.

#include "cli/cli_run.hpp"
#include "cli_test_support.hpp"
#include "poll_until.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/students_t.hpp>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

const std::string kExamples = TARNWICK_EXAMPLES_DIR;
const std::string kControls = kExamples + "/controls.csv";

// Everything after the id column.
std::string Results(const std::string& row)
{
    return row.substr(row.find(','));
}

class RawDataCliTest : public ScratchFolderTest {
protected:
    RawDataCliTest() : ScratchFolderTest("tarnwick-raw-cli-") {}
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::vector<std::string> columns_ = {"--controls", kControls, "--y1", "recall", "--y2", "naming",
                                               "--covariate", "age"};
};

// One case, and the saved-inputs file written for it, which the tool's
// INPUTS road then runs to the same numbers, to the last digit.
TEST_F(RawDataCliTest, OneCaseAndItsSavedInputsGiveTheSameNumbers)
{
    const std::string inputs = (dir_ / "case.txt").string();
    std::vector<std::string> args = columns_;
    args.insert(args.end(), {"--case", "12,44,70", "--write-inputs", inputs, "--format", "csv"});
    const CliRun raw = RunTool(args);
    ASSERT_EQ(raw.status, kExitDone) << raw.err;
    EXPECT_EQ(raw.err, "Warning: 1 row of " + kControls + " has a missing value in a column used and is left out.\n");
    const auto rows = Lines(raw.out);
    ASSERT_EQ(rows.size(), 2u);
    std::string taskColumns;
    for (const char* task : {"y1", "y2"})
        for (const char* column : {"impaired_when", "p_one_tailed", "p_two_tailed", "effect_size", "effect_size_lower",
                                   "effect_size_upper", "percentage_below", "percentage_below_lower",
                                   "percentage_below_upper", "deficit"})
            taskColumns += std::string(task) + "_" + column + ",";
    EXPECT_EQ(rows[0], "id,z_y1,z_y2,conditional_z_y1,conditional_z_y2,p_one_tailed,p_two_tailed,effect_size,"
                       "effect_size_lower,effect_size_upper,percentage,percentage_lower,percentage_upper," +
                           taskColumns + "dissociation,status");
    EXPECT_EQ(rows[1].substr(0, 5), "case,");
    EXPECT_EQ(rows[1].substr(rows[1].size() - 3), ",ok");

    const CliRun saved = RunTool({"--format", "csv", inputs});
    ASSERT_EQ(saved.status, kExitDone) << saved.err;
    EXPECT_EQ(Results(Lines(saved.out).at(1)), Results(rows[1]));

    // The report names the controls' file and the rows used.
    args = columns_;
    args.insert(args.end(), {"--case", "12,44,70"});
    const CliRun report = RunTool(args);
    ASSERT_EQ(report.status, kExitDone);
    const auto lines = Lines(report.out);
    const auto inputsHeading = std::find(lines.begin(), lines.end(), " INPUTS:");
    ASSERT_NE(inputsHeading, lines.end());
    EXPECT_EQ(*(inputsHeading + 1), " Control sample from raw data: " + kControls + ", 29 rows used, 1 left out for missing values");
}

// A series: rows in the order of the file, each case's numbers those of its
// run alone whatever the number of jobs, a refused case carrying its reason.
TEST_F(RawDataCliTest, SeriesGivesEachCaseItsOwnRow)
{
    const std::string cases = Write("cases.csv", "id,age,naming,recall\n"
                                                 "A,70,44,12\n"
                                                 "B,68,x,24\n"
                                                 "C,74,33.5,15\n");
    std::vector<std::string> args = columns_;
    args.insert(args.end(), {"--cases", cases, "--id", "id", "--format", "csv", "--prior", "standard"});
    std::vector<std::string> one = args, two = args;
    one.insert(one.end(), {"--jobs", "1"});
    two.insert(two.end(), {"--jobs", "2"});
    const CliRun serial = RunTool(one), parallel = RunTool(two);
    EXPECT_EQ(serial.status, kExitRefused);
    EXPECT_EQ(serial.out, parallel.out);
    const auto rows = Lines(parallel.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].substr(0, 2), "A,");
    // The status is quoted as CSV quotes a field with commas and quotes.
    EXPECT_EQ(rows[2], "B" + std::string(std::count(rows[0].begin(), rows[0].end(), ','), ',') + "\"" + cases +
                           ", row 3, column \"\"naming\"\": \"\"x\"\" is not a number\"");
    EXPECT_EQ(rows[3].substr(0, 2), "C,");
    EXPECT_NE(serial.err.find("Error: case B: "), std::string::npos);

    // Case A alone, as --case.
    std::vector<std::string> single = columns_;
    single.insert(single.end(), {"--case", "12,44,70", "--format", "csv", "--prior", "standard"});
    const CliRun alone = RunTool(single);
    ASSERT_EQ(alone.status, kExitDone);
    EXPECT_EQ(Results(Lines(alone.out).at(1)), Results(rows[1]));

    // JSON: the controls' summary and one object a case.
    args = columns_;
    args.insert(args.end(), {"--cases", cases, "--format", "json", "--jobs", "2"});
    const CliRun json = RunTool(args);
    EXPECT_NE(json.out.find("\"controls\": {\"file\": \"" + kControls + "\", \"N\": 29, \"rows_left_out\": 1"),
              std::string::npos);
    EXPECT_NE(json.out.find("{\"id\": \"row 2\", \"status\": \"ok\", \"analysis\": {"), std::string::npos);
}

// A mean whose shortest text is in exponent form (100000 as 1e+05) is
// written as the worksheet shows it, which the inputs file reads back.
TEST_F(RawDataCliTest, SavedInputsOfARoundMeanReadBack)
{
    const std::string controls = Write("round.csv", "a,b,c\n99999,1,2\n100001,3,1\n100000,2,4\n100002,5,3\n99998,4,5\n"
                                                    "100003,6,7\n99997,8,6\n");
    const std::string inputs = (dir_ / "round.txt").string();
    const CliRun raw = RunTool({"--controls", controls, "--y1", "a", "--y2", "b", "--covariate", "c", "--case",
                                "100000,2,3", "--write-inputs", inputs, "--format", "csv"});
    ASSERT_EQ(raw.status, kExitDone) << raw.err;
    std::ifstream file(inputs);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(0, 6), "100000");
    const CliRun saved = RunTool({"--format", "csv", inputs});
    ASSERT_EQ(saved.status, kExitDone) << saved.err;
    EXPECT_EQ(Results(Lines(saved.out).at(1)), Results(Lines(raw.out).at(1)));
}

TEST_F(RawDataCliTest, RefusalsAndUsage)
{
    const struct {
        std::vector<std::string> extra;
        int status;
        std::string err;
    } cases[] = {
        {{"--case", "1,2"}, kExitRefused, "Error: --case gives 2 scores; 3 are needed (Y1, Y2 and each covariate)\n"},
        {{"--case", "1,2,z"}, kExitRefused, "Error: \"z\" in --case is not a number\n"},
        // A score is read as the worksheet's Score cells read it: no sign but
        // a leading minus, no exponent.
        {{"--case", "1,+2,3"}, kExitRefused, "Error: \"+2\" in --case is not a number\n"},
        {{"--case", "1,2,1e2"}, kExitRefused, "Error: \"1e2\" in --case is not a number\n"},
        // What a typed cell would read as 12 and as 0 is refused here.
        {{"--case", "1 2,2,3"}, kExitRefused, "Error: \"1 2\" in --case is not a number\n"},
        {{"--case", "1,-,3"}, kExitRefused, "Error: \"-\" in --case is not a number\n"},
        {{"--case", "1,2,3", "--covariate", "height"}, kExitRefused,
         "Error: The column \"height\" is not in " + kControls +
             "; its columns are \"id\", \"recall\", \"naming\", \"age\", \"education\".\n"},
        {{"--cases", "/nonexistent/cases.csv"}, kExitFile, "Error: could not read /nonexistent/cases.csv: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = columns_;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    // The controls' and the cases' files are never written over.
    const std::string controls = Write("controls.csv", "a,b,c\n1,2,3\n2,4,1\n3,5,4\n4,4,1\n5,5,5\n");
    const std::string casesFile = Write("cases.csv", "a,b,c\n1,2,3\n");
    const std::string before = "a,b,c\n1,2,3\n2,4,1\n3,5,4\n4,4,1\n5,5,5\n";
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--case", "1,2,3", "--write-inputs", controls},
          {"--case", "1,2,3", "--output", controls}, {"--cases", casesFile, "--output", casesFile}}) {
        std::vector<std::string> args = {"--controls", controls, "--y1", "a", "--y2", "b", "--covariate", "c"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage) << extra.back();
        EXPECT_NE(run.err.find("it is not written over"), std::string::npos) << run.err;
    }
    std::ifstream in(controls, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--y1", "a", "inputs.txt"},
          {"--controls", kControls, "--y1", "recall", "--y2", "naming", "--covariate", "age"},
          {"--controls", kControls, "--y1", "recall", "--y2", "naming", "--covariate", "a", "--covariate", "b",
           "--covariate", "c", "--covariate", "d", "--covariate", "e", "--covariate", "f", "--case", "1,2,3,4,5,6,7,8"},
          {"--controls", kControls, "--y1", "recall", "--y2", "naming", "--covariate", "age", "--case", "1,2,3",
           "inputs.txt"},
          {"--controls", kControls, "--y1", "recall", "--y2", "naming", "--covariate", "age", "--case", "1,2,3",
           "--jobs", "0"},
          {"--controls", kControls, "--y1", "recall", "--y2", "naming", "--covariate", "age", "--case", "1,2,3",
           "--id", "id"}}) {
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitUsage) << args.back();
        EXPECT_NE(run.err.find("usage: tarnwick-cli"), std::string::npos);
    }
}

// "Unicode text" files as a spreadsheet saves them (UTF-16 with its mark,
// tab-separated, CR LF) give the numbers of the same files in UTF-8, and
// messages in plain text.
TEST_F(RawDataCliTest, Utf16FilesReadAsTheirUtf8Form)
{
    const std::string controls = "id\tY one\tY two\tcov\r\nc1\t1\t2\t3\r\nc2\t2\t4\t1\r\nc3\t3\t5\t4\r\n"
                                 "c4\t4\t4\t1\r\nc5\t5\t5\t5\r\nc6\t6\t7\t2\r\n";
    const std::string cases = "id\tY one\tY two\tcov\r\nA\t2\t6\t3\r\nB\t5\t2\t4\r\n";
    const auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    const auto run = [this](const std::string& controlsFile, const std::string& casesFile) {
        return RunTool({"--controls", controlsFile, "--y1", "Y one", "--y2", "Y two", "--covariate", "cov", "--cases",
                        casesFile, "--id", "id", "--format", "csv", "--prior", "standard"});
    };
    const CliRun utf8 = run(Write("c8.csv", controls), Write("k8.csv", cases));
    ASSERT_EQ(utf8.status, kExitDone) << utf8.err;
    for (const bool bigEndian : {false, true}) {
        const CliRun wide = run(Write("c16.csv", utf16(controls, bigEndian)), Write("k16.csv", utf16(cases, bigEndian)));
        EXPECT_EQ(wide.status, kExitDone) << wide.err;
        EXPECT_EQ(wide.out, utf8.out);
    }
    const CliRun missing = RunTool({"--controls", Write("c16.csv", utf16(controls, false)), "--y1", "recall", "--y2",
                                    "Y two", "--covariate", "cov", "--case", "1,2,3"});
    EXPECT_EQ(missing.status, kExitRefused);
    EXPECT_NE(missing.err.find("its columns are \"id\", \"Y one\", \"Y two\", \"cov\""), std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.err.find('\0'), std::string::npos);
}

// A file that is not text (a picture renamed .csv, a NUL in a file of
// cases) is refused at once as no table of scores, with the core's words.
TEST_F(RawDataCliTest, FilesThatAreNotTextAreRefused)
{
    using namespace std::string_literals;
    const std::string picture = Write("photo.csv", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s);
    const std::string cases = Write("cases.csv", "id,recall,naming,age\nA,12,44\0,70\n"s);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } runs[] = {
        {{"--controls", picture, "--y1", "recall", "--y2", "naming", "--covariate", "age", "--case", "12,44,70"},
         "Error: \"" + picture + "\" is not a table of scores: it is not a text file (byte 7 is a control "
                                  "character). Save the table from the spreadsheet as CSV or as tab-separated text.\n"},
        {{"--controls", kControls, "--y1", "recall", "--y2", "naming", "--covariate", "age", "--cases", cases},
         "Error: \"" + cases + "\" is not a table of scores: it is not a text file (byte 29 is a control "
                                "character). Save the table from the spreadsheet as CSV or as tab-separated text.\n"},
    };
    for (const auto& r : runs) {
        const CliRun run = RunTool(r.args);
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(r.err), std::string::npos) << run.err;
    }
}

// A tab-separated file whose unused notes hold a quote, as such files are
// written with no quoting, gives the numbers of the file without the notes;
// a quote that opens a cell and is never closed is named by line and column.
TEST_F(RawDataCliTest, AQuoteInsideACellIsAPlainCharacter)
{
    const std::string scores[] = {"c1\t1\t2\t3", "c2\t2\t4\t1", "c3\t3\t5\t4", "c4\t4\t4\t1", "c5\t5\t5\t5", "c6\t6\t7\t2"};
    const std::string notes[] = {"said \"fine\", tired", "5\" screen", "", "x \"", "ok \"\"", "x"};
    std::string plain = "id\ty1\ty2\tc\n", noted = "id\ty1\ty2\tc\tnotes\n";
    for (size_t i = 0; i < std::size(scores); ++i) {
        plain += scores[i] + "\n";
        noted += scores[i] + "\t" + notes[i] + "\n";
    }
    const auto run = [this](const std::string& controls) {
        return RunTool({"--controls", controls, "--y1", "y1", "--y2", "y2", "--covariate", "c", "--case", "2,6,3",
                        "--format", "csv", "--prior", "standard"});
    };
    const CliRun withoutNotes = run(Write("plain.txt", plain));
    ASSERT_EQ(withoutNotes.status, kExitDone) << withoutNotes.err;
    const CliRun withNotes = run(Write("noted.txt", noted));
    EXPECT_EQ(withNotes.status, kExitDone) << withNotes.err;
    EXPECT_EQ(withNotes.err, "");
    EXPECT_EQ(withNotes.out, withoutNotes.out);

    const std::string open = Write("open.txt", noted + "c7\t7\t7\t7\t\"never closed\nc8\t1\t1\t1\tok\n");
    const CliRun refused = run(open);
    EXPECT_EQ(refused.status, kExitRefused);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Error: Could not read \"" + open +
                               "\" as CSV: in line 8, column \"notes\", the cell begins with a quote that is never "
                               "closed.\n");
}

// A file of scores above 64 MiB is refused unread, on this road as in the
// worksheet; one of 64 MiB is read.
TEST_F(RawDataCliTest, FilesOfScoresHoldAtMost64MiB)
{
    const std::string big = Write("big.csv", "");
    fs::resize_file(big, (64u << 20) + 1);
    std::vector<std::string> args = columns_;
    args.insert(args.end(), {"--cases", big});
    CliRun run = RunTool(args);
    EXPECT_EQ(run.status, kExitFile);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Error: " + big + " is larger than a CSV file of scores can be (64 MiB)\n"),
              std::string::npos)
        << run.err;

    // At the limit the file is read: it begins as broken UTF-16 (a lone low
    // surrogate after the byte-order mark), refused at once for that instead
    // of being parsed whole, which under the sanitizers takes minutes.
    fs::resize_file(big, 64u << 20);
    {
        std::fstream start(big, std::ios::binary | std::ios::in | std::ios::out);
        start.write("\xFF\xFE\x00\xDC", 4);
    }
    run = RunTool(args);
    EXPECT_NE(run.status, kExitFile);
    EXPECT_EQ(run.err.find("larger than"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("UTF-16"), std::string::npos) << run.err;
}

} // namespace

namespace {

// Whether process `pid` runs the tool and catches SIGINT (its status's SigCgt
// mask), as the tool does while it runs a series.
bool CatchesSigint(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (fs::read_symlink(proc + "/exe", error) != fs::path(TARNWICK_CLI_BINARY)) return false;
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// Ctrl+C stops a series: the cases finished are written, the others are not,
// and the exit status says so.
TEST_F(RawDataCliTest, InterruptedSeriesWritesTheCasesFinished)
{
    std::string cases = "id,recall,naming,age\n";
    for (int i = 0; i < 12; ++i) cases += "p" + std::to_string(i) + "," + std::to_string(12 + i) + ",40,70\n";
    const std::string casesPath = Write("many.csv", cases);
    const std::string outPath = (dir_ / "out.csv").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(TARNWICK_CLI_BINARY, TARNWICK_CLI_BINARY, "--controls", kControls.c_str(), "--y1", "recall", "--y2",
              "naming", "--covariate", "age", "--cases", casesPath.c_str(), "--id", "id", "--jobs", "1", "--format",
              "csv", "--output", outPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Once the series runs, which it shows by catching Ctrl+C: twelve cases
    // take several seconds.
    ASSERT_TRUE(PollUntil([child] { return CatchesSigint(child); }, PauseBriefly))
        << "the tool never came to catch Ctrl+C";
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitStopped);
    std::ifstream in(outPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto rows = Lines(text);
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 6), "id,z_y");
    EXPECT_LT(rows.size(), 13u); // not every case ran
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rfind("p" + std::to_string(i - 1) + ",", 0), 0u) << rows[i];
        EXPECT_EQ(rows[i].substr(rows[i].size() - 3), ",ok");
    }
}

} // namespace

namespace {

// A series takes each task's direction to every case: the deficit and the
// pattern of each case's row follow --high-is-impaired, as one case of the
// same scores does.
TEST_F(RawDataCliTest, ASeriesTakesEachTasksDirection)
{
    const std::string cases = Write("cases.csv", "id,age,naming,recall\n"
                                                 "A,70,44,12\n"
                                                 "B,68,30,24\n");
    const auto rowsOf = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = columns_;
        args.insert(args.end(), {"--cases", cases, "--id", "id", "--format", "json", "--prior", "standard"});
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = RunTool(args);
        EXPECT_EQ(run.status, kExitDone) << run.err;
        return nlohmann::json::parse(run.out).at("cases");
    };
    const nlohmann::json low = rowsOf({}), high = rowsOf({"--high-is-impaired", "2"});
    ASSERT_EQ(low.size(), 2u);
    ASSERT_EQ(high.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const nlohmann::json& lowTasks = low[c].at("analysis").at("results").at("tasks");
        const nlohmann::json& highTasks = high[c].at("analysis").at("results").at("tasks");
        EXPECT_EQ(highTasks[1].at("impaired_when"), "high");
        EXPECT_EQ(highTasks[0].at("impaired_when"), "low");
        EXPECT_EQ(highTasks[1].at("p_one_tailed"), lowTasks[1].at("p_one_tailed"));
        // The one case alone, as --case, says the same of its tasks.
        std::vector<std::string> one = columns_;
        const std::string scores = c == 0 ? "12,44,70" : "24,30,68";
        one.insert(one.end(), {"--case", scores, "--format", "json", "--prior", "standard", "--high-is-impaired", "2"});
        const CliRun alone = RunTool(one);
        ASSERT_EQ(alone.status, kExitDone) << alone.err;
        const nlohmann::json results = nlohmann::json::parse(alone.out).at("cases")[0].at("analysis").at("results");
        EXPECT_EQ(results.at("tasks"), highTasks);
        EXPECT_EQ(results.at("dissociation"), high[c].at("analysis").at("results").at("dissociation"));
    }
    // Patient B's naming is far below the controls': a deficit where a low
    // score is impaired, none where a high one is.
    EXPECT_EQ(low[1].at("analysis").at("results").at("tasks")[1].at("deficit"), true);
    EXPECT_EQ(high[1].at("analysis").at("results").at("tasks")[1].at("deficit"), false);
}

// No covariate column: Y1 and Y2 alone. Each task's probability is the
// modified t test's, the saved inputs start with 0 and run to the same
// numbers, a series' row is its case's alone, and the calibrated prior takes
// four controls but not three.
TEST_F(RawDataCliTest, NoCovariateColumn)
{
    const std::vector<std::vector<double>> scores = {{12, 30}, {15, 34}, {11, 29}, {14, 35}, {16, 31}, {13, 33}};
    std::string text = "y1,y2\n";
    for (const auto& row : scores) text += std::to_string(row[0]) + "," + std::to_string(row[1]) + "\n";
    const std::string controls = Write("controls.csv", text);
    const std::vector<std::string> columns = {"--controls", controls, "--y1", "y1", "--y2", "y2"};
    const std::vector<double> caseScores = {8, 33};
    const std::string inputs = (dir_ / "case.txt").string();

    std::vector<std::string> args = columns;
    args.insert(args.end(), {"--case", "8,33", "--write-inputs", inputs, "--format", "json"});
    const CliRun json = RunTool(args);
    ASSERT_EQ(json.status, kExitDone) << json.err;
    const nlohmann::json analysis = nlohmann::json::parse(json.out).at("cases")[0].at("analysis");
    EXPECT_EQ(analysis.at("inputs").at("n_covariates"), 0);
    EXPECT_EQ(analysis.at("inputs").at("names"), nlohmann::json({"y1", "y2"}));
    EXPECT_EQ(analysis.at("inputs").at("correlations").size(), 2u);

    const double N = static_cast<double>(scores.size());
    const boost::math::students_t t(N - 1);
    for (size_t task = 0; task < 2; ++task) {
        SCOPED_TRACE(task);
        double mean = 0, ss = 0;
        for (const auto& row : scores) mean += row[task] / N;
        for (const auto& row : scores) ss += (row[task] - mean) * (row[task] - mean);
        const double tObs = (caseScores[task] - mean) / (std::sqrt(ss / (N - 1)) * std::sqrt((N + 1) / N));
        const double oneTailed = std::min(cdf(t, tObs), cdf(complement(t, tObs)));
        const nlohmann::json& result = analysis.at("results").at("tasks")[task];
        EXPECT_NEAR(result.at("p_one_tailed").get<double>(), oneTailed, 1e-9);
        EXPECT_NEAR(result.at("p_two_tailed").get<double>(), 2 * oneTailed, 1e-9);
    }

    std::ifstream saved(inputs);
    std::vector<std::string> lines;
    for (std::string line; std::getline(saved, line);) lines.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(lines.size(), 2u + 8u + 3u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "6");
    EXPECT_EQ(lines[10], "1.000");
    EXPECT_EQ(lines[12], "1.000");

    args = columns;
    args.insert(args.end(), {"--case", "8,33", "--format", "csv"});
    const CliRun raw = RunTool(args);
    const CliRun fromInputs = RunTool({"--format", "csv", inputs});
    ASSERT_EQ(raw.status, kExitDone) << raw.err;
    ASSERT_EQ(fromInputs.status, kExitDone) << fromInputs.err;
    EXPECT_EQ(Results(Lines(fromInputs.out).at(1)), Results(Lines(raw.out).at(1)));

    const std::string cases = Write("cases.csv", "id,y2,y1\nA,33,8\nB,30,14\n");
    args = columns;
    args.insert(args.end(), {"--cases", cases, "--id", "id", "--format", "csv"});
    const CliRun series = RunTool(args);
    ASSERT_EQ(series.status, kExitDone) << series.err;
    ASSERT_EQ(Lines(series.out).size(), 3u);
    EXPECT_EQ(Results(Lines(series.out)[1]), Results(Lines(raw.out).at(1)));

    args = columns;
    args.insert(args.end(), {"--case", "8,33,1"});
    EXPECT_NE(RunTool(args).err.find("Error: --case gives 3 scores; 2 are needed (Y1 and Y2)\n"), std::string::npos);

    for (const int rows : {3, 4}) {
        SCOPED_TRACE(rows);
        std::string few = "y1,y2\n";
        for (int r = 0; r < rows; ++r) few += std::to_string(r) + "," + std::to_string(r * r) + "\n";
        const std::string file = Write("few.csv", few);
        const CliRun run = RunTool({"--controls", file, "--y1", "y1", "--y2", "y2", "--case", "1,2"});
        if (rows == 4) {
            EXPECT_EQ(run.status, kExitDone) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_NE(run.err.find("The value for sample size must be an integer greater than 3. (" + file +
                               " has 3 usable rows for the columns chosen.)"),
                  std::string::npos)
            << run.err;
    }
}

} // namespace
