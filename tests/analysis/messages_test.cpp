// The text a message is written as where there is no window.

#include "analysis/messages.hpp"

#include <gtest/gtest.h>

using namespace tarnwick;

TEST(MessageLine, TypeWordThenTheTextOnItsOwnLines)
{
    // A carriage return becomes a line feed, so the doubled one leaves an empty line, and one line
    // feed is added at the end.
    EXPECT_EQ(MessageLine(MsgType::Warning, "INPUT ERROR\r(  SD  0.000  )\r\rStandard deviations must have a "
                                            "positive value."),
              "Warning: INPUT ERROR\n(  SD  0.000  )\n\nStandard deviations must have a positive value.\n");
    EXPECT_EQ(MessageLine(MsgType::Error, "x"), "Error: x\n");
    // An empty text still gets its type word and line end.
    EXPECT_EQ(MessageLine(MsgType::Information, ""), "Information: \n");
    EXPECT_EQ(MessageLine(MsgType::Confirm, "a\nb"), "Confirm: a\nb\n");
}
