#include "ui/fonts.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>

namespace tarnwick {

namespace {

// Families tried, in order, when the system's fixed font is not: each is
// common on Linux desktops, and the last lets fontconfig choose again.
const char* const kFixedFamilies[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Courier New",
                                      "FreeMono", "monospace"};

QFont Sized(QFont font, int pixelHeight)
{
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace

bool HasEqualAdvances(const QFont& font)
{
    // Qt's fixed-pitch flag depends on the font file and is false for some
    // monospace fonts: what the report's columns need is measured instead.
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
    if (width <= 0) return false;
    for (const char c : {'i', '0', ' ', '.', '-', 'W', 'l', '%'})
        if (metrics.horizontalAdvance(QLatin1Char(c)) != width) return false;
    return true;
}

QFont FixedPitchFontFrom(const QFont& preferred, int pixelHeight)
{
    const QFont first = Sized(preferred, pixelHeight);
    if (HasEqualAdvances(first)) return first;
    for (const char* family : kFixedFamilies) {
        QFont candidate(QString::fromLatin1(family));
        candidate.setStyleHint(QFont::TypeWriter);
        candidate.setFixedPitch(true);
        candidate = Sized(candidate, pixelHeight);
        if (HasEqualAdvances(candidate)) return candidate;
    }
    return first;
}

QFont FixedPitchFont(int pixelHeight)
{
    return FixedPitchFontFrom(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixelHeight);
}

QFont SystemBoldFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

} // namespace tarnwick
