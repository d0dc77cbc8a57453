// The saved-inputs file: its exact layout, the round trip, files cut short
// or damaged, saving under a comma locale and failed saves.

#include "analysis/correlation_cells.hpp"
#include "analysis/imported_cell_text.hpp"
#include "analysis/readers.hpp"
#include "analysis/saved_inputs.hpp"
#include "fixture_inputs.hpp"
#include "message_recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <csignal>
#include <sys/resource.h>

using namespace tarnwick;
#endif

namespace {

namespace fs = std::filesystem;

using GridRow = std::array<std::string, GridColumnCount>;
using Grid = std::vector<GridRow>;
// One correlation expected after a restore. Row and column count from 1, like the matrix itself.
struct Entry {
    int row, column;
    double value;
};

// ------------------------------------------------------------ helpers

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps CR LF as stored, which the byte comparisons depend on. A file that cannot
    // be opened gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Opening this way cuts an existing file to nothing first, so each call sets the entire
    // content.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The last line gets an ending as well, as in a saved file. Passing another ending builds the LF
// and lone CR variants.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string s;
    for (const std::string& line : lines) s += line + end;
    return s;
}

// Splits at LF and drops one CR before it, so CR LF and LF files give the same lines. A lone CR
// does not split here, and a last line without an ending still counts.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// One covariate: Y1 and Y2 correlate 0.6, Y1 and the covariate 0.4, Y2 and the covariate 0.3.
const std::vector<std::string> ExampleLines = {
    "1",  "20", "Y1", "100", "15", "85", "Y2", "50", "10", "55", "Cov 1", "30", "5", "28",
    "1.000", "0.600", "1.000", "0.400", "0.300", "1.000"};

// The first column, the row number, has no line in the file; the four others are stored as one
// line each.
const Grid ExampleGrid = {{"1", "Y1", "100", "15", "85"}, {"2", "Y2", "50", "10", "55"}, {"3", "Cov 1", "30", "5", "28"}};

std::vector<std::string> ExampleWith(size_t line, const std::string& text)
{
    std::vector<std::string> lines = ExampleLines;
    lines[line - 1] = text;
    return lines;
}

// The record the worksheet holds after the example's matrix was accepted.
WorksheetRecord ExampleRecord()
{
    WorksheetRecord r = WorksheetRecord::Empty(3);
    r.fieldTexts[0] = "1";
    r.fieldTexts[1] = "20";
    r.grid = ExampleGrid;
    // Both halves are filled, unlike in a restored record, where only the upper half holds the
    // correlations.
    for (const auto& [i, k, v] : {std::tuple{1, 2, 0.6}, std::tuple{1, 3, 0.4}, std::tuple{2, 3, 0.3}})
        r.correlations(i, k) = r.correlations(k, i) = v;
    return r;
}

// What a restore gives: the two fields, the grid, the identity with `upper` set.
WorksheetRecord Restored(const std::string& field1, const std::string& field2, const Grid& grid,
                         const std::vector<Entry>& upper = {})
{
    // The row count given here has no effect on the result, since the grid is replaced below. What
    // is kept from Empty is the identity matrix.
    WorksheetRecord r = WorksheetRecord::Empty(DefaultGridRowCount);
    r.fieldTexts[0] = field1;
    r.fieldTexts[1] = field2;
    r.grid = grid;
    for (const Entry& e : upper) r.correlations(e.row, e.column) = e.value;
    return r;
}

// The grid of a restore that found no file or failed before reaching the rows: four named rows
// with no numbers.
const Grid DefaultGrid = {{"1", "Y1", "", "", ""}, {"2", "Y2", "", "", ""}, {"3", "Cov 1", "", "", ""}, {"4", "Cov 2", "", "", ""}};
// The file stores row 2, column 1, and the restore puts it at row 1, column 2. Hence the entries
// here have the smaller index first.
const std::vector<Entry> ExampleUpper = {{1, 2, 0.6}, {1, 3, 0.4}, {2, 3, 0.3}};

// Compares the fields, the grid and the full 20 by 20 matrix by exact equality. Notes and
// exactCells are not compared, so tests that care about them check them separately.
void ExpectRecord(const WorksheetRecord& actual, const WorksheetRecord& expected)
{
    EXPECT_EQ(actual.fieldTexts, expected.fieldTexts);
    EXPECT_EQ(actual.grid, expected.grid);
    // Differing cells are collected into one string, so a failure lists them together instead of
    // giving up to 400 separate messages.
    std::string differences;
    for (int i = 1; i <= 20; ++i)
        for (int k = 1; k <= 20; ++k)
            if (!(actual.correlations(i, k) == expected.correlations(i, k)))
                differences += " (" + std::to_string(i) + "," + std::to_string(k) + ")=" +
                               std::to_string(actual.correlations(i, k)) + " expected " +
                               std::to_string(expected.correlations(i, k));
    EXPECT_EQ(differences, "");
}

// Gives each test an empty folder of its own, so Entries can show whether a save left something
// beside the data file.
class SavedInputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id together keep tests that run at the same time in
        // separate folders.
        std::string name = std::string("tarnwick-saved-inputs-") + info->name() + "-" +
                           std::to_string(static_cast<long>(::getpid()));
        // A slash, which parameterised test names contain, would turn the name into a nested path.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / name;
        // A folder left by an earlier process with the same id would spoil the checks on its
        // entries.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot end the test
        // with an exception.
        fs::remove_all(dir_, ec);
    }

    std::string FilePath() const { return (dir_ / DataFileName).string(); }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    LoadOutcome Load(WorksheetRecord& record, std::string& error) const
    {
        return LoadPreviousData(FilePath(), record, error);
    }

    fs::path dir_;
};

// Switches to a locale for one test and back.
class LocaleSwitch {
public:
    // A null name only asks for the current locale. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    explicit LocaleSwitch(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
    {
        // If the locale is not installed, setlocale returns null and changes nothing. The test has
        // to check Active before relying on it.
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~LocaleSwitch() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// ------------------------------------------------------------ no file, layout, round trip

TEST_F(SavedInputsTest, NoFileGivesAnEmptyWorksheetOfFourRows)
{
    // The record, the notes and the error start out filled, so the test shows that a load without
    // a file clears them instead of leaving them as they were.
    WorksheetRecord record = ExampleRecord();
    record.notes = {"left from before"};
    std::string error = "stale";
    EXPECT_EQ(Load(record, error), LoadOutcome::NoFile);
    EXPECT_EQ(error, "");
    ExpectRecord(record, Restored("", "", DefaultGrid));
    EXPECT_TRUE(record.notes.empty());
}

TEST_F(SavedInputsTest, WritesTheExampleByteForByte)
{
    // The old content is much longer than the new, so a save that wrote over it without shortening
    // it would leave a tail of x behind.
    WriteBytes(FilePath(), "an older, longer file\r\n" + std::string(500, 'x'));
    std::string error = "stale";
    // The 3 is the number of matrix columns to write: two variables plus one covariate.
    ASSERT_TRUE(SaveCurrentData(FilePath(), ExampleRecord(), 3, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadBytes(FilePath()),
              "1\r\n20\r\nY1\r\n100\r\n15\r\n85\r\nY2\r\n50\r\n10\r\n55\r\nCov 1\r\n30\r\n5\r\n28\r\n"
              "1.000\r\n0.600\r\n1.000\r\n0.400\r\n0.300\r\n1.000\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{DataFileName}); // no temporary left behind

    WorksheetRecord back;
    EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
    EXPECT_EQ(error, "");
    // The matrix comes back in its upper half only, although the saved record had both halves
    // filled.
    ExpectRecord(back, Restored("1", "20", ExampleGrid, ExampleUpper));
}

// With n = m + 2 variables the file has 2 field lines, 4n grid lines and n(n + 1) / 2 matrix
// lines. For m = 0 that is 2 + 8 + 3 = 13, and for m = 12 it is 2 + 56 + 105 = 163. The file thus
// takes more covariates than the 5 that ValidateInputs passes.
TEST_F(SavedInputsTest, LineCountFollowsTheNumberOfCovariates)
{
    for (const auto& [m, lines] : {std::pair{0, 13}, std::pair{1, 20}, std::pair{2, 28}, std::pair{5, 58}, std::pair{12, 163}}) {
        SCOPED_TRACE("covariates " + std::to_string(m));
        WorksheetRecord record = WorksheetRecord::Empty(m + 2);
        record.fieldTexts = {std::to_string(m), "30"};
        std::string error;
        ASSERT_TRUE(SaveCurrentData(FilePath(), record, m + 2, error)) << error;
        const std::string bytes = ReadBytes(FilePath());
        size_t crlf = 0;
        for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crlf;
        EXPECT_EQ(crlf, static_cast<size_t>(lines));
        // Equal counts of LF and CR LF mean that no line ends in LF alone.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), lines); // every line ends CR LF
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

        WorksheetRecord back;
        EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
        EXPECT_EQ(back.grid, record.grid);
    }
}

TEST_F(SavedInputsTest, RoundTripRestoresFieldsGridAndTheUpperHalf)
{
    // Names have no short length limit, unlike numbers, of which only 64 characters are read.
    const std::string longName(10000, 'n');
    WorksheetRecord record = WorksheetRecord::Empty(4);
    record.fieldTexts[0] = "2";
    record.fieldTexts[1] = "25";
    // Grid cells are kept as text: outer blanks, a comma within a name, an empty cell, an empty
    // name and the non-numeric 85,5 must come back unchanged.
    record.grid = {{"1", "  Naming, picture  ", "48.25", "6.5", "31"},
                   {"2", "Fluency", "", "4", "-2"},
                   {"3", longName, "100", "15", "85,5"},
                   {"4", "", "12", "3", "9"}};
    // The 0.75 on the diagonal is deliberate: it is written as it stands, yet the restored
    // diagonal is 1.
    const double values[4][4] = {{1, 0.1234, -0.5, 0.25}, {0, 1, 0.9995, -0.0004}, {0, 0, 0.75, 0.0625}, {0, 0, 0, 1}};
    for (int i = 1; i <= 4; ++i)
        for (int k = i; k <= 4; ++k) record.correlations(i, k) = record.correlations(k, i) = values[i - 1][k - 1];

    std::string error;
    ASSERT_TRUE(SaveCurrentData(FilePath(), record, 4, error)) << error;
    const std::vector<std::string> lines = Lines(ReadBytes(FilePath()));
    ASSERT_EQ(lines.size(), 28u);
    // The matrix starts after 2 + 4 × 4 = 18 lines and runs along the lower triangle. The last
    // four lines are therefore row 4: 0.25, -0.0004, 0.0625 and 1.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 18, lines.end()),
              (std::vector<std::string>{"1.000", "0.1234", "1.000", "-0.500", "0.9995", "0.750", "0.250", "-.0004",
                                        "0.0625", "1.000"}));

    WorksheetRecord back;
    EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
    EXPECT_EQ(error, "");
    // Every decimal kept, the diagonal always 1, the lower half the identity's zeros.
    ExpectRecord(back, Restored("2", "25", record.grid,
                                {{1, 2, 0.1234}, {1, 3, -0.5}, {2, 3, 0.9995}, {1, 4, 0.25}, {2, 4, -0.0004}, {3, 4, 0.0625}}));
    EXPECT_TRUE(std::signbit(back.correlations(2, 4)));
}

// A correlation is kept as its cell holds it: three decimals, or the four a
// typed value has; one computed from raw data in full.
TEST_F(SavedInputsTest, CorrelationsAreWrittenAsTheirCellsHoldThem)
{
    // This value comes from the parser of typed numbers, so the test covers what that parser
    // yields and not just the compiler's own 0.4567.
    const double typed = static_cast<double>(ParseNumericText("0.4567").value);
    for (const auto& [value, text] :
         {std::pair{0.6, "0.600"}, std::pair{-1.0, "-1.000"}, std::pair{typed, "0.4567"}, std::pair{-0.321, "-0.321"},
          std::pair{0.0625, "0.0625"}, std::pair{0.9995, "0.9995"}, std::pair{-0.0004, "-.0004"},
          std::pair{12.3456, "12.3456"}, std::pair{0.48123456789, "0.48123456789"},
          std::pair{1.0 / 3, "0.3333333333333333"}}) {
        SCOPED_TRACE(text);
        WorksheetRecord record = WorksheetRecord::Empty(2);
        record.fieldTexts = {"0", "20"};
        // Only the lower half is set, and that is the half the save reads. The restore then
        // delivers the value at row 1, column 2.
        record.correlations(2, 1) = value;
        std::string error;
        ASSERT_TRUE(SaveCurrentData(FilePath(), record, 2, error)) << error;
        // Index 11 is the twelfth line: two fields, eight grid lines, the diagonal 1, then row 2,
        // column 1.
        EXPECT_EQ(Lines(ReadBytes(FilePath())).at(11), text);
        WorksheetRecord back;
        ASSERT_EQ(Load(back, error), LoadOutcome::Loaded);
        // The comparison is by cell text, because reading decimal digits back need not reproduce
        // the last bit of the value.
        EXPECT_EQ(CorrelationCellText(back.correlations(1, 2)), CorrelationCellText(value));
    }
}

// Fields are read as numbers and shown again as text, so their spelling is not kept. Reading stops
// at an inner blank, so "2 5" gives 2. Whole numbers such as 123456789 keep their digits, while a
// number with a fraction comes back with six significant digits: 1234567.5 becomes 1234570.
TEST_F(SavedInputsTest, FieldsRestoreAsNumbers)
{
    // The first 64 characters are a 1 and 63 zeros, hence 1e+63.
    const std::string hundredChars = "1" + std::string(99, '0'); // only 64 characters are taken
    for (const auto& [typed, restored] : std::vector<std::pair<std::string, std::string>>{
             {"020", "20"}, {"20.0", "20"}, {" 25 ", "25"}, {"2 5", "2"}, {"+7", "7"}, {"1e2", "100"},
             {"0.5", "0.5"}, {"1000000", "1000000"}, {"123456789", "123456789"},
             {"0.0000125", "1.25e-05"}, {hundredChars, "1e+63"}, {"1234567.5", "1234570"},
             {"21111111111170.1", "21111100000000"}, {"999999999999999.5", "1e+15"}}) {
        SCOPED_TRACE(typed);
        WorksheetRecord record = ExampleRecord();
        // The number of covariates may also be spelled with a decimal point: 1.0 is read as 1 and
        // still gives three rows.
        record.fieldTexts[0] = "1.0";
        record.fieldTexts[1] = typed;
        std::string error;
        ASSERT_TRUE(SaveCurrentData(FilePath(), record, 3, error)) << error;
        WorksheetRecord back;
        EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
        EXPECT_EQ(error, "");
        ExpectRecord(back, Restored("1", restored, ExampleGrid, ExampleUpper));
        // What comes back in plain digits, the field's reader takes again.
        if (restored.find('e') == std::string::npos) {
            EXPECT_FALSE(ReadNumericField(back.fieldTexts[1], "N").Refused());
        }
    }
}

// ------------------------------------------------------------ short and damaged files

TEST_F(SavedInputsTest, FileCutShortIsNoFault)
{
    struct Case {
        const char* name;
        std::string bytes;
        WorksheetRecord expected;
    };
    // Takes the first n lines of the example; n must not exceed its 20 lines.
    const auto first = [](size_t n) { return std::vector<std::string>(ExampleLines.begin(), ExampleLines.begin() + n); };
    // An empty file is not treated like a missing one. Its fields read as 0, so there are 0 + 2
    // rows, and even their names are empty. After 17 lines the matrix has been read up to its
    // second diagonal value, so only the 0.6 is set.
    const std::vector<Case> cases = {
        {"empty file", "", Restored("0", "0", {{"1", "", "", "", ""}, {"2", "", "", "", ""}})},
        {"inside the third row", Joined(first(12)),
         Restored("1", "20", {ExampleGrid[0], ExampleGrid[1], {"3", "Cov 1", "30", "", ""}})},
        {"right after the grid", Joined(first(14)), Restored("1", "20", ExampleGrid)},
        {"inside the matrix", Joined(first(17)), Restored("1", "20", ExampleGrid, {{1, 2, 0.6}})},
        {"last line without its end", Joined(first(17)) + "0.400", Restored("1", "20", ExampleGrid, {{1, 2, 0.6}, {1, 3, 0.4}})},
        {"LF line ends and trailing text", Joined(ExampleLines, "\n") + "anything\n", Restored("1", "20", ExampleGrid, ExampleUpper)},
        {"lone CR line ends", Joined(ExampleLines, "\r"), Restored("1", "20", ExampleGrid, ExampleUpper)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(FilePath(), c.bytes);
        WorksheetRecord back;
        // The stale text shows that a load without a fault clears the error.
        std::string error = "stale";
        EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
        EXPECT_EQ(error, "");
        ExpectRecord(back, c.expected);
    }
}

TEST_F(SavedInputsTest, DamagedFileKeepsWhatWasReadAndTheDefaults)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        WorksheetRecord expected;
    };
    // The covariate count decides what survives. If it is a number but not a whole one from 0 to
    // 12, both fields are kept and the grid is the default. If it is text, the sample size after
    // it is not restored either.
    const std::vector<Case> cases = {
        {"text for a correlation", ExampleWith(18, "abc"), Restored("1", "20", ExampleGrid, {{1, 2, 0.6}})},
        {"comma in a correlation", ExampleWith(16, "0,600"), Restored("1", "20", ExampleGrid)},
        {"not a finite correlation", ExampleWith(19, "nan"), Restored("1", "20", ExampleGrid, {{1, 2, 0.6}, {1, 3, 0.4}})},
        {"13 covariates", ExampleWith(1, "13"), Restored("13", "20", DefaultGrid)},
        {"-1 covariates", ExampleWith(1, "-1"), Restored("-1", "20", DefaultGrid)},
        {"1.5 covariates", ExampleWith(1, "1.5"), Restored("1.5", "20", DefaultGrid)},
        {"text for the covariates", ExampleWith(1, "one"), Restored("", "", DefaultGrid)},
        {"text for the sample size", ExampleWith(2, "2O"), Restored("1", "", DefaultGrid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(FilePath(), Joined(c.lines));
        // Starting from a filled record reveals values that the failed load should have replaced.
        WorksheetRecord back = ExampleRecord();
        std::string error;
        EXPECT_EQ(Load(back, error), LoadOutcome::Damaged);
        EXPECT_EQ(error, "Invalid numeric input");
        ExpectRecord(back, c.expected);
    }
}

TEST_F(SavedInputsTest, UnreadableFileIsDamagedWithItsCause)
{
    // A folder in place of the file makes the read itself fail. The error then names the path and
    // the system's cause instead of the message for a bad number.
    fs::create_directory(FilePath());
    WorksheetRecord back = ExampleRecord();
    std::string error;
    EXPECT_EQ(Load(back, error), LoadOutcome::Damaged);
    EXPECT_EQ(error, "Could not read the saved inputs from \"" + FilePath() + "\": Is a directory.");
    ExpectRecord(back, Restored("", "", DefaultGrid));
}

// ------------------------------------------------------------ where each value was

TEST_F(SavedInputsTest, DetailsCountWhatTheFileHeldAndWhere)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool empty;
        int fields, gridLines, gridExpected, matrixValues, matrixExpected;
    };
    const auto first = [](size_t n) { return std::vector<std::string>(ExampleLines.begin(), ExampleLines.begin() + n); };
    // The cut after 17 lines gives 2 fields, 12 grid lines and 3 matrix values. Blanks and line
    // ends alone count as empty.
    const std::vector<Case> cases = {
        {"empty file", "", true, 0, 0, 8, 0, 3},
        {"blanks and line ends only", " \r\n\t\n\r", true, 0, 0, 8, 0, 3},
        {"the sample size missing", "1\r\n", false, 1, 0, 12, 0, 6},
        {"inside the third row", Joined(first(12)), false, 2, 10, 12, 0, 6},
        {"inside the matrix", Joined(first(17)), false, 2, 12, 12, 3, 6},
        {"complete", Joined(ExampleLines), false, 2, 12, 12, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(FilePath(), c.bytes);
        WorksheetRecord back;
        RestoreDetails details;
        std::string error;
        EXPECT_EQ(LoadPreviousData(FilePath(), back, error, details), LoadOutcome::Loaded);
        EXPECT_EQ(details.empty, c.empty);
        EXPECT_EQ(details.fieldsExpected, 2);
        EXPECT_EQ(details.fieldsFound, c.fields);
        EXPECT_EQ(details.gridLinesFound, c.gridLines);
        EXPECT_EQ(details.gridLinesExpected, c.gridExpected);
        EXPECT_EQ(details.matrixValuesFound, c.matrixValues);
        EXPECT_EQ(details.matrixValuesExpected, c.matrixExpected);
        // Complete holds only for the case whose found counts equal the expected ones throughout.
        EXPECT_EQ(details.Complete(), std::string(c.name) == "complete");
    }
}

TEST_F(SavedInputsTest, DetailsGiveTheLineOfEveryValue)
{
    // CR LF, LF and a lone CR each end a line; blank lines before a number are skipped.
    const std::string bytes = "1\r\n\r\n20\nY1\r100\r\n15\n85\nY2\n50\n10\n55\nCov 1\n30\n5\n28\n"
                              "1.000\n\n0.600\n1.000\n0.400\n0.300\r1.000\n";
    WriteBytes(FilePath(), bytes);
    WorksheetRecord back;
    RestoreDetails details;
    std::string error;
    ASSERT_EQ(LoadPreviousData(FilePath(), back, error, details), LoadOutcome::Loaded);
    ExpectRecord(back, Restored("1", "20", ExampleGrid, ExampleUpper));
    EXPECT_EQ(details.fieldLines, (std::array<int, 2>{1, 3}));
    ASSERT_EQ(details.gridLines.size(), 3u);
    EXPECT_EQ(details.gridLines[0], (std::array<int, 5>{0, 4, 5, 6, 7}));
    EXPECT_EQ(details.gridLines[2], (std::array<int, 5>{0, 12, 13, 14, 15}));
    const int matrix[3][3] = {{16, 0, 0}, {18, 19, 0}, {20, 21, 22}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k <= i; ++k) EXPECT_EQ(details.matrixLines[i][k], matrix[i][k]) << i << "," << k;

    // The same bytes restored from memory give the same record and details.
    WorksheetRecord fromBytes;
    RestoreDetails bytesDetails;
    EXPECT_EQ(RestoreSavedInputs(bytes, "memory", fromBytes, error, bytesDetails), LoadOutcome::Loaded);
    ExpectRecord(fromBytes, back);
    EXPECT_EQ(bytesDetails.gridLines, details.gridLines);
    EXPECT_EQ(bytesDetails.matrixLines, details.matrixLines);
}

TEST_F(SavedInputsTest, DetailsOfADamagedRestoreNameTheFault)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line, field, row, column;
    };
    const std::vector<Case> cases = {
        {"text for the covariates", ExampleWith(1, "one"), 1, 1, 0, 0},
        {"13 covariates", ExampleWith(1, "13"), 1, 1, 0, 0},
        {"text for the sample size", ExampleWith(2, "2O"), 2, 2, 0, 0},
        {"text on the diagonal", ExampleWith(17, "x"), 17, 0, 2, 2},
        {"text for a correlation", ExampleWith(18, "abc"), 18, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(FilePath(), Joined(c.lines));
        WorksheetRecord back;
        RestoreDetails details;
        std::string error;
        EXPECT_EQ(LoadPreviousData(FilePath(), back, error, details), LoadOutcome::Damaged);
        EXPECT_EQ(error, "Invalid numeric input");
        EXPECT_EQ(details.faultLine, c.line);
        EXPECT_EQ(details.faultField, c.field);
        EXPECT_EQ(details.faultRow, c.row);
        EXPECT_EQ(details.faultColumn, c.column);
    }
}

// The text can be had without writing a file, under the same size rule as a save: 21 columns
// exceed the 20 by 20 matrix.
TEST_F(SavedInputsTest, SavedTextIsWhatTheSaveWrites)
{
    std::string text, error;
    ASSERT_TRUE(SavedInputsText(ExampleRecord(), 3, text, error)) << error;
    EXPECT_EQ(text, Joined(ExampleLines));
    EXPECT_FALSE(SavedInputsText(ExampleRecord(), 21, text, error));
    EXPECT_EQ(error, "The inputs were not saved: the correlation matrix size 21 is outside 0 to 20.");
}

TEST_F(SavedInputsTest, NewFileFollowsTheUmaskAndAnOldOneKeepsItsMode)
{
    // A umask of 077 removes the rights of group and others, so a new file must end up readable
    // and writable by its owner alone.
    const mode_t previous = ::umask(077);
    std::string error;
    // The result is stored and checked only after the umask is put back. The umask belongs to the
    // whole process, and an ASSERT before that would leave it changed for later tests.
    const bool saved = SaveCurrentData(FilePath(), ExampleRecord(), 3, error);
    ::umask(previous);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(fs::status(FilePath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // The file is given wider rights than the first save gave it, so the second save must take
    // over the old file's mode.
    fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
    ASSERT_TRUE(SaveCurrentData(FilePath(), ExampleRecord(), 3, error)) << error;
    EXPECT_EQ(fs::status(FilePath()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// ------------------------------------------------------------ locale

TEST_F(SavedInputsTest, CommaLocaleStillWritesAndReadsPoints)
{
    LocaleSwitch german("de_DE.UTF-8");
    ASSERT_TRUE(german.Active()) << "the de_DE.UTF-8 locale is missing: `make deps` installs it";
    char shown[16];
    std::snprintf(shown, sizeof shown, "%1.3f", 0.6);
    // Without this check the test could pass in a locale that uses a point and prove nothing.
    ASSERT_STREQ(shown, "0,600"); // the locale really uses a comma

    WorksheetRecord record = ExampleRecord();
    // A fraction in the field makes its text depend on the decimal sign as well as the
    // correlations.
    record.fieldTexts[1] = "20.5";
    std::string error;
    ASSERT_TRUE(SaveCurrentData(FilePath(), record, 3, error)) << error;
    // The file must hold points even now; otherwise it could not be read under another locale.
    EXPECT_EQ(ReadBytes(FilePath()), Joined(ExampleWith(2, "20.5")));

    WorksheetRecord back;
    EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
    EXPECT_EQ(error, "");
    ExpectRecord(back, Restored("1", "20.5", ExampleGrid, ExampleUpper));
}

// A value imported or restored at full precision is shown with a point too:
// the cells refuse a comma.
TEST(ExactValueCellTextTest, CommaLocaleStillShowsAPoint)
{
    LocaleSwitch german("de_DE.UTF-8");
    ASSERT_TRUE(german.Active()) << "the de_DE.UTF-8 locale is missing: `make deps` installs it";
    // In these examples a fraction is rounded to fit six characters, counting the minus and the
    // point, so -41.18125 keeps only two decimals. Whole digits are not cut: 1234567.8 is shown
    // with seven.
    EXPECT_EQ(ExactValueCellText(22.82758620689655), "22.828");
    EXPECT_EQ(ExactValueCellText(-41.18125), "-41.18");
    EXPECT_EQ(ExactValueCellText(1234567.8), "1234568");
}

// ------------------------------------------------------------ failed saves

TEST_F(SavedInputsTest, SaveIntoAMissingFolderFails)
{
    // The save does not create the missing folder, which the empty listing at the end confirms.
    const std::string path = (dir_ / "missing" / DataFileName).string();
    std::string error;
    EXPECT_FALSE(SaveCurrentData(path, ExampleRecord(), 3, error));
    EXPECT_EQ(error, "Could not save the inputs to \"" + path + "\": No such file or directory.");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SavedInputsTest, FailedSaveLeavesThePreviousFileUntouched)
{
    // The word on the second line appears in none of the records saved here, so a rewritten file
    // would be noticed.
    const std::string previous = Joined(ExampleWith(2, "previous"));
    WorksheetRecord nonNumber = ExampleRecord();
    // Row 3, column 2 is in the lower half, the one that is written, and the error names that
    // position.
    nonNumber.correlations(3, 2) = std::nan("");
    WorksheetRecord tooLarge = ExampleRecord(); // 66 digits
    // Only 64 characters of a number are read back, so 66 digits would return as a different
    // value. The save refuses it instead of writing it.
    tooLarge.correlations(2, 1) = 1e65;
    struct Case {
        const char* name;
        WorksheetRecord record;
        int matrixColumns;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"matrix too large", ExampleRecord(), 21,
         "The inputs were not saved: the correlation matrix size 21 is outside 0 to 20."},
        {"correlation not a number", nonNumber, 3,
         "The inputs were not saved: the correlation in row 3, column 2 is not a number."},
        {"correlation too large to read back", tooLarge, 3,
         "The inputs were not saved: the correlation in row 2, column 1 is too large to be read back."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(FilePath(), previous);
        std::string error;
        EXPECT_FALSE(SaveCurrentData(FilePath(), c.record, c.matrixColumns, error));
        EXPECT_EQ(error, c.error);
        // The refusal must come before the old file is touched, and no temporary may remain beside
        // it.
        EXPECT_EQ(ReadBytes(FilePath()), previous);
        EXPECT_EQ(Entries(), std::vector<std::string>{DataFileName});
    }
}

TEST_F(SavedInputsTest, TargetThatIsAFolderIsLeftAlone)
{
    fs::create_directory(FilePath());
    // A file inside the folder shows that the save does not clear or replace the folder to make
    // room.
    WriteBytes(fs::path(FilePath()) / "inside.txt", "kept");
    std::string error;
    EXPECT_FALSE(SaveCurrentData(FilePath(), ExampleRecord(), 3, error));
    EXPECT_EQ(error, "Could not save the inputs to \"" + FilePath() + "\": Is a directory.");
    EXPECT_EQ(Entries(), std::vector<std::string>{DataFileName}); // the temporary was removed
    EXPECT_EQ(ReadBytes(fs::path(FilePath()) / "inside.txt"), "kept");
}

#ifdef __linux__
TEST_F(SavedInputsTest, WriteFailureLeavesThePreviousFileUntouched)
{
    const std::string previous = Joined(ExampleWith(2, "previous"));
    // The old file is written before the limit is set, since the limit would cut this write short
    // too.
    WriteBytes(FilePath(), previous);

    // Files of this process may not grow beyond 16 bytes while the save runs.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises a signal that ends the process by default. With the signal
    // ignored, the write fails with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept and checked after the limit and the handler are back in place, because
    // the limit also applies to other files this process writes, such as a test log.
    const bool saved_ok = SaveCurrentData(FilePath(), ExampleRecord(), 3, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(error, "Could not save the inputs to \"" + FilePath() + "\": File too large.");
    EXPECT_EQ(ReadBytes(FilePath()), previous);
    EXPECT_EQ(Entries(), std::vector<std::string>{DataFileName});
}
#endif

// ------------------------------------------------------------ reference inputs

TEST_F(SavedInputsTest, ReferenceInputsLoadAndSaveBackUnchanged)
{
    for (const auto& [name, covariates] :
         {std::pair{"no_covariate.txt", 0}, std::pair{"example1.txt", 1}, std::pair{"reversed5.txt", 5}}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = Lines(ReadBytes(FixturePath(name)));
        const int n = covariates + 2;
        // Checks the fixture's own length first: two fields, four lines for each variable and the
        // lower triangle. With five covariates n is 7, giving 2 + 28 + 28 = 58.
        ASSERT_EQ(lines.size(), static_cast<size_t>(2 + 4 * n + n * (n + 1) / 2));

        WorksheetRecord record;
        std::string error;
        EXPECT_EQ(LoadPreviousData(FixturePath(name), record, error), LoadOutcome::Loaded);
        EXPECT_EQ(error, "");
        ASSERT_EQ(record.grid.size(), static_cast<size_t>(n));

        // The same inputs with LF line ends give the same record.
        WriteBytes(FilePath(), Joined(lines, "\n"));
        WorksheetRecord fromLf;
        EXPECT_EQ(Load(fromLf, error), LoadOutcome::Loaded);
        ExpectRecord(fromLf, record);

        // Once the matrix dialog has mirrored the restored half, saving
        // writes the reference inputs back line for line.
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k < i; ++k) record.correlations(i, k) = record.correlations(k, i);
        ASSERT_TRUE(SaveCurrentData(FilePath(), record, n, error)) << error;
        EXPECT_EQ(ReadBytes(FilePath()), Joined(lines));
    }

    WorksheetRecord example;
    std::string error;
    LoadPreviousData(FixturePath("example1.txt"), example, error);
    // The fixture holds the same inputs as the example lines at the top, so the tests using either
    // one agree.
    ExpectRecord(example, Restored("1", "20", ExampleGrid, ExampleUpper));

    WorksheetRecord reversed;
    LoadPreviousData(FixturePath("reversed5.txt"), reversed, error);
    EXPECT_EQ(reversed.fieldTexts[0], "5");
    EXPECT_EQ(reversed.fieldTexts[1], "25");
    // Grid index 6 is the seventh variable, shown as row 7: two variables and then the fifth
    // covariate.
    EXPECT_EQ(reversed.grid[6], (GridRow{"7", "Cov 5", "7", "2", "6"}));
    EXPECT_EQ(reversed.correlations(1, 2), 0.7);
    EXPECT_EQ(reversed.correlations(5, 6), 0.05);
    EXPECT_EQ(reversed.correlations(6, 7), 0.1);
    // The value 0.1 is only at row 6, column 7. Its mirror cell stays 0 until something copies it.
    EXPECT_EQ(reversed.correlations(7, 6), 0.0);
    EXPECT_EQ(reversed.correlations(7, 7), 1.0);
}

} // namespace

// A stream that never ends (or a huge file of blanks) is not a saved-inputs
// file: the restore stops instead of reading for ever.
TEST(SavedInputsLimits, HugeFileOfBlanksIsDamaged)
{
    // This test does not use the fixture's folder, so it makes its own name unique by the process
    // id and removes the file itself.
    const auto path = std::filesystem::temp_directory_path() / ("tarnwick-blanks-" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so the blanks are on disk before the load starts.
        std::ofstream out(path, std::ios::binary);
        // This is 3 MiB of blanks. A short file of blanks loads as empty, so it is the size that
        // makes this one damaged.
        out << std::string(3u << 20, ' ');
    }
    WorksheetRecord record;
    std::string error;
    EXPECT_EQ(LoadPreviousData(path.string(), record, error), LoadOutcome::Damaged);
    EXPECT_EQ(error, "Invalid numeric input");
    // The worksheet falls back to its four default rows.
    EXPECT_EQ(record.grid.size(), 4u);
    std::filesystem::remove(path);
}

namespace {

// Summary data computed from raw scores keep their full precision in the file
// and come back from it unchanged.
TEST_F(SavedInputsTest, ExactValuesAndCorrelationsKeepFullPrecision)
{
    WorksheetRecord record = ExampleRecord();
    record.exactCells[{0, 2}] = 100.12345678901234;
    record.exactCells[{2, 3}] = 5.0625;
    // A short text is restored as typed, digit by digit, which need not give
    // the exact value: it is written longer, and restored exactly.
    record.exactCells[{1, 2}] = 20.11;
    record.grid[1][2] = "20.11";
    // The exact 10 equals what its text says, so the file keeps the plain "10" and the load
    // creates no exact entry for it.
    record.exactCells[{1, 3}] = 10; // its text stands for it as typed
    record.correlations(1, 2) = record.correlations(2, 1) = 0.61237243569579447;
    record.correlations(1, 3) = record.correlations(3, 1) = 0.4;
    std::string error;
    ASSERT_TRUE(SaveCurrentData(FilePath(), record, 3, error)) << error;
    const auto lines = Lines(ReadBytes(FilePath()));
    EXPECT_EQ(lines.at(3), "100.12345678901234");
    // Two zeros lengthen 20.11 to seven characters without changing its value; 5.0625 needs one.
    // The longer text is what makes the load keep an exact value.
    EXPECT_EQ(lines.at(7), "20.1100");
    EXPECT_EQ(lines.at(8), "10");
    EXPECT_EQ(lines.at(12), "5.06250");
    // Index 15 is row 2, column 1, after the 14 lines of fields and grid and the first diagonal
    // value.
    EXPECT_EQ(lines.at(15), "0.6123724356957945");
    EXPECT_EQ(lines.at(17), "0.400");

    WorksheetRecord back;
    EXPECT_EQ(Load(back, error), LoadOutcome::Loaded);
    // Exact equality is meant here: the digits written must be enough to give back the same
    // double.
    EXPECT_EQ(back.correlations(1, 2), 0.61237243569579447);
    EXPECT_EQ(back.grid[0][2], "100.12345678901234");
    EXPECT_EQ(back.exactCells.at({1, 2}), 20.11);
    EXPECT_EQ(back.exactCells.at({2, 3}), 5.0625);
    EXPECT_FALSE(back.exactCells.contains({1, 3}));
}

} // namespace

namespace {

// A long number restored from a file is kept exact, and saved back as it
// was written.
TEST_F(SavedInputsTest, LongNumbersSaveBackAsTheyWereWritten)
{
    // Two grid numbers are long, 100.12500 and 1.00060, both with trailing zeros that a plain
    // number format would drop.
    std::vector<std::string> lines = {"1", "20", "Y1", "100.12500", "15", "85", "Y2", "50", "1.00060", "55",
                                      "Cov 1", "30", "5", "28", "1.000", "0.600", "1.000", "0.400", "0.300", "1.000"};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    { std::ofstream(FilePath(), std::ios::binary) << text; }
    WorksheetRecord record;
    std::string error;
    ASSERT_EQ(Load(record, error), LoadOutcome::Loaded) << error;
    EXPECT_EQ(record.exactCells.at({0, 2}), 100.125);
    EXPECT_EQ(record.exactCells.at({1, 3}), 1.0006);
    // Only the two long numbers get an exact value; short ones such as 15 stay plain text.
    EXPECT_EQ(record.exactCells.size(), 2u);
    ASSERT_TRUE(SaveCurrentData(FilePath(), record, 3, error)) << error;
    // The fields and the grid; the matrix is restored into its upper half,
    // which the matrix dialog mirrors before a save.
    const auto saved = Lines(ReadBytes(FilePath()));
    // The first 14 lines are the two fields and three rows of four. Their spelling must survive
    // the round trip, trailing zeros included.
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 14),
              std::vector<std::string>(lines.begin(), lines.begin() + 14));
}

} // namespace
