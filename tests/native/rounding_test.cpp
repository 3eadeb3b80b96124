#include "startup/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace zimro {
namespace {

struct RoundCase {
  const char* name;
  double value;
  std::int16_t to16;
  std::int32_t to32;
};

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

class RoundingTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundingTest, NearestHalfToEvenSaturated) {
  EXPECT_EQ(RoundToInt16(GetParam().value), GetParam().to16);
  EXPECT_EQ(RoundToInt32(GetParam().value), GetParam().to32);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundingTest,
    testing::Values(
        RoundCase{"Zero", 0.0, 0, 0}, RoundCase{"HalfToZero", 0.5, 0, 0},
        RoundCase{"OneAndHalfToTwo", 1.5, 2, 2}, RoundCase{"TwoAndHalfToTwo", 2.5, 2, 2},
        RoundCase{"MinusHalfToZero", -0.5, 0, 0},
        RoundCase{"MinusOneAndHalfToMinusTwo", -1.5, -2, -2},
        RoundCase{"MinusTwoAndHalfToMinusTwo", -2.5, -2, -2},
        RoundCase{"JustBelowHalf", std::nextafter(0.5, 0.0), 0, 0},
        RoundCase{"JustAboveHalf", std::nextafter(0.5, 1.0), 1, 1},
        RoundCase{"Int16Max", 32767, 32767, 32767},
        RoundCase{"Int16MaxPlusHalf", 32767.5, 32767, 32768},
        RoundCase{"Int16MaxPlusOne", 32768, 32767, 32768},
        RoundCase{"Int16WrapWouldBeZero_65536", 65536, 32767, 65536},
        RoundCase{"RegistryNumber_99999999", 99999999, 32767, 99999999},
        RoundCase{"Int16Min", -32768, -32768, -32768},
        RoundCase{"Int16MinMinusHalf", -32768.5, -32768, -32768},
        RoundCase{"Int16MinMinusOne", -32769, -32768, -32769},
        RoundCase{"Int32Max", 2147483647.0, 32767, kMax32},
        RoundCase{"Int32MaxPlusHalf", 2147483647.5, 32767, kMax32},
        RoundCase{"Int32MaxPlusOne", 2147483648.0, 32767, kMax32},
        RoundCase{"Int32WrapWouldBeZero_2Pow32", 4294967296.0, 32767, kMax32},
        RoundCase{"Int32Min", -2147483648.0, -32768, kMin32},
        RoundCase{"Int32MinMinusHalf", -2147483648.5, -32768, kMin32},
        RoundCase{"Int32MinMinusOne", -2147483649.0, -32768, kMin32},
        RoundCase{"Huge", 1e300, 32767, kMax32}, RoundCase{"HugeNegative", -1e300, -32768, kMin32},
        RoundCase{"PlusInfinity", HUGE_VAL, 32767, kMax32},
        RoundCase{"MinusInfinity", -HUGE_VAL, -32768, kMin32},
        RoundCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0, 0}),
    [](const testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
