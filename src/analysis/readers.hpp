#pragma once
// The program's own digit-by-digit readers of typed numbers, and the range
// checks on the number of covariates, the sample size and the SDs.

#include <string>

// Set by every call of either reader: true when the text held a character
// that is not allowed (or, for the strict reader, was empty).
extern bool InputError;

// Strict reader for validation: quotes the field's label in its warnings.
long double ReadNumericField(const std::string& text, const std::string& label);
// Lenient reader: a comma counts as the decimal point, an empty text is 0.
long double ParseNumericText(const std::string& text);

bool CheckCovariateCount(const std::string& label, long double value);
// The reasons the sample-size checks give, for the standard-theory prior
// (N above 2) and the calibrated one (N above 4).
extern const char* const kSampleSizeAbove2Reason;
extern const char* const kSampleSizeAbove4Reason;
bool CheckSampleSizeAbove2(const std::string& label, long double value);
bool CheckSampleSizeAbove4(const std::string& label, long double value);
bool CheckPositiveSD(const std::string& label, long double value);
