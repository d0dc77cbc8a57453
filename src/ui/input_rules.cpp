#include "input_rules.hpp"

#include "message_port.hpp"

#include <QApplication>

QChar NumericKeyToInsert(QChar key)
{
    if (key == QChar(',')) return QChar('.');
    const ushort c = key.unicode();
    if (c == 8 || c == 9 || c == 13 || key == QChar('-') || key == QChar('.') || (c >= '0' && c <= '9')) return key;
    return QChar(0);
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
    ShowMessage(MsgType::Warning, "INPUT ERROR\r\rEnter numeric data only.");
}

void WarnOverLongEntry()
{
    QApplication::beep();
    ShowMessage(MsgType::Warning, "Maximum length of input is 6 characters.");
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
    refused = false;
    QString kept;
    for (const QChar c : text) {
        const QChar accepted = NumericKeyToInsert(c);
        // Line ends and tabs of a pasted text are no part of a number.
        if (accepted.isNull() || accepted.unicode() < ' ') {
            refused = true;
            continue;
        }
        kept += accepted;
    }
    return kept;
}

bool ToWholeNumber(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}
