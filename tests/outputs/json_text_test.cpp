// JSON's strings (always valid UTF-8) and numbers (shortest exact text).

#include "outputs/json_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarnwick;

namespace {

// Bytes that do not form valid UTF-8 are taken as Latin-1, each becoming a two-byte sequence: E9
// turns into C3 A9, and the overlong C0 AF into C3 80 C2 AF. Valid sequences pass through
// unchanged, up to F4 8F BF BF, the highest code point.
TEST(JsonString, EscapesAndConvertsToUtf8)
{
    // The input is a std::string, not a char pointer, so that the zero byte of the control
    // character case is part of the text instead of ending it.
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"plain", "Y1", "\"Y1\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line ends and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        {"other control characters", std::string("\x01\x1f", 2) + std::string(1, '\0'), "\"\\u0001\\u001f\\u0000\""},
        {"delete is allowed as it is", "\x7f", "\"\x7f\""},
        {"valid UTF-8 kept", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"Latin-1 byte converted", "Caf\xe9", "\"Caf\xc3\xa9\""},
        {"lone continuation byte", "\x80", "\"\xc2\x80\""},
        {"overlong slash", "\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},
        {"surrogate half", "\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\xc3\xb4\xc2\x90\xc2\x80\xc2\x80\""},
        {"sequence cut short at the end", "a\xe2\x82", "\"a\xc3\xa2\xc2\x82\""},
        {"highest code point kept", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JsonString(c.in), c.out);
    }
}

// The digits expected for 0.1 taken from a double, and for a third, hold where long double has a
// 64-bit significand. 0.1L is shorter because it is the long double nearest to 0.1, while the
// double's value lies a little above it.
TEST(JsonNumber, ShortestTextThatReadsBackTheSameValue)
{
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0.5L, "0.5"},
        {0.1L, "0.1"},
        {static_cast<long double>(0.1), "0.10000000000000000555"},
        {1.0L / 3, "0.33333333333333333334"},
        {-2.0L, "-2"},
        {1000000.0L, "1e+06"}, // shorter than 1000000
        {-0.0L, "-0"},
        {1e-30L, "1e-30"},
        {std::numeric_limits<long double>::infinity(), "null"},
        {-std::numeric_limits<long double>::infinity(), "null"},
        {std::numeric_limits<long double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonNumber(c.value), c.text);
        // Infinities and NaN have no JSON number and are written as null, which cannot be read
        // back.
        if (std::isfinite(c.value)) {
            // Minus zero equals zero here, so its sign is held by the comparison of the text
            // alone.
            EXPECT_EQ(std::strtold(c.text, nullptr), c.value);
        }
    }
}

} // namespace
