#include "password/placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zimro {
namespace {

struct PlaceCase {
  const char* name;
  PixelRect host;
  std::int16_t tppX, tppY;
  float formWidth;
  float left, top;
};

class PlaceOverHostTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOverHostTest, CentredSixtyPixelsBelowTop) {
  const PlaceCase& c = GetParam();
  const FormPosition position = PlaceOverHost(c.host, c.tppX, c.tppY, c.formWidth);
  EXPECT_EQ(position.left, c.left);
  EXPECT_EQ(position.top, c.top);
}

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Expected values worked by hand: Left = (tpp * hostWidth - w) / 2 + tpp * hostLeft,
// Top = tpp * (hostTop + 60).
INSTANTIATE_TEST_SUITE_P(
    Hosts, PlaceOverHostTest,
    testing::Values(
        // (6000 - 5130) / 2 + 1500; 15 * 110
        PlaceCase{"CentredOverHost", {100, 50, 500, 350}, 15, 15, 5130, 1935, 1650},
        // (6000 - 5131) / 2 + 1500
        PlaceCase{"OddWidthGivesHalfTwip", {100, 50, 500, 350}, 15, 15, 5131, 1934.5f, 1650},
        // (6000 - 5130.25) / 2 + 1500
        PlaceCase{"FractionalWidth", {100, 50, 500, 350}, 15, 15, 5130.25f, 1934.875f, 1650},
        // (12000 - 5130) / 2 - 24000; 15 * 160
        PlaceCase{"MonitorLeftOfPrimary", {-1600, 100, -800, 700}, 15, 15, 5130, -20565, 2400},
        // (15360 - 5130) / 2 + 0; 15 * -840
        PlaceCase{"MonitorAbovePrimary", {0, -900, 1024, -132}, 15, 15, 5130, 5115, -12600},
        // (1500 - 5130) / 2 + 1500
        PlaceCase{"HostNarrowerThanDialog", {100, 50, 200, 150}, 15, 15, 5130, -315, 1650},
        // (4800 - 5130) / 2 + 1200; 10 * 110
        PlaceCase{"OtherTwipsPerPixel", {100, 50, 500, 350}, 12, 10, 5130, 1035, 1100},
        // A rectangle GetWindowRect left at zero: (0 - 5130) / 2; 15 * 60
        PlaceCase{"EmptyRect", {0, 0, 0, 0}, 15, 15, 5130, -2565, 900},
        // right - left wraps to -1 and 15 * INT32_MIN to INT32_MIN:
        // (-15 - 5130) / 2 - 2147483648 = -2147486220.5, nearest single
        // -2147486208. top + 60 wraps to INT32_MIN + 59, times 15 to
        // -2147482763, nearest single -2147482752.
        PlaceCase{"IntegerStepsWrap", {kMin32, kMax32, kMax32, 0}, 15, 15, 5130, -2147486208.0f,
                  -2147482752.0f}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(PlaceOverHost, DialogCentreOnHostCentre) {
  const PixelRect host{100, 50, 500, 350};
  const float width = 5130;
  const FormPosition position = PlaceOverHost(host, 15, 15, width);
  EXPECT_EQ(position.left + width / 2, 15.0f * (100 + 500) / 2);
}

struct CentreCase {
  const char* name;
  float screenWidth, screenHeight, formWidth, formHeight;
  float left, top;
};

class CentreOnTest : public testing::TestWithParam<CentreCase> {};

TEST_P(CentreOnTest, HalvesDifference) {
  const CentreCase& c = GetParam();
  const FormPosition position = CentreOn(c.screenWidth, c.screenHeight, c.formWidth, c.formHeight);
  EXPECT_EQ(position.left, c.left);
  EXPECT_EQ(position.top, c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CentreOnTest,
    testing::Values(
        // 7680 - 2377.5; 5760 - 1417.5
        CentreCase{"FormOnXga", 15360, 11520, 4755, 2835, 5302.5f, 4342.5f},
        // 4800 - 6000; 3600 - 4000
        CentreCase{"FormLargerThanScreen", 9600, 7200, 12000, 8000, -1200, -400},
        CentreCase{"WidthAndHeightNotSwapped", 9600, 7200, 2000, 1000, 3800, 3100}),
    [](const testing::TestParamInfo<CentreCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
