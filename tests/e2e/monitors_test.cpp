// Every monitor covered: on a desktop of two monitors (tests/monitors runs
// these on such a desktop, in both arrangements) and on a single one.
#include <gtest/gtest.h>

#include "driver.h"

namespace e2e {
namespace {


BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT r, LPARAM out) {
  reinterpret_cast<std::vector<RECT>*>(out)->push_back(*r);
  return TRUE;
}

std::vector<RECT> Monitors() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

RECT SecondMonitor() {
  for (const RECT& r : Monitors())
    if (r.left != 0 || r.top != 0) return r;
  return {};
}

class TwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetSystemMetrics(SM_CMONITORS) < 2) GTEST_SKIP() << "needs a desktop of two monitors";
    DeleteUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword");
    DeleteUserKey("Software\\Vandrel\\Zimro Screen Saver");
    second_ = SecondMonitor();
    ParkCursor((second_.left + second_.right) / 2, (second_.top + second_.bottom) / 2);
  }

  // The saver's windows once its covers are up: the saver and one cover.
  std::vector<HWND> StartAndWaitForCovers(SaverProcess& saver) {
    EXPECT_NE(WaitForWindow(kSaverTitle), nullptr);
    std::vector<HWND> windows;
    WaitFor([&] { return (windows = VisibleWindowsOf(saver.Id())).size() >= 2; }, 3000ms);
    return windows;
  }

  RECT second_{};
};

TEST_F(TwoMonitors, TheOtherMonitorGetsABlackTopmostCoverOwnedByTheSaver) {
  SaverProcess saver("/s");
  const std::vector<HWND> windows = StartAndWaitForCovers(saver);
  ASSERT_EQ(windows.size(), 2u);
  HWND main = FindVisibleWindow(kSaverTitle);
  HWND cover = windows[0] == main ? windows[1] : windows[0];
  RECT r{};
  GetWindowRect(cover, &r);
  EXPECT_TRUE(EqualRect(&r, &second_)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  EXPECT_EQ(GetWindow(cover, GW_OWNER), main);
  EXPECT_TRUE(GetWindowLongA(cover, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(cover, GWL_STYLE) & WS_CAPTION);
  // The saver window itself covers the primary monitor only.
  GetWindowRect(main, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));

  // Once the saver has drawn: its first paint comes when the machine gets
  // round to it.
  EXPECT_TRUE(WaitFor([&] { return FindPicture().has_value(); }, 5000ms, 20ms))
      << "the picture does not show";
  EXPECT_TRUE(WaitFor([&] { return !NonBlackBounds(CaptureRect(second_)); }, 5000ms, 20ms))
      << "the second monitor is not black";
  const auto primary = NonBlackBounds(CaptureScreen());
  ASSERT_TRUE(primary) << "no picture on the primary monitor";
  EXPECT_GE(primary->left, 0);
  EXPECT_LE(primary->right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(TwoMonitors, PointerMovementOnTheOtherMonitorEndsTheSaver) {
  SaverProcess saver("/s");
  ASSERT_EQ(StartAndWaitForCovers(saver).size(), 2u);
  // The cover's first pointer event is taken in before the picture moves on.
  SaverCaughtUp();
  EXPECT_FALSE(saver.WaitExit(0ms)) << "the cover's first pointer event must only record";
  MoveMouseTo(second_.left + 40, second_.top + 40);
  MoveMouseTo(second_.left + 80, second_.top + 90);
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
}

TEST_F(TwoMonitors, AClickOnTheOtherMonitorEndsTheSaver) {
  SaverProcess saver("/s");
  ASSERT_EQ(StartAndWaitForCovers(saver).size(), 2u);
  // The cover's first pointer event is taken in (and only recorded) first.
  SaverCaughtUp();
  ClickLeft();
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
}

// The saver's visible windows that have a caption: its password prompts.
std::vector<HWND> PromptsOf(DWORD pid) {
  std::vector<HWND> prompts;
  for (HWND w : VisibleWindowsOf(pid))
    if (GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) prompts.push_back(w);
  return prompts;
}

TEST_F(TwoMonitors, WithAPasswordTheOtherMonitorOpensThePromptAndTakesNoInputWhileItIsUp) {
  SetUserString("Control Panel\\Desktop", "ScreenSaveUsePassword", "1");
  SetUserString("Software\\Vandrel\\Zimro Screen Saver", "Password",
                StoredForm("secret"));
  SaverProcess saver("/s");
  const std::vector<HWND> windows = StartAndWaitForCovers(saver);
  ASSERT_EQ(windows.size(), 2u);
  HWND cover = windows[0] == FindVisibleWindow(kSaverTitle) ? windows[1] : windows[0];
  SaverCaughtUp();  // the cover's first pointer event is taken in first
  ClickLeft();  // on the cover of the other monitor
  std::vector<HWND> prompts;
  ASSERT_TRUE(WaitFor([&] { return (prompts = PromptsOf(saver.Id())).size() == 1; }, 5000ms))
      << "no password prompt";
  // The cover is disabled behind the prompt: more input there asks nothing.
  EXPECT_FALSE(IsWindowEnabled(cover));
  MoveMouseTo(second_.left + 30, second_.top + 30);
  ClickLeft();
  PressKey('Q');
  // All of it is taken in before the picture moves on behind the prompt.
  RECT promptRect{};
  GetWindowRect(prompts[0], &promptRect);
  SaverCaughtUp(promptRect);
  EXPECT_EQ(PromptsOf(saver.Id()).size(), 1u);
  EXPECT_TRUE(saver.Running());
  PostMessageA(prompts[0], WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return PromptsOf(saver.Id()).empty(); }, 3000ms));
  EXPECT_TRUE(saver.Running()) << "the saver closed without its password";
  DeleteUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword");
  DeleteUserKey("Software\\Vandrel\\Zimro Screen Saver");
}

TEST(OneMonitor, NoCoverIsMade) {
  if (GetSystemMetrics(SM_CMONITORS) != 1) GTEST_SKIP() << "needs a single monitor";
  ParkCursor();
  SaverProcess saver("/s");
  ASSERT_NE(WaitForWindow(kSaverTitle), nullptr);
  // The covers are made before the saver's loop runs its first tick.
  SaverCaughtUp();
  EXPECT_EQ(VisibleWindowsOf(saver.Id()).size(), 1u);
}

}  // namespace
}  // namespace e2e
