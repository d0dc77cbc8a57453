/*
 * Turns text and numbers into JSON tokens. JsonString walks its input from the front: Utf8Length
 * measures the next sequence, which is then copied, escaped or converted one byte at a time, so
 * input of mixed encodings still ends as valid UTF-8. Nothing is kept between calls.
 */
#include "outputs/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tarnwick {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t Utf8Length(std::string_view s)
{
    // The cast matters where char is signed: 0xE9 would otherwise compare as a negative number.
    // `s` must not be empty, as its first byte is read at once.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    size_t n;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;   // no overlong forms
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else
        return 0;
    // A sequence cut off by the end of the text stops here, before its later bytes are read.
    if (s.size() < n) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

} // namespace

std::string JsonString(std::string_view s)
{
    std::string out = "\"";
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s[0]);
        const size_t n = Utf8Length(s);
        // Only bytes from 0x80 up get here, as ASCII measures 1. For 0xE9 the two bytes are 0xC0 |
        // 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the UTF-8 form of U+00E9.
        if (n == 0) { // a Latin-1 byte: U+0080..U+00FF in two bytes
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            s.remove_prefix(1);
            continue;
        }
        if (n > 1) {
            out.append(s.substr(0, n));
            s.remove_prefix(n);
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
        s.remove_prefix(1);
    }
    return out + "\"";
}

std::string JsonNumber(long double x)
{
    // Tested first because to_chars would write inf or nan.
    if (!std::isfinite(x)) return "null";
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x); // "1e+600" is valid JSON
    return std::string(buffer, r.ptr);
}

} // namespace tarnwick
