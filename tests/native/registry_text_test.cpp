#include "startup/registry_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "startup/text_value.h"

namespace zimro {
namespace {

struct RootCase {
  const char* name;
  std::uint32_t root;
  bool predefined;
};

class PredefinedRootTest : public testing::TestWithParam<RootCase> {};

TEST_P(PredefinedRootTest, OnlyTheSevenRootsPass) {
  EXPECT_EQ(IsPredefinedRoot(GetParam().root), GetParam().predefined);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, PredefinedRootTest,
    testing::Values(RootCase{"Zero", 0, false}, RootCase{"One", 1, false},
                    RootCase{"LargestPositive", 0x7FFFFFFF, false},
                    RootCase{"ClassesRoot", 0x80000000, true},
                    RootCase{"CurrentUser", 0x80000001, true},
                    RootCase{"DynData", 0x80000006, true},
                    RootCase{"JustPastDynData", 0x80000007, false},
                    RootCase{"MinusOne", 0xFFFFFFFF, false}),
    [](const testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

struct DataCase {
  const char* name;
  std::uint32_t type;
  std::vector<unsigned char> data;
  std::uint32_t size;
  std::string expected;
};

// The query buffer as RegQueryValueExA leaves it: blanks behind the data.
std::vector<unsigned char> QueryBuffer(const std::vector<unsigned char>& data) {
  std::vector<unsigned char> buffer(kRegistryBufferSize, ' ');
  std::copy(data.begin(), data.end(), buffer.begin());
  return buffer;
}

class RegistryDataTest : public testing::TestWithParam<DataCase> {};

TEST_P(RegistryDataTest, ToText) {
  const DataCase& c = GetParam();
  EXPECT_EQ(RegistryDataToText(c.type, QueryBuffer(c.data), c.size), c.expected);
}

constexpr std::uint32_t kRegBinary = 3;

INSTANTIATE_TEST_SUITE_P(
    Values, RegistryDataTest,
    testing::Values(
        DataCase{"DwordZero", kRegDword, {0, 0, 0, 0}, 4, "000"},
        DataCase{"DwordOne", kRegDword, {1, 0, 0, 0}, 4, "001"},
        DataCase{"DwordTwoDigits", kRegDword, {99, 0, 0, 0}, 4, "099"},
        DataCase{"DwordLittleEndian", kRegDword, {0, 1, 0, 0}, 4, "256"},
        DataCase{"DwordCutToThree", kRegDword, {0xD2, 0x04, 0, 0}, 4, "123"},
        DataCase{"DwordSingleRoundsUp_99999999", kRegDword, {0xFF, 0xE0, 0xF5, 0x05}, 4, "100"},
        DataCase{"DwordAllOnes", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, 4, "429"},
        DataCase{"DwordLongSizeShowsSingle_16777217", kRegDword, {1, 0, 0, 1}, 9, "16777216"},
        DataCase{"DwordAllOnesWholeText", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, 20, "4294967296"},
        DataCase{"DwordShortSize", kRegDword, {5, 0, 0, 0}, 2, "0"},
        DataCase{"DwordSizeZero", kRegDword, {1, 0, 0, 0}, 0, ""},
        DataCase{"StringOne", kRegSz, {'1', 0}, 2, "1"},
        DataCase{"StringEmpty", kRegSz, {0}, 1, ""},
        DataCase{"StringSizeZero", kRegSz, {}, 0, ""},
        DataCase{"StringText", kRegSz, {'0', '0', '1', 0}, 4, "001"},
        DataCase{"ExpandableNotExpanded", kRegExpandSz, {'%', 'T', 'M', 'P', '%', 0}, 6, "%TMP%"},
        DataCase{"BinaryAsCharacters", kRegBinary, {1, 0, 0, 0}, 4, std::string("\x01\0\0", 3)},
        DataCase{"FullBuffer", kRegBinary, {}, 255, std::string(254, ' ')},
        DataCase{"SizeAboveBufferClamped", kRegBinary, {}, 1000, std::string(254, ' ')},
        DataCase{"StringWithoutTerminatorKeepsItsLastCharacter", kRegSz, {'1'}, 1, "1"},
        DataCase{"ExpandableWithoutTerminator", kRegExpandSz, {'1', '0'}, 2, "10"},
        DataCase{"MultiStringKeepsItsInnerTerminator", kRegMultiSz, {'0', 0, '1', 0, 0}, 5,
                 std::string("0\0" "1\0", 4)},
        DataCase{"MultiStringWithoutFinalTerminator", kRegMultiSz, {'1', 0, '2'}, 3,
                 std::string("1\0" "2", 3)},
        DataCase{"TerminatedStringFillingTheBuffer", kRegSz,
                 [] {
                   std::vector<unsigned char> text(254, 'a');
                   text.push_back(0);
                   return text;
                 }(),
                 255, std::string(254, 'a')},
        DataCase{"UnterminatedStringFillingTheBuffer", kRegSz, {}, 255, ""},
        DataCase{"UnterminatedStringAboveTheBuffer", kRegSz, {}, 1000, ""}),
    [](const testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

TEST(RegistryDataText, RawFourBytesReadAsFlagZero) {
  const std::string text = RegistryDataToText(kRegBinary, QueryBuffer({1, 0, 0, 0}), 4);
  EXPECT_EQ(NumericValue(text), 0);
}

TEST(RegistryDataText, ShortBufferReadsNoFurther) {
  const std::vector<unsigned char> two{7, 0};
  EXPECT_EQ(RegistryDataToText(kRegSz, two, 255), std::string(1, '\x07'));
}

}  // namespace
}  // namespace zimro
