// `tarnwick-cli calibrate`: a small study's figures, the same under any
// number of jobs and when split into shards and merged, its power against a
// case far from the controls, and the refusals of its options.

#include "cli/cli_run.hpp"
#include "cli_test_support.hpp"
#include "poll_until.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace tarnwick;

// POSIX leaves it to the program to declare this variable. StartTool hands it to posix_spawn so
// that the tool gets the environment of the tests.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kExamples = TARNWICK_EXAMPLES_DIR;

// The CSV table's rows by prior, each a map from column to value.
std::map<std::string, std::map<std::string, std::string>> TableRows(const std::string& csv)
{
    const std::vector<std::string> lines = Lines(csv);
    // Cuts at every comma and knows no quoting. An empty cell between two commas is kept, but
    // getline yields nothing after a trailing comma, so a row with an empty last cell comes out
    // one cell short.
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        return cells;
    };
    std::map<std::string, std::map<std::string, std::string>> rows;
    // With no output at all, at() throws and the test fails here with an exception instead of
    // reading past the end.
    const std::vector<std::string> header = split(lines.at(0));
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = split(lines[i]);
        // The first cell, the prior, is the row's key, so two rows for one prior would fall
        // together with the later values winning. A row shorter than the header throws.
        for (size_t c = 0; c < header.size(); ++c) rows[cells.at(0)][header[c]] = cells.at(c);
    }
    return rows;
}

double Value(const std::map<std::string, std::string>& row, const std::string& column)
{
    // Throws if the table has no such column or the cell does not start with a number, so a
    // renamed column fails the test instead of reading as 0.
    return std::stod(row.at(column));
}

// Shard files are written to the scratch folder dir_, which ScratchFolderTest provides, so the
// tests do not meet each other's files.
class CalibrateCliTest : public ScratchFolderTest {
protected:
    CalibrateCliTest() : ScratchFolderTest("tarnwick-calibrate-") {}
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // No --prior, --seed or --case-shift is given, so the study covers both priors with seed 1 and
    // a shift of 0, as the rows expected below show.
    const std::vector<std::string> small_ = {"calibrate", "--m", "1", "--n", "10", "--reps", "400", "--trials", "2000"};
};

// Takes the first list by value, so a shared list such as small_ is left as it was while the
// further options are added at the end.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Under the null hypothesis the calibrated prior rejects at close to its 5%
// and its intervals hold the truth close to 95% of the time; the figures are
// those of this seed, to the digit, on one job or two.
TEST_F(CalibrateCliTest, ASmallStudyUnderTheNullOnAnyNumberOfJobs)
{
    const CliRun one = RunTool(With(small_, {"--jobs", "1"}));
    ASSERT_EQ(one.status, kExitDone) << one.err;
    const CliRun two = RunTool(With(small_, {"--jobs", "2"}));
    ASSERT_EQ(two.status, kExitDone) << two.err;
    // The texts must agree byte for byte, so the rounding of the figures and the order of the rows
    // may not depend on the number of jobs either.
    EXPECT_EQ(one.out, two.out);
    EXPECT_EQ(Lines(one.out).at(1), "calibrated,1,10,400,2000,1,0,400,0,0.047500,0.010635,0.030617,0.072992,0.052500,"
                                    "0.011152,0.050000,0.010897,0.972500,0.008177,0.972500,0.008177,2.579731,"
                                    "53.792777");
    EXPECT_EQ(Lines(one.out).at(2), "standard,1,10,400,2000,1,0,400,0,0.080000,0.013565,0.057236,0.110755,0.067500,"
                                    "0.012544,0.065000,0.012326,0.947500,0.011152,0.947500,0.011152,2.525165,"
                                    "50.817866");
    const auto rows = TableRows(one.out);
    const auto& calibrated = rows.at("calibrated");
    // Where the rows above pin the digits, these bounds ask for the statistical property. They
    // leave room for chance: with a standard error near 0.011, the range 0.01 to 0.12 is wide
    // around 0.05.
    EXPECT_GE(Value(calibrated, "rejection_rate"), 0.01);
    EXPECT_LE(Value(calibrated, "rejection_rate"), 0.12);
    for (const char* coverage : {"effect_coverage", "percentage_coverage"}) {
        EXPECT_GE(Value(calibrated, coverage), 0.88);
        EXPECT_LE(Value(calibrated, coverage), 0.99);
    }
}

TEST_F(CalibrateCliTest, ThreeShardsMergedGiveTheWholeStudy)
{
    const CliRun whole = RunTool(With(small_, {"--format", "json"}));
    ASSERT_EQ(whole.status, kExitDone) << whole.err;
    // The merge is given no design options: those come from the shard files, and any beside
    // --merge are refused as a usage error.
    std::vector<std::string> merge = {"calibrate", "--merge", "--format", "json"};
    // The files are made and listed as 3, 1, 2, so the merge has to put the replications in order
    // itself.
    for (const char* k : {"3", "1", "2"}) {
        const std::string file = Path(std::string("shard") + k + ".csv");
        // A shard run writes its records and not the figures, so --format json has no place here
        // and is refused with --shard. The 400 replications split into shards of 133 or 134.
        const CliRun shard = RunTool(With(small_, {"--shard", std::string(k) + "/3", "--jobs", "1", "--output", file}));
        ASSERT_EQ(shard.status, kExitDone) << shard.err;
        merge.push_back(file);
    }
    const CliRun merged = RunTool(merge);
    ASSERT_EQ(merged.status, kExitDone) << merged.err;
    // The figures are computed anew from records read back from text, so equal output needs shard
    // files that lose no digit that matters to it.
    EXPECT_EQ(merged.out, whole.out);
    const nlohmann::json table = nlohmann::json::parse(whole.out);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0]["prior"], "calibrated");
    EXPECT_EQ(table[1]["prior"], "standard");
    EXPECT_EQ(table[0]["N"], 10);
    EXPECT_EQ(table[0]["analysed"], 400);
    // The same 19 of 400 rejections as the CSV row of the test above; the standard prior's
    // coverage of 0.9475 is 379 of 400.
    EXPECT_DOUBLE_EQ(table[0]["rejection_rate"].get<double>(), 0.0475);
    EXPECT_DOUBLE_EQ(table[1]["effect_coverage"].get<double>(), 0.9475);
}

// No covariate: the study runs at the calibrated prior's smallest sample,
// N = 4, with its rates near the nominal under the null, and its shards
// merge to the whole; N = 3 is refused for that prior and taken by the other.
TEST_F(CalibrateCliTest, NoCovariateDownToTheSmallestSample)
{
    // Naming the calibrated prior leaves one row in the table, which is looked up by that name
    // below.
    const std::vector<std::string> study = {"calibrate", "--m", "0", "--n", "4", "--reps", "400",
                                            "--trials", "2000", "--prior", "calibrated"};
    const CliRun whole = RunTool(study);
    ASSERT_EQ(whole.status, kExitDone) << whole.err;
    const auto& calibrated = TableRows(whole.out).at("calibrated");
    EXPECT_EQ(Value(calibrated, "m"), 0);
    // At the smallest sample no replication may be refused: all 400 have to be analysed.
    EXPECT_EQ(Value(calibrated, "analysed"), 400);
    EXPECT_GE(Value(calibrated, "rejection_rate"), 0.01);
    EXPECT_LE(Value(calibrated, "rejection_rate"), 0.12);
    EXPECT_GE(Value(calibrated, "effect_coverage"), 0.88);

    std::vector<std::string> merge = {"calibrate", "--merge"};
    for (const char* k : {"1", "2"}) {
        const std::string file = Path(std::string("m0-") + k + ".csv");
        // --jobs is left out here and in the whole run, so the match below must hold for whatever
        // number the tool picks.
        const CliRun shard = RunTool(With(study, {"--shard", std::string(k) + "/2", "--output", file}));
        ASSERT_EQ(shard.status, kExitDone) << shard.err;
        merge.push_back(file);
    }
    const CliRun merged = RunTool(merge);
    ASSERT_EQ(merged.status, kExitDone) << merged.err;
    EXPECT_EQ(merged.out, whole.out);

    // Without --prior both priors are studied, so the calibrated prior's stricter minimum refuses
    // the whole run. That minimum grows with the covariates: 4 controls with none, 5 with one.
    const CliRun three = RunTool({"calibrate", "--m", "0", "--n", "3", "--reps", "10", "--trials", "1000"});
    EXPECT_EQ(three.status, kExitRefused);
    EXPECT_NE(three.err.find("The value for sample size must be an integer greater than 3."), std::string::npos)
        << three.err;
    // The same command with the standard prior alone is accepted, which ties the refusal above to
    // the calibrated prior and not to N = 3 itself.
    const CliRun standard =
        RunTool({"calibrate", "--m", "0", "--n", "3", "--reps", "10", "--trials", "1000", "--prior", "standard"});
    EXPECT_EQ(standard.status, kExitDone) << standard.err;
}

// A case drawn 3 SDs off on the difference: both priors reject nearly always.
TEST_F(CalibrateCliTest, ACaseFarFromTheControlsIsMostlyRejected)
{
    const CliRun run = RunTool({"calibrate", "--m", "2", "--n", "20", "--reps", "100", "--trials", "2000",
                                "--case-shift", "3", "--seed", "5"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // No --prior is given, so the loop meets a row for each of the two priors.
    for (const auto& [prior, row] : TableRows(run.out)) {
        EXPECT_GT(Value(row, "rejection_rate"), 0.6) << prior;
        // Compared as text: a whole shift is printed as 3, without decimals.
        EXPECT_EQ(row.at("case_shift"), "3");
        // The intervals must hold the true effect when it is far from zero too, not just under the
        // null.
        EXPECT_GE(Value(row, "effect_coverage"), 0.85) << prior;
    }
}

// --population takes its design from a saved-inputs file: the shard file
// records the population's values.
TEST_F(CalibrateCliTest, APopulationFromASavedInputsFile)
{
    // The file supplies m and N, so neither is given here. --shard 1/1 covers the whole study but
    // makes the tool write a shard file, whose heading shows the design that was read.
    const CliRun run = RunTool({"calibrate", "--population", kExamples + "/one_covariate.txt", "--reps", "4",
                                "--trials", "100", "--prior", "standard", "--shard", "1/1"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    const std::vector<std::string> design(lines.begin() + 1, lines.begin() + 13);
    EXPECT_EQ(design, (std::vector<std::string>{"m,1", "N,20", "priors,standard", "trials,100", "reps,4", "seed,1",
                                                "case_shift,0", "means,100 50 30", "sds,15 10 5",
                                                "correlations,1 0.6 0.4", "correlations,0.6 1 0.3",
                                                "correlations,0.4 0.3 1"}));
    // Fifteen lines come before the records: the format, the twelve of the design and two more.
    // Then there is one record for each of the four replications under the single prior.
    EXPECT_EQ(lines.size(), 15u + 4u);
}

TEST_F(CalibrateCliTest, OptionsAndShardsThatAreRefused)
{
    const std::string shard1 = Path("a.csv"), shard2 = Path("b.csv"), other = Path("other.csv");
    // Kept small, since the shards made from it serve as files to merge and no figure from them is
    // checked.
    const std::vector<std::string> tiny = {"calibrate", "--m", "1", "--n", "8", "--reps", "3", "--trials", "100",
                                           "--prior", "calibrated"};
    ASSERT_EQ(RunTool(With(tiny, {"--shard", "1/2", "--output", shard1})).status, kExitDone);
    ASSERT_EQ(RunTool(With(tiny, {"--shard", "2/2", "--output", shard2})).status, kExitDone);
    // The same shard number as shard2 but with seed 2 in place of the default 1, so the design
    // differs in the seed alone.
    ASSERT_EQ(RunTool(With(tiny, {"--shard", "2/2", "--seed", "2", "--output", other})).status, kExitDone);
    // Shard 2 as a build of the first format, which drew otherwise, wrote it.
    const std::string firstFormat = Path("first-format.csv");
    {
        std::ifstream in(shard2);
        std::stringstream text;
        text << in.rdbuf();
        std::string old = text.str();
        // Replaces the first line up to its line end and leaves the rest alone, so the file
        // differs from shard2 in its format number and in nothing else.
        old.replace(0, old.find('\n'), "tarnwick calibration shard,1");
        std::ofstream(firstFormat) << old;
    }
    // The error is a part of the message to look for, not the whole of it. The first group of
    // cases are faults of the command line, ending with the usage status; later ones are studies
    // or shards the tool refuses after reading them.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"calibrate", "--n", "10"}, kExitUsage, "calibrate needs --m and --n (or --population)"},
        {{"calibrate", "--m", "6", "--n", "10"}, kExitUsage, "--m takes a whole number of covariates from 0 to 5; \"6\""},
        {{"calibrate", "--m", "1", "--n", "10", "--reps", "0"}, kExitUsage, "--reps takes a whole number from 1"},
        {{"calibrate", "--m", "1", "--n", "10", "--trials", "10"}, kExitUsage, "--trials takes a whole number from 100"},
        {{"calibrate", "--m", "1", "--n", "10", "--prior", "jeffreys"}, kExitUsage, "calibrated, standard or both"},
        {{"calibrate", "--m", "1", "--n", "10", "--shard", "4/3"}, kExitUsage, "--shard takes K/N"},
        {{"calibrate", "--m", "1", "--n", "10", "--r-tasks", "1"}, kExitUsage, "strictly between -1 and 1"},
        {{"calibrate", "--m", "1", "--n", "10", "--shard", "1/2", "--format", "json"}, kExitUsage,
         "--shard writes a shard file for --merge"},
        {{"calibrate", "--m", "1", "--n", "10", "--limit", "lower"}, kExitUsage, "unknown option --limit for calibrate"},
        {{"calibrate", "--population", kExamples + "/one_covariate.txt", "--m", "1"}, kExitUsage,
         "--population gives m and the correlations"},
        {{"calibrate", "--m", "1", "--n", "10", "stray.csv"}, kExitUsage, "calibrate takes no file name here"},
        {{"calibrate", "--merge"}, kExitUsage, "--merge needs the shard files"},
        {{"calibrate", "--merge", "--reps", "5", shard1}, kExitUsage, "--merge takes only --format and --output"},
        {{"calibrate", "--m", "3", "--n", "6"}, kExitRefused, "the maximum number of covariates is  2"},
        {{"calibrate", "--m", "1", "--n", "4", "--prior", "calibrated"}, kExitRefused,
         "The value for sample size must be an integer greater than 4."},
        {{"calibrate", "--m", "2", "--n", "10", "--r-tasks", "-0.5", "--r-task-covariate", "0.9"}, kExitRefused,
         "The population's correlation matrix is not positive definite"},
        {{"calibrate", "--merge", shard1}, kExitRefused, "the study has 2 shards; shard 2 of 2 is missing"},
        {{"calibrate", "--merge", shard1, shard1}, kExitRefused, "are both shard 1/2"},
        {{"calibrate", "--merge", shard1, other}, kExitRefused, "is a shard of another study than"},
        {{"calibrate", "--merge", kExamples + "/one_covariate.txt"}, kExitRefused, "is not a calibration shard file"},
        {{"calibrate", "--merge", shard1, firstFormat}, kExitRefused,
         firstFormat + " is a shard of format 1 and " + shard1 + " of format 2: the two formats draw the replications "
                       "differently"},
        {{"calibrate", "--merge", Path("none.csv")}, kExitFile, "could not read"},
        {{"calibrate", "--merge", shard1, shard2, "--output", shard2}, kExitUsage, "it is not written over"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << "\n" << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // A refused command must leave standard output empty, so that a pipe never receives part
        // of a table.
        EXPECT_EQ(run.out, "");
    }
    // The last case above named shard2 as both input and output. That this merge still works shows
    // the file came through unharmed; it also gives the shards in reverse order.
    EXPECT_EQ(RunTool({"calibrate", "--merge", shard2, shard1}).status, kExitDone);
}

// The tool started as a shell starts a command in the foreground: SIGINT and
// SIGTERM at their default actions, no signal blocked; its output and
// messages go to /dev/null.
pid_t StartTool(const std::vector<std::string>& args)
{
    // The first word is both argv[0] and the path to run: posix_spawn takes a path and does not
    // search PATH.
    std::vector<std::string> words = {TARNWICK_CLI_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so that vector must not change or go away
    // before posix_spawn has returned.
    for (std::string& w : words) argv.push_back(w.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // A signal that the parent ignores stays ignored in a new program. If the tests were started
    // with SIGINT ignored, as a shell may do for a background job, the tool would not end by it
    // without this reset.
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // The mask of blocked signals is inherited as well; with the empty set neither signal is held
    // back.
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The two sets above take effect through these flags; without them they would be stored and
    // passed over.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not set errno. Any failure becomes -1,
    // which the caller must rule out before using the result as a process id.
    const int failed = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return failed ? -1 : pid;
}

size_t ThreadsOf(pid_t pid)
{
    // The error_code forms do not throw, so a process whose folder cannot be opened counts as 0
    // threads and the polling can go on.
    std::error_code error;
    size_t threads = 0;
    // Linux shows one entry in this folder for each thread of the process. The count is a snapshot
    // that may be out of date as soon as it is taken.
    for (fs::directory_iterator t("/proc/" + std::to_string(pid) + "/task", error), end; !error && t != end;
         t.increment(error))
        ++threads;
    return threads;
}

// Slurm ends a task at its time limit with SIGTERM, and Ctrl+C sends SIGINT.
// A study stopped either way while it runs ends by that signal (the status
// 143 or 130 of a shell) and writes nothing: where there was no file there is
// none, and a file that was there, an earlier shard, stays as it was. Nothing
// else is left in the folder.
TEST_F(CalibrateCliTest, AStudyStoppedBySignalLeavesItsOutputWholeOrAbsent)
{
    // The text need not be a valid shard, since it is just compared afterwards. Opening the file
    // for writing, or adding to it, would already change it.
    const std::string earlier = "tarnwick calibration shard,2\nan earlier shard, to be kept whole\n";
    const struct {
        int signal;
        bool existing;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}, {SIGINT, true}};
    for (const auto& c : cases) {
        const std::string label = std::string(strsignal(c.signal)) + (c.existing ? ", over a file" : ", new file");
        // Each case has a folder of its own, such as 15-over for SIGTERM on Linux, so the listing
        // below shows what this one run left behind, a temporary file included.
        const fs::path folder = dir_ / (std::to_string(c.signal) + (c.existing ? "-over" : "-new"));
        fs::create_directories(folder);
        const std::string output = (folder / "m1-n10-1.csv").string();
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the tool starts.
        if (c.existing) std::ofstream(output) << earlier;
        // The study must still be running when the signal arrives. Half of 100000 replications
        // gives it work to do long after its second thread has appeared.
        const pid_t pid = StartTool({"calibrate", "--m", "1", "--n", "10", "--reps", "100000", "--jobs", "2",
                                     "--shard", "1/2", "--output", output});
        // Has to come before kill: a pid of -1 there would send the signal to every process the
        // tests may signal.
        ASSERT_GT(pid, 0) << label;
        // The study runs on --jobs threads: the second one is its sign.
        EXPECT_TRUE(PollUntil([pid] { return ThreadsOf(pid) >= 2; }, PauseBriefly)) << label;
        // Exactly two: the main thread is one of the --jobs, and no helper thread runs beside
        // them.
        EXPECT_EQ(ThreadsOf(pid), 2u) << label;
        kill(pid, c.signal);
        int status = 0;
        // Waits until the process has ended, so nothing can still be writing when the folder is
        // listed, and removes the finished child from the process table.
        ASSERT_EQ(waitpid(pid, &status, 0), pid) << label;
        // True for a process killed by the signal, not for one that catches it and exits with 143.
        // A shell reports such a death as 128 plus the number: 143 for SIGTERM, 130 for SIGINT.
        ASSERT_TRUE(WIFSIGNALED(status)) << label << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal) << label;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        if (c.existing) {
            // A single name means that no temporary file stayed behind next to the earlier shard.
            EXPECT_EQ(names, std::vector<std::string>{"m1-n10-1.csv"}) << label;
            std::ifstream in(output);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), earlier) << label;
        } else {
            // The message is built only when the check fails, and then the list has a first name
            // to show.
            EXPECT_TRUE(names.empty()) << label << ": " << names.front();
        }
    }
}

TEST_F(CalibrateCliTest, HelpNamesTheStudyAndItsOptions)
{
    const CliRun help = RunTool({"calibrate", "--help"});
    EXPECT_EQ(help.status, kExitDone);
    // Looks for the option names alone, so the wording around them is free to change.
    for (const char* option : {"--population", "--case-shift", "--shard", "--merge", "--reps", "--seed"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // The tool's general help has to lead to this command too.
    EXPECT_NE(RunTool({"--help"}).out.find("tarnwick-cli calibrate"), std::string::npos);
}

} // namespace
