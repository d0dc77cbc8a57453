#pragma once
// Text files as spreadsheets write them: UTF-8, with or without a byte-order
// mark, or "Unicode text", which is UTF-16 (little- or big-endian) after its
// byte-order mark. A file that holds a control character other than tab,
// carriage return and line feed (a NUL included, outside UTF-16) is not text:
// a picture, a workbook or a document renamed, or UTF-16 without its mark.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The text as UTF-8 without a byte-order mark: UTF-16 with its mark is
// converted, anything else is returned as it is but for a UTF-8 mark.
// Nothing, with `error` saying where, for UTF-16 that breaks off inside a
// character or holds an unpaired surrogate, and for a control character.
std::optional<std::string> TextAsUtf8(std::string_view bytes, std::string& error);

} // namespace tarnwick
