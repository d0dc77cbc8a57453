// What the reader of a table of scores takes as text and as a table, and the
// messages, naming the file, of what it refuses.

#include "analysis/csv_table.hpp"
#include "analysis/import_texts.hpp"
#include "csv_table_quote_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnwick;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Utf16LittleEndian(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A file that holds a control character other than tab, CR and LF is not
// text, wherever the character is; UTF-16 after its mark holds NULs and is.
TEST(CsvTable, BytesThatAreNotTextAreNoTable)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty where the bytes are read as a table
    } cases[] = {
        {"a picture's first bytes", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"s, "byte 7 is a control character"},
        {"a workbook (a zip archive)", "PK\x03\x04\x14\0\x06\0"s, "byte 3 is a control character"},
        {"a NUL in UTF-8 text", "a,b\n1,2\0\n"s, "byte 8 is a control character"},
        {"a NUL after a UTF-8 mark, counted from the file's start", "\xEF\xBB\xBF" "a,b\n\0"s,
         "byte 8 is a control character"},
        {"an escape in a cell", "a,b\n1,\x1B[2\n", "byte 7 is a control character"},
        {"a delete", "a,b\n1,2\x7F\n", "byte 8 is a control character"},
        {"a form feed", "a,b\n1,2\n\f", "byte 9 is a control character"},
        {"UTF-16 without its mark", "a\0,\0b\0\n\0"s, "byte 2 is a control character"},
        {"UTF-16 whose characters are controls", Utf16LittleEndian(u"a,b\n1,\u00012\n"),
         "byte 15 is a control character"},
        {"tab, CR and LF are text", "a\tb\r\n1\t2\r\n", ""},
        {"UTF-16 with its mark, NULs and all", Utf16LittleEndian(u"a\tb\r\n1\t2\r\n"), ""},
        {"UTF-8 beyond ASCII, and bytes of another encoding", "na\xC3\xAFve,\x80\x9F\xFF\n1,2\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvError error;
        const auto table = ParseCsv(c.bytes, error);
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.notText, *c.reason != '\0');
        EXPECT_EQ(table.has_value(), *c.reason == '\0');
    }
}

TEST(CsvTable, RefusalsNameTheFile)
{
    CsvError error;
    ASSERT_FALSE(ParseCsv("\x89PNG\r\n\x1A\n", error));
    EXPECT_EQ(NotCsvMessage("/home/ann/photo.csv", error),
              (Message{MsgType::Error, "\"/home/ann/photo.csv\" is not a table of scores: it is not a text file (byte 7 "
                                       "is a control character). Save the table from the spreadsheet as CSV or as "
                                       "tab-separated text."}));
    ASSERT_FALSE(ParseCsv("", error));
    EXPECT_EQ(NotCsvMessage("empty.csv", error),
              (Message{MsgType::Error, "Could not read \"empty.csv\" as CSV: the file is empty."}));
}

} // namespace

namespace {

TEST(CsvTable, QuotesBeginACellOrArePlainCharacters)
{
    for (const auto& c : quote_cases::Cases()) {
        SCOPED_TRACE(c.name);
        CsvError error;
        const auto table = ParseCsv(c.text, error);
        EXPECT_EQ(error.reason, c.error);
        EXPECT_FALSE(error.notText);
        ASSERT_EQ(table.has_value(), c.error.empty());
        if (!table) continue;
        EXPECT_EQ(table->delimiter, c.delimiter);
        EXPECT_EQ(table->header, c.header);
        EXPECT_EQ(table->rows, c.rows);
    }
    // The message names the file, the line and the column.
    CsvError error;
    ASSERT_FALSE(ParseCsv("id\tnotes\nc1\t\"open\n", error));
    EXPECT_EQ(NotCsvMessage("controls.txt", error).text,
              "Could not read \"controls.txt\" as CSV: in line 2, column \"notes\", the cell begins with a quote "
              "that is never closed.");
}

} // namespace
