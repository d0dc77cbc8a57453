// The typed-number readers against any text: which texts they take, that
// the two readers agree, that a value they read is the number written, and
// that a value shown with three decimals and read back shows the same.

#include "analysis/readers.hpp"
#include "fuzz_check.hpp"
#include "numlib/report_lines.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tarnwick;

namespace {

// The texts the readers take: an optional minus first, then digits, blanks
// and at most one decimal point (a point or, for the lenient reader, a comma).
bool Acceptable(const std::string& text, bool commaIsPoint)
{
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == ' ' || (c == '-' && i == 0)) continue;
        if ((c == '.' || (commaIsPoint && c == ',')) && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

// The digits without blanks, sign or point, and how many follow the point.
std::string Digits(const std::string& text, int& fractionDigits)
{
    std::string digits;
    fractionDigits = -1;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
            if (fractionDigits >= 0) ++fractionDigits;
        } else if (c == '.' || c == ',') {
            fractionDigits = 0;
        }
    }
    if (fractionDigits < 0) fractionDigits = 0;
    return digits;
}

bool Same(long double a, long double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// A text of nothing but blanks, minus signs and points (an empty one
// included) is no entry for the strict reader.
bool Entered(const std::string& text)
{
    return text.find_first_not_of(" -.") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const NumberReading lenientReading = ParseNumericText(text);
    const long double lenient = lenientReading.value;
    const bool lenientError = lenientReading.Refused();
    FUZZ_CHECK(lenientError == !Acceptable(text, true));

    const NumberReading strictReading = ReadNumericField(text, "label");
    const bool strictError = strictReading.Refused();
    FUZZ_CHECK(strictError == (!Entered(text) || !Acceptable(text, false)));

    // Without a comma the two readers read the same; with one decimal comma
    // the lenient reader reads what the strict one reads with a point.
    std::string pointed = text;
    const size_t comma = pointed.find(',');
    if (comma != std::string::npos && pointed.find(',', comma + 1) == std::string::npos &&
        pointed.find('.') == std::string::npos)
        pointed[comma] = '.';
    const NumberReading strictPointed = pointed == text ? strictReading : ReadNumericField(pointed, "label");
    if (!lenientError && Entered(pointed)) FUZZ_CHECK(!strictPointed.Refused() && Same(lenient, strictPointed.value));
    if (lenientError) return 0;

    // The sign is the leading minus; a value is never NaN.
    FUZZ_CHECK(!std::isnan(lenient));
    if (lenient != 0) FUZZ_CHECK((lenient < 0) == (!text.empty() && text[0] == '-'));

    // A value of up to 15 significant digits is the number written: exactly
    // for a whole number, to within a rounding per fraction digit otherwise.
    int fractionDigits = 0;
    std::string digits = Digits(text, fractionDigits);
    const size_t firstSignificant = digits.find_first_not_of('0');
    const size_t significant = firstSignificant == std::string::npos ? 0 : digits.size() - firstSignificant;
    if (significant <= 15 && fractionDigits <= 30) {
        if (digits.empty()) digits = "0";
        const std::string written = digits.substr(0, digits.size() - static_cast<size_t>(fractionDigits)) + "." +
                                    digits.substr(digits.size() - static_cast<size_t>(fractionDigits));
        const long double exact = std::strtold(written.c_str(), nullptr);
        const long double magnitude = std::fabs(lenient);
        if (fractionDigits == 0)
            FUZZ_CHECK(magnitude == exact);
        else
            FUZZ_CHECK(std::fabs(magnitude - exact) <= exact * 1.2e-16L * (fractionDigits + 1));
    }

    // The matrix dialog shows a value with three decimals and reads what it
    // shows: the shown text must come back the same.
    if (std::fabs(lenient) < 2147483648.0L) {
        const std::string shown = Format("%5.3f", static_cast<double>(lenient));
        const NumberReading back = ParseNumericText(shown);
        FUZZ_CHECK(!back.Refused());
        FUZZ_CHECK(Format("%5.3f", static_cast<double>(back.value)) == shown);
    }
    return 0;
}
