#pragma once
// How quotes are read, case by case: a quote that begins a cell quotes it, any
// other quote is a plain character, and what is still unreadable is named by
// line and column. Held by the native reader and by the WebAssembly build's.

#include <string>
#include <vector>

namespace tarnwick::quote_cases {

struct QuoteCase {
    const char* name;
    std::string text;
    char delimiter; // of a table read
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::string error; // empty where the table is read
};

inline const std::vector<QuoteCase>& Cases()
{
    static const std::vector<QuoteCase> cases = {
        {"a quote in a tab-separated note", "id\tscore\tnotes\nc1\t12\tsaid \"fine\", tired\nc2\t14\tok\n", '\t',
         {"id", "score", "notes"}, {{"c1", "12", "said \"fine\", tired"}, {"c2", "14", "ok"}}, ""},
        {"a quote at a cell's end", "a\tb\n5\"\t6\n", '\t', {"a", "b"}, {{"5\"", "6"}}, ""},
        {"a quote in the header", "id\theight (\")\tscore\n1\t2\t3\n", '\t', {"id", "height (\")", "score"},
         {{"1", "2", "3"}}, ""},
        {"a quote in a comma-separated cell", "a,b\n1,5\" tall\n", ',', {"a", "b"}, {{"1", "5\" tall"}}, ""},
        // As in a spreadsheet, quotes inside a cell do not hide a delimiter.
        {"quotes inside a cell around a delimiter", "a,b,c\nsaid \"x,y\" ok,2\n", ',', {"a", "b", "c"},
         {{"said \"x", "y\" ok", "2"}}, ""},
        {"a quoted cell after blanks", "a,b\n1,  \"x, y\"  \n", ',', {"a", "b"}, {{"1", "x, y"}}, ""},
        {"doubled quotes, a delimiter and a line break in a quoted cell",
         "a;b\n\"x\"\"y\";\"1;2\r\nz\"\n\"\";3\n", ';', {"a", "b"}, {{"x\"y", "1;2\r\nz"}, {"", "3"}}, ""},

        {"a quote never closed", "id\tscore\tnotes\nc1\t12\tok\nc2\t14\t\"said fine\nc3\t15\tok\n", '\t', {}, {},
         "in line 3, column \"notes\", the cell begins with a quote that is never closed"},
        {"text after a closing quote", "a,b\n1,\"x\"y\n", ',', {}, {},
         "in line 2, column \"b\", the cell begins with a quote, and text follows the quote that closes it"},
        {"a quote after a closing quote and a blank", "a,b\n1,\"x\" \"y\"\n", ',', {}, {},
         "in line 2, column \"b\", the cell begins with a quote, and text follows the quote that closes it"},
        {"lines counted through a quoted line break", "a,b,c\n1,\"two\nlines\",\"x\" y\n", ',', {}, {},
         "in line 3, column \"c\", the cell begins with a quote, and text follows the quote that closes it"},
        // The quote in line 6 opens a cell never closed on its line; the one
        // in line 11 seems to close it, and text follows.
        {"a quote never closed, and another lines further on",
         "id\tnotes\nc1\tok\nc2\tok\nc3\tok\nc4\tok\nc5\t\"said fine\nc6\tok\nc7\tok\nc8\tok\nc9\tok\n"
         "c10\t\"tired\" today\nc11\tok\n",
         '\t', {}, {}, "in line 6, column \"notes\", the cell begins with a quote that is never closed"},
        {"CR LF and blank lines", "a,b\r\n\r\n1,2\r\n3,\"open\r\n4,5\r\n", ',', {}, {},
         "in line 4, column \"b\", the cell begins with a quote that is never closed"},
        {"CR alone ends a line", "a,b\r1,2\r3,\"x\"y\r", ',', {}, {},
         "in line 3, column \"b\", the cell begins with a quote, and text follows the quote that closes it"},
        {"in the header, by number", "a,\"b\"c\n1,2\n", ',', {}, {},
         "in line 1, column 2, the cell begins with a quote, and text follows the quote that closes it"},
        {"beyond the header's columns, by number", "a,b\n1,2,\"x\"y\n", ',', {}, {},
         "in line 2, column 3, the cell begins with a quote, and text follows the quote that closes it"},
        {"under an empty header, by number", "a,,c\n1,\"open\n", ',', {}, {},
         "in line 2, column 2, the cell begins with a quote that is never closed"},
    };
    return cases;
}

} // namespace tarnwick::quote_cases
