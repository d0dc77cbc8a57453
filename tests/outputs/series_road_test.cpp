// A series run against a worksheet (the page's road) and against the
// controls' summary (the tool's): the same analysis for every case, the
// column that names the cases, and the texts of the page's series.

#include "analysis/request.hpp"
#include "analysis/series_texts.hpp"
#include "analysis/summary_worksheet.hpp"
#include "outputs/raw_data_series.hpp"
#include "outputs/series_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

using namespace tarnwick;

namespace {

// Semicolons separate the fields because the comma is the decimal mark. Row 6 has no score for a
// and is left out, which gives the N of 7 and the one row left out that the tests below expect.
const char* const kControls = "id;a;b;c\n1;10,5;20;3\n2;11;22,25;4\n3;9,75;19;3,5\n4;12;25;5\n5;10;21;4,25\n"
                              "6;NA;20;4\n7;13,5;24;5,5\n8;8;18;2\n";

// The table and the summary are dereferenced directly, so kControls must stay a text that parses
// and has enough complete rows to be summarized.
ControlSummary Summary()
{
    CsvError error;
    const auto table = ParseCsv(kControls, error);
    const SummaryOutcome s = SummarizeControls(*table, "controls.csv", {"a", "b", {"c"}}, PriorKind::Calibrated);
    return *s.summary;
}

// Compares in two ways, as each misses something. The bytes of the doubles tell 0 from -0, which
// == does not; == on the long doubles sees differences lost in the cast, such as 0.1L against the
// double 0.1 where long double is wider. A NaN never passes, not even against itself.
bool SameBits(long double x, long double y)
{
    const double a = static_cast<double>(x), b = static_cast<double>(y);
    return std::memcmp(&a, &b, sizeof a) == 0 && x == y;
}

// Three roads lead to the same request: straight from the summary (tool), through the worksheet
// with the case's scores placed in it (page), and through a summary read back from that worksheet
// (pageSummary). The tool's request is the measure for the other two.
TEST(SeriesRoad, TheWorksheetOfAnImportGivesEachCaseTheToolsRequestToTheBit)
{
    const ControlSummary summary = Summary();
    WorksheetRecord worksheet = WorksheetRecord::Empty(3);
    PlaceControlSummary(summary, worksheet);
    const ControlSummary fromWorksheet = WorksheetControls(worksheet, 1, summary.N, "", 0);
    EXPECT_EQ(fromWorksheet.names, summary.names);
    // The scores stand in the order a, b, c. 30.1 and 2.2 have no exact binary form, so a road
    // that rounded them differently would show.
    const SeriesCase c{"P1", {7.125L, 30.1L, 2.2L}};
    const AnalysisRequest tool = RequestFromControls(summary, c.scores, PriorKind::Calibrated, LimitKind::TwoSided);
    const AnalysisRequest page = AssembleRequest(WithCaseScores(worksheet, c), 1, summary.N);
    const AnalysisRequest pageSummary =
        RequestFromControls(fromWorksheet, c.scores, PriorKind::Calibrated, LimitKind::TwoSided);
    for (const AnalysisRequest* r : {&page, &pageSummary}) {
        EXPECT_EQ(r->n_controls, tool.n_controls);
        EXPECT_EQ(r->n_covariates, tool.n_covariates);
        // The request's arrays count from 1, and one covariate makes three variables. The inner
        // loop takes all nine correlations, so both triangles and the diagonal are compared.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(SameBits(r->means[i], tool.means[i])) << i;
            EXPECT_TRUE(SameBits(r->sds[i], tool.sds[i])) << i;
            EXPECT_TRUE(SameBits(r->case_scores[i], tool.case_scores[i])) << i;
            for (int j = 1; j <= 3; ++j) EXPECT_TRUE(SameBits(r->corr(i, j), tool.corr(i, j))) << i << "," << j;
        }
    }
}

// An empty file name is written as null, not as an empty string.
TEST(SeriesRoad, ControlsFromATypedWorksheetNameNoFile)
{
    ControlSummary typed = Summary();
    typed.file.clear();
    typed.rowsLeftOut = 0;
    // rfind with position 0 can match at the start only, so a result of 0 means that the text
    // begins with this prefix; what follows it is left open.
    EXPECT_EQ(ControlsJson(typed).rfind("{\"file\": null, \"N\": 7, \"rows_left_out\": 0, \"names\": [\"a\", \"b\", \"c\"]", 0), 0u);
    EXPECT_EQ(ControlsJson(Summary()).rfind("{\"file\": \"controls.csv\", \"N\": 7, \"rows_left_out\": 1,", 0), 0u);
}

// The whole heading must be id, whatever its case and the spaces around it: "a, ID ,b" gives
// column 1, counted from 0, but "i d" and "identity" give none. Two such headings give -1 as well,
// since neither can be preferred.
TEST(SeriesRoad, AColumnHeadedIdNamesTheCasesWhenItIsTheOnlyOne)
{
    const struct {
        const char* header;
        int column;
    } cases[] = {
        {"id,a,b", 0}, {"a, ID ,b", 1}, {"a;b;Id", 2}, {"a,b", -1}, {"id,a,ID", -1}, {"identity,a", -1}, {"i d,a", -1},
    };
    for (const auto& c : cases) {
        CsvError error;
        // A header line without rows is enough, as only the headings are looked at.
        const auto table = ParseCsv(std::string(c.header) + "\n", error);
        ASSERT_TRUE(table) << c.header;
        EXPECT_EQ(SuggestedIdColumn(*table), c.column) << c.header;
    }
}

// The id holds a comma and the reason holds quotes, so that each format has something to quote or
// escape: CSV doubles the quotes, JSON puts a backslash before them.
TEST(SeriesRoad, ARefusedCaseIsARowOfItsIdAndItsReason)
{
    const AnalysisOutput refused{"P, 2", "cases.csv, row 3, column \"a\": the score is missing"};
    const SeriesPiece piece = WriteSeriesPiece(refused, LimitKind::TwoSided);
    // Every column of the header empty but the id and the status.
    const std::string header = CsvHeader();
    // A row of n columns has n - 1 commas. With the id first and the status last, all of the
    // header's commas stand between the two, so the row keeps its width when columns are added.
    EXPECT_EQ(piece.csvRow, "\"P, 2\"" + std::string(std::count(header.begin(), header.end(), ','), ',') +
                                "\"cases.csv, row 3, column \"\"a\"\": the score is missing\"");
    EXPECT_EQ(piece.jsonCase,
              "{\"id\": \"P, 2\", \"status\": \"cases.csv, row 3, column \\\"a\\\": the score is missing\"}");
    EXPECT_EQ(piece.report, "");
    EXPECT_EQ(piece.table, (std::vector<std::string>{"P, 2", "", "", "", "", "", "", refused.status, ""}));
    // A refused case has no report, so joining two of them adds nothing, not even a separator.
    EXPECT_EQ(JoinSeriesPieces(OutputFormat::Report, "{}", {piece, piece}), "");
    EXPECT_EQ(JoinSeriesPieces(OutputFormat::Json, "{}", {piece, piece}),
              "{\n\"controls\": {},\n\"cases\": [\n" + piece.jsonCase + ",\n" + piece.jsonCase + "\n]\n}\n");
    // The headings depend on both arguments: a one-sided limit says "limit", and the z column is
    // conditional with 2 as the second argument but plain with 0.
    EXPECT_EQ(SeriesTableHeaders(LimitKind::OneSidedLower, 1)[5], "Effect size (Z-DCCC) (95% credible limit)");
    EXPECT_EQ(SeriesTableHeaders(LimitKind::TwoSided, 2)[1], "Conditional z, Y1");
    EXPECT_EQ(SeriesTableHeaders(LimitKind::TwoSided, 0)[2], "z, Y2");
}

TEST(SeriesTexts, ProgressAndSummary)
{
    EXPECT_EQ(SeriesProgressText(0, 40, -1), "0 of 40 cases done");
    EXPECT_EQ(SeriesProgressText(12, 40, 65.2), "12 of 40 cases done, about 1 min 6 s left");
    EXPECT_EQ(SeriesProgressText(1, 2, 0.4), "1 of 2 cases done, about 1 s left");
    EXPECT_EQ(SeriesSummaryText("cases.csv", 1, 0, 0), "cases.csv: 1 case.");
    EXPECT_EQ(SeriesSummaryText("cases.csv", 40, 2, 0), "cases.csv: 40 cases, 2 refused.");
    EXPECT_EQ(SeriesSummaryText("c.csv", 40, 0, 25),
              "c.csv: 40 cases. Stopped: 25 not run, left out of the table and the downloads.");
    EXPECT_EQ(SeriesRowsShownText(201, 205, 205), "Cases 201 to 205 of 205");
    // The index counts from 0 over all variables, the first two being Y1 and Y2, so index 2 is
    // covariate 1.
    EXPECT_EQ(SeriesChoiceLabel(2, "age"), "Covariate 1, age:");
    EXPECT_EQ(SeriesChoiceLabel(0, ""), "Y1:");
}

} // namespace
