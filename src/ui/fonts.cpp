#include "fonts.hpp"

#include <QApplication>
#include <QFontDatabase>

QFont FixedPitchFont(int pixelHeight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont SystemBoldFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}
