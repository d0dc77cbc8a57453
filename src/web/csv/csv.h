/*
 * Puts C-style calls over CsvRecordSplitter: csv_parse feeds it text piece by piece and csv_fini
 * closes the last record, both handing out fields and records through the two callbacks. Call
 * csv_init first, since it replaces the whole parser. A delimiter or character test set before it
 * is lost.
 */
#pragma once
// The part of libcsv's interface that csv_table.cpp uses, over
// CsvRecordSplitter, for the WebAssembly build only (the native builds link
// libcsv itself).

#include "csv_records.hpp"

#include <cstddef>

#define CSV_SUCCESS 0
#define CSV_EPARSE 1
#define CSV_ENOMEM 2
#define CSV_STRICT 1
#define CSV_STRICT_FINI 4

struct csv_parser {
    CsvRecordSplitter splitter;
    int quoted = 0; // whether the field being read is quoted, after each call
};

inline int csv_set_opts(csv_parser* p, unsigned char options)
{
    // Only the CSV_STRICT bit is read; CSV_STRICT_FINI changes nothing, as Finish refuses an open
    // quoted field in either mode.
    p->splitter.SetStrict((options & CSV_STRICT) != 0);
    return 0;
}
inline int csv_init(csv_parser* p, unsigned char options)
{
    *p = csv_parser{};
    return csv_set_opts(p, options);
}
inline void csv_free(csv_parser*) {}
inline void csv_set_delim(csv_parser* p, unsigned char c)
{
    p->splitter.SetDelimiter(c);
}
inline void csv_set_space_func(csv_parser* p, int (*f)(unsigned char))
{
    p->splitter.SetSpaceTest(f);
}
inline void csv_set_term_func(csv_parser* p, int (*f)(unsigned char))
{
    p->splitter.SetTermTest(f);
}
inline size_t csv_parse(csv_parser* p, const void* s, size_t len, void (*cb1)(void*, size_t, void*),
                        void (*cb2)(int, void*), void* data)
{
    const size_t taken = p->splitter.Parse(static_cast<const char*>(s), len, cb1, cb2, data);
    // Copied once Parse has returned, so a callback still sees the value left before this call.
    p->quoted = p->splitter.InQuotedField();
    return taken;
}
inline int csv_fini(csv_parser* p, void (*cb1)(void*, size_t, void*), void (*cb2)(int, void*), void* data)
{
    const bool ok = p->splitter.Finish(cb1, cb2, data);
    // A failing Finish leaves the field's state alone, so an open quote shows here as 1 beside the
    // -1 result.
    p->quoted = p->splitter.InQuotedField();
    return ok ? 0 : -1;
}
inline int csv_error(csv_parser* p)
{
    return p->splitter.Failed() ? CSV_EPARSE : CSV_SUCCESS;
}
inline char* csv_strerror(int)
{
    static char text[] = "error parsing data while strict checking enabled";
    return text;
}
