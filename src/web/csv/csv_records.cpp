/*
 * Splits CSV text byte by byte with a state machine. The state, partial field and blank count stay
 * in the object between Parse calls, so text may be cut anywhere, even between doubled quotes.
 * Once failed_ is set, Parse takes nothing more and Finish returns false. Finish comes last, to
 * close a record that had no line end.
 */
#include "csv_records.hpp"

void CsvRecordSplitter::EndField(FieldCallback field, void* user)
{
    // Unquoted blanks were stored as they came, so trailing ones are cut here: "ab" plus two
    // blanks, with a count of 2, becomes "ab". Blanks after a closing quote were never stored.
    if (!quoted_) field_.resize(field_.size() - trailingBlanks_);
    // The callback must copy what it needs, as the buffer is cleared right after.
    if (field) field(field_.data(), field_.size(), user);
    field_.clear();
    state_ = State::FieldNotBegun;
    quoted_ = false;
    trailingBlanks_ = 0;
}

void CsvRecordSplitter::EndRecord(int terminator, RecordCallback record, void* user)
{
    if (record) record(terminator, user);
    field_.clear();
    state_ = State::RowNotBegun;
    quoted_ = false;
    trailingBlanks_ = 0;
}

size_t CsvRecordSplitter::Parse(const char* text, size_t length, FieldCallback field, RecordCallback record,
                                void* user)
{
    if (failed_) return 0;
    for (size_t pos = 0; pos < length; ++pos) {
        const auto c = static_cast<unsigned char>(text[pos]);
        switch (state_) {
        case State::RowNotBegun:
        case State::FieldNotBegun:
            // The delimiter may itself be a blank, such as a tab, and must then still end a field.
            if (Space(c) && c != delimiter_) break;
            if (Term(c)) {
                // A line end before any field of a record: a blank line, skipped.
                if (state_ == State::FieldNotBegun) {
                    // After "a," the line end still closes an empty second field.
                    EndField(field, user);
                    EndRecord(c, record, user);
                }
                break;
            }
            if (c == delimiter_) {
                EndField(field, user);
                break;
            }
            state_ = State::FieldBegun;
            quoted_ = c == '"';
            if (!quoted_) field_ += static_cast<char>(c);
            break;
        case State::FieldBegun:
            if (c == '"' && !quoted_ && !strict_) {
                field_ += '"';
                // Blanks before this quote now lie inside the field and must not be trimmed.
                trailingBlanks_ = 0;
            } else if (c == '"') {
                if (!quoted_) {
                    failed_ = true;
                    return pos;
                }
                state_ = State::QuoteMightEndField;
            } else if (!quoted_ && c == delimiter_) {
                EndField(field, user);
            } else if (!quoted_ && Term(c)) {
                EndField(field, user);
                EndRecord(c, record, user);
            } else {
                field_ += static_cast<char>(c);
                trailingBlanks_ = !quoted_ && Space(c) ? trailingBlanks_ + 1 : 0;
            }
            break;
        case State::QuoteMightEndField:
            // After a quote in a quoted field: the field's end, or a second
            // quote standing for one.
            if (c == delimiter_) {
                EndField(field, user);
            } else if (Term(c)) {
                EndField(field, user);
                EndRecord(c, record, user);
            } else if (Space(c)) {
                // Counted but not stored; a nonzero count makes a later quote an error instead of
                // half of a doubled one.
                ++trailingBlanks_;
            } else if (c == '"' && trailingBlanks_ == 0) {
                field_ += '"';
                state_ = State::FieldBegun;
            } else {
                failed_ = true;
                return pos;
            }
            break;
        }
    }
    return length;
}

bool CsvRecordSplitter::Finish(FieldCallback field, RecordCallback record, void* user)
{
    if (failed_) return false;
    if (state_ == State::FieldBegun && quoted_) {
        failed_ = true;
        return false;
    }
    // Text ending in "a," still yields an empty last field, while text ending in a line end adds
    // no further record.
    if (state_ != State::RowNotBegun) {
        EndField(field, user);
        EndRecord(-1, record, user);
    }
    return true;
}
