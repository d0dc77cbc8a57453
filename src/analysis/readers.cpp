#include "readers.hpp"

#include "analysis_request.hpp"
#include "messages.hpp"
#include "report_lines.hpp"

#include <cmath>
#include <limits>

bool InputError = false;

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

bool RangeFailure(const std::string& label, long double value, const char* reason)
{
    ShowMessage(MsgType::Warning,
                "INPUT ERROR\r(  " + label + "  " + Format("%3.3Lf", value) + "  )\r" + reason);
    return false;
}

bool IsWhole(long double value)
{
    return value - std::trunc(value) == 0;
}

} // namespace

long double ReadNumericField(const std::string& text, const std::string& label)
{
    if (text.empty()) {
        InputError = true;
        ShowMessage(MsgType::Warning,
                    "INPUT ERROR\r\r(  " + label + "  )\r\rData have not been entered in this field.");
        return 0;
    }
    double value;
    bool negative;
    InputError = Scan(text, false, value, negative) == ScanResult::Failed;
    if (InputError)
        ShowMessage(MsgType::Warning, "INPUT ERROR\r(  " + label + "  " + text + "  )\r\rEnter numeric data only.");
    return negative ? -static_cast<long double>(value) : value;
}

long double ParseNumericText(const std::string& text)
{
    double value;
    bool negative;
    InputError = Scan(text, true, value, negative) == ScanResult::Failed;
    if (InputError)
        ShowMessage(MsgType::Warning, "There is an invalid data entry, which will be highlighted once you "
                                      "click 'OK', please re-enter.");
    return negative ? -static_cast<long double>(value) : value;
}

bool CheckCovariateCount(const std::string& label, long double value)
{
    const long double whole = std::trunc(value);
    if (IsWhole(value) && whole >= 1 && whole <= kMaxCovariates) return true;
    static const std::string reason =
        "The value must be a positive integer and be less than " + std::to_string(kMaxCovariates + 1) + ".";
    return RangeFailure(label, value, reason.c_str());
}

// The sample size is held as an int from here on.
bool CheckSampleSizeFits(const std::string& label, long double value)
{
    if (value <= std::numeric_limits<int>::max()) return true;
    return RangeFailure(label, value, "The value for sample size must be at most 2147483647.");
}

const char* const kSampleSizeAbove2Reason = "The value for sample size must be an integer greater than 2.";
const char* const kSampleSizeAbove4Reason = "The value for sample size must be an integer greater than 4.";

bool CheckSampleSizeAbove2(const std::string& label, long double value)
{
    if (IsWhole(value) && std::trunc(value) > 2) return CheckSampleSizeFits(label, value);
    return RangeFailure(label, value, kSampleSizeAbove2Reason);
}

bool CheckSampleSizeAbove4(const std::string& label, long double value)
{
    if (IsWhole(value) && std::trunc(value) > 4) return CheckSampleSizeFits(label, value);
    return RangeFailure(label, value, kSampleSizeAbove4Reason);
}

bool CheckPositiveSD(const std::string& label, long double value)
{
    if (value > 0) return true;
    return RangeFailure(label, value, "Standard deviations must have a positive value.");
}
