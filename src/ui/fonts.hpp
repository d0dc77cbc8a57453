#pragma once
// The fonts the windows name, mapped to what this platform has: a fixed-pitch
// font for "Courier New" and the default bold font for "System".

#include <QFont>

QFont FixedPitchFont(int pixelHeight);
QFont SystemBoldFont();
