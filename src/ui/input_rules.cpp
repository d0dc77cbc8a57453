/*
 * Adapts the shared typing rules to Qt's characters, strings and key events, and pairs each
 * refusal with a beep and a message box.
 */
#include "ui/input_rules.hpp"

#include "frontend/message_port.hpp"

#include <QApplication>
#include <QKeyEvent>

namespace tarnwick {

QChar NumericKeyToInsert(QChar key)
{
    const char32_t accepted = NumericCharacterToInsert(key.unicode());
    return QChar(static_cast<char16_t>(accepted));
}

bool TypesCharacter(const QString& keyText)
{
    if (keyText.isEmpty()) return false;
    const ushort c = keyText.at(0).unicode();
    // Backspace, tab and enter are control characters too, so they must pass before the category
    // test, which turns away the rest, such as Delete's 127.
    if (c == 8 || c == 9 || c == 13) return true;
    return keyText.at(0).category() != QChar::Other_Control;
}

int CharactersInserted(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QString text = key.text();
    if (!TypesCharacter(text)) return 0;
    const ushort c = text.at(0).unicode();
    if (c == 8 || c == 9 || c == 13) return 0;
    // Counted in UTF-16 units, as QString::size is, so a character outside the basic plane counts
    // as 2.
    return static_cast<int>(text.size());
}

void WarnRefusedKey()
{
    QApplication::beep();
    ShowMessage(RefusedKeyMessage());
}

void WarnOverLongEntry()
{
    QApplication::beep();
    ShowMessage(OverLongEntryMessage());
}

QChar FilterNumericKey(QChar key)
{
    const QChar accepted = NumericKeyToInsert(key);
    if (accepted.isNull()) WarnRefusedKey();
    return accepted;
}

QString TruncateEntry(const QString& text)
{
    // Warns without looking at the length, so it is to be called only for a text already found too
    // long.
    WarnOverLongEntry();
    return text.left(kMaxEntryLength);
}

QString KeepNumericCharacters(const QString& text, bool& refused)
{
    return QString::fromStdU32String(KeepNumericCharacters(text.toStdU32String(), refused));
}

} // namespace tarnwick
