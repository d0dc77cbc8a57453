// Raw control data: the CSV reader and the summary statistics, against
// values computed by hand and known population values, and every refusal.

#include "analysis/column_suggestion.hpp"
#include "analysis/control_summary.hpp"
#include "analysis/csv_table.hpp"
#include "analysis/run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace tarnwick;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Follows raw control data along its path: ParseCsv turns text into a delimiter, a header and
// rows, SuggestControlColumns proposes columns, SummarizeControls reduces the chosen ones to
// means, standard deviations and correlations, and RequestFromControls carries these into an
// analysis request. Tests of readable text go through Parse, which reports the reason of a refusal
// and then returns an empty table, so that later comparisons fail instead of reading an absent
// value. Tests of refused text call ParseCsv directly and look at the error.
CsvTable Parse(const std::string& text)
{
    CsvError error;
    const auto table = ParseCsv(text, error);
    EXPECT_TRUE(table) << error.reason;
    return table.value_or(CsvTable{});
}

TEST(CsvTable, DelimitersQuotingAndLineEnds)
{
    // The delimiter is found from the text, not passed in, so each entry states the one expected.
    // With "a;b" over "1,5;2" it is the semicolon, and the comma stays inside the cell "1,5"; a
    // single column, which has no delimiter at all, gives a comma.
    const struct {
        const char* name;
        std::string text;
        char delimiter;
        std::vector<std::string> header;
        Rows rows;
    } cases[] = {
        {"comma", "a,b,c\n1,2,3\n4,5,6\n", ',', {"a", "b", "c"}, {{"1", "2", "3"}, {"4", "5", "6"}}},
        {"semicolon and decimal comma", "a;b\r\n1,5;2\r\n", ';', {"a", "b"}, {{"1,5", "2"}}},
        {"tab", "a\tb c\n1\t2\n", '\t', {"a", "b c"}, {{"1", "2"}}},
        {"byte-order mark and blanks around", "\xEF\xBB\xBF a , b \n 1 , 2 \n", ',', {"a", "b"}, {{"1", "2"}}},
        {"quoted delimiter, quote and line break", "\"x, y\",\"say \"\"hi\"\"\",z\n\"1\",\"a\nb\",3\n", ',',
         {"x, y", "say \"hi\"", "z"}, {{"1", "a\nb", "3"}}},
        {"blank lines and no final line end", "a,b\n\n1,2\n\n3,4", ',', {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        {"one column", "score\n7\n8\n", ',', {"score"}, {{"7"}, {"8"}}},
        {"semicolons in a quoted header do not count", "\"a;b;c\",d\n1,2\n", ',', {"a;b;c", "d"}, {{"1", "2"}}},
        {"empty cells", "a,b,c\n,2,\n", ',', {"a", "b", "c"}, {{"", "2", ""}}},
        {"blank lines before the header", "\r\n\na;b;c\n1;2;3\n", ';', {"a", "b", "c"}, {{"1", "2", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvTable t = Parse(c.text);
        EXPECT_EQ(t.delimiter, c.delimiter);
        EXPECT_EQ(t.header, c.header);
        EXPECT_EQ(t.rows, c.rows);
    }
}

// "Unicode text" as a spreadsheet saves it: UTF-16 after its byte-order mark,
// tab-separated, CR LF; read as the same table as its UTF-8 form.
std::string AsUtf16(const std::u16string& text, bool bigEndian)
{
    // The mark is written in the same byte order as the units after it: "a" (0x0061) becomes 61 00
    // after FF FE, and 00 61 after FE FF.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(CsvTable, Utf16WithItsByteOrderMarkReadsAsUtf8)
{
    // The last header holds a character above U+FFFF, which takes two UTF-16 units, D835 DCB3, and
    // must come out as the single four-byte UTF-8 sequence F0 9D 92 B3. The accented letter covers
    // the two-byte case.
    const std::u16string text = u"Id\tRécall\tNaming \U0001D4B3\r\nc01\t23,5\t41\r\nc02\t19\t38,25\r\n";
    const Rows rows = {{"c01", "23,5", "41"}, {"c02", "19", "38,25"}};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const CsvTable t = Parse(AsUtf16(text, bigEndian));
        EXPECT_EQ(t.delimiter, '\t');
        // The literal is split after \xA9 because a hex escape takes in all hex digits that
        // follow, and the "ca" of "call" would be read as part of it.
        EXPECT_EQ(t.header, (std::vector<std::string>{"Id", "R\xC3\xA9" "call", "Naming \xF0\x9D\x92\xB3"}));
        EXPECT_EQ(t.rows, rows);
        // The tab separates the cells, so the commas in "23,5" and "38,25" can be taken as decimal
        // marks.
        EXPECT_TRUE(t.DecimalComma());
    }
    // Broken UTF-16: a final odd byte, a lone surrogate of either half.
    const struct {
        std::string bytes;
        const char* error;
    } broken[] = {
        {AsUtf16(u"a\tb\n1\t2\n", false) + "x", "the UTF-16 text is broken at byte 19"},
        {AsUtf16(u"a\tb\n\xD800\t2\n", false), "the UTF-16 text is broken at byte 11"},
        {AsUtf16(u"a\tb\n1\xDC00\n", true), "the UTF-16 text is broken at byte 13"},
    };
    for (const auto& b : broken) {
        CsvError error;
        EXPECT_FALSE(ParseCsv(b.bytes, error));
        EXPECT_EQ(error.reason, b.error);
    }
}

TEST(CsvTable, MalformedTextIsRefused)
{
    // In turn: no text, a byte-order mark with nothing after it, a quote never closed, and text
    // after a closing quote. The wording of the reason is left open here; it must just not be
    // empty.
    for (const std::string text : {"", "\xEF\xBB\xBF", "a,b\n\"1,2\n", "a,b\n\"1\"x,2\n"}) {
        CsvError error;
        EXPECT_FALSE(ParseCsv(text, error)) << text;
        EXPECT_FALSE(error.reason.empty());
    }
}

TEST(CsvTable, NumbersAndMissingCells)
{
    // The value counts just where ok is true; the zeros beside refused cells are fillers. "inf",
    // "nan" and "0x10" are forms the C library's strtold accepts, so they pin a stricter grammar.
    // "1.234,5" shows that a thousands separator is refused even with a decimal comma, and
    // "1e99999" that a number too large for long double is refused.
    const struct {
        const char* cell;
        bool decimalComma, ok;
        long double value;
    } cases[] = {
        {"12", false, true, 12},     {" -3.25 ", false, true, -3.25L}, {"+7", false, true, 7},
        {"1e3", false, true, 1000},  {".5", false, true, 0.5L},       {"2,5", true, true, 2.5L},
        {"2,5", false, false, 0},    {"1.234,5", true, false, 0},     {"abc", false, false, 0},
        {"inf", false, false, 0},    {"nan", false, false, 0},        {"0x10", false, false, 0},
        {"+-1", false, false, 0},    {"1 2", false, false, 0},        {"1e99999", false, false, 0},
    };
    for (const auto& c : cases) {
        // No accepted entry expects -99, so a parser that returned true without storing a value
        // would be caught.
        long double v = -99;
        EXPECT_EQ(ParseCsvNumber(c.cell, c.decimalComma, v), c.ok) << c.cell;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.cell;
        }
    }
    // Blanks around the marker are ignored but its case counts: " NA " is missing, while "na" is
    // content and would have to parse as a number.
    for (const char* missing : {"", "  ", "NA", " NA ", "."}) EXPECT_TRUE(IsMissingCell(missing)) << missing;
    for (const char* present : {"0", "na", "-", "N/A x"}) EXPECT_FALSE(IsMissingCell(present)) << present;
}

// x = 1..5, y = 2 4 5 4 5, c = 3 1 4 1 5: means 3, 4, 2.8; sums of squares
// 10, 6, 12.8; cross-products xy 6, xc 4, yc 3.
// The import's first choice: the columns of scores in their order, never a
// column of text, of row numbers, or one that cannot be named alone.
TEST(ColumnSuggestion, OffersEachColumnOfScoresOnceInOrder)
{
    // The columns cover the distinctions one by one: "n" runs 1, 2, 3 like row numbers, while "x"
    // holds 1, 3, 2 and counts as scores; "recall" and "edu" each have a missing cell; "same"
    // appears twice and one header is empty.
    const CsvTable t = Parse("id;n;comment;recall;same;naming;same;;age;edu;x\n"
                             "c1;1;ok;23,5;4;41;4;5;67;12;1\n"
                             "c2;2;;NA;2;38;2;6;71;.;3\n"
                             "c3;3;tired;27;9;45;9;7;64;16;2\n");
    // Both "same" columns and the unnamed one do hold scores. They are passed over later, in the
    // suggestion, because a column is chosen by its name and these names do not single one out.
    const std::vector<bool> scores = {false, false, false, true, true, true, true, true, true, true, true};
    for (size_t c = 0; c < scores.size(); ++c) EXPECT_EQ(ColumnHoldsScores(t, c), scores[c]) << t.header[c];
    // The number limits the covariates alone. The first two usable columns become the tasks, and
    // the next ones fill the covariates, so a limit of 1 below leaves just "age".
    const ControlColumns chosen = SuggestControlColumns(t, 3);
    EXPECT_EQ(chosen.y1, "recall");
    EXPECT_EQ(chosen.y2, "naming");
    EXPECT_EQ(chosen.covariates, (std::vector<std::string>{"age", "edu", "x"}));
    EXPECT_EQ(SuggestControlColumns(t, 1).covariates, std::vector<std::string>{"age"});

    const ControlColumns none = SuggestControlColumns(Parse("name;note\nA;x\n"), 5);
    EXPECT_EQ(none.y1, "");
    EXPECT_EQ(none.y2, "");
    EXPECT_TRUE(none.covariates.empty());
}

TEST(ControlSummary, AgreesWithValuesComputedByHand)
{
    // The row "skip" lacks x, a column used, and is left out whole, although its y and c are
    // present. The text and empty cells in "other" cost no row, since that column is not chosen.
    // The last c, "5,0", is read as 5 with a decimal comma.
    const CsvTable t = Parse("id;x;y;c;other\n"
                             "a;1;2;3;zz\n"
                             "b;2;4;1;\n"
                             "skip;NA;1;1;\n"
                             "c;3;5;4;\n"
                             "d;4;4;1;\n"
                             "e;5;5;5,0;\n");
    const SummaryOutcome o = SummarizeControls(t, "hand.csv", {"x", "y", {"c"}}, PriorKind::Calibrated);
    ASSERT_TRUE(o.summary) << o.error;
    const ControlSummary& s = *o.summary;
    EXPECT_EQ(s.N, 5);
    EXPECT_EQ(s.rowsLeftOut, 1);
    EXPECT_EQ(o.warnings, std::vector<std::string>{"1 row of hand.csv has a missing value in a column used and is left out."});
    EXPECT_EQ(s.names, (std::vector<std::string>{"x", "y", "c"}));
    // Far finer than double precision, whose spacing at 1 is about 2.2e-16, so the irrational
    // values below hold just if the summary is computed in long double.
    const long double tol = 1e-18L;
    EXPECT_NEAR(s.means[0], 3, tol);
    EXPECT_NEAR(s.means[1], 4, tol);
    EXPECT_NEAR(s.means[2], 2.8L, tol);
    // The divisor is N - 1: the squares of x about its mean sum to 10, and 10 / 4 = 2.5. In the
    // correlations it cancels out, leaving for x and y 6 / sqrt(10 * 6).
    EXPECT_NEAR(s.sds[0], std::sqrt(2.5L), tol);
    EXPECT_NEAR(s.sds[1], std::sqrt(1.5L), tol);
    EXPECT_NEAR(s.sds[2], std::sqrt(3.2L), tol);
    EXPECT_NEAR(s.corr[0][1], 6 / std::sqrt(60.0L), tol);
    EXPECT_NEAR(s.corr[0][2], 4 / std::sqrt(128.0L), tol);
    EXPECT_NEAR(s.corr[1][2], 3 / std::sqrt(76.8L), tol);
    EXPECT_EQ(s.corr[2][1], s.corr[1][2]);
    EXPECT_EQ(s.corr[1][1], 1);
    EXPECT_EQ(ControlsSourceLine(s), " Control sample from raw data: hand.csv, 5 rows used, 1 left out for missing values");

    // Full precision reaches the request, at double precision.
    const AnalysisRequest r = RequestFromControls(s, {4, 3, 2}, PriorKind::StandardTheory, LimitKind::OneSidedLower);
    EXPECT_EQ(r.n_covariates, 1);
    EXPECT_EQ(r.n_controls, 5);
    // The request counts its variables from 1 and the summary from 0, so corr(1, 2) here is
    // corr[0][1] there, sds[3] is the covariate's, and case_scores[2] is the second score, 3.
    EXPECT_EQ(r.corr(1, 2), static_cast<double>(6 / std::sqrt(60.0L)));
    EXPECT_EQ(r.sds[3], static_cast<double>(std::sqrt(3.2L)));
    EXPECT_EQ(r.case_scores[2], 3);
    EXPECT_EQ(r.limit, LimitKind::OneSidedLower);
    EXPECT_EQ(r.prior, PriorKind::StandardTheory);
}

// Scores far from zero in a narrow range: the two passes keep the digits a
// one-pass sum of squares would lose.
TEST(ControlSummary, LargeOffsetsKeepTheirDigits)
{
    std::string text = "y1,y2,c\n";
    const long double base = 1e9;
    const int offsets[][3] = {{1, 2, 3}, {2, 4, 1}, {3, 5, 4}, {4, 4, 1}, {5, 5, 5}};
    // These are the rows of the hand-computed table, with y1 moved by 1e9 + 0.5 and c by 1e9. A
    // constant shift changes neither a standard deviation nor a correlation, so the same sqrt(2.5)
    // is expected, although the raw squares are near 1e18 and the sum sought about the mean is 10.
    for (const auto& o : offsets)
        text += std::to_string(static_cast<long long>(base) + o[0]) + ".5," + std::to_string(o[1]) + "," +
                std::to_string(static_cast<long long>(base) + o[2]) + "\n";
    const SummaryOutcome o = SummarizeControls(Parse(text), "far.csv", {"y1", "y2", {"c"}}, PriorKind::Calibrated);
    ASSERT_TRUE(o.summary) << o.error;
    EXPECT_NEAR(o.summary->sds[0], std::sqrt(2.5L), 1e-15L);
    EXPECT_NEAR(o.summary->corr[0][2], 4 / std::sqrt(128.0L), 1e-15L);
}

// A large sample from a known population: estimates within a few standard
// errors of the population values.
TEST(ControlSummary, RecoversKnownPopulationValues)
{
    const int N = 40000;
    // A fixed seed gives the same draws on each run with a given library, so the test does not
    // fail now and then by chance.
    std::mt19937_64 gen(7);
    std::normal_distribution<double> z;
    // y1 = 100 + 15 (0.6 f + 0.8 e1), y2 = 50 + 10 (0.6 f + 0.8 e2), c = 30 + 5 f:
    // r(y1, y2) = 0.36, r(y, c) = 0.6.
    std::string text = "y1,y2,c\n";
    for (int i = 0; i < N; ++i) {
        // The shared f alone ties the columns together. As 0.36 + 0.64 = 1, each bracket below has
        // variance 1, so y1 keeps a standard deviation of 15 and y2 of 10, and their correlation
        // is 0.6 * 0.6.
        const double f = z(gen), e1 = z(gen), e2 = z(gen);
        text += std::to_string(100 + 15 * (0.6 * f + 0.8 * e1)) + "," + std::to_string(50 + 10 * (0.6 * f + 0.8 * e2)) +
                "," + std::to_string(30 + 5 * f) + "\n";
    }
    const SummaryOutcome o = SummarizeControls(Parse(text), "population.csv", {"y1", "y2", {"c"}}, PriorKind::Calibrated);
    ASSERT_TRUE(o.summary) << o.error;
    const ControlSummary& s = *o.summary;
    // With 40000 rows this is 1 / 200 = 0.005, so the mean of y1 may be off by 4 * 15 * 0.005 =
    // 0.3 and a correlation by 0.02. For standard deviations and correlations the true standard
    // error is smaller than the one used, so their bounds are wider than four standard errors.
    const double se = 1 / std::sqrt(static_cast<double>(N));
    EXPECT_NEAR(s.means[0], 100, 4 * 15 * se);
    EXPECT_NEAR(s.means[2], 30, 4 * 5 * se);
    EXPECT_NEAR(s.sds[1], 10, 4 * 10 * se);
    EXPECT_NEAR(s.corr[0][1], 0.36, 4 * se);
    EXPECT_NEAR(s.corr[0][2], 0.6, 4 * se);
    EXPECT_NEAR(s.corr[1][2], 0.6, 4 * se);
}

TEST(ControlSummary, RefusalsSayWhatAndWhere)
{
    const std::string good = "y1,y2,c,d\n1,2,3,1\n2,4,1,0\n3,5,4,2\n4,4,1,7\n5,5,5,1\n6,1,2,2\n";
    // Row numbers in the messages count the header as row 1, so "x7" in the second line of data is
    // reported in row 3. The least sample size depends on both prior and covariates: the
    // calibrated prior asks for more than 4 rows with one covariate and more than 3 with none, the
    // standard prior for more than 2 in both entries. The last entry has c = y1 + y2 in each row,
    // which makes the correlation matrix singular.
    const struct {
        const char* name;
        std::string text;
        ControlColumns columns;
        PriorKind prior;
        std::string error;
    } cases[] = {
        {"missing column", good, {"y1", "Y2", {"c"}}, PriorKind::Calibrated,
         "The column \"Y2\" is not in f.csv; its columns are \"y1\", \"y2\", \"c\", \"d\"."},
        {"ambiguous column", "y1,y2,c,c\n1,2,3,4\n", {"y1", "y2", {"c"}}, PriorKind::Calibrated,
         "The column \"c\" appears 2 times in f.csv; its columns are \"y1\", \"y2\", \"c\", \"c\"."},
        {"column chosen twice", good, {"y1", "y2", {"y1"}}, PriorKind::Calibrated,
         "The column \"y1\" is chosen for two variables; each variable needs a column of its own."},
        // Six covariates are refused before their columns are looked for.
        {"six covariates", good, {"y1", "y2", {"c", "d", "e", "f", "g", "h"}}, PriorKind::StandardTheory,
         "Choose from 0 to 5 covariates."},
        {"cell not a number", "y1,y2,c\n1,2,3\n2,x7,1\n", {"y1", "y2", {"c"}}, PriorKind::Calibrated,
         "f.csv, row 3, column \"y2\": \"x7\" is neither a number nor missing (an empty cell, NA or .)."},
        {"decimal comma with the comma as delimiter", "y1,y2,c\n\"1,5\",2,3\n", {"y1", "y2", {"c"}},
         PriorKind::Calibrated,
         "f.csv, row 2, column \"y1\": \"1,5\" is neither a number nor missing (an empty cell, NA or .)."},
        {"too few rows, calibrated", "y1,y2,c\n1,2,3\n2,4,1\n3,5,4\n4,4,NA\n5,5,5\n",
         {"y1", "y2", {"c"}}, PriorKind::Calibrated,
         "The value for sample size must be an integer greater than 4. (f.csv has 4 usable rows for the columns "
         "chosen.)"},
        // With no covariate the calibrated prior takes one row fewer.
        {"too few rows, calibrated, no covariate", "y1,y2,c\n1,2,3\n2,4,1\n3,5,4\n", {"y1", "y2", {}},
         PriorKind::Calibrated,
         "The value for sample size must be an integer greater than 3. (f.csv has 3 usable rows for the columns "
         "chosen.)"},
        {"too few rows, standard, no covariate", "y1,y2\n1,2\n2,4\n", {"y1", "y2", {}}, PriorKind::StandardTheory,
         "The value for sample size must be an integer greater than 2. (f.csv has 2 usable rows for the columns "
         "chosen.)"},
        {"tasks on a line, no covariate", "y1,y2\n1,3\n2,5\n3,7\n4,9\n", {"y1", "y2", {}}, PriorKind::Calibrated,
         std::string(kNotPositiveDefiniteMessage) + ". The columns of f.csv: \"y1\", \"y2\"."},
        {"too few rows, standard", "y1,y2,c\n1,2,3\n2,4,1\n", {"y1", "y2", {"c"}}, PriorKind::StandardTheory,
         "The value for sample size must be an integer greater than 2. (f.csv has 2 usable rows for the columns "
         "chosen.)"},
        {"too many covariates for the rows", "y1,y2,c,d\n1,2,3,1\n2,4,1,0\n3,5,4,2\n4,4,1,7\n5,5,5,1\n",
         {"y1", "y2", {"c", "d"}}, PriorKind::Calibrated,
         " For this problem and using the prior you have selected, with a control sample size of  5, the maximum "
         "number of covariates is  1 (f.csv has 5 usable rows for the columns chosen.)"},
        {"no variance", "y1,y2,c\n1,2,3\n2,4,3\n3,5,3\n4,4,3\n5,5,3\n", {"y1", "y2", {"c"}}, PriorKind::Calibrated,
         "Standard deviations must have a positive value: the column \"c\" has the same value in every row used of "
         "f.csv."},
        {"a column the sum of two others", "y1,y2,c\n1,2,3\n2,4,6\n3,5,8\n4,4,8\n5,5,10\n6,1,7\n",
         {"y1", "y2", {"c"}}, PriorKind::Calibrated,
         std::string(kNotPositiveDefiniteMessage) + ". The columns of f.csv: \"y1\", \"y2\", \"c\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SummaryOutcome o = SummarizeControls(Parse(c.text), "f.csv", c.columns, c.prior);
        EXPECT_FALSE(o.summary);
        // The whole text is compared, so a change of wording, spacing or column list in a message
        // has to be made here too.
        EXPECT_EQ(o.error, c.error);
    }
    // No covariate: four rows are enough for the calibrated prior.
    const SummaryOutcome four =
        SummarizeControls(Parse("y1,y2,c\n1,2,3\n2,4,1\n3,5,4\n4,4,NA\n"), "f.csv", {"y1", "y2", {}},
                          PriorKind::Calibrated);
    ASSERT_TRUE(four.summary) << four.error;
    EXPECT_EQ(four.summary->N, 4);
    EXPECT_EQ(four.summary->Covariates(), 0);
    // The NA in the fourth row is in "c", which is not chosen, so the row still counts.
    EXPECT_EQ(four.summary->rowsLeftOut, 0);
    // The same data with three covariates allowed by the standard prior.
    EXPECT_TRUE(SummarizeControls(Parse(good), "f.csv", {"y1", "y2", {"c", "d"}}, PriorKind::StandardTheory).summary);
}

} // namespace
