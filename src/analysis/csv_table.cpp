#include "analysis/csv_table.hpp"

#include "analysis/text_encoding.hpp"

#include <csv.h>

#include <charconv>
#include <cmath>

namespace tarnwick {

namespace {

constexpr unsigned char kStrict = CSV_STRICT | CSV_STRICT_FINI;
// libcsv's lenient mode takes a quote inside an unquoted field as data.
constexpr unsigned char kQuoteAsData = CSV_STRICT_FINI;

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

// The records of a text, or where and why they break off.
struct Split {
    Collector collector;
    bool ok = true;
    int code = CSV_SUCCESS;
    // At a fault: the byte at fault, which for a quoted field never closed
    // is the quote that opened it.
    size_t faultAt = 0;
    bool neverClosed = false;
};

// Splits `text` by `delimiter`, the first record alone with `firstOnly`. A
// quote opens a quoted field only where a field begins (after blanks); inside
// an unquoted field it is data, as spreadsheets read it. libcsv's strict mode
// refuses such a quote, and its lenient mode lets a quoted field run on past a
// quote that does not close it, into the next cells and lines; so each quote
// is fed alone, leniently within an unquoted field and strictly elsewhere.
// Line ends are fed alone too, for `firstOnly` to stop at the first record.
Split SplitRecords(std::string_view text, char delimiter, bool firstOnly)
{
    Split split;
    csv_parser parser;
    if (csv_init(&parser, kStrict) != 0) {
        split.ok = false;
        split.code = CSV_ENOMEM;
        return split;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    // Only blanks are trimmed around unquoted fields: a tab may be the delimiter.
    csv_set_space_func(&parser, IsBlank);
    csv_set_term_func(&parser, IsLineEnd);
    Collector& collector = split.collector;
    const auto feed = [&](size_t from, size_t length) {
        const size_t taken = csv_parse(&parser, text.data() + from, length, OnField, OnRecordEnd, &collector);
        if (taken == length) return true;
        split.ok = false;
        split.faultAt = from + taken;
        return false;
    };
    size_t done = 0, openingQuote = 0;
    while (done < text.size() && !(firstOnly && !collector.records.empty())) {
        size_t next = text.find_first_of("\"\r\n", done);
        if (next == std::string_view::npos) next = text.size();
        if (!feed(done, next - done)) break;
        if (next == text.size()) break;
        const bool quote = text[next] == '"', wasQuoted = parser.quoted != 0;
        csv_set_opts(&parser, quote && !wasQuoted ? kQuoteAsData : kStrict);
        const bool fed = feed(next, 1);
        csv_set_opts(&parser, kStrict);
        if (!fed) break;
        if (quote && !wasQuoted && parser.quoted) openingQuote = next;
        done = next + 1;
    }
    if (split.ok && !(firstOnly && !collector.records.empty()) &&
        csv_fini(&parser, OnField, OnRecordEnd, &collector) != 0) {
        split.ok = false;
        split.neverClosed = true;
        split.faultAt = openingQuote;
    }
    if (!split.ok) split.code = csv_error(&parser);
    // Text after a closing quote that a line end parts from the opening one:
    // the quote that opened the cell was never closed on its line, and
    // another cell's quote, lines further on, seemed to close it. The fault
    // is the opening quote.
    if (split.code == CSV_EPARSE && text.substr(openingQuote, split.faultAt - openingQuote).find_first_of("\r\n") !=
                                        std::string_view::npos) {
        split.neverClosed = true;
        split.faultAt = openingQuote;
    }
    csv_free(&parser);
    return split;
}

// The delimiter the first record splits by most, a tab before a semicolon
// before a comma; a comma when it holds a single field.
char DetectDelimiter(std::string_view text)
{
    const auto fields = [text](char delimiter) {
        const Split split = SplitRecords(text, delimiter, true);
        return split.ok && !split.collector.records.empty() ? split.collector.records.front().size() : 0;
    };
    const size_t tabs = fields('\t'), semicolons = fields(';'), commas = fields(',');
    if (tabs > 1 && tabs >= semicolons && tabs >= commas) return '\t';
    if (semicolons > 1 && semicolons >= commas) return ';';
    return ',';
}

// "line 5, column \"notes\"": the file's line (a line end is LF, CR LF or
// CR alone), and the column by its header where the header names it.
std::string Place(std::string_view text, size_t byte, const Collector& collector)
{
    size_t line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
    const size_t column = collector.current.size();
    std::string name;
    if (!collector.records.empty() && column < collector.records.front().size())
        name = std::string(Trim(collector.records.front()[column]));
    return "line " + std::to_string(line) + ", column " +
           (name.empty() ? std::to_string(column + 1) : "\"" + name + "\"");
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
    Split split = SplitRecords(text, table.delimiter, false);
    if (!split.ok) {
        const std::string place = Place(text, split.faultAt, split.collector);
        if (split.neverClosed)
            error = "in " + place + ", the cell begins with a quote that is never closed";
        else if (split.code == CSV_EPARSE)
            error = "in " + place + ", the cell begins with a quote, and text follows the quote that closes it";
        else
            error = csv_strerror(split.code);
        return std::nullopt;
    }

    auto& records = split.collector.records;
    if (records.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    table.header = std::move(records.front());
    for (std::string& name : table.header) name = std::string(Trim(name));
    table.rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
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
