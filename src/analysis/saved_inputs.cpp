#include "saved_inputs.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define TARNWICK_HAVE_FSYNC 1
#endif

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

// "%1.3f" in the "C" locale: at least one digit before the point, three after.
void AppendCorrelation(std::string& out, double value)
{
    char buffer[400]; // the widest double in fixed notation with 3 decimals fits
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    out.append(buffer, r.ptr);
    out += LineEnd;
}

bool BuildContents(const WorksheetRecord& record, int matrixColumns, std::string& out, std::string& error)
{
    if (matrixColumns < 0 || matrixColumns > MaxMatrixColumns) {
        error = "The inputs were not saved: the correlation matrix size " + std::to_string(matrixColumns) +
                " is outside 0 to " + std::to_string(MaxMatrixColumns) + ".";
        return false;
    }
    for (int i = 0; i < SavedInputCount; ++i) AppendLine(out, record.fieldTexts[static_cast<size_t>(i)]);
    if (GridInUse)
        for (const auto& row : record.grid)
            for (int c = 1; c < GridColumnCount; ++c) AppendLine(out, row[static_cast<size_t>(c)]);
    if (MatrixRequired)
        for (int i = 1; i <= matrixColumns; ++i)
            for (int k = 1; k <= i; ++k) {
                const double v = record.correlations(i, k);
                if (!std::isfinite(v)) {
                    error = "The inputs were not saved: the correlation in row " + std::to_string(i) +
                            ", column " + std::to_string(k) + " is not a number.";
                    return false;
                }
                AppendCorrelation(out, v);
            }
    return true;
}

// Creates a new file beside `path` that no one else uses, open for writing.
std::FILE* CreateTemporary(const std::string& path, std::string& tempPath, int& err)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".saving" + (attempt ? std::to_string(attempt) : std::string());
        errno = 0;
        if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx")) return f;
        err = errno;
        if (err != EEXIST) return nullptr;
    }
    return nullptr;
}

// Writes, flushes, syncs and closes `f`; false with errno's cause on the first failure.
bool WriteAndClose(std::FILE* f, const std::string& contents, int& err)
{
    bool ok = true;
    errno = 0;
    if (std::fwrite(contents.data(), 1, contents.size(), f) != contents.size() || std::fflush(f) != 0) {
        ok = false;
        err = errno ? errno : EIO;
    }
#ifdef TARNWICK_HAVE_FSYNC
    if (ok && ::fsync(fileno(f)) != 0 && errno != EINVAL) { // EINVAL: the file system cannot sync
        ok = false;
        err = errno;
    }
#endif
    errno = 0;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno ? errno : EIO;
    }
    return ok;
}

// ---------------------------------------------------------------- reading

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct LoadFault {
    std::string message;
};

bool IsBlankOrControl(int c)
{
    return c <= ' ' || c == 0x7F;
}

// Reads the file character by character, with the two kinds of read the
// layout needs: a number and a whole line.
constexpr long kMaxSavedInputsBytes = 1L << 20;

class Reader {
public:
    Reader(std::FILE* f, const std::string& path) : f_(f), path_(path) {}

    // Skips blanks, control characters and line ends, then takes up to
    // MaxNumberChars characters up to the next blank or control character and
    // converts them; 0 at the end of the file. The rest of the line is skipped.
    double ReadNumber()
    {
        int c = Get();
        while (c != EOF && IsBlankOrControl(c)) c = Get();
        if (c == EOF) return 0;
        std::string token;
        while (c != EOF && !IsBlankOrControl(c) && token.size() < static_cast<size_t>(MaxNumberChars)) {
            token += static_cast<char>(c);
            c = Get();
        }
        if (c != EOF) Unget(c);
        SkipLine();
        double value = 0;
        if (!Convert(token, value)) throw LoadFault{InvalidNumericInputMessage};
        return value;
    }

    // The characters up to the line end, which is consumed; empty at the end of the file.
    std::string ReadLine()
    {
        std::string line;
        for (int c = Get(); c != EOF; c = Get()) {
            if (c == '\n') break;
            if (c == '\r') {
                SkipLineFeedAfterReturn();
                break;
            }
            line += static_cast<char>(c);
        }
        return line;
    }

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
        if (++bytesRead_ > kMaxSavedInputsBytes) throw LoadFault{InvalidNumericInputMessage};
        errno = 0;
        const int c = std::getc(f_);
        if (c == EOF && std::ferror(f_)) {
            const int err = errno ? errno : EIO;
            throw LoadFault{"Could not read the saved inputs from \"" + path_ + "\": " + Cause(err) + "."};
        }
        return c;
    }

    void Unget(int c)
    {
        std::ungetc(c, f_);
        --bytesRead_;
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
    const std::string& path_;
};

// "%1.6g" in the "C" locale, except that a whole number below 1e15 keeps all
// its digits: a count or sample size such as 1000000 must come back in a form
// the field's reader takes, not as "1e+06".
std::string FormatField(double value)
{
    char buffer[32];
    const bool whole = std::fabs(value) < 1e15 && value == std::trunc(value);
    const auto r = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
                         : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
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

// Fills `record` (an empty worksheet of 4 rows on entry) from the open file.
// A fault leaves in `record` what was read before it.
void Restore(Reader& in, WorksheetRecord& record)
{
    for (int i = 0; i < SavedInputCount; ++i)
        record.fieldTexts[static_cast<size_t>(i)] = FormatField(in.ReadNumber());

    int m = 0;
    // A count that is not whole, or that the grid and the 20 by 20 matrix
    // cannot hold, stops the restore here: the fields show what was read.
    if (!WholeNumber(record.fieldTexts[0], m) || m < 0 || m > MaxStoredCovariates)
        throw LoadFault{InvalidNumericInputMessage};
    const int n = m + 2;

    if (GridInUse) {
        record.ResizeGrid(n);
        for (int r = 0; r < n; ++r) {
            auto& row = record.grid[static_cast<size_t>(r)];
            row[0] = std::to_string(r + 1);
            for (int c = 1; c < GridColumnCount; ++c) row[static_cast<size_t>(c)] = in.ReadLine();
        }
    }

    if (MatrixRequired)
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= i; ++k) {
                const double v = in.ReadNumber();
                record.correlations(k, i) = k == i ? 1.0 : v;
            }
}

} // namespace

bool SaveCurrentData(const std::string& path, const WorksheetRecord& record, int matrixColumns,
                     std::string& error)
{
    error.clear();
    std::string tempPath;
    try {
        std::string contents;
        if (!BuildContents(record, matrixColumns, contents, error)) return false;

        const std::string failed = "Could not save the inputs to \"" + path + "\": ";
        int err = 0;
        std::FILE* f = CreateTemporary(path, tempPath, err);
        if (!f) {
            error = failed + Cause(err ? err : EIO) + ".";
            return false;
        }
        if (!WriteAndClose(f, contents, err)) {
            std::remove(tempPath.c_str());
            error = failed + Cause(err) + ".";
            return false;
        }
        std::error_code ec;
        fs::rename(tempPath, path, ec);
        if (ec) {
            std::remove(tempPath.c_str());
            error = failed + ec.message() + ".";
            return false;
        }
        return true;
    } catch (const std::exception& e) { // out of memory building the texts
        if (!tempPath.empty()) std::remove(tempPath.c_str());
        error = "Could not save the inputs to \"" + path + "\": " + e.what() + ".";
        return false;
    }
}

LoadOutcome LoadPreviousData(const std::string& path, WorksheetRecord& record, std::string& error)
{
    error.clear();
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
        Reader in(f.get(), path);
        WorksheetRecord restored = WorksheetRecord::Empty(DefaultGridRowCount);
        LoadOutcome outcome = LoadOutcome::Loaded;
        try {
            Restore(in, restored);
        } catch (const LoadFault& fault) {
            // `restored` holds what was read before the fault and the defaults.
            outcome = LoadOutcome::Damaged;
            error = fault.message;
        }
        record = std::move(restored);
        return outcome;
    } catch (const std::exception& e) { // out of memory for an enormous line
        record = WorksheetRecord::Empty(DefaultGridRowCount);
        error = "Could not read the saved inputs from \"" + path + "\": " + e.what() + ".";
        return LoadOutcome::Damaged;
    }
}
