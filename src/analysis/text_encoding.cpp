/*
 * Tells from the leading bytes how a text is encoded and returns it as UTF-8, or nothing and an
 * error naming the byte, counted from 1. TextAsUtf8 passes what follows a UTF-16 mark to
 * Utf16ToUtf8, which decodes it character by character and writes each through AppendUtf8. Other
 * input is only searched for control characters and then copied without its UTF-8 mark.
 */
#include "analysis/text_encoding.hpp"

#include <cstdint>

namespace tarnwick {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// Control characters (C0 and DEL) other than tab, carriage return and line
// feed: no text a spreadsheet or an editor saves holds them.
bool IsControl(std::uint32_t c)
{
    // Values from 0x80 up pass, as they must: in UTF-8 input the bytes of every non-ASCII
    // character lie there.
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

std::string ControlError(size_t byte)
{
    return "byte " + std::to_string(byte) + " is a control character";
}

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// The caller passes no surrogate and nothing above 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::string> Utf16ToUtf8(std::string_view units, bool bigEndian, std::string& error)
{
    // Byte offsets in messages count the mark, as a hex viewer shows the file.
    constexpr size_t kMarkBytes = 2;
    // Needs i + 1 inside the text. The bytes are made unsigned first, or one from 0x80 up could be
    // sign-extended and spoil the other half.
    auto unitAt = [&](size_t i) {
        const auto b0 = static_cast<unsigned char>(units[i]), b1 = static_cast<unsigned char>(units[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    std::string out;
    out.reserve(units.size());
    size_t i = 0;
    for (; i + 1 < units.size(); i += 2) {
        std::uint32_t c = unitAt(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The 0 for a missing second half fails the range check that follows, so a text cut
            // inside a pair ends as broken.
            const std::uint32_t low = i + 3 < units.size() ? unitAt(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) break;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            break;
        } else if (IsControl(c)) {
            error = ControlError(i + kMarkBytes + 1);
            return std::nullopt;
        }
        AppendUtf8(out, c);
    }
    // Only a fully read text brings i to the end. A break leaves it at the start of the bad
    // character, and an odd size at the lone last byte.
    if (i < units.size()) {
        error = "the UTF-16 text is broken at byte " + std::to_string(i + kMarkBytes + 1);
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::string> TextAsUtf8(std::string_view bytes, std::string& error)
{
    error.clear();
    // On input shorter than the mark, substr gives what there is and the comparison fails; an
    // empty text thus comes back empty, not as an error.
    if (bytes.substr(0, kUtf16LittleEndianMark.size()) == kUtf16LittleEndianMark)
        return Utf16ToUtf8(bytes.substr(kUtf16LittleEndianMark.size()), false, error);
    if (bytes.substr(0, kUtf16BigEndianMark.size()) == kUtf16BigEndianMark)
        return Utf16ToUtf8(bytes.substr(kUtf16BigEndianMark.size()), true, error);
    // Byte offsets in messages count the mark, as a hex viewer shows the file.
    size_t markBytes = 0;
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        bytes.remove_prefix(kUtf8Mark.size());
        markBytes = kUtf8Mark.size();
    }
    for (size_t i = 0; i < bytes.size(); ++i)
        if (IsControl(static_cast<unsigned char>(bytes[i]))) {
            error = ControlError(i + markBytes + 1);
            return std::nullopt;
        }
    return std::string(bytes);
}

} // namespace tarnwick
