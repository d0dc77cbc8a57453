#pragma once
// The fonts the windows name, mapped to what this platform has: a fixed-pitch
// font for "Courier New" and the default bold font for "System".

#include <QFont>

namespace tarnwick {

// The system's fixed font at this pixel height, or, when its glyphs do not all
// advance equally, the first common monospace family that does.
QFont FixedPitchFont(int pixelHeight);
// As FixedPitchFont, starting from `preferred` instead of the system's choice.
QFont FixedPitchFontFrom(const QFont& preferred, int pixelHeight);
// True when every character the report uses advances by the same width.
bool HasEqualAdvances(const QFont& font);
QFont SystemBoldFont();

} // namespace tarnwick
