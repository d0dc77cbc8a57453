#pragma once
// JSON's texts: strings that are always valid UTF-8, and numbers.

#include <string>
#include <string_view>

namespace tarnwick {

// `s` as a JSON string. Well-formed UTF-8 is kept; any other byte is taken as
// a Latin-1 character and converted (a name saved by an older program in a
// one-byte encoding keeps its letters). Quotes, backslashes and control
// characters are escaped.
std::string JsonString(std::string_view s);

// The shortest decimal text that reads back as the same extended real;
// null for an infinity or a NaN, which JSON has no number for.
std::string JsonNumber(long double x);

} // namespace tarnwick
