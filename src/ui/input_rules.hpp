#pragma once
// Editing rules shared by the worksheet's numeric fields and grid cells.

#include <QString>

inline constexpr int kMaxEntryLength = 6;
inline constexpr int kMaxGridCovariates = 12;

// The character to insert for a typed one, or 0 to discard it: a comma
// becomes a point; backspace, tab, enter, "-", "." and digits pass; anything
// else is refused with a beep and the "INPUT ERROR" warning.
QChar FilterNumericKey(QChar key);

// The first six characters of `text`, with a beep and the length warning.
QString TruncateEntry(const QString& text);

// A whole number as the platform's integer conversion reads it: optional
// blanks, an optional sign, digits. False for anything else.
bool ToWholeNumber(const QString& text, int& value);
