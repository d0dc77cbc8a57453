// The results report, line by line.

#include "analysis/report.hpp"
#include "analysis/run.hpp"
#include "analysis/settings.hpp"
#include "fixture_inputs.hpp"
#include "message_recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

// The line that separates a report from whatever already stands in the output.
const std::string kRule102(102, '_');
// One blank and 89 underscores, the rule above and below the table's heading and at its end.
const std::string kTableRule = " " + std::string(89, '_');

// Reads a fixture report without its line ends. A file that cannot be opened yields no lines and
// no error, so callers have to check the count before they compare.
std::vector<std::string> ReadTextLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The first line where `actual` departs from `expected` (1-based), skipping
// the lines numbered in `skip`; empty when they agree.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                            const std::vector<size_t>& skip = {})
{
    // Running to the longer of the two makes a missing or surplus line a difference, not a silent
    // match.
    const size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        bool skipped = false;
        // The numbers to skip count from 1, as in a text editor, while i counts from 0.
        for (size_t s : skip) skipped = skipped || s == i + 1;
        if (skipped) continue;
        const std::string e = i < expected.size() ? expected[i] : "<no line>";
        const std::string a = i < actual.size() ? actual[i] : "<no line>";
        // The two size tests are needed because a real line could read "<no line>" and would then
        // equal the placeholder.
        if (e != a || i >= expected.size() || i >= actual.size())
            return "line " + std::to_string(i + 1) + ": expected \"" + e + "\", actual \"" + a + "\"";
    }
    // Callers compare with an empty string, so a failing test prints the differing line itself.
    return "";
}


// Two covariates, with chosen results in place of an engine run.
AnalysisRequest HandRequest(PriorKind prior = PriorKind::Calibrated, LimitKind limit = LimitKind::TwoSided)
{
    // The request counts from 1, the lists below from 0, hence the shift in the loop. Places 1 and
    // 2 are the tasks Y1 and Y2, and 3 and 4 the two covariates, so a further covariate needs a
    // longer list and a larger loop bound.
    AnalysisRequest r;
    r.n_covariates = 2;
    r.n_controls = 20;
    r.prior = prior;
    r.limit = limit;
    const long double means[] = {100, 50, 30, 12.5L};
    const long double sds[] = {15, 10, 5, 2.25L};
    const long double scores[] = {85, 55, 28, 10};
    const long double corr[4][4] = {
        {1, 0.6L, 0.4L, 0.2L}, {0.6L, 1, 0.3L, 0.1L}, {0.4L, 0.3L, 1, 0.5L}, {0.2L, 0.1L, 0.5L, 1}};
    for (int i = 1; i <= 4; ++i) {
        r.means[i] = means[i - 1];
        r.sds[i] = sds[i - 1];
        r.case_scores[i] = scores[i - 1];
        for (int j = 1; j <= 4; ++j) r.corr(i, j) = corr[i - 1][j - 1];
    }
    return r;
}

// The z scores agree with HandRequest, for example (85 - 100) / 15 = -1 and (10 - 12.5) / 2.25 =
// -1.1111. The other figures are fixed by hand, so layout tests do not depend on the engine's
// output.
AnalysisResults HandResults()
{
    AnalysisResults r;
    r.CaseZ[1] = -1;
    r.CaseZ[2] = 0.5L;
    r.CaseZ[3] = -0.4L;
    r.CaseZ[4] = -1.1111L;
    r.cond_means_out[1] = 97.6L;
    r.cond_means_out[2] = 48.8L;
    r.cond_sds_out[1] = 13.748L;
    r.cond_sds_out[2] = 9.539L;
    r.partial_r_out = -0.28L; // SD of the difference sqrt(2 - 2r) = 1.6
    r.z_y1_out = -0.917L;
    r.z_y2_out = 0.65L;
    // In order: the one-tailed and two-tailed probability, the percentage with its lower and upper
    // limit, then the effect size with its lower and upper limit. The report prints the two-tailed
    // probability first, so the order here is not the order on the page.
    const long double out[] = {0.07203L, 0.14406L, 7.203L, 1.127L, 19.643L, -1.649L, -2.281L, -0.854L};
    for (int i = 1; i <= 8; ++i) r.results_out[i] = out[i - 1];
    return r;
}

// Four rows match the two tasks and two covariates of HandRequest. The two texts are what the
// INPUTS block quotes; the report does not derive them from the request, so they must be kept in
// step by hand.
WorksheetRecord HandWorksheet()
{
    WorksheetRecord w = WorksheetRecord::Empty(4);
    w.fieldTexts[0] = "2";
    w.fieldTexts[1] = "20";
    return w;
}

// Writes into a fresh list, so the result has no separating rule in front and line positions can
// be counted from its start.
std::vector<std::string> Report(const AnalysisRequest& request, const AnalysisResults& results,
                                const WorksheetRecord& worksheet)
{
    std::vector<std::string> lines;
    WriteReport(request, results, worksheet, lines);
    return lines;
}

// Lines of `variant` that differ from the line at the same place in `base`.
std::vector<std::string> ChangedLines(const std::vector<std::string>& base, const std::vector<std::string>& variant)
{
    // Lines are compared place by place, so one inserted line would mark nearly everything behind
    // it as changed, and lines lost at the end would go unnoticed. Callers therefore first assert
    // that both reports have the same length.
    std::vector<std::string> changed;
    for (size_t i = 0; i < variant.size(); ++i)
        if (i >= base.size() || base[i] != variant[i]) changed.push_back(variant[i]);
    return changed;
}

// A stored report together with the inputs it was made from. The two counts are texts because the
// report quotes them as typed.
struct ReportFixture {
    const char* name;
    const char* report;
    const char* inputs;
    const char* nCovariates;
    const char* nControls;
    PriorKind prior;
    // The length of the stored report, which catches a missing or shortened fixture. The report
    // without a covariate has 57 lines, those with one have 68.
    size_t lines;
};

class ReportFixtureTest : public testing::TestWithParam<ReportFixture> {};

// Runs the whole path from a fixture's inputs through the engine to the written report, unlike the
// layout tests below, which use results set by hand.
TEST_P(ReportFixtureTest, ReproducesTheReportLineForLine)
{
    const ReportFixture& f = GetParam();
    const std::vector<std::string> expected = ReadTextLines(FixturePath(f.report));
    ASSERT_EQ(expected.size(), f.lines);

    const AnalysisRequest request = ReadFixtureRequest(FixturePath(f.inputs), f.prior, LimitKind::TwoSided);
    ReportLines memo;
    const AnalysisOutcome results = RunAnalysis(request, memo);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results.messages.empty());
    // The report goes into this same list afterwards. Anything left by the engine would put a rule
    // in front and shift the line numbers that the comparison skips.
    EXPECT_TRUE(memo.empty());

    // One row for each of the two tasks and one for each covariate: one covariate gives three
    // rows.
    WorksheetRecord worksheet = WorksheetRecord::Empty(request.n_covariates + 2);
    worksheet.fieldTexts[0] = f.nCovariates;
    worksheet.fieldTexts[1] = f.nControls;
    WriteReport(request, *results, worksheet, memo);

    // Lines 5 to 7 hold the program's own reference lines.
    EXPECT_EQ(FirstDifference(expected, memo, {5, 6, 7}), "");
    // Index 6 is read below, which needs at least seven lines.
    ASSERT_GE(memo.size(), 7u);
    // These lines were left out of the comparison with the fixture, so they are checked against
    // the program's own text. Which set applies depends on whether there is a covariate.
    const char* const* references = request.n_covariates == 0 ? NoCovariateReferenceLines : PaperReferenceLines;
    for (int i = 0; i < PaperReferenceLineCount; ++i) EXPECT_EQ(memo[4 + i], references[i]);
}

// The second is the smallest sample the standard-theory prior allows with one
// covariate, where some trials draw a W that is small in one direction; the
// third has no covariate.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReportFixtureTest,
    testing::Values(ReportFixture{"Example1Calibrated", "example1.calibrated.two.report.txt", "example1.txt", "1",
                                  "20", PriorKind::Calibrated, 68},
                    ReportFixture{"SmallN3Standard", "small_n3.standard.two.report.txt", "small_n3.txt", "1", "3",
                                  PriorKind::StandardTheory, 68},
                    ReportFixture{"NoCovariateCalibrated", "no_covariate.calibrated.two.report.txt",
                                  "no_covariate.txt", "0", "20", PriorKind::Calibrated, 57}),
    [](const testing::TestParamInfo<ReportFixture>& info) { return std::string(info.param.name); });

// Pins the full text, including trailing blanks and the difference between an empty line and one
// holding a single blank. Figures are rounded in print: the z score -1.1111 appears as -1.111, and
// the partial correlation -0.28 leads to the printed SD 1.600.
TEST(Report, WholeReportWithTwoCovariates)
{
    std::vector<std::string> expected = {
        "",
        ProgramTitle,
        "",
        " THIS PROGRAM IMPLEMENTS STATISTICAL METHODS DEVELOPED IN THE FOLLOWING PAPER:",
        PaperReferenceLines[0],
        PaperReferenceLines[1],
        PaperReferenceLines[2],
        "",
        "",
        " INPUTS:",
        " Number of covariates = 2",
        " Sample size (N) of control sample= 20",
        "",
        " Prior selected: Analysis is to be performed using a prior CALIBRATED to confer frequentist properties",
        " 95% Credible limit required: Two-sided",
        "",
        " Summary statistics for the control sample on tasks and covariate(s) together with scores of the case:",
        kTableRule,
        "  Task              Control        Control        Score for               z score  ",
        "   No.               Mean            SD             Case                  for case",
        kTableRule,
        " Task Y1            100.000         15.000          85.000                 -1.000",
        " Task Y2             50.000         10.000          55.000                  0.500",
        "",
        " Covariate 1         30.000          5.000          28.000                 -0.400",
        " Covariate 2         12.500          2.250          10.000                 -1.111",
        kTableRule,
        " ",
        " ",
        "",
        " Correlations between tasks and covariate(s) in the control sample:",
        "   1.00000   0.60000   0.40000   0.20000   ",
        "   0.60000   1.00000   0.30000   0.10000   ",
        "   0.40000   0.30000   1.00000   0.50000   ",
        "   0.20000   0.10000   0.50000   1.00000   ",
        "",
        "",
        " Sample estimate of conditional mean for Task Y1 =   97.600",
        " Sample estimate of conditional SD for Task Y1   =   13.748",
        "",
        " Sample estimate of conditional mean for Task Y2 =   48.800",
        " Sample estimate of conditional SD for Task Y2   =    9.539",
        "",
        " Sample estimate of conditional correlation (i.e., partial correlation) between Y1 and Y2  = -0.280",
        "",
        " Case's z score for Task Y1  =   -1.000",
        " Case's z score for Task Y2  =    0.500",
        "",
        " Case's z score for Task Y1 after conditioning on covariate  =   -0.917",
        " Case's z score for Task Y2 after conditioning on covariate  =    0.650",
        " Sample estimate of SD of the difference between z scores after conditioning on covariate(s) = 1.600",
        "",
        "",
        "",
        " OUTPUTS:",
        "",
        " Bayesian hypothesis test - Probability that the absolute standardized difference for a member of the ",
        " control population (with same values on covariate[s] as case) would be greater than that of the case :",
        " Two-tailed probability = 0.14406 ",
        " One-tailed probability = 0.07203 ",
        " ",
        " Effect size (Z-DCCC) for difference between case versus controls (plus 95% Credible Interval on the",
        " effect size):",
        " Effect size (Z-DCCC) = -1.649 (95% CI on effect size = -2.281  to  -0.854)",
        "",
        " Percentage of control population exhibiting a more extreme discrepancy in the same direction as the",
        " case (plus 95% Credible Interval):",
        " Bayesian point estimate    = 7.203% (95% CI = 1.127%  to  19.643%)",
        " ",
        " ",
    };
    EXPECT_EQ(FirstDifference(expected, Report(HandRequest(), HandResults(), HandWorksheet())), "");
}

// A choice of prior and limit, described by what it changes against the report that
// WholeReportWithTwoCovariates spells out in full.
struct LayoutCase {
    const char* name;
    PriorKind prior;
    LimitKind limit;
    std::vector<std::string> changed; // lines that differ from the calibrated two-sided report, in order
};

// GoogleTest finds this overload by the argument's type and prints the case's name when a test
// fails, instead of the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportLayout : public ::testing::TestWithParam<LayoutCase> {};

// Both reports use the same results, so a difference can come from nothing but the prior and the
// limit. A changed line that is not listed fails the test as well as a listed line that did not
// change.
TEST_P(ReportLayout, DiffersFromTheTwoSidedCalibratedReportOnlyInThese)
{
    const LayoutCase& c = GetParam();
    const auto base = Report(HandRequest(), HandResults(), HandWorksheet());
    const auto variant = Report(HandRequest(c.prior, c.limit), HandResults(), HandWorksheet());
    // ChangedLines compares by position, so equal length has to hold before its answer means
    // anything.
    ASSERT_EQ(variant.size(), base.size());
    EXPECT_EQ(ChangedLines(base, variant), c.changed);
}

const std::string kStandardPrior =
    " Prior selected: Analysis is to be performed using a prior derived from STANDARD THEORY (Jeffreys prior)";
// The six lines that replace the two-sided wording, three for the effect size and three for the
// percentage. The empty line between the two groups is the same in both layouts and so is not
// listed. The figures are the lower limits of HandResults, -2.281 and 1.127.
const std::vector<std::string> kLowerBlock = {
    " Effect size (Z-DCCC) for difference between score of case versus controls (plus 95% one-sided ",
    " lower Credible Limit on the effect size):",
    " Effect size (Z-DCCC) = -1.649 (95% lower Credible Limit on effect size = -2.281)",
    " Percentage of control population exhibiting a more extreme discrepancy in the same direction as the ",
    " case (plus 95% one-sided lower Credible Limit):",
    " Bayesian point estimate    = 7.203% (95% lower Credible Limit = 1.127%)",
};
// The same six places with the upper limits, -0.854 and 19.643. A mix-up of the two limits in the
// report would show in the third and sixth lines.
const std::vector<std::string> kUpperBlock = {
    " Effect size (Z-DCCC) for difference between score of case versus controls (plus 95% one-sided ",
    " upper Credible Limit on the effect size):",
    " Effect size (Z-DCCC) = -1.649 (95% upper Credible Limit on effect size = -0.854)",
    " Percentage of control population exhibiting a more extreme discrepancy in the same direction as the ",
    " case (plus 95 one-sided upper Credible Limit):",
    " Bayesian point estimate    = 7.203% (95% upper Credible Limit = 19.643%)",
};

// Takes the head by value so that it can be extended and returned. The head must hold the lines
// that come first in the report, since the changed lines are compared in order: prior, limit, then
// the block.
std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The calibrated two-sided case is missing from the list because it is the base of the comparison.
// The names become part of the test names, so they have to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    PriorsAndLimits, ReportLayout,
    ::testing::Values(
        LayoutCase{"CalibratedLower", PriorKind::Calibrated, LimitKind::OneSidedLower,
                   Join({" 95% Credible limit required: One-sided lower"}, kLowerBlock)},
        LayoutCase{"CalibratedUpper", PriorKind::Calibrated, LimitKind::OneSidedUpper,
                   Join({" 95% Credible limit required: One-sided upper"}, kUpperBlock)},
        LayoutCase{"StandardTwoSided", PriorKind::StandardTheory, LimitKind::TwoSided, {kStandardPrior}},
        LayoutCase{"StandardLower", PriorKind::StandardTheory, LimitKind::OneSidedLower,
                   Join({kStandardPrior, " 95% Credible limit required: One-sided lower"}, kLowerBlock)},
        LayoutCase{"StandardUpper", PriorKind::StandardTheory, LimitKind::OneSidedUpper,
                   Join({kStandardPrior, " 95% Credible limit required: One-sided upper"}, kUpperBlock)}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The rule depends on whether the output list already holds lines, not on whether an earlier
// report is among them. The test covers an empty list, one with a report and one with a single
// other line.
TEST(Report, LaterReportsStartWithARuleOf102Underscores)
{
    const auto single = Report(HandRequest(), HandResults(), HandWorksheet());
    ASSERT_EQ(single.front(), "");

    ReportLines lines;
    WriteReport(HandRequest(), HandResults(), HandWorksheet(), lines);
    WriteReport(HandRequest(), HandResults(), HandWorksheet(), lines);
    // Two reports and the one rule between them.
    ASSERT_EQ(lines.size(), 2 * single.size() + 1);
    std::vector<std::string> expected = single;
    expected.push_back(kRule102);
    expected.insert(expected.end(), single.begin(), single.end());
    EXPECT_EQ(FirstDifference(expected, lines), "");
    // The rule stands at index single.size(), so the second report starts one further, with its
    // own empty line and then the title.
    EXPECT_EQ(lines[single.size() + 1], "");
    EXPECT_EQ(lines[single.size() + 2], ProgramTitle);

    // Lines already there (such as diagnostics) stay in front of the rule.
    ReportLines afterOther = {"Averaged_Lambda Matrix"};
    WriteReport(HandRequest(), HandResults(), HandWorksheet(), afterOther);
    // The one line already there, the rule, and a full report.
    ASSERT_EQ(afterOther.size(), single.size() + 2);
    EXPECT_EQ(afterOther[0], "Averaged_Lambda Matrix");
    EXPECT_EQ(afterOther[1], kRule102);
    EXPECT_EQ(std::vector<std::string>(afterOther.begin() + 2, afterOther.end()), single);
}

TEST(Report, NotesStandBetweenTheCitationAndTheInputs)
{
    const auto base = Report(HandRequest(), HandResults(), HandWorksheet());
    // These three assertions fix the place where the notes are inserted below: index 9, right
    // before the inputs heading.
    ASSERT_EQ(base[7], "");
    ASSERT_EQ(base[8], "");
    ASSERT_EQ(base[9], " INPUTS:");

    WorksheetRecord w = HandWorksheet();
    w.notes = {"first", "second line of notes", "third"};
    const auto withNotes = Report(HandRequest(), HandResults(), w);
    std::vector<std::string> expected = base;
    // The heading stands before the first note alone, and later notes are indented to line up with
    // its text. The block is closed by a line of one blank, not an empty one.
    expected.insert(expected.begin() + 9, {" User's Notes: first", "               second line of notes",
                                           "               third", " "});
    EXPECT_EQ(FirstDifference(expected, withNotes), "");

    w.notes = {"only one"};
    const auto oneNote = Report(HandRequest(), HandResults(), w);
    // One note adds two lines, the note itself and the closing blank line.
    ASSERT_EQ(oneNote.size(), base.size() + 2);
    EXPECT_EQ(oneNote[9], " User's Notes: only one");
    EXPECT_EQ(oneNote[10], " ");
    EXPECT_EQ(oneNote[11], " INPUTS:");
}

// Expects the paper's report with just its citation exchanged, so the remaining lines are checked
// as well.
TEST(Report, ThesisCitationHasItsHeadingAndTwoReferenceLines)
{
    const auto paper = Report(HandRequest(), HandResults(), HandWorksheet());
    WorksheetRecord citingTheThesis = HandWorksheet();
    citingTheThesis.thesisCitation = true;
    const auto thesis = Report(HandRequest(), HandResults(), citingTheThesis);

    std::vector<std::string> expected = paper;
    // Removes indexes 3 to 6, the heading and three reference lines. Their replacement has a
    // heading and two, so the thesis report is one line shorter.
    expected.erase(expected.begin() + 3, expected.begin() + 7);
    expected.insert(expected.begin() + 3, {" THIS PROGRAM IMPLEMENTS STATISTICAL METHODS DEVELOPED IN THE FOLLOWING THESIS:",
                                           ThesisReferenceLines[0], ThesisReferenceLines[1]});
    EXPECT_EQ(FirstDifference(expected, thesis), "");
}

TEST(Report, ReferenceLinesBeginWithOneBlankAndPointToTheMethodDocument)
{
    // Both sets are plain arrays with a separate count, copied here by start and end pointer.
    const std::vector<std::vector<std::string>> references = {
        {PaperReferenceLines, PaperReferenceLines + PaperReferenceLineCount},
        {ThesisReferenceLines, ThesisReferenceLines + ThesisReferenceLineCount}};
    for (const auto& lines : references) {
        std::string joined;
        for (const std::string& line : lines) {
            // Protects the access to the second character below.
            ASSERT_GE(line.size(), 2u);
            EXPECT_EQ(line[0], ' ') << line;
            EXPECT_NE(line[1], ' ') << line;
            EXPECT_LT(line.size(), 100u) << line;
            // Lines are joined without a separator because each must begin with a blank, so the
            // phrase searched for is found even if it runs over a line break.
            joined += line;
        }
        EXPECT_NE(joined.find("method document (METHOD.md)"), std::string::npos) << joined;
    }
}

// The INPUTS block: from " INPUTS:" up to the empty line after it.
std::vector<std::string> InputsBlock(const std::vector<std::string>& report)
{
    std::vector<std::string> block;
    size_t i = 0;
    while (i < report.size() && report[i] != " INPUTS:") ++i;
    // The first step moves past the heading. Without a heading the index is already at the end,
    // and the block comes back empty.
    for (++i; i < report.size() && !report[i].empty(); ++i) block.push_back(report[i]);
    return block;
}

// The request still holds 2 and 20, so "2.0" and "020" can have come from nowhere but the fields'
// texts.
TEST(Report, InputLinesQuoteTheVisibleFieldsAsTyped)
{
    WorksheetRecord w = HandWorksheet();
    w.fieldTexts[0] = "2.0";
    w.fieldTexts[1] = "020";
    EXPECT_EQ(InputsBlock(Report(HandRequest(), HandResults(), w)),
              (std::vector<std::string>{" Number of covariates = 2.0", " Sample size (N) of control sample= 020"}));

    // Visibility decides which fields are printed: field 0 disappears though its text is still
    // there, and fields 2 and 7 appear in index order.
    w.fieldVisible[0] = false;
    w.fieldVisible[2] = true;
    w.labelCaptions[2] = "Extra field : ";
    // The leading blank is kept, which gives two blanks after the equals sign, and the comma is
    // not turned into a point.
    w.fieldTexts[2] = " 7,5";
    w.fieldVisible[7] = true;
    w.labelCaptions[7] = "Last";
    w.fieldTexts[7] = "x";
    EXPECT_EQ(InputsBlock(Report(HandRequest(), HandResults(), w)),
              (std::vector<std::string>{" Sample size (N) of control sample= 020", " Extra field =  7,5",
                                        " Unnamed input X = Lastx"}));
}

// A field's caption and text, and the line they must form.
struct InputLineCase {
    const char* label;
    const char* text;
    const char* expected;
};

// Lets a failing case show its label and text, since these cases have no names.
void PrintTo(const InputLineCase& c, std::ostream* os)
{
    *os << "label \"" << c.label << "\", text \"" << c.text << "\"";
}

class FormatInputLineCases : public ::testing::TestWithParam<InputLineCase> {};

TEST_P(FormatInputLineCases, BuildsTheLine)
{
    const InputLineCase& c = GetParam();
    EXPECT_EQ(FormatInputLine(c.label, c.text), c.expected);
}

// The label is cut at its last colon and trimmed of blanks at the front, but blanks before the
// colon stay: "Score   :" gives " Score   = 9". What follows the colon is dropped, as in "From:
// to". No naming function is given, so GoogleTest numbers the cases and reordering them renames
// the tests.
INSTANTIATE_TEST_SUITE_P(
    Labels, FormatInputLineCases,
    ::testing::Values(
        // A colon at the end, with and without blanks before it.
        InputLineCase{"Number of covariates : ", "1", " Number of covariates = 1"},
        InputLineCase{"Sample size (N) of control sample:", "20", " Sample size (N) of control sample= 20"},
        InputLineCase{"Score   :", "9", " Score   = 9"},
        InputLineCase{"\tTabbed label:\r\n", "1.5", " Tabbed label= 1.5"},
        // No colon: the untrimmed label, then the text with nothing between.
        InputLineCase{"  Age in years ", "42", " Unnamed input X =   Age in years 42"},
        InputLineCase{"Age", "42", " Unnamed input X = Age42"},
        // Empty or blank label.
        InputLineCase{"", "7", " Unnamed input = 7"},
        InputLineCase{" \t\r\n ", "7", " Unnamed input = 7"},
        // Several colons: the last one counts.
        InputLineCase{"Ratio a:b: ", "3", " Ratio a:b= 3"},
        InputLineCase{"From: to", "5", " From= 5"},
        InputLineCase{":", "4", " = 4"},
        // The text exactly as given.
        InputLineCase{"Label:", "", " Label= "},
        InputLineCase{"Label:", " 020 ", " Label=  020 "}));

} // namespace

namespace {

// With no covariate the report says what holds and nothing of covariates or
// conditioning: the tasks' z scores, their correlation and the SD of the
// difference, then the same OUTPUTS.
TEST(Report, WithNoCovariateSpeaksOfNone)
{
    const AnalysisRequest request =
        ReadFixtureRequest(FixturePath("no_covariate.txt"), PriorKind::StandardTheory, LimitKind::TwoSided);
    // Kept apart from the list the report goes into, so engine output could not put a rule in
    // front and shift the indexes used below.
    ReportLines memo;
    const AnalysisOutcome results = RunAnalysis(request, memo, false, nullptr, 20000);
    ASSERT_TRUE(results);
    WorksheetRecord worksheet = WorksheetRecord::Empty(2);
    worksheet.fieldTexts[0] = "0";
    worksheet.fieldTexts[1] = "20";
    ReportLines lines;
    WriteReport(request, *results, worksheet, lines);
    // Makes sure that the title and the three reference lines can be read by index.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], NoCovariateTitle);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 7),
              std::vector<std::string>(NoCovariateReferenceLines, NoCovariateReferenceLines + PaperReferenceLineCount));
    // One string makes it simple to search the whole report; the line feeds keep a word from being
    // formed across two lines.
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    // The one covariate word left is the count the user typed.
    EXPECT_NE(all.find(" Number of covariates = 0\n"), std::string::npos);
    // First letters are left off so that "Conditional" and "conditional" are both caught.
    // "Covariate" keeps its capital because the lower-case word does occur in the line with the
    // count.
    for (const char* words : {"covariate(s)", "covariate[s]", "Covariate", "onditional", "onditioning", "partial",
                              "ontrolling"})
        EXPECT_EQ(all.find(words), std::string::npos) << words;
    // A line must match in full. The SD follows from the printed correlation: sqrt(2 - 2 * 0.6) =
    // 0.894.
    for (const char* line :
         {" Summary statistics for the control sample on the two tasks together with scores of the case:",
          " Correlation between the tasks in the control sample:", " Case's z score for Task Y1  =   -2.000",
          " Case's z score for Task Y2  =    0.500", " Sample estimate of the correlation between Y1 and Y2  = 0.600",
          " Sample estimate of SD of the difference between z scores = 0.894", " OUTPUTS:",
          " control population would be greater than that of the case :"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

} // namespace
