#pragma once
// The worksheet's typing rules (typing_rules.hpp) on Qt's characters and
// texts, with the beep and the message box of a refusal.

#include "analysis/typing_rules.hpp"

#include <QString>

class QKeyEvent;

namespace tarnwick {

// The character to insert for a typed one, or 0 to discard it.
QChar NumericKeyToInsert(QChar key);
// Whether a key's text is a character the numeric rules judge: a printable
// one, or backspace, tab or enter. Delete and Escape carry a control
// character of their own; they, the arrows, Home, End and the function keys
// type nothing and are never refused.
bool TypesCharacter(const QString& keyText);
// The characters a key puts into a line edit: its text, for a printable
// character typed without Ctrl, Alt or Meta; none for every other key
// (backspace, Tab, Enter, Delete, the arrows, a shortcut).
int CharactersInserted(const QKeyEvent& key);
// The beep and the "INPUT ERROR" warning of a refused key.
void WarnRefusedKey();
// The beep and the warning of an entry longer than six characters.
void WarnOverLongEntry();

// NumericKeyToInsert, with the warning when the key is refused.
QChar FilterNumericKey(QChar key);

// The first six characters of `text`, with a beep and the length warning.
QString TruncateEntry(const QString& text);

// A pasted text as typed keys would have left it: commas become points and
// every character a key would refuse is dropped (`refused` tells whether any was).
QString KeepNumericCharacters(const QString& text, bool& refused);

} // namespace tarnwick
