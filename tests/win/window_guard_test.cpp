// A region given to a covering window goes again: at once when it comes with
// the frame change the system makes for it, and otherwise at the next look
// that asks for regions (the others leave it to that one).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "saver/window_guard.h"
#include "test_class.h"

namespace {

constexpr zimro::PixelRect kMonitor{40, 40, 340, 240};
bool guarding = true;

LRESULT CALLBACK GuardedProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (guarding && zimro::GuardMessage(window, msg, wParam, lParam, kMonitor, false, result))
    return result;
  return DefWindowProcA(window, msg, wParam, lParam);
}

class Guarded {
 public:
  Guarded() {
    window_ = CreateWindowExA(WS_EX_TOPMOST, test_support::TestClass("ZimroGuardProbe", GuardedProc),
                              "Guard Probe", WS_POPUP | WS_VISIBLE, kMonitor.left, kMonitor.top,
                              kMonitor.right - kMonitor.left, kMonitor.bottom - kMonitor.top,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~Guarded() { DestroyWindow(window_); }
  HWND get() const { return window_; }
  bool HasRegion() const {
    RECT box{};
    return GetWindowRgnBox(window_, &box) != ERROR;
  }

 private:
  HWND window_;
};

struct RegionCase {
  const char* name;
  bool guardedWhenGiven;  // the guard sees the frame change
  BOOL redraw;
  bool lookAtRegion;      // then a look, asking for regions or not
  bool regionLeft;
};

class RegionGuard : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionGuard, DropsARegionWhenItSeesOne) {
  const RegionCase& c = GetParam();
  Guarded window;
  ASSERT_NE(window.get(), nullptr);
  guarding = c.guardedWhenGiven;
  SetWindowRgn(window.get(), CreateRectRgn(0, 0, 10, 10), c.redraw);
  guarding = true;
  zimro::RepairWindow(window.get(), kMonitor, false, c.lookAtRegion);
  EXPECT_EQ(window.HasRegion(), c.regionLeft);
}

const RegionCase kRegions[] = {
    {"WithItsFrameChange", true, TRUE, false, false},
    {"WithItsFrameChange_NotRedrawn", true, FALSE, false, false},
    {"Unseen_LookAskingForRegions", false, TRUE, true, false},
    {"Unseen_LookNotAskingForThem", false, TRUE, false, true},
};
INSTANTIATE_TEST_SUITE_P(Regions, RegionGuard, ::testing::ValuesIn(kRegions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
