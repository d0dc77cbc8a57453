#include "analysis/typing_rules.hpp"

#include "analysis/settings.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tarnwick {

char32_t NumericCharacterToInsert(char32_t typed)
{
    if (typed == U',') return U'.';
    // The typographic minus, as word processors write it.
    if (typed == U'\u2212') return U'-';
    if (typed == 8 || typed == 9 || typed == 13 || typed == U'-' || typed == U'.' || (typed >= U'0' && typed <= U'9'))
        return typed;
    return 0;
}

Message RefusedKeyMessage()
{
    return {MsgType::Warning, "INPUT ERROR\r\rEnter numeric data only."};
}

Message OverLongEntryMessage()
{
    return {MsgType::Warning, "Maximum length of input is " + std::to_string(kMaxEntryLength) + " characters."};
}

bool KeyOverrunsEntry(int length, int selected, int inserted)
{
    return inserted > 0 && length - selected + inserted > kMaxEntryLength;
}

bool NameKeyWarns(int lengthBefore, int lengthAfter, bool warnedSinceEntered)
{
    return !warnedSinceEntered && lengthAfter > lengthBefore && lengthBefore >= kMaxEntryLength;
}

std::u32string KeepNumericCharacters(const std::u32string& text, bool& refused)
{
    refused = false;
    std::u32string kept;
    for (const char32_t c : text) {
        const char32_t accepted = NumericCharacterToInsert(c);
        // Line ends and tabs of a pasted text are no part of a number.
        if (accepted == 0 || accepted < U' ') {
            refused = true;
            continue;
        }
        kept += accepted;
    }
    return kept;
}

std::optional<int> ToWholeNumber(const std::string& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t from = 0, to = text.size();
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    const std::string core = text.substr(from, to - from);
    size_t digitsFrom = (!core.empty() && (core[0] == '+' || core[0] == '-')) ? 1 : 0;
    if (digitsFrom == core.size()) return std::nullopt;
    for (size_t i = digitsFrom; i < core.size(); ++i)
        if (core[i] < '0' || core[i] > '9') return std::nullopt;
    errno = 0;
    const long value = std::strtol(core.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

CovariateCountVerdict JudgeCovariateCount(const std::string& text, long double value)
{
    CovariateCountVerdict verdict;
    // An empty field, or a start such as "-", reads as 0 without a digit:
    // the grid stays as it is until a count is typed.
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (value == 0 && !hasDigit) return verdict;
    if (const auto n = ToWholeNumber(text)) {
        // A count below 0 leaves one row, one above the limit the most rows.
        verdict.gridRows = std::clamp(*n + 2, 1, MaxGridRows);
    } else {
        verdict.message = Message{MsgType::Error, "'" + text + "' is not a valid integer value"};
    }
    return verdict;
}

bool CovariateCountAboveLimit(long double value)
{
    return value > MaxStoredCovariates;
}

Message GridLimitMessage()
{
    return {MsgType::Warning, "Maximum size of grid is " + std::to_string(MaxStoredCovariates) + " rows."};
}

std::string GridLimitText()
{
    return std::to_string(MaxStoredCovariates);
}

} // namespace tarnwick
