// The tool's --figure, run as the installed program runs: one analysis, a
// series with one file a case, and the refusals.

#include "cli/cli_figure.hpp"
#include "outputs/figure_file_name.hpp"
#include "cli_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

// The folder path is joined with a leading slash at each use, so it works whether or not the
// definition ends in one.
const std::string kExamples = TARNWICK_EXAMPLES_DIR;

// Wraps a word in single quotes so the shell passes it on unchanged. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built tool with `args`; its standard output in `out`.
int RunBinary(const std::vector<std::string>& args, std::string& out)
{
    std::string command = Quoted(TARNWICK_CLI_BINARY);
    for (const std::string& a : args) command += " " + Quoted(a);
    // Errors are folded into the same stream, so the refusal tests can look for their messages in
    // `out`.
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    out.clear();
    char buffer[4096];
    // Reads to end of file before pclose waits, so a long report cannot fill the pipe and leave
    // the tool stuck.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    // A tool ended by a signal gives -1, as a failed popen does, which matches none of the
    // statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, which PngSize then turns into {0, 0}. On a
// FIFO it returns once the writer has closed its end.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The "-" sends the text to standard output. If pdftotext is not installed, the result is empty
// rather than an error, so callers must check for that first.
std::string PdfText(const fs::path& path)
{
    std::string out;
    FILE* pipe = popen(("pdftotext " + Quoted(path.string()) + " - 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A PNG's width and height from its header.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes)
{
    // The signature takes 8 bytes and the first chunk's length and type another 8, so width starts
    // at 16, height at 20, and 24 bytes are needed.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&bytes](size_t at) {
        unsigned v = 0;
        // Big-endian, high byte first: 00 00 07 62 gives 7 * 256 + 98 = 1890. The cast keeps bytes
        // above 127 from being sign-extended into the higher bits.
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The process id in the folder name keeps test processes running at the same time apart.
class FigureCliTest : public ScratchFolderTest {
protected:
    FigureCliTest() : ScratchFolderTest("tarnwick-figure-cli-") {}
};

TEST_F(FigureCliTest, OneAnalysisInEachFormat)
{
    const std::string inputs = kExamples + "/one_covariate.txt";
    std::string out;
    ASSERT_EQ(RunBinary({"--figure", (dir_ / "figure.png").string(), inputs}, out), 0) << out;
    EXPECT_NE(out.find("Effect size (Z-DCCC) = -1.649"), std::string::npos);
    // 160 mm at 300 dots an inch.
    EXPECT_EQ(PngSize(ReadFile(dir_ / "figure.png")), std::make_pair(1890u, 1267u));

    // A journal column's 80 mm: laid out again, not shrunk.
    ASSERT_EQ(RunBinary({"--figure", (dir_ / "column.png").string(), "--figure-width", "80", inputs}, out), 0) << out;
    // 80 / 25.4 * 300 is 944.9, so 945 dots. Plain shrinking would have halved the height to about
    // 634; 1248 shows the new layout.
    EXPECT_EQ(PngSize(ReadFile(dir_ / "column.png")), std::make_pair(945u, 1248u));

    // The upper-case ending must be accepted as SVG, and the file keeps the name as given.
    ASSERT_EQ(RunBinary({"--limit", "upper", "--figure", (dir_ / "figure.SVG").string(), inputs}, out), 0) << out;
    const std::string svg = ReadFile(dir_ / "figure.SVG");
    EXPECT_NE(svg.find("How unusual is the case?"), std::string::npos);
    EXPECT_NE(svg.find("Z-DCCC -1.649 (solid); 95% upper limit"), std::string::npos);
    EXPECT_NE(svg.find("one-sided upper 95% credible limit"), std::string::npos);

    // The report's format and the figure's are independent: JSON is printed while a PDF is drawn.
    ASSERT_EQ(RunBinary({"--format", "json", "--figure", (dir_ / "figure.pdf").string(), inputs}, out), 0) << out;
    const std::string pdf = PdfText(dir_ / "figure.pdf");
    ASSERT_FALSE(pdf.empty()) << "pdftotext (poppler-utils) could not read the figure";
    EXPECT_NE(pdf.find("Estimated 7.203% of controls more extreme"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("(95% CI 1.127%"), std::string::npos) << pdf;
}

TEST_F(FigureCliTest, SeriesWritesOneFigureACaseNamedByItsId)
{
    std::string out;
    const std::string base = (dir_ / "fig.svg").string();
    ASSERT_EQ(RunBinary({"--controls", kExamples + "/controls.csv", "--y1", "recall", "--y2", "naming", "--covariate",
                         "age", "--cases", kExamples + "/cases.csv", "--id", "id", "--format", "csv", "--jobs", "2",
                         "--figure", base},
                        out),
              0)
        << out;
    std::istringstream rows(out);
    std::string row;
    int cases = 0;
    while (std::getline(rows, row)) {
        // Skips the header and the rows not marked ok, for which no figure is looked for.
        if (row.rfind("id,", 0) == 0 || row.find(",ok") == std::string::npos) continue;
        const std::string id = row.substr(0, row.find(','));
        const fs::path figure = FigurePathForCase(base, id);
        ASSERT_TRUE(fs::exists(figure)) << figure;
        EXPECT_EQ(figure.parent_path(), dir_);
        // The figure names the case and shows its effect size to 3 decimals.
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        const std::string svg = ReadFile(figure);
        EXPECT_NE(svg.find("Case " + id + "."), std::string::npos) << id;
        char effect[32];
        // Column 7, counted from 0, holds the effect size; it is rounded here to the figure's 3
        // decimals before comparing. The plain split on commas needs cells without commas of their
        // own.
        std::snprintf(effect, sizeof effect, "Z-DCCC %.3f (solid)", std::stod(fields[7]));
        EXPECT_NE(svg.find(effect), std::string::npos) << id << ": " << effect;
        ++cases;
    }
    // Without this, output with no ok rows would pass with nothing checked.
    EXPECT_GE(cases, 2);
}

TEST_F(FigureCliTest, RefusalsSayWhy)
{
    const std::string inputs = kExamples + "/one_covariate.txt";
    std::string out;
    EXPECT_EQ(RunBinary({"--figure", (dir_ / "figure.jpg").string(), inputs}, out), 2);
    EXPECT_NE(out.find("--figure takes a file name ending in .png, .svg or .pdf"), std::string::npos) << out;
    // 79 is one below the smallest width taken.
    EXPECT_EQ(RunBinary({"--figure", (dir_ / "f.png").string(), "--figure-width", "79", inputs}, out), 2);
    EXPECT_NE(out.find("--figure-width takes a whole number of millimetres from 80 to 400"), std::string::npos) << out;
    EXPECT_EQ(RunBinary({"--figure-width", "100", inputs}, out), 2);
    EXPECT_NE(out.find("--figure-width goes with --figure"), std::string::npos) << out;
    // A missing folder is not created. This fails with status 4, where the bad options above give
    // 2.
    EXPECT_EQ(RunBinary({"--figure", (dir_ / "no/such/folder/figure.png").string(), inputs}, out), 4);
    EXPECT_NE(out.find("Error: could not write the figure " + (dir_ / "no/such/folder/figure.png").string() + ": "),
              std::string::npos)
        << out;
    // The INPUTS file is never written over.
    const fs::path copy = dir_ / "inputs.pdf";
    // The .pdf name gets the copy past the check on endings, so the refusal must come from its
    // being the input.
    fs::copy_file(inputs, copy);
    EXPECT_EQ(RunBinary({"--figure", copy.string(), copy.string()}, out), 2);
    EXPECT_EQ(ReadFile(copy), ReadFile(inputs));
    // Nor is a cases file whose name a case's figure would take.
    const fs::path cases = dir_ / "fig_P1.svg";
    // Id P1 put into fig.svg gives fig_P1.svg, the name of this very cases file.
    const std::string casesText = "id,recall,naming,age\nP1,12,44,70\n";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // tool starts.
    std::ofstream(cases, std::ios::binary) << casesText;
    EXPECT_EQ(RunBinary({"--controls", kExamples + "/controls.csv", "--y1", "recall", "--y2", "naming", "--covariate",
                         "age", "--cases", cases.string(), "--id", "id", "--figure", (dir_ / "fig.svg").string()},
                        out),
              4);
    EXPECT_NE(out.find("Error: the output file " + cases.string() + " is the --cases file; it is not written over"),
              std::string::npos)
        << out;
    EXPECT_EQ(ReadFile(cases), casesText);
    // Without a figure writer (this process has none) the option is refused.
    const CliRun run = RunTool({"--figure", (dir_ / "f.png").string(), inputs});
    // RunTool keeps errors apart from the output, so the whole message can be compared exactly.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tarnwick-cli: --figure is not available in this build\n");
}

// A FIFO (a pipe someone reads) is written in place, as --output writes it,
// not replaced by a file.
TEST_F(FigureCliTest, FifoIsWrittenInPlace)
{
    const fs::path fifo = dir_ / "figure.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    // Opening a FIFO waits for the other end, so the reader needs its own thread, started before
    // the tool runs.
    std::thread reader([&] { read = ReadFile(fifo); });
    std::string out;
    const int status = RunBinary({"--figure", fifo.string(), kExamples + "/one_covariate.txt"}, out);
    // `read` belongs to the thread until this join; looking at it earlier would be a data race.
    reader.join();
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(PngSize(read), std::make_pair(1890u, 1267u));
}

TEST(FigurePathForCase, InsertsTheIdBeforeTheExtensionAndKeepsItInTheFolder)
{
    EXPECT_EQ(FigurePathForCase("out/fig.png", "P7"), "out/fig_P7.png");
    EXPECT_EQ(FigurePathForCase("fig", "P7"), "fig_P7");
    // The dot belongs to the folder, so it must not be taken for the start of an extension.
    EXPECT_EQ(FigurePathForCase("a.b/fig", "x"), "a.b/fig_x");
    EXPECT_EQ(FigurePathForCase("fig.svg", "patient A"), "fig_patient_A.svg");
    // Slashes become underscores and dots stay, with one more underscore in front, so the id turns
    // into _.._.._etc_x and cannot climb out of the folder.
    EXPECT_EQ(FigurePathForCase("fig.pdf", "../../etc/x"), "fig__.._.._etc_x.pdf");
    // An empty id is written as a single underscore, after the one that joins it to the name.
    EXPECT_EQ(FigurePathForCase("fig.pdf", ""), "fig__.pdf");
}

} // namespace
