/*
 * Checks the rules for typed and pasted input: which characters go in, when an entry or a name
 * grows too long, and how many grid rows a covariate count gives. The rules are called as plain
 * functions on values, with no window or shared state, so the tests can run in any order. Message
 * texts are compared whole, so a change of wording must be made here as well.
 */
#include "analysis/typing_rules.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(TypingRules, NumericCharacters)
{
    // An inserted value of 0 means the key is refused. A comma becomes a point and U+2212 an ASCII
    // hyphen, while backspace, tab and carriage return (8, 9, 13) pass unchanged.
    const struct {
        char32_t typed, inserted;
    } cases[] = {
        {U'0', U'0'}, {U'9', U'9'}, {U'.', U'.'}, {U'-', U'-'}, {U',', U'.'}, {8, 8}, {9, 9}, {13, 13},
        {U'\u2212', U'-'}, {U'a', 0},    {U'+', 0},    {U'e', 0},    {U' ', 0},    {U'é', 0},  {3, 0}, {22, 0}, {10, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(NumericCharacterToInsert(c.typed), c.inserted) << int(c.typed);
}

TEST(TypingRules, Messages)
{
    EXPECT_EQ(RefusedKeyMessage(), (Message{MsgType::Warning, "INPUT ERROR\r\rEnter numeric data only."}));
    EXPECT_EQ(OverLongEntryMessage(), (Message{MsgType::Warning, "Maximum length of input is 6 characters."}));
    EXPECT_EQ(GridLimitMessage(), (Message{MsgType::Warning, "Maximum size of grid is 12 rows."}));
    EXPECT_EQ(GridLimitText(), "12");
    EXPECT_EQ(kMaxEntryLength, 6);
}

TEST(TypingRules, AKeyPastTheLengthIsRefusedWhole)
{
    // A key overruns when it inserts something and length - selected + inserted exceeds 6: 3 - 0 +
    // 4 = 7 is refused, 6 - 1 + 1 = 6 is not.
    const struct {
        int length, selected, inserted;
        bool overruns;
    } cases[] = {
        {5, 0, 1, false}, {6, 0, 1, true},  {6, 6, 1, false}, // a selected "0.000" typed over
        {6, 1, 1, false}, {6, 0, 0, false}, {3, 0, 4, true},  // a key that inserts nothing; a drop
        {7, 0, 0, false}, {7, 1, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyOverrunsEntry(c.length, c.selected, c.inserted), c.overruns)
            << c.length << " " << c.selected << " " << c.inserted;
}

TEST(TypingRules, ANameWarnsOnceWhenAKeyAddsToSixCharacters)
{
    // The arguments are the length before the key, the length after it, and whether a warning was
    // already given.
    EXPECT_FALSE(NameKeyWarns(5, 6, false)); // "Naming" is a whole name
    EXPECT_TRUE(NameKeyWarns(6, 7, false));
    EXPECT_FALSE(NameKeyWarns(7, 8, true)); // once a visit of the cell
    EXPECT_TRUE(NameKeyWarns(7, 8, false)); // an imported longer name
    for (const int after : {6, 5, 0}) EXPECT_FALSE(NameKeyWarns(6, after, false)) << after; // Tab, arrows, deletions
    EXPECT_FALSE(NameKeyWarns(7, 7, false));
}

TEST(TypingRules, PastedTextKeepsWhatKeysWouldType)
{
    // Starts as true so that the first call has to clear it.
    bool refused = true;
    EXPECT_EQ(KeepNumericCharacters(U"-1,25", refused), U"-1.25");
    EXPECT_FALSE(refused);
    // Tab and carriage return pass as keys but are dropped from pasted text.
    EXPECT_EQ(KeepNumericCharacters(U"1 2\t3\r\n4x", refused), U"1234");
    EXPECT_TRUE(refused);
}

TEST(TypingRules, WholeNumbers)
{
    EXPECT_EQ(ToWholeNumber("3"), 3);
    EXPECT_EQ(ToWholeNumber("  -2 "), -2);
    EXPECT_EQ(ToWholeNumber("+007"), 7);
    // The last text is all digits but too large for a 32-bit int, so it yields no value instead of
    // a wrapped one.
    for (const char* text : {"", " ", "-", "2.5", "3.0", "1 2", "x", "99999999999"})
        EXPECT_FALSE(ToWholeNumber(text).has_value()) << text;
}

TEST(TypingRules, CovariateCount)
{
    EXPECT_FALSE(JudgeCovariateCount("", 0).gridRows);
    EXPECT_FALSE(JudgeCovariateCount("-", 0).gridRows);
    EXPECT_FALSE(JudgeCovariateCount("-", 0).message);
    // No covariate: the two tasks' rows; "0.0" is no whole number, as "4.0" is not.
    EXPECT_EQ(JudgeCovariateCount("0", 0).gridRows, 2);
    EXPECT_EQ(JudgeCovariateCount("0.0", 0).message, (Message{MsgType::Error, "'0.0' is not a valid integer value"}));
    EXPECT_EQ(JudgeCovariateCount("4.0", 4).message, (Message{MsgType::Error, "'4.0' is not a valid integer value"}));
    EXPECT_EQ(JudgeCovariateCount("3", 3).gridRows, 5);
    // A count below 0 leaves one row; one above the limit the grid's most.
    EXPECT_EQ(JudgeCovariateCount("-5", -5).gridRows, 1);
    // 13 is cut to the limit of 12, and the two task rows make 14.
    EXPECT_EQ(JudgeCovariateCount("13", 13).gridRows, 14);
    const CovariateCountVerdict fraction = JudgeCovariateCount("2.5", 2.5L);
    EXPECT_FALSE(fraction.gridRows);
    EXPECT_EQ(fraction.message, (Message{MsgType::Error, "'2.5' is not a valid integer value"}));
    EXPECT_TRUE(CovariateCountAboveLimit(13));
    EXPECT_FALSE(CovariateCountAboveLimit(12));
}
