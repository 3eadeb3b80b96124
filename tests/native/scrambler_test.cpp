#include "password/scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace zimro {
namespace {

struct FoldCase {
  const char* name;
  int code;
  int folded;
};

class FoldCodeTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldCodeTest, UpperThenLowerFold) { EXPECT_EQ(FoldCode(GetParam().code), GetParam().folded); }

INSTANTIATE_TEST_SUITE_P(
    Codes, FoldCodeTest,
    testing::Values(FoldCase{"Fold_126_Kept", 126, 126}, FoldCase{"Fold_33_Kept", 33, 33},
                    FoldCase{"Fold_127_To_34", 127, 34}, FoldCase{"Fold_252_To_126", 252, 126},
                    FoldCase{"Fold_253_To_34", 253, 34}, FoldCase{"Fold_32_To_65", 32, 65},
                    FoldCase{"Fold_1_To_34", 1, 34}, FoldCase{"Fold_0_To_33", 0, 33},
                    FoldCase{"Fold_Minus1_To_65", -1, 65}, FoldCase{"Fold_378_To_126", 378, 126},
                    FoldCase{"Fold_379_To_34", 379, 34},
                    FoldCase{"Fold_LargestReachable_320_To_68", 255 + ScrambleBase + ScrambleStep * 20,
                             68}),
    [](const testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// The folds as repeated subtraction and addition, the way they are defined.
int FoldByLoops(int code) {
  while (code > 126) code -= 126;
  while (code < 33) code += 33;
  return code;
}

TEST(FoldCode, SameAsRepeatedFoldsOverAWideRange) {
  for (int code = -2000; code <= 5000; ++code) ASSERT_EQ(FoldCode(code), FoldByLoops(code)) << code;
}

TEST(FoldCode, FarOutCodesStayInRange) {
  for (int code : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    const int folded = FoldCode(code);
    EXPECT_GE(folded, 33) << code;
    EXPECT_LE(folded, 126) << code;
  }
}

struct ScrambleCase {
  const char* name;
  std::string typed;
  std::string stored;
};

class ScrambleTest : public testing::TestWithParam<ScrambleCase> {};

// Known answers: a stored password must stay readable by later builds.
TEST_P(ScrambleTest, KnownStoredForm) {
  EXPECT_EQ(ScramblePassword(GetParam().typed, AsciiUpperCase), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, ScrambleTest,
    testing::Values(ScrambleCase{"Empty", "", ""},
                    ScrambleCase{"LowerCaseUpperCased", "abc", "IMQ"},
                    ScrambleCase{"SameLetterShiftsByPosition", "AAAA", "ILOR"},
                    ScrambleCase{"UpperFoldThenLowerFold_Tilde", "~", ")"},
                    ScrambleCase{"Blank", " ", "("},
                    ScrambleCase{"ZeroByte", std::string(1, '\0'), ")"},
                    ScrambleCase{"HighByteTakenUnsigned", "\xFF", ","}),
    [](const testing::TestParamInfo<ScrambleCase>& info) { return std::string(info.param.name); });

struct SameFormCase {
  const char* name;
  std::string a, b;
  bool same;
};

class ScrambleMergeTest : public testing::TestWithParam<SameFormCase> {};

TEST_P(ScrambleMergeTest, StoredFormsCompare) {
  const SameFormCase& c = GetParam();
  EXPECT_EQ(ScramblePassword(c.a, AsciiUpperCase) == ScramblePassword(c.b, AsciiUpperCase), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ScrambleMergeTest,
    testing::Values(
        SameFormCase{"LetterCase", "Secret7", "sECRET7", true},
        SameFormCase{"CutAt20_25Characters", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst", true},
        SameFormCase{"Differs21stCharacter", std::string(20, 'q') + "x", std::string(20, 'q') + "y",
                     true},
        SameFormCase{"Differs20thCharacter", std::string(19, 'q') + "x", std::string(19, 'q') + "y",
                     false},
        SameFormCase{"Differs1stCharacter", "xq", "yq", false}),
    [](const testing::TestParamInfo<SameFormCase>& info) { return std::string(info.param.name); });

void LeaveAsIs(std::string&) {}

TEST(ScramblePassword, LengthIsInputLengthUpTo20) {
  for (std::size_t length = 0; length <= 30; ++length) {
    EXPECT_EQ(ScramblePassword(std::string(length, 'k'), AsciiUpperCase).size(), std::min<std::size_t>(length, 20))
        << length;
  }
}

TEST(ScramblePassword, EveryByteAtEveryPositionGivesPrintableAscii) {
  for (std::size_t position = 0; position < kPasswordLimit; ++position) {
    for (int byte = 0; byte <= 255; ++byte) {
      std::string typed(kPasswordLimit, 'A');
      typed[position] = static_cast<char>(byte);
      const std::string stored = ScramblePassword(typed, LeaveAsIs);
      ASSERT_EQ(stored.size(), kPasswordLimit);
      for (char c : stored) {
        const int code = static_cast<unsigned char>(c);
        ASSERT_GE(code, 33) << "byte " << byte << " at " << position;
        ASSERT_LE(code, 126) << "byte " << byte << " at " << position;
      }
    }
  }
}

TEST(ScramblePassword, SameResultTwice) {
  EXPECT_EQ(ScramblePassword("Hunter2!", AsciiUpperCase), ScramblePassword("Hunter2!", AsciiUpperCase));
}

// Stands for CharUpperBuffA in code page 1252, which also upper-cases
// accented letters.
void UpperWithAccents(std::string& text) {
  AsciiUpperCase(text);
  for (char& c : text) {
    if (c == '\xE9') c = '\xC9';
  }
}

TEST(ScramblePassword, UsesTheGivenUpperCasing) {
  EXPECT_EQ(ScramblePassword("caf\xE9", UpperWithAccents), ScramblePassword("CAF\xC9", UpperWithAccents));
  EXPECT_NE(ScramblePassword("caf\xE9", AsciiUpperCase), ScramblePassword("CAF\xC9", AsciiUpperCase));
}

TEST(AsciiUpperCase, OnlyAsciiLettersChange) {
  std::string text = "az`{AZ@[09\xE9";
  AsciiUpperCase(text);
  EXPECT_EQ(text, "AZ`{AZ@[09\xE9");
}

}  // namespace
}  // namespace zimro
