#pragma once
// What the worksheet's source files share: its sizes, the conversion of its
// texts and the finding of its controls' choices. Only the worksheet's own
// files include it.

#include "analysis/settings.hpp"
#include "analysis/worksheet_record.hpp"

#include <QRadioButton>
#include <QString>

#include <span>
#include <string>
#include <vector>

namespace tarnwick::worksheet_internals {

inline constexpr int kClientWidth = 792;
inline constexpr int kClientHeight = 585;
inline constexpr int kGridTop = 200;
inline constexpr int kColumnWidth = 53; // the grid's default column width
inline constexpr int kRowHeight = 20;   // and row height
inline constexpr int kVisibleRows = 6;
inline constexpr int kNotesIdleHeight = 25;
inline constexpr int kNotesActiveHeight = 70;
inline constexpr int kScrolledDescriptionLength = 550;
inline constexpr int kStoredRows = MaxGridRows;
inline constexpr int kScoreColumn = kCaseScoreColumn;

inline std::string Std(const QString& s)
{
    return s.toStdString();
}

inline QString QStr(const std::string& s)
{
    return QString::fromStdString(s);
}

// Gives a new control the name the tests and the rules find it by.
template <class Widget>
Widget* Named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The row of `rules` whose button is checked.
template <typename Rule>
const Rule& CheckedRule(std::span<const Rule> rules, const std::vector<QRadioButton*>& items)
{
    for (size_t i = 0; i < items.size() && i < rules.size(); ++i)
        if (items[i]->isChecked()) return rules[i];
    return rules.front();
}

} // namespace tarnwick::worksheet_internals
