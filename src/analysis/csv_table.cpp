#include "analysis/csv_table.hpp"

#include "analysis/text_encoding.hpp"

#include <csv.h>

#include <charconv>
#include <cmath>

namespace tarnwick {

namespace {

// The delimiter the first record uses most, outside quotes; a comma when it
// uses none (a single column).
char DetectDelimiter(std::string_view text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    // Blank lines before the header are skipped, as the parser skips them.
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas) return '\t';
    if (semicolons > 0 && semicolons >= commas) return ';';
    return ',';
}

struct Collector {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> current;
};

void OnField(void* data, size_t length, void* collector)
{
    auto* c = static_cast<Collector*>(collector);
    c->current.emplace_back(data ? static_cast<const char*>(data) : "", data ? length : 0);
}

void OnRecordEnd(int, void* collector)
{
    auto* c = static_cast<Collector*>(collector);
    c->records.push_back(std::move(c->current));
    c->current.clear();
}

int IsBlank(unsigned char c)
{
    return c == ' ';
}

int IsLineEnd(unsigned char c)
{
    return c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<CsvTable> ParseCsv(std::string_view text, CsvError& fault)
{
    fault = {};
    std::string& error = fault.reason;
    const std::optional<std::string> utf8 = TextAsUtf8(text, error);
    if (!utf8) {
        fault.notText = true;
        return std::nullopt;
    }
    text = *utf8;

    CsvTable table;
    table.delimiter = DetectDelimiter(text);

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        error = "out of memory";
        return std::nullopt;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(table.delimiter));
    // Only blanks are trimmed around unquoted fields: a tab may be the delimiter.
    csv_set_space_func(&parser, IsBlank);
    csv_set_term_func(&parser, IsLineEnd);

    Collector collector;
    const size_t parsed = csv_parse(&parser, text.data(), text.size(), OnField, OnRecordEnd, &collector);
    const bool ok = parsed == text.size() && csv_fini(&parser, OnField, OnRecordEnd, &collector) == 0;
    if (!ok) {
        const int code = csv_error(&parser);
        error = code == CSV_EPARSE ? "a quote is misplaced or never closed (in record " +
                                         std::to_string(collector.records.size() + 1) + ")"
                                   : std::string(csv_strerror(code));
        csv_free(&parser);
        return std::nullopt;
    }
    csv_free(&parser);

    if (collector.records.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    table.header = std::move(collector.records.front());
    for (std::string& name : table.header) name = std::string(Trim(name));
    table.rows.assign(std::make_move_iterator(collector.records.begin() + 1),
                      std::make_move_iterator(collector.records.end()));
    return table;
}

bool IsMissingCell(std::string_view cell)
{
    cell = Trim(cell);
    return cell.empty() || cell == "NA" || cell == ".";
}

bool ParseCsvNumber(std::string_view cell, bool decimalComma, long double& value)
{
    cell = Trim(cell);
    if (!cell.empty() && cell.front() == '+') {
        cell.remove_prefix(1);
        if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) return false;
    }
    if (cell.empty()) return false;
    std::string text(cell);
    if (decimalComma)
        for (char& c : text)
            if (c == ',') c = '.';
    const char* first = text.data();
    const char* last = first + text.size();
    long double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

} // namespace tarnwick
