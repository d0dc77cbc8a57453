#pragma once
// The floating-point forms of std::to_chars and std::from_chars, which the
// C++ library of Debian's Emscripten (LLVM 14's libc++) does not have yet.
// The web build includes this before every source; natively the standard
// library's own are used. The texts are those the standard asks for: the
// shortest that reads back as the same double, in fixed or scientific
// notation, whichever is shorter; or printf's %.Nf and %.Ng; in the "C"
// locale, which is the only one there.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace tarnwick_charconv {

inline to_chars_result Copy(char* first, char* last, const string& text)
{
    if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
    memcpy(first, text.data(), text.size());
    return {first + text.size(), errc()};
}

inline string Printed(const char* format, int precision, double value)
{
    const int n = snprintf(nullptr, 0, format, precision, value);
    string text(static_cast<size_t>(n), '\0');
    snprintf(text.data(), text.size() + 1, format, precision, value);
    return text;
}

// The shortest text that reads back as `value`: in fixed notation, in
// scientific notation, or (general) whichever of the two is shorter.
inline string Shortest(double value, chars_format format = chars_format::general)
{
    if (value != value) return "nan";
    if (value == 0) return signbit(value) ? "-0" : "0";
    if (value > 1.7976931348623157e308) return "inf";
    if (value < -1.7976931348623157e308) return "-inf";
    string scientific;
    for (int p = 0; p <= 16; ++p) {
        scientific = Printed("%.*e", p, value);
        if (strtod(scientific.c_str(), nullptr) == value) break;
    }
    // scientific: [-]d[.ddd]e(+|-)XX
    const bool negative = scientific[0] == '-';
    const size_t e = scientific.find('e');
    string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    const int exponent = atoi(scientific.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());
    string fixed;
    if (exponent >= count - 1)
        fixed = digits + string(static_cast<size_t>(exponent - (count - 1)), '0');
    else if (exponent >= 0)
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    else
        fixed = "0." + string(static_cast<size_t>(-exponent - 1), '0') + digits;
    if (negative) fixed = "-" + fixed;
    if (format == chars_format::fixed) return fixed;
    if (format == chars_format::scientific) return scientific;
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

// A decimal number as from_chars reads one: no leading space or '+', no
// hexadecimal; "inf" and "nan" are read; out of range leaves `value` alone.
template <typename Real, Real (*read)(const char*, char**)>
inline from_chars_result FromChars(const char* first, const char* last, Real& value, chars_format format)
{
    const string text(first, last);
    const char* s = text.c_str();
    const char* body = *s == '-' ? s + 1 : s;
    const bool refused = text.empty() || *s == '+' || *s == ' ' || (*s >= '\t' && *s <= '\r') ||
                         (body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) || *body == '+' ||
                         *body == '-' || *body == ' ';
    if (refused || format == chars_format::hex) return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const Real got = read(s, &end);
    if (end == s) return {first, errc::invalid_argument};
    const char* ptr = first + (end - s);
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = got;
    return {ptr, errc()};
}

} // namespace tarnwick_charconv

inline to_chars_result to_chars(char* first, char* last, double value)
{
    return tarnwick_charconv::Copy(first, last, tarnwick_charconv::Shortest(value));
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format)
{
    return tarnwick_charconv::Copy(first, last, tarnwick_charconv::Shortest(value, format));
}

// Long doubles are written as the nearest double: JSON's readers take no more.
inline to_chars_result to_chars(char* first, char* last, long double value)
{
    return to_chars(first, last, static_cast<double>(value));
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision)
{
    if (value != value || value > 1.7976931348623157e308 || value < -1.7976931348623157e308)
        return to_chars(first, last, value);
    const char* printf_format = format == chars_format::fixed        ? "%.*f"
                                : format == chars_format::scientific ? "%.*e"
                                                                     : "%.*g";
    return tarnwick_charconv::Copy(first, last, tarnwick_charconv::Printed(printf_format, precision, value));
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general)
{
    return tarnwick_charconv::FromChars<double, strtod>(first, last, value, format);
}

inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format format = chars_format::general)
{
    return tarnwick_charconv::FromChars<long double, strtold>(first, last, value, format);
}

} // namespace std
