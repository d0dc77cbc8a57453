#pragma once
// The CSV record splitting the core's reader (csv_table.cpp) asks of libcsv,
// for the WebAssembly build, where libcsv is not available: strict mode
// (a quote inside an unquoted field, a character after a closing quote other
// than blanks, the delimiter or a line end, and a quote left open at the end
// are errors) and, of the lenient mode, only a quote inside an unquoted field
// taken as data (the reader asks for that leniency alone), blanks trimmed around unquoted fields and after closing quotes,
// "" for a quote inside a quoted field, blank lines skipped, and the last
// record ended at the end of the text. tests/web/csv_records_test.cpp holds it
// to libcsv's results.

#include <cstddef>
#include <string>

class CsvRecordSplitter {
public:
    using FieldCallback = void (*)(void* data, size_t length, void* user);
    using RecordCallback = void (*)(int terminator, void* user);
    using CharTest = int (*)(unsigned char c);

    void SetDelimiter(unsigned char c) { delimiter_ = c; }
    void SetSpaceTest(CharTest test) { isSpace_ = test; }
    void SetTermTest(CharTest test) { isTerm_ = test; }
    // Off: a quote inside an unquoted field is data.
    void SetStrict(bool strict) { strict_ = strict; }
    bool InQuotedField() const { return quoted_; }

    // Splits the next part of the text; the number of bytes taken, fewer than
    // `length` at an error.
    size_t Parse(const char* text, size_t length, FieldCallback field, RecordCallback record, void* user);
    // Ends the last record; false when a quoted field was left open.
    bool Finish(FieldCallback field, RecordCallback record, void* user);
    bool Failed() const { return failed_; }

private:
    enum class State { RowNotBegun, FieldNotBegun, FieldBegun, QuoteMightEndField };
    bool Space(unsigned char c) const { return isSpace_ ? isSpace_(c) != 0 : c == ' ' || c == '\t'; }
    bool Term(unsigned char c) const { return isTerm_ ? isTerm_(c) != 0 : c == '\r' || c == '\n'; }
    void EndField(FieldCallback field, void* user);
    void EndRecord(int terminator, RecordCallback record, void* user);

    unsigned char delimiter_ = ',';
    CharTest isSpace_ = nullptr, isTerm_ = nullptr;
    State state_ = State::RowNotBegun;
    bool quoted_ = false, failed_ = false, strict_ = true;
    size_t trailingBlanks_ = 0; // blanks at the end of the field so far, not yet known to be part of it
    std::string field_;
};
