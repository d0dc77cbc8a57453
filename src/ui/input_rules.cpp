#include "input_rules.hpp"

#include "messages.hpp"

#include <QApplication>

QChar FilterNumericKey(QChar key)
{
    if (key == QChar(',')) return QChar('.');
    const ushort c = key.unicode();
    if (c == 8 || c == 9 || c == 13 || key == QChar('-') || key == QChar('.') || (c >= '0' && c <= '9')) return key;
    QApplication::beep();
    ShowMessage(MsgType::Warning, "INPUT ERROR\r\rEnter numeric data only.");
    return QChar(0);
}

QString TruncateEntry(const QString& text)
{
    QApplication::beep();
    ShowMessage(MsgType::Warning, "Maximum length of input is 6 characters.");
    return text.left(kMaxEntryLength);
}

bool ToWholeNumber(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}
