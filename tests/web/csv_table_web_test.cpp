// The core's table reader as the WebAssembly build compiles it, over the
// record splitter that stands in for libcsv there: the same tables and the
// same messages as the native reader, quote by quote.

#include "analysis/csv_table.hpp"
#include "csv_table_quote_cases.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(WebCsvTable, QuotesAsTheNativeReaderReadsThem)
{
    for (const auto& c : quote_cases::Cases()) {
        SCOPED_TRACE(c.name);
        CsvError error;
        const auto table = ParseCsv(c.text, error);
        EXPECT_EQ(error.reason, c.error);
        ASSERT_EQ(table.has_value(), c.error.empty());
        if (!table) continue;
        EXPECT_EQ(table->delimiter, c.delimiter);
        EXPECT_EQ(table->header, c.header);
        EXPECT_EQ(table->rows, c.rows);
    }
}
