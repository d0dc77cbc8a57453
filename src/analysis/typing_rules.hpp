#pragma once
// What a numeric field of the worksheet takes as it is typed: which
// characters, how long an entry may be, and what the user is told when a key
// or an entry is refused. Every front end applies these rules its own way.

#include "analysis/messages.hpp"

#include <optional>
#include <string>

namespace tarnwick {

inline constexpr int kMaxEntryLength = 6;

// The character to insert for a typed one, or 0 to refuse it: a comma
// becomes a point and the typographic minus (U+2212) a minus; backspace,
// tab, enter, "-", "." and the digits pass.
char32_t NumericCharacterToInsert(char32_t typed);

// The warning for a refused key.
Message RefusedKeyMessage();
// The warning for an entry longer than kMaxEntryLength characters.
Message OverLongEntryMessage();

// Whether a key that puts `inserted` characters in place of `selected` ones
// of an entry `length` characters long would leave it longer than
// kMaxEntryLength. Such a key is refused whole, with OverLongEntryMessage(),
// never cut short unseen.
bool KeyOverrunsEntry(int length, int selected, int inserted);

// Whether a key typed in a name brings OverLongEntryMessage(): it added
// characters to a name that already had kMaxEntryLength or more, and no key
// has brought it since the cell was entered. A name is never cut, and a key
// that adds nothing (Tab, an arrow, Backspace, Delete) never warns.
bool NameKeyWarns(int lengthBefore, int lengthAfter, bool warnedSinceEntered);

// A pasted text as typed keys would have left it: commas become points and
// every character a key would refuse, and every line end or tab, is dropped
// (`refused` tells whether any was). Works on code points.
std::u32string KeepNumericCharacters(const std::u32string& text, bool& refused);

// A whole number as the platform's integer conversion reads it: optional
// blanks around an optional sign and digits. Nothing for anything else.
std::optional<int> ToWholeNumber(const std::string& text);

// The number of covariates as typed sizes the grid. What the rule says of a
// text: the rows the grid takes, or a message when the text is not a whole
// number; and, when the count is above the grid's limit, the limit's warning
// and the text the field takes instead.
struct CovariateCountVerdict {
    std::optional<int> gridRows;       // the number of covariates + 2, from 1 to MaxGridRows
    std::optional<Message> message;    // a count that is not a whole number
};
// `value` is the text as the lenient reader parsed it; 0 leaves the grid alone.
CovariateCountVerdict JudgeCovariateCount(const std::string& text, long double value);
// Above the grid's limit: the warning, and the text that replaces the entry.
bool CovariateCountAboveLimit(long double value);
Message GridLimitMessage();
std::string GridLimitText();

} // namespace tarnwick
