#include "ui/input_rules.hpp"

#include "frontend/message_port.hpp"

#include <QApplication>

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
    if (c == 8 || c == 9 || c == 13) return true;
    return keyText.at(0).category() != QChar::Other_Control;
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
    WarnOverLongEntry();
    return text.left(kMaxEntryLength);
}

QString KeepNumericCharacters(const QString& text, bool& refused)
{
    return QString::fromStdU32String(KeepNumericCharacters(text.toStdU32String(), refused));
}

} // namespace tarnwick
