// The WebAssembly build's CSV record splitting against libcsv, which the
// native builds use: the same records and fields, and the same errors at the
// same place, for texts that exercise quoting, blanks and line ends.

#include "web/csv/csv_records.hpp"

#include <csv.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

// Runs one text through libcsv and through CsvRecordSplitter with the same callbacks and the same
// blank and line-end tests, then compares what each left in a Split. The field callback adds to
// current and the record callback moves current into records, so the fields of a record cut short
// by an error stay in current and are compared too. The defaulted equality also covers the
// terminators, the bytes taken and the verdict.
struct Split {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> current;
    std::vector<int> terminators;
    size_t taken = 0;
    bool ok = true;
    bool operator==(const Split&) const = default;
};

void OnField(void* data, size_t length, void* user)
{
    static_cast<Split*>(user)->current.emplace_back(data ? static_cast<const char*>(data) : "", data ? length : 0);
}

void OnRecord(int terminator, void* user)
{
    auto* s = static_cast<Split*>(user);
    s->records.push_back(std::move(s->current));
    // A moved-from vector has unspecified contents, so it is cleared before the next record's
    // fields arrive.
    s->current.clear();
    s->terminators.push_back(terminator);
}

int IsBlank(unsigned char c)
{
    return c == ' ';
}

int IsLineEnd(unsigned char c)
{
    return c == '\r' || c == '\n';
}

Split WithLibcsv(const std::string& text, unsigned char delimiter)
{
    Split s;
    csv_parser parser;
    // CSV_STRICT refuses a stray quote during the parse; CSV_STRICT_FINI makes an unclosed quoted
    // field fail at csv_fini.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(&parser, delimiter);
    csv_set_space_func(&parser, IsBlank);
    csv_set_term_func(&parser, IsLineEnd);
    s.taken = csv_parse(&parser, text.data(), text.size(), OnField, OnRecord, &s);
    // A short count means the parse stopped at an error, and the && then skips csv_fini, so
    // nothing is flushed after the failure.
    s.ok = s.taken == text.size() && csv_fini(&parser, OnField, OnRecord, &s) == 0;
    csv_free(&parser);
    return s;
}

Split WithSplitter(const std::string& text, unsigned char delimiter)
{
    Split s;
    CsvRecordSplitter splitter;
    splitter.SetDelimiter(delimiter);
    splitter.SetSpaceTest(IsBlank);
    splitter.SetTermTest(IsLineEnd);
    s.taken = splitter.Parse(text.data(), text.size(), OnField, OnRecord, &s);
    s.ok = s.taken == text.size() && splitter.Finish(OnField, OnRecord, &s);
    return s;
}

} // namespace

TEST(CsvRecords, SplitsAsLibcsv)
{
    const char* const texts[] = {
        "", "a", "a,b\n1,2\n", "a,b\r\n1,2\r\n", "a,b\r\n\r\n\n1,2", "\n\na,b\n", " a , b \n 1 ,2  ",
        "a,,b,\n,\n", "\"a\",\"b,c\"\n\"x\"\"y\",\"\"\n", "\"a\"  ,b\n", "\"a\" x,b\n", "\"a\"\"\n", "a\"b,c\n",
        "\"open,b\n1,2", "\"multi\nline\",2\n", "a;b;c\n1,5;2;3\n", "a\tb\t c\n1\t 2\t3\t\n", " \n  \n",
        "\"a\" \"b\"\n", "a, \"b\" \n", "x,y\n1,2\n3", "\"\"", "a,\"\"\"\"\n", "a\rb\rc", "   ,  ,\n",
        "\xef\xbb\xbfname,score\n\xc3\xa9,1\n",
    };
    for (const char* text : texts)
        for (const unsigned char delimiter : {',', ';', '\t'})
            EXPECT_EQ(WithSplitter(text, delimiter), WithLibcsv(text, delimiter))
                << "text: " << text << " delimiter: " << int(delimiter);
}

TEST(CsvRecords, QuotesBlanksAndErrors)
{
    const Split quoted = WithSplitter("\"x\"\"y\" , \"a,b\"\n c ,\n", ',');
    EXPECT_TRUE(quoted.ok);
    EXPECT_EQ(quoted.records, (std::vector<std::vector<std::string>>{{"x\"y", "a,b"}, {"c", ""}}));
    // The last text shows its unclosed quote only at the end of input, which is why ok includes
    // Finish.
    for (const char* refused : {"a\"b,c\n", "\"a\" x\n", "\"a\" \"b\"\n", "\"open\n"})
        EXPECT_FALSE(WithSplitter(refused, ',').ok) << refused;
}
