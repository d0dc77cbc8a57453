#pragma once
// The worksheet's choices and the notes box as every front end shows them:
// the groups' titles and their items, in the order of PriorRules() and
// LimitRules(), and the length the notes keep.

#include <array>

inline constexpr const char* PriorGroupCaption = "Choose form of prior...";
inline constexpr std::array<const char*, 2> PriorItemCaptions = {"Calibrated Prior (Recommended)",
                                                                 "Standard Theory (Jeffreys prior)"};
inline constexpr const char* LimitGroupCaption = "95% credible limit required...";
inline constexpr std::array<const char*, 3> LimitItemCaptions = {"Two-sided", "One-sided  lower", "One-sided upper"};
inline constexpr int kMaxNotesLength = 250;
