#include "analysis/saved_inputs.hpp"

#include "analysis/correlation_cells.hpp"
#include "analysis/readers.hpp"
#include "analysis/typing_rules.hpp"

#include "analysis/atomic_file.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace tarnwick {

namespace {

namespace fs = std::filesystem;

constexpr const char* LineEnd = "\r\n";
constexpr int MaxMatrixColumns = 20;
// The longest token a number read takes; the rest of its line is skipped.
constexpr int MaxNumberChars = 64;

std::string Cause(int err)
{
    return std::generic_category().message(err);
}

// ---------------------------------------------------------------- writing

// A typed text on one line of the file: a line break inside it would shift
// every later value, so it becomes a blank.
void AppendLine(std::string& out, const std::string& text)
{
    for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    out += LineEnd;
}

// The correlation as its cell holds it, with a point (three decimals, more
// for a typed one that has them), or, for one computed from raw data, the
// shortest text that reads back to it. False for a value whose text is
// longer than a restore reads.
bool AppendCorrelation(std::string& out, double value)
{
    std::string text;
    if (const auto entry = CorrelationEntryText(value)) {
        text = *entry;
    } else {
        char buffer[400]; // the widest double in fixed notation fits
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, r.ptr);
    }
    if (static_cast<int>(text.size()) > MaxNumberChars) return false;
    out += text;
    out += LineEnd;
    return true;
}

// The whole text as one number, correctly rounded.
bool ReadsAsNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// A cell's text longer than a typed entry: restored as the exact value it
// reads as (a typed one is read digit by digit, as the worksheet reads it).
bool IsExactText(const std::string& text)
{
    return static_cast<int>(text.size()) > kMaxEntryLength;
}

// Whether a cell's text, restored, stands for `exact`.
bool RestoresAs(const std::string& text, double exact)
{
    if (IsExactText(text)) {
        double value = 0;
        return ReadsAsNumber(text, value) && value == exact;
    }
    const NumberReading typed = ParseNumericText(text);
    return !typed.Refused() && typed.value == static_cast<long double>(exact);
}

// A grid cell's value known more precisely than its text, as the shortest
// text in plain digits that restores to it: the worksheet's readers take no
// exponent (100000 is written so, not as 1e+05), and a text as short as a
// typed entry is read as typed, so 20.11 is written as 20.1100.
std::string ExactText(double value)
{
    char buffer[400]; // the widest double in fixed notation fits
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, r.ptr);
    if (RestoresAs(text, value)) return text;
    if (text.find('.') == std::string::npos) text += '.';
    while (!IsExactText(text)) text += '0';
    return text;
}

bool BuildContents(const WorksheetRecord& record, int matrixColumns, std::string& out, std::string& error)
{
    if (matrixColumns < 0 || matrixColumns > MaxMatrixColumns) {
        error = "The inputs were not saved: the correlation matrix size " + std::to_string(matrixColumns) +
                " is outside 0 to " + std::to_string(MaxMatrixColumns) + ".";
        return false;
    }
    for (int i = 0; i < SavedInputCount; ++i) AppendLine(out, record.fieldTexts[static_cast<size_t>(i)]);
    for (size_t r = 0; r < record.grid.size(); ++r)
        for (int c = 1; c < GridColumnCount; ++c) {
            // An exact value is written as its cell's text when that text
            // reads back to it (as a restored one does), else in full.
            const std::string& text = record.grid[r][static_cast<size_t>(c)];
            const auto exact = record.exactCells.find({static_cast<int>(r), c});
            const bool textIsExact = exact == record.exactCells.end() || RestoresAs(text, exact->second);
            AppendLine(out, textIsExact ? text : ExactText(exact->second));
        }
    for (int i = 1; i <= matrixColumns; ++i)
        for (int k = 1; k <= i; ++k) {
            const double v = record.correlations(i, k);
            if (!std::isfinite(v)) {
                error = "The inputs were not saved: the correlation in row " + std::to_string(i) +
                        ", column " + std::to_string(k) + " is not a number.";
                return false;
            }
            if (!AppendCorrelation(out, v)) {
                error = "The inputs were not saved: the correlation in row " + std::to_string(i) +
                        ", column " + std::to_string(k) + " is too large to be read back.";
                return false;
            }
        }
    return true;
}

// ---------------------------------------------------------------- reading

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct LoadFault {
    std::string message;
    int line = 0; // where the fault is; 0 when the file could not be read
};

bool IsBlankOrControl(int c)
{
    return c <= ' ' || c == 0x7F;
}

// Reads the file character by character, with the two kinds of read the
// layout needs: a number and a whole line. Counts lines as it goes: CR LF,
// LF and a lone CR each end one.
constexpr long kMaxSavedInputsBytes = 1L << 20;

class Reader {
public:
    Reader(std::FILE* f, const std::string& path) : f_(f), path_(path) {}

    // Skips blanks, control characters and line ends, then takes up to
    // MaxNumberChars characters up to the next blank or control character and
    // converts them; nothing at the end of the file. The rest of the line is
    // skipped. `line` receives the line of the number.
    std::optional<double> ReadNumber(int& line)
    {
        int c = Get();
        while (c != EOF && IsBlankOrControl(c)) c = Get();
        line = line_;
        if (c == EOF) return std::nullopt;
        std::string token;
        while (c != EOF && !IsBlankOrControl(c) && token.size() < static_cast<size_t>(MaxNumberChars)) {
            token += static_cast<char>(c);
            c = Get();
        }
        if (c != EOF) Unget(c);
        SkipLine();
        double value = 0;
        if (!Convert(token, value)) throw LoadFault{InvalidNumericInputMessage, line};
        return value;
    }

    // The characters up to the line end, which is consumed; nothing at the
    // end of the file. `line` receives the line's number.
    std::optional<std::string> ReadLine(int& line)
    {
        line = NextLine();
        std::string text;
        int c = Get();
        if (c == EOF) return std::nullopt;
        for (; c != EOF; c = Get()) {
            if (c == '\n') break;
            if (c == '\r') {
                SkipLineFeedAfterReturn();
                break;
            }
            text += static_cast<char>(c);
        }
        return text;
    }

    // The line of the next character.
    int NextLine() const { return line_ + (afterReturn_ ? 1 : 0); }

private:
    void SkipLine()
    {
        for (int c = Get(); c != EOF; c = Get()) {
            if (c == '\n') return;
            if (c == '\r') {
                SkipLineFeedAfterReturn();
                return;
            }
        }
    }

    void SkipLineFeedAfterReturn()
    {
        const int c = Get();
        if (c != '\n' && c != EOF) Unget(c);
    }

    int Get()
    {
        // A real saved-inputs file is a few hundred bytes; anything far larger
        // (an endless stream, a file of blanks) is not one.
        if (++bytesRead_ > kMaxSavedInputsBytes) throw LoadFault{InvalidNumericInputMessage, NextLine()};
        errno = 0;
        const int c = std::getc(f_);
        if (c == EOF && std::ferror(f_)) {
            const int err = errno ? errno : EIO;
            throw LoadFault{"Could not read the saved inputs from \"" + path_ + "\": " + Cause(err) + "."};
        }
        savedLine_ = line_;
        savedAfterReturn_ = afterReturn_;
        // A return ends its line unless a line feed follows and ends it.
        if (afterReturn_ && c != '\n') ++line_;
        afterReturn_ = c == '\r';
        if (c == '\n') ++line_;
        return c;
    }

    // Puts back the character the last Get returned.
    void Unget(int c)
    {
        std::ungetc(c, f_);
        --bytesRead_;
        line_ = savedLine_;
        afterReturn_ = savedAfterReturn_;
    }

    // A decimal number with a point, an optional sign and an optional
    // exponent, filling the whole token; infinities and NaNs are refused.
    static bool Convert(const std::string& token, double& value)
    {
        const char* first = token.data();
        const char* last = first + token.size();
        if (first != last && *first == '+') {
            ++first;
            if (first != last && *first == '-') return false;
        }
        const auto r = std::from_chars(first, last, value, std::chars_format::general);
        return r.ec == std::errc() && r.ptr == last && first != last && std::isfinite(value);
    }

    std::FILE* f_;
    long bytesRead_ = 0;
    int line_ = 1;
    bool afterReturn_ = false;
    int savedLine_ = 1;
    bool savedAfterReturn_ = false;
    const std::string& path_;
};

// "%1.6g" in the "C" locale, except that a number whose six digits make a
// whole number below 1e15 is written with all its digits: a count or sample
// size such as 1000000 must come back in a form the field's reader takes,
// not as "1e+06", and the text must read back as itself.
std::string FormatField(double value)
{
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    double shown = value;
    std::from_chars(buffer, r.ptr, shown);
    if (std::fabs(shown) < 1e15 && shown == std::trunc(shown)) {
        // A whole number typed with more digits than six keeps them all.
        const double whole = std::fabs(value) < 1e15 && value == std::trunc(value) ? value : shown;
        r = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    }
    return std::string(buffer, r.ptr);
}

// The whole number a field's text holds, or false when it holds anything else.
bool WholeNumber(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last && first != last;
}

// Fills `record` (an empty worksheet of 4 rows on entry) from the open file,
// and `details` with where each value was. A fault leaves in `record` what
// was read before it, and in `details` where it was.
void Restore(Reader& in, WorksheetRecord& record, RestoreDetails& details)
{
    for (int i = 0; i < SavedInputCount; ++i) {
        int& line = details.fieldLines[static_cast<size_t>(i)];
        details.faultField = i + 1;
        std::optional<double> value = in.ReadNumber(line);
        if (!value) {
            line = 0;
            if (i == 0) details.empty = true;
            value = 0;
        } else {
            ++details.fieldsFound;
        }
        record.fieldTexts[static_cast<size_t>(i)] = FormatField(*value);
    }

    int m = 0;
    // A count that is not whole, or that the grid and the 20 by 20 matrix
    // cannot hold, stops the restore here: the fields show what was read.
    if (!WholeNumber(record.fieldTexts[0], m) || m < 0 || m > MaxStoredCovariates) {
        details.faultField = 1;
        throw LoadFault{InvalidNumericInputMessage, details.fieldLines[0]};
    }
    details.faultField = 0;
    const int n = m + 2;

    record.ResizeGrid(n);
    details.gridLines.assign(static_cast<size_t>(n), {});
    details.gridLinesExpected = n * (GridColumnCount - 1);
    for (int r = 0; r < n; ++r) {
        auto& row = record.grid[static_cast<size_t>(r)];
        row[0] = std::to_string(r + 1);
        for (int c = 1; c < GridColumnCount; ++c) {
            int& line = details.gridLines[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const std::optional<std::string> text = in.ReadLine(line);
            if (text) ++details.gridLinesFound;
            else line = 0;
            row[static_cast<size_t>(c)] = text.value_or(std::string());
            // A number longer than a cell takes was written at full
            // precision (from raw data): it comes back exactly.
            double exact = 0;
            if (c >= 2 && text && IsExactText(*text) && ReadsAsNumber(*text, exact))
                record.exactCells[{r, c}] = exact;
        }
    }

    details.matrixValuesExpected = n * (n + 1) / 2;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= i; ++k) {
            int& line = details.matrixLines[static_cast<size_t>(i - 1)][static_cast<size_t>(k - 1)];
            details.faultRow = i;
            details.faultColumn = k;
            const std::optional<double> v = in.ReadNumber(line);
            if (v) ++details.matrixValuesFound;
            else line = 0;
            record.correlations(k, i) = k == i ? 1.0 : v.value_or(0.0);
        }
    details.faultRow = details.faultColumn = 0;
}

LoadOutcome RestoreFrom(std::FILE* f, const std::string& name, WorksheetRecord& record, std::string& error,
                        RestoreDetails& details)
{
    Reader in(f, name);
    WorksheetRecord restored = WorksheetRecord::Empty(DefaultGridRowCount);
    LoadOutcome outcome = LoadOutcome::Loaded;
    try {
        Restore(in, restored, details);
    } catch (const LoadFault& fault) {
        // `restored` holds what was read before the fault and the defaults.
        outcome = LoadOutcome::Damaged;
        error = fault.message;
        details.faultLine = fault.line;
        if (fault.line == 0) details.faultField = details.faultRow = details.faultColumn = 0;
    }
    record = std::move(restored);
    return outcome;
}

} // namespace

bool SavedInputsText(const WorksheetRecord& record, int matrixColumns, std::string& text, std::string& error)
{
    error.clear();
    text.clear();
    try {
        return BuildContents(record, matrixColumns, text, error);
    } catch (const std::exception& e) { // out of memory building the texts
        error = std::string("The inputs were not saved: ") + e.what() + ".";
        return false;
    }
}

bool SaveCurrentData(const std::string& path, const WorksheetRecord& record, int matrixColumns,
                     std::string& error)
{
    std::string contents;
    if (!SavedInputsText(record, matrixColumns, contents, error)) return false;
    std::string cause;
    if (WriteWholeFile(path, contents, cause)) return true;
    try {
        error = "Could not save the inputs to \"" + path + "\": " + cause + ".";
    } catch (const std::exception&) {
        error.clear();
    }
    return false;
}

LoadOutcome LoadPreviousData(const std::string& path, WorksheetRecord& record, std::string& error)
{
    RestoreDetails details;
    return LoadPreviousData(path, record, error, details);
}

LoadOutcome LoadPreviousData(const std::string& path, WorksheetRecord& record, std::string& error,
                             RestoreDetails& details)
{
    error.clear();
    details = RestoreDetails{};
    try {
        record = WorksheetRecord::Empty(DefaultGridRowCount);

        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (status.type() == fs::file_type::not_found) return LoadOutcome::NoFile;
        if (ec) {
            error = "Could not read the saved inputs from \"" + path + "\": " + ec.message() + ".";
            return LoadOutcome::Damaged;
        }

        errno = 0;
        const std::unique_ptr<std::FILE, CloseFile> f(std::fopen(path.c_str(), "rb"));
        if (!f) {
            error = "Could not read the saved inputs from \"" + path + "\": " + Cause(errno ? errno : EIO) + ".";
            return LoadOutcome::Damaged;
        }
        return RestoreFrom(f.get(), path, record, error, details);
    } catch (const std::exception& e) { // out of memory for an enormous line
        record = WorksheetRecord::Empty(DefaultGridRowCount);
        error = "Could not read the saved inputs from \"" + path + "\": " + e.what() + ".";
        return LoadOutcome::Damaged;
    }
}

std::optional<Message> IncompleteInputsMessage(const RestoreDetails& details, const std::string& file)
{
    const auto incomplete = [](const std::string& what, int expected, int found, const char* unit) {
        return Message{MsgType::Error, what + " is incomplete: expected " + std::to_string(expected) + " " + unit +
                                           ", found " + std::to_string(found)};
    };
    if (details.empty) return Message{MsgType::Error, "the inputs file " + file + " is empty"};
    if (details.fieldsFound < details.fieldsExpected)
        return incomplete("the inputs file " + file, details.fieldsExpected, details.fieldsFound, "leading numbers");
    if (details.gridLinesFound < details.gridLinesExpected)
        return incomplete("the grid in " + file, details.gridLinesExpected, details.gridLinesFound, "lines");
    if (details.matrixValuesFound < details.matrixValuesExpected)
        return incomplete("the correlation matrix in " + file, details.matrixValuesExpected, details.matrixValuesFound,
                          "values");
    return std::nullopt;
}

LoadOutcome RestoreSavedInputs(std::string_view bytes, const std::string& name, WorksheetRecord& record,
                               std::string& error, RestoreDetails& details)
{
    error.clear();
    details = RestoreDetails{};
    try {
        record = WorksheetRecord::Empty(DefaultGridRowCount);
        // fmemopen does not write to a buffer opened for reading.
        static char none = 0;
        char* data = bytes.empty() ? &none : const_cast<char*>(bytes.data());
        const std::unique_ptr<std::FILE, CloseFile> f(::fmemopen(data, bytes.size(), "rb"));
        if (!f) {
            error = "Could not read the saved inputs from \"" + name + "\": " + Cause(errno ? errno : EIO) + ".";
            return LoadOutcome::Damaged;
        }
        return RestoreFrom(f.get(), name, record, error, details);
    } catch (const std::exception& e) {
        record = WorksheetRecord::Empty(DefaultGridRowCount);
        error = "Could not read the saved inputs from \"" + name + "\": " + e.what() + ".";
        return LoadOutcome::Damaged;
    }
}

} // namespace tarnwick
