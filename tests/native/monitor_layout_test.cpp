#include "saver/monitor_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace zimro {
namespace {

struct LayoutCase {
  const char* name;
  std::vector<PixelRect> monitors;
  std::vector<PixelRect> expected;
};

constexpr PixelRect kPrimary{0, 0, 1024, 768};

void ExpectRects(const std::vector<PixelRect>& got, const std::vector<PixelRect>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].left, expected[i].left) << i;
    EXPECT_EQ(got[i].top, expected[i].top) << i;
    EXPECT_EQ(got[i].right, expected[i].right) << i;
    EXPECT_EQ(got[i].bottom, expected[i].bottom) << i;
  }
}

class Covers : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Covers, EveryOtherMonitorOnce) {
  const LayoutCase& c = GetParam();
  ExpectRects(CoverRects(c.monitors, kPrimary), c.expected);
}

const LayoutCase kLayouts[] = {
    {"SingleMonitor_NoCover", {kPrimary}, {}},
    {"SecondToTheRight", {kPrimary, {1024, 0, 1824, 600}}, {{1024, 0, 1824, 600}}},
    {"SecondLeftOfPrimary_NegativeCoordinates",
     {{-800, 0, 0, 600}, kPrimary},
     {{-800, 0, 0, 600}}},
    {"SecondAbove", {kPrimary, {0, -1080, 1920, 0}}, {{0, -1080, 1920, 0}}},
    {"ThreeMonitors", {{-1280, -200, 0, 824}, kPrimary, {1024, 0, 2048, 768}},
     {{-1280, -200, 0, 824}, {1024, 0, 2048, 768}}},
    {"MirroredMonitorListedTwice", {kPrimary, {1024, 0, 1824, 600}, {1024, 0, 1824, 600}},
     {{1024, 0, 1824, 600}}},
    {"EmptyAndInvertedRectsIgnored", {kPrimary, {5, 5, 5, 9}, {10, 10, 0, 0}}, {}},
    {"NoMonitorsReported", {}, {}},
};
INSTANTIATE_TEST_SUITE_P(Layouts, Covers, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

struct StripCase {
  const char* name;
  PixelRect monitor, work;
  std::vector<PixelRect> expected;
};

class Strips : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strips, CoverWhatTheWorkAreaLeavesOut) {
  const StripCase& c = GetParam();
  ExpectRects(ReservedStrips(c.monitor, c.work), c.expected);
}

const StripCase kStrips[] = {
    {"WholeMonitor_NoStrip", kPrimary, kPrimary, {}},
    {"TaskBarAtTheBottom", kPrimary, {0, 0, 1024, 742}, {{0, 742, 1024, 768}}},
    {"PanelAtTheRight", kPrimary, {0, 0, 904, 768}, {{904, 0, 1024, 768}}},
    {"PanelsOnEverySide", kPrimary, {30, 20, 1000, 740},
     {{0, 0, 1024, 20}, {0, 740, 1024, 768}, {0, 20, 30, 740}, {1000, 20, 1024, 740}}},
    {"SecondMonitorWithATopBar", {1024, 0, 1824, 600}, {1024, 24, 1824, 600},
     {{1024, 0, 1824, 24}}},
    {"NegativeCoordinates", {-800, 0, 0, 600}, {-800, 0, -60, 600}, {{-60, 0, 0, 600}}},
    {"WorkAreaBeyondTheMonitor_Clipped", kPrimary, {-10, -10, 2000, 700},
     {{0, 700, 1024, 768}}},
    {"WorkAreaMissesTheMonitor_NoStrip", kPrimary, {1024, 0, 1824, 600}, {}},
    {"EmptyWorkArea_NoStrip", kPrimary, {0, 0, 0, 0}, {}},
    {"InvertedWorkArea_NoStrip", kPrimary, {1024, 768, 0, 0}, {}},
    {"EmptyMonitor_NoStrip", {5, 5, 5, 9}, {0, 0, 1024, 768}, {}},
};
INSTANTIATE_TEST_SUITE_P(WorkAreas, Strips, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
