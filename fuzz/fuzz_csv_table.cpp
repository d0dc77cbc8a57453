// The CSV reader against any bytes: a table it reads has a delimiter it
// knows and trimmed headers, and written back with every field quoted it
// reads as the same table; a number it reads prints and reads back as the
// same value, and a missing cell is never a number.

#include "analysis/csv_table.hpp"
#include "fuzz_check.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace tarnwick;

namespace {

std::string Quoted(const std::string& field)
{
    std::string out = "\"";
    for (const char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string Written(const CsvTable& table)
{
    std::string text;
    const auto record = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) text += (i ? std::string(1, table.delimiter) : "") + Quoted(fields[i]);
        text += "\r\n";
    };
    record(table.header);
    for (const auto& row : table.rows) record(row);
    return text;
}

void CheckNumber(std::string_view cell, bool decimalComma)
{
    long double value = 0;
    const bool number = ParseCsvNumber(cell, decimalComma, value);
    if (IsMissingCell(cell)) FUZZ_CHECK(!number);
    if (!number) return;
    FUZZ_CHECK(std::isfinite(value));
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, r.ptr);
    if (decimalComma)
        for (char& c : text)
            if (c == '.') c = ',';
    long double back = 0;
    FUZZ_CHECK(ParseCsvNumber(text, decimalComma, back));
    FUZZ_CHECK(back == value && std::signbit(back) == std::signbit(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckNumber(text.substr(0, 80), false);
    CheckNumber(text.substr(0, 80), true);

    CsvError error;
    const auto table = ParseCsv(text, error);
    if (!table) {
        FUZZ_CHECK(!error.reason.empty());
        return 0;
    }
    FUZZ_CHECK(error.reason.empty() && !error.notText);
    FUZZ_CHECK(table->delimiter == ',' || table->delimiter == ';' || table->delimiter == '\t');
    for (const std::string& name : table->header) {
        if (name.empty()) continue;
        FUZZ_CHECK(name.front() != ' ' && name.front() != '\t' && name.back() != ' ' && name.back() != '\t');
    }
    for (const auto& row : table->rows)
        for (const std::string& cell : row) CheckNumber(cell, table->DecimalComma());

    // A one-column table has no delimiter to tell, and reads as comma-separated.
    if (table->header.size() < 2) return 0;
    const std::string again = Written(*table);
    CsvError againError;
    const auto back = ParseCsv(again, againError);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->delimiter == table->delimiter);
    FUZZ_CHECK(back->header == table->header);
    FUZZ_CHECK(back->rows == table->rows);
    return 0;
}
