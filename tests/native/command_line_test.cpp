/*
 * Checks that ArgumentPart drops the program path at the start of a command line, quoted or not,
 * with the blanks and tabs after it, and returns the rest unchanged.
 */
#include "forms/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

struct CommandLineCase {
  const char* name;
  const char* commandLine;
  const char* argumentPart;
};

class ArgumentPartTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ArgumentPartTest, SkipsPathAndBlanks) {
  EXPECT_EQ(ArgumentPart(GetParam().commandLine), GetParam().argumentPart);
}

// A closing quote ends the path even with no blank behind it, so "Zimro.scr"/s still gives /s.
// With no closing quote the path takes in the whole line and nothing is left, not even the switch.
// Blanks are dropped only before the first argument; those inside or at the end stay.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ArgumentPartTest,
    testing::Values(
        CommandLineCase{"PlainPath", R"(C:\WINDOWS\ZIMRO.SCR /p 1234)", "/p 1234"},
        CommandLineCase{"QuotedPathWithBlanks", R"("C:\Program Files\Zimro.scr" /s)", "/s"},
        CommandLineCase{"QuoteFollowedBySwitch", R"("Zimro.scr"/s)", "/s"},
        CommandLineCase{"BlanksAndTabsAfterPath", "Zimro.scr \t \t/c", "/c"},
        CommandLineCase{"TabEndsPath", "Zimro.scr\t/a 5678", "/a 5678"},
        CommandLineCase{"InnerAndTrailingBlanksKept", "Zimro.scr /p  12 34 ", "/p  12 34 "},
        CommandLineCase{"PathOnly", "Zimro.scr", ""},
        CommandLineCase{"PathAndBlanksOnly", "Zimro.scr   ", ""},
        CommandLineCase{"QuotedPathOnly", R"("C:\a b\Zimro.scr")", ""},
        CommandLineCase{"UnclosedQuote", R"("C:\a b\Zimro.scr /s)", ""},
        CommandLineCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms
