#pragma once
// The worksheet's group titles and the notes box as every front end shows
// them; the choices themselves are the rows of PriorRules() and LimitRules().

inline constexpr const char* PriorGroupCaption = "Choose form of prior...";
inline constexpr const char* LimitGroupCaption = "95% credible limit required...";
inline constexpr int kMaxNotesLength = 250;
