#include "startup/text_value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace zimro {
namespace {

constexpr double kInf = HUGE_VAL;

struct ValueCase {
  const char* name;
  std::string text;
  double expected;
};

class NumericValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(NumericValueTest, ReadsTheLeadingNumber) {
  EXPECT_EQ(NumericValue(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumericValueTest,
    testing::Values(
        ValueCase{"Empty", "", 0}, ValueCase{"BlanksOnly", " \t\n ", 0},
        ValueCase{"PlainDigits", "1234", 1234}, ValueCase{"LeadingBlanks", "   42", 42},
        ValueCase{"BlanksBetweenDigits", "1 2 3", 123},
        ValueCase{"TabAndLineFeedBetweenDigits", "\t1\n2\t", 12},
        ValueCase{"CarriageReturnStops", "1\r2", 1}, ValueCase{"CarriageReturnFirst", "\r7", 0},
        ValueCase{"Minus", "-5", -5}, ValueCase{"Plus", "+5", 5},
        ValueCase{"BlankAfterSign", "- 5", -5}, ValueCase{"TwoSigns", "+-5", 0},
        ValueCase{"SignOnly", "-", 0}, ValueCase{"Fraction", "1.5", 1.5},
        ValueCase{"LeadingPoint", ".25", 0.25}, ValueCase{"TrailingPoint", "5.", 5},
        ValueCase{"PointOnly", ".", 0}, ValueCase{"SecondPointStops", "1.5.3", 1.5},
        ValueCase{"BlankInFraction", "1. 2 5", 1.25}, ValueCase{"ExponentE", "1e3", 1000},
        ValueCase{"ExponentUpperWithPlus", "1E+2", 100}, ValueCase{"ExponentD", "1d2", 100},
        ValueCase{"ExponentUpperDNegative", "25D-1", 2.5},
        ValueCase{"ExponentAfterFraction", "1.5e1", 15},
        ValueCase{"BlanksAroundExponent", "1 e 2", 100},
        ValueCase{"ExponentWithoutDigits", "2e", 2},
        ValueCase{"ExponentSignWithoutDigits", "2e+", 2},
        ValueCase{"ExponentThenLetter", "2ex", 2}, ValueCase{"ExponentLetterAfterPoint", ".e5", 0},
        ValueCase{"TrailingLetters", "12abc", 12}, ValueCase{"CommaStops", "1,000", 1},
        ValueCase{"ColonFirst", ":1234", 0}, ValueCase{"RadixPrefixNotRead", "&H10", 0},
        ValueCase{"CHexNotRead", "0x10", 0}, ValueCase{"InfinityWordNotRead", "inf", 0},
        ValueCase{"NanWordNotRead", "nan", 0}, ValueCase{"TenthRoundedCorrectly", "0.1", 0.1},
        ValueCase{"ThirtyDigitsRoundedCorrectly", "123456789012345678901234567890",
                  123456789012345678901234567890.0},
        ValueCase{"LargestDouble", "1.7976931348623157e308", DBL_MAX},
        ValueCase{"SmallestNormal", "2.2250738585072014E-308", DBL_MIN},
        ValueCase{"ExponentOverflow", "1e400", kInf},
        ValueCase{"NegativeExponentOverflow", "-1e400", -kInf},
        ValueCase{"ExponentUnderflow", "1e-400", 0},
        ValueCase{"ExponentDigitsBeyondAnyInt", "1e99999999999999999999", kInf}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(NumericValueLongRuns, DigitRunTooLongForDoubleIsInfinite) {
  EXPECT_EQ(NumericValue(std::string(400, '9')), kInf);
  EXPECT_EQ(NumericValue("-" + std::string(100000, '7')), -kInf);
}

TEST(NumericValueLongRuns, LongRunsOfZerosKeepTheValue) {
  EXPECT_EQ(NumericValue(std::string(100000, '0') + "7"), 7);
  EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1e401"), 1);
  EXPECT_EQ(NumericValue("1." + std::string(100000, '0') + "1"), 1);
}

}  // namespace
}  // namespace zimro
