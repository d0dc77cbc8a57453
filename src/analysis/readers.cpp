#include "analysis/readers.hpp"

#include "analysis/analysis_request.hpp"
#include "numlib/report_lines.hpp"

#include <cmath>
#include <limits>

namespace tarnwick {

namespace {

enum class ScanResult { Ok, Failed };

// Scans `text` as an optional leading minus, digits, one decimal point and
// blanks anywhere. Stops at the first fault; `value` is what was read so far
// (0 after a misplaced minus or a foreign character).
ScanResult Scan(const std::string& text, bool commaIsPoint, double& value, bool& negative)
{
    value = 0;
    negative = false;
    bool fraction = false;
    // 10^k for the k-th fraction digit, multiplied up one step per digit: the
    // same products as starting from 1 each time, without going over the
    // digits again (a hostile file's line may hold a million of them).
    long double power = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == '-') {
            if (i == 0) {
                negative = true;
                continue;
            }
            value = 0;
            return ScanResult::Failed;
        }
        if (c == '.' || (commaIsPoint && c == ',')) {
            if (fraction) return ScanResult::Failed;
            fraction = true;
            continue;
        }
        if (c >= '0' && c <= '9') {
            const int d = c - '0';
            if (!fraction) {
                value = value * 10 + d;
            } else {
                // The power of ten is exact in extended precision up to 10^27.
                power *= 10;
                value = static_cast<double>(static_cast<long double>(value) + d / power);
            }
            continue;
        }
        value = 0;
        return ScanResult::Failed;
    }
    return ScanResult::Ok;
}

Message RangeFailure(const std::string& label, long double value, const char* reason)
{
    return {MsgType::Warning, "INPUT ERROR\r(  " + label + "  " + Format("%3.3Lf", value) + "  )\r" + reason};
}

bool IsWhole(long double value)
{
    return value - std::trunc(value) == 0;
}

} // namespace

const char* const kInvalidEntryMessage =
    "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";
const char* const kInvalidEntryNote = "There is an invalid data entry in this field, please re-enter.";

NumberReading ReadNumericField(const std::string& text, const std::string& label)
{
    // Blanks, a minus or a point without a digit are no entry: read, they
    // would be 0.
    if (text.find_first_not_of(" -.") == std::string::npos)
        return {0, Message{MsgType::Warning,
                           "INPUT ERROR\r\r(  " + label + "  )\r\rData have not been entered in this field."}};
    double value;
    bool negative;
    NumberReading reading;
    if (Scan(text, false, value, negative) == ScanResult::Failed)
        reading.refusal = Message{MsgType::Warning,
                                  "INPUT ERROR\r(  " + label + "  " + text + "  )\r\rEnter numeric data only."};
    reading.value = negative ? -static_cast<long double>(value) : value;
    return reading;
}

NumberReading ParseNumericText(const std::string& text)
{
    double value;
    bool negative;
    NumberReading reading;
    if (Scan(text, true, value, negative) == ScanResult::Failed)
        reading.refusal = Message{MsgType::Warning, kInvalidEntryMessage};
    reading.value = negative ? -static_cast<long double>(value) : value;
    return reading;
}

std::optional<Message> CheckCovariateCount(const std::string& label, long double value)
{
    const long double whole = std::trunc(value);
    if (IsWhole(value) && whole >= 0 && whole <= kMaxCovariates) return std::nullopt;
    static const std::string reason =
        "The value must be a whole number from 0 to " + std::to_string(kMaxCovariates) + ".";
    return RangeFailure(label, value, reason.c_str());
}

// The sample size is held as an int from here on.
static std::optional<Message> CheckSampleSizeFits(const std::string& label, long double value)
{
    if (value <= std::numeric_limits<int>::max()) return std::nullopt;
    return RangeFailure(label, value, "The value for sample size must be at most 2147483647.");
}

const char* const kSampleSizeAbove2Reason = "The value for sample size must be an integer greater than 2.";
const char* const kSampleSizeAbove3Reason = "The value for sample size must be an integer greater than 3.";
const char* const kSampleSizeAbove4Reason = "The value for sample size must be an integer greater than 4.";

std::optional<Message> CheckSampleSizeAbove2(const std::string& label, long double value)
{
    if (IsWhole(value) && std::trunc(value) > 2) return CheckSampleSizeFits(label, value);
    return RangeFailure(label, value, kSampleSizeAbove2Reason);
}

std::optional<Message> CheckSampleSizeAbove3(const std::string& label, long double value)
{
    if (IsWhole(value) && std::trunc(value) > 3) return CheckSampleSizeFits(label, value);
    return RangeFailure(label, value, kSampleSizeAbove3Reason);
}

std::optional<Message> CheckSampleSizeAbove4(const std::string& label, long double value)
{
    if (IsWhole(value) && std::trunc(value) > 4) return CheckSampleSizeFits(label, value);
    return RangeFailure(label, value, kSampleSizeAbove4Reason);
}

std::optional<Message> CheckPositiveSD(const std::string& label, long double value)
{
    if (value > 0) return std::nullopt;
    return RangeFailure(label, value, "Standard deviations must have a positive value.");
}

} // namespace tarnwick
