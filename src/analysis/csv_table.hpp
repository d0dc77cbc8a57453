#pragma once
// A spreadsheet's CSV export as a table of texts: a header row, then one row
// per record. A cell that begins with a quote (after blanks) is quoted as
// RFC 4180 has it: it may hold the delimiter, line breaks and doubled quotes,
// and only blanks may follow its closing quote. A quote anywhere else is a
// plain character, as spreadsheets read it (a note such as: said "fine",
// tired, in a tab-separated file). The delimiter, a comma, a semicolon or a
// tab, is the one the header row splits by most; UTF-8 and, after its
// byte-order mark, UTF-16 are read, and bytes that are not text are refused
// (see text_encoding.hpp); CR LF, LF and CR end a record; blank lines are
// ignored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct CsvTable {
    char delimiter = ',';
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows; // data rows, without the header
    // A decimal comma is read where the comma is not the delimiter, as
    // European spreadsheets write numbers.
    bool DecimalComma() const { return delimiter != ','; }
};

// Why a file is not read as a table.
struct CsvError {
    // The bytes are not text (see text_encoding.hpp): no table at all.
    bool notText = false;
    std::string reason;
};

// The table, or nothing with `error` saying why: bytes that are not text, a
// file without a header row, or a quoted cell never closed or with text after
// its closing quote, named by the file's line and the cell's column ("in line
// 5, column \"notes\", ...", by number where the header names none).
std::optional<CsvTable> ParseCsv(std::string_view text, CsvError& error);

// A cell as a number: blanks around it are ignored, a leading "+" is
// allowed, and with `decimalComma` a comma is the decimal point. False for
// anything else, infinities and NaNs included.
bool ParseCsvNumber(std::string_view cell, bool decimalComma, long double& value);

// An empty cell, "NA" or ".", with blanks around it or not.
bool IsMissingCell(std::string_view cell);

} // namespace tarnwick
