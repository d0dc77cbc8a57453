// The digit-by-digit readers and the range checks, with their exact warnings.

#include "analysis/readers.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

// The lenient reader's refusal, which names neither the label nor the text because
// ParseNumericText is given no label.
const std::string kInvalidEntry =
    "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";

// One text run through both readers. They part where no digit was entered and at a decimal comma,
// which the strict reader refuses and the lenient one accepts.
struct ReadCase {
    std::string text;
    bool strictError;   // ReadNumericField refuses it
    bool lenientError;  // ParseNumericText refuses it
    // Compared for a reader only if that reader accepts the text; "1,5" therefore checks 1.5 on
    // the lenient side alone.
    long double value;  // what both return (when accepted)
};

// A saved-inputs line may hold a million characters: the reader takes it in
// one pass (before, every fraction digit recomputed its power of ten from 1).
TEST(Readers, LongFractionsReadInOnePassToTheSameValue)
{
    // The closing 7 lies a million places down, far below what a double can hold, so the value
    // must be exactly 0.25. The digit must neither disturb the result nor cause a refusal.
    const std::string million = "0.25" + std::string(1000000, '0') + "7";
    const NumberReading strict = ReadNumericField(million, "mean");
    EXPECT_EQ(strict.value, static_cast<long double>(0.25));
    EXPECT_FALSE(strict.Refused());
    // Fraction digits past 10^27, where the extended power is no longer exact.
    const std::string thirty = "0." + std::string(29, '0') + "3";
    const NumberReading lenient = ParseNumericText(thirty);
    // The text is 3e-30. The expected value divides in extended precision and rounds to double
    // once, which is the result the reader must match to the last bit.
    EXPECT_EQ(lenient.value, static_cast<long double>(static_cast<double>(3 / 1e30L)));
    EXPECT_FALSE(lenient.Refused());
}

// Blanks are skipped wherever they stand, so "1 2" reads as 12, while a minus counts at the front
// alone: "3-" is refused by both readers.
TEST(Readers, TableOfTexts)
{
    const ReadCase cases[] = {
        {"12", false, false, 12},
        {"1 2", false, false, 12},
        {" 7 ", false, false, 7},
        {"-3.5", false, false, -3.5L},
        // No digit: not entered for validation, 0 for the lenient reader.
        {"-", true, false, 0},
        {".", true, false, 0},
        {"-.", true, false, 0},
        {"   ", true, false, 0},
        {"0.600", false, false, static_cast<long double>(0.6)},
        {"100", false, false, 100},
        {"1,5", true, false, static_cast<long double>(1.5)},
        {"+1", true, true, 0},
        {"1e3", true, true, 0},
        {"3-", true, true, 0},
        {"12a", true, true, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        const NumberReading strict = ReadNumericField(c.text, "Label");
        EXPECT_EQ(strict.Refused(), c.strictError);
        if (!c.strictError) {
            EXPECT_EQ(strict.value, c.value);
        }
        const NumberReading lenient = ParseNumericText(c.text);
        EXPECT_EQ(lenient.Refused(), c.lenientError);
        if (!c.lenientError) {
            EXPECT_EQ(lenient.value, c.value);
        }
    }
}

// A refused reading still carries the number read before the fault, here 1.2, so refusal must be
// tested before the value is used. For the lenient reader a comma counts as a decimal point, which
// makes the comma in "1.2,3" the second one.
TEST(Readers, SecondDecimalPointKeepsTheValueSoFar)
{
    const NumberReading strict = ReadNumericField("1.2.3", "L");
    EXPECT_EQ(strict.value, static_cast<long double>(1.2));
    EXPECT_TRUE(strict.Refused());
    const NumberReading lenient = ParseNumericText("1.2,3");
    EXPECT_EQ(lenient.value, static_cast<long double>(1.2));
    EXPECT_TRUE(lenient.Refused());
}

TEST(Readers, FractionDigitsAccumulateInDoublePrecision)
{
    // Every value read is a 64-bit double widened to extended.
    for (const char* text : {"0.1", "0.001", "0.123", "15.75", "999999"}) {
        // Narrowing to double and widening again changes nothing if the value was a double
        // already; digits kept in extended precision would show up as a difference where long
        // double is wider.
        const long double v = ParseNumericText(text).value;
        EXPECT_EQ(v, static_cast<long double>(static_cast<double>(v))) << text;
    }
    // The cast from a double literal matters: 0.001L would be a closer but different number on
    // platforms with a wider long double.
    EXPECT_EQ(ParseNumericText("0.001").value, static_cast<long double>(0.001));
    EXPECT_EQ(ParseNumericText("0.0000000001").value, static_cast<long double>(1e-10));
}

// Entry i of the readings belongs to entry i of the expected texts, so both lists must keep the
// same order. A field without digits is quoted by its label alone, "-." included; a field with a
// wrong character also shows the text, as in "Var No.3  12a".
TEST(Readers, WarningsQuoteTheLabelAndTheText)
{
    const NumberReading readings[] = {ReadNumericField("", "Sample size (N) of control sample:"),
                                      ReadNumericField("-.", "Var No.Y1"), ReadNumericField("12a", "Var No.3"),
                                      ParseNumericText("x")};
    const char* expected[] = {
        "INPUT ERROR\r\r(  Sample size (N) of control sample:  )\r\rData have not been entered in this field.",
        "INPUT ERROR\r\r(  Var No.Y1  )\r\rData have not been entered in this field.",
        "INPUT ERROR\r(  Var No.3  12a  )\r\rEnter numeric data only.", kInvalidEntry.c_str()};
    for (int i = 0; i < 4; ++i) {
        // Has to stop the test on failure, since the next line dereferences the refusal.
        ASSERT_TRUE(readings[i].Refused());
        EXPECT_EQ(*readings[i].refusal, (Message{MsgType::Warning, expected[i]}));
    }
}

// The strict reader refuses the same empty text as not entered, so the choice of reader decides
// whether an empty field is an error or a zero.
TEST(Readers, EmptyTextIsZeroForTheLenientReader)
{
    const NumberReading empty = ParseNumericText("");
    EXPECT_EQ(empty.value, 0);
    EXPECT_FALSE(empty.Refused());
}

// The check is held as a value, so one table can drive several range checks through the same call.
struct RangeCase {
    RangeCheck check;
    long double value;
    bool passes;
};

// Values are taken on both sides of each limit: 2 and 3, 4 and 5, and 2147483647 and 2147483648,
// where the sample size stops fitting an int. Fractions such as 2.5 and 20.5 lie within the range
// but fail for not being whole, with the same sentence as a value out of range.
TEST(RangeChecks, TableOfValues)
{
    const char* covariates = "The value must be a whole number from 0 to 5.";
    const char* above2 = "The value for sample size must be an integer greater than 2.";
    const char* above4 = "The value for sample size must be an integer greater than 4.";
    const char* sd = "Standard deviations must have a positive value.";
    const char* tooLarge = "The value for sample size must be at most 2147483647."; // held as an int
    // Builds the whole refusal around the value as printed, with three decimals: 2.5 appears as
    // "2.500".
    auto text = [](const char* value, const char* reason) {
        return std::string("INPUT ERROR\r(  L  ") + value + "  )\r" + reason;
    };
    const struct {
        RangeCase c;
        std::string expected;
    } cases[] = {
        {{CheckCovariateCount, 2, true }, ""},
        {{CheckCovariateCount, 5, true }, ""},
        {{CheckCovariateCount, 2.5L, false }, text("2.500", covariates)},
        {{CheckCovariateCount, 0, true }, ""},
        {{CheckCovariateCount, 6, false }, text("6.000", covariates)},
        {{CheckCovariateCount, -1, false }, text("-1.000", covariates)},
        {{CheckSampleSizeAbove2, 2, false }, text("2.000", above2)},
        {{CheckSampleSizeAbove2, 3, true }, ""},
        {{CheckSampleSizeAbove4, 4, false }, text("4.000", above4)},
        {{CheckSampleSizeAbove4, 5, true }, ""},
        {{CheckSampleSizeAbove4, 20.5L, false }, text("20.500", above4)},
        {{CheckSampleSizeAbove4, 2147483647, true }, ""},
        {{CheckSampleSizeAbove4, 2147483648.0L, false }, text("2147483648.000", tooLarge)},
        {{CheckSampleSizeAbove2, 20222222222.0L, false }, text("20222222222.000", tooLarge)},
        {{CheckPositiveSD, 0, false }, text("0.000", sd)},
        {{CheckPositiveSD, -2, false }, text("-2.000", sd)},
        {{CheckPositiveSD, 0.001L, true }, ""},
    };
    for (const auto& [c, expected] : cases) {
        const std::optional<Message> refusal = c.check("L", c.value);
        // No refusal means that the value passed. The cast to double serves the printed failure
        // note and takes no part in the check.
        EXPECT_EQ(!refusal, c.passes) << static_cast<double>(c.value);
        if (refusal) {
            EXPECT_EQ(*refusal, (Message{MsgType::Warning, expected}));
        }
    }
}

} // namespace
