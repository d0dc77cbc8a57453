#pragma once
// The program's own digit-by-digit readers of typed numbers, and the range
// checks on the number of covariates, the sample size and the SDs. A refused
// text or value comes back with the warning the user is to see.

#include "analysis/messages.hpp"

#include <optional>
#include <string>

namespace tarnwick {

// What a reader made of a text: the value read (as far as it got, when
// refused) and, when the text is refused, the warning.
struct NumberReading {
    long double value = 0;
    std::optional<Message> refusal;
    bool Refused() const { return refusal.has_value(); }
};

// Strict reader for validation: refuses a text of nothing but blanks, minus
// signs and points (an empty one included) as not entered, and a character
// that is not allowed, quoting the field's label.
NumberReading ReadNumericField(const std::string& text, const std::string& label);
// Lenient reader: a comma counts as the decimal point, an empty text is 0.
NumberReading ParseNumericText(const std::string& text);
// The lenient reader's warning, and the same said beside the field where
// there is no box with an OK to click.
extern const char* const kInvalidEntryMessage;
extern const char* const kInvalidEntryNote;

// Each check gives nothing for a value it accepts, else its warning.
using RangeCheck = std::optional<Message> (*)(const std::string& label, long double value);
std::optional<Message> CheckCovariateCount(const std::string& label, long double value);
// The reasons the sample-size checks give, for the standard-theory prior
// (N above 2) and the calibrated one (N above 4, or above 3 with no
// covariate).
extern const char* const kSampleSizeAbove2Reason;
extern const char* const kSampleSizeAbove3Reason;
extern const char* const kSampleSizeAbove4Reason;
std::optional<Message> CheckSampleSizeAbove2(const std::string& label, long double value);
std::optional<Message> CheckSampleSizeAbove3(const std::string& label, long double value);
std::optional<Message> CheckSampleSizeAbove4(const std::string& label, long double value);
std::optional<Message> CheckPositiveSD(const std::string& label, long double value);

} // namespace tarnwick
