// The real Zimro.scr with "/s", driven with real input.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "densities.h"
#include "driver.h"
#include "prompt.h"

namespace e2e {
namespace {

class SaverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSaverSettings();
    ParkCursor();
  }
};

// What a run that ends by itself did while it ran, looked at as often as the
// system lets: once it has ended its windows are gone and the activation is
// put back, so nothing looked at afterwards could tell. Started suspended,
// since a start that waits for the program to take input (as SaverProcess
// does) waits for the end of a run that never does.
struct WhileRunning {
  std::optional<DWORD> exitCode;
  bool windowShown = false;
  bool activationOff = false;
};

WhileRunning RunUntilItEnds(const std::string& args, Millis timeout) {
  SaverProcess run(args, SaverProcess::Suspended{});
  WhileRunning seen;
  if (!run.Started()) return seen;
  run.Resume();
  WaitFor(
      [&] {
        // Looked at before the end is asked for: what is seen was there while
        // it ran, or at the very moment it ended.
        seen.windowShown = seen.windowShown || !VisibleWindowsOf(run.Id()).empty();
        seen.activationOff = seen.activationOff || !ScreenSaverActive();
        return !run.Running();
      },
      timeout, 1ms);
  seen.exitCode = run.WaitExit(0ms);
  return seen;
}

TEST_F(SaverRun, CoversTheScreenTopmostBlackWithThePictureAndHidesTheCursor) {
  ASSERT_EQ(LoadPicture().width, 400) << "the saver picture was not found in the source tree";
  ASSERT_TRUE(ScreenSaverActive());
  ASSERT_TRUE(CursorShowing());
  SaverProcess saver("/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowProcess(window), saver.Id());

  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const LONG ex = GetWindowLongA(window, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_FALSE(ex & WS_EX_APPWINDOW) << "the saver must not be in the taskbar";
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);

  const auto picture = FindPicture();
  ASSERT_TRUE(picture) << "the screen is not black with exactly the saver picture on it";
  // It starts at 360, 1080 twips (24, 72 pixels) inside a 1-pixel border and
  // moves the same distance on both axes until it first meets an edge.
  EXPECT_EQ(picture->left - 25, picture->top - 73);

  EXPECT_FALSE(CursorShowing());
  EXPECT_FALSE(ScreenSaverActive());
  PressKey('A');
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
  EXPECT_TRUE(ScreenSaverActive());
  EXPECT_TRUE(CursorShowing());
}

TEST_F(SaverRun, PictureTravelsDiagonallyAndBouncesOffAnEdge) {
  SaverProcess saver("/s");
  ASSERT_NE(StartSaver(saver), nullptr);
  const auto first = FindPicture();
  ASSERT_TRUE(first);
  // Watched tick by tick rather than after a fixed time: a loaded machine
  // gives the saver's timer fewer ticks in a second.
  std::optional<RECT> second;
  ASSERT_TRUE(WaitFor([&] {
    second = FindPicture();
    return second && second->left != first->left;
  }, 5000ms, 20ms)) << "the picture does not move";
  const LONG dx = second->left - first->left, dy = second->top - first->top;
  EXPECT_GT(dx, 0);
  EXPECT_EQ(dx, dy) << "down-right by the same amount on both axes";
  // On a 1024 x 768 screen the bottom edge is met after about 215 ticks.
  std::optional<RECT> a = second, b;
  const bool bounced = WaitFor([&] {
    b = FindPicture();
    if (!b) return false;
    if (b->top < a->top || b->left < a->left) return true;
    a = b;
    return false;
  }, 20000ms, 100ms);
  EXPECT_TRUE(bounced) << "no bounce seen";
  ASSERT_TRUE(b);
  EXPECT_GE(b->left, 0);
  EXPECT_LE(b->right, GetSystemMetrics(SM_CXSCREEN) + 3);
}

TEST_F(SaverRun, PointerRestingDoesNotCloseButARealMovementDoes) {
  SaverProcess saver("/s");
  ASSERT_NE(StartSaver(saver), nullptr);
  // The window's first pointer event, which comes without any movement,
  // only records the position.
  EXPECT_FALSE(saver.WaitExit(1000ms));
  MoveMouseTo(740, 530);
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
}

// Every button closes, the side buttons too, and so does the second press
// of a double click (which the window gets as a message of its own). Real
// input for the presses; the double-click messages are posted, since a
// real first press closes the saver already.
enum class Press {
  Click,  // the driver's left click: through the X server where the run takes its input from it
  Sent,   // SendInput with the row's flags and mouse data
  Posted  // the row's message, posted to the window
};

struct ButtonCase {
  const char* name;
  Press press;
  DWORD down, up, data;
  UINT posted;
  WPARAM postedW;
};

class SaverButton : public SaverRun, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SaverButton, Closes) {
  const ButtonCase& c = GetParam();
  SaverProcess saver("/s");
  // Returned once the saver has the keyboard: shown over the whole screen,
  // so under the pointer too.
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  switch (c.press) {
    case Press::Click:
      ClickLeft();
      break;
    case Press::Sent:
      for (DWORD flags : {c.down, c.up}) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        in.mi.mouseData = c.data;
        SendInput(1, &in, sizeof in);
      }
      break;
    case Press::Posted:
      PostMessageA(window, c.posted, c.postedW, MAKELPARAM(700, 500));
      break;
  }
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
}

const ButtonCase kButtons[] = {
    {"Left", Press::Click, 0, 0, 0, 0, 0},
    {"Right", Press::Sent, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0, 0, 0},
    {"Middle", Press::Sent, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0, 0, 0},
    {"X1", Press::Sent, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1, 0, 0},
    {"X2", Press::Sent, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2, 0, 0},
    {"LeftDoubleClick", Press::Posted, 0, 0, 0, WM_LBUTTONDBLCLK, MK_LBUTTON},
    {"RightDoubleClick", Press::Posted, 0, 0, 0, WM_RBUTTONDBLCLK, MK_RBUTTON},
    {"MiddleDoubleClick", Press::Posted, 0, 0, 0, WM_MBUTTONDBLCLK, MK_MBUTTON},
    {"X1DoubleClick", Press::Posted, 0, 0, 0, WM_XBUTTONDBLCLK, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)},
};
INSTANTIATE_TEST_SUITE_P(Buttons, SaverButton, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverRun, SecondStartEndsAtOnceAndLeavesTheFirstAlone) {
  SaverProcess first("/s");
  HWND window = StartSaver(first);
  ASSERT_NE(window, nullptr);
  const WhileRunning second = RunUntilItEnds("/s", 3000ms);
  EXPECT_EQ(second.exitCode, 0u);
  EXPECT_FALSE(second.windowShown) << "the second start showed a window before it ended";
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(FindVisibleWindow(kSaverTitle), window);
  EXPECT_FALSE(ScreenSaverActive()) << "the second start touched the activation";
  EXPECT_FALSE(CursorShowing());
  PressKey(VK_SPACE);
  EXPECT_EQ(first.WaitExit(5000ms), 0u);
}

struct ArgumentCase {
  const char* name;
  const char* args;
};

class NoSwitch : public SaverRun, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(NoSwitch, EndsAtOnceWithoutAWindow) {
  const WhileRunning seen = RunUntilItEnds(GetParam().args, 3000ms);
  EXPECT_EQ(seen.exitCode, 0u);
  EXPECT_FALSE(seen.windowShown) << "a window was shown before the run ended";
  EXPECT_FALSE(seen.activationOff) << "the activation was turned off while it ran";
  EXPECT_TRUE(ScreenSaverActive());
}

const ArgumentCase kNoSwitch[] = {
    {"SlashX", "/x"}, {"SBeforeSlash", "s/"},
    {"SlashAlone", "/"}, {"LetterAlone", "s"}, {"Dash", "-s"},
};
INSTANTIATE_TEST_SUITE_P(Arguments, NoSwitch, ::testing::ValuesIn(kNoSwitch),
                         [](const auto& info) { return std::string(info.param.name); });

// The layout is in twips: at a higher density a twip is fewer pixels, so the
// picture starts nearer the corner, while it keeps its own size in pixels.
class SaverAtDpi : public SaverRun, public ::testing::WithParamInterface<test_support::Density> {
 protected:
  // Set before the run starts, 96 again once the case is over.
  LogPixelsScope logPixels_{GetParam().dpi};
};

TEST_P(SaverAtDpi, PictureStartsAtItsPlaceInTwipsAndKeepsItsPixelSize) {
  if (RanInAProcessAtDensity(GetParam().dpi)) return;
  SaverProcess saver("/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  if (ScaledOntoTheDisplay()) {
    // The system resamples the saver's pixels onto the display, and under
    // Wine 10 a capture of the screen from a process at this density showed
    // only black: the picture cannot be looked at from here. The saver still
    // covers the screen and ends on a key.
    std::printf("picture not looked at: the system resamples this density onto the display\n");
    PressKey('A');
    EXPECT_EQ(saver.WaitExit(5000ms), 0u);
    return;
  }
  const auto picture = FindPicture();
  ASSERT_TRUE(picture) << "the picture is not 400 x 119 pixels inside its border";
  // 360, 1080 twips inside its 1-pixel border, moved as far on both axes.
  EXPECT_EQ(picture->left - (GetParam().Pixels(360) + 1),
            picture->top - (GetParam().Pixels(1080) + 1));
  PressKey('A');
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
}

INSTANTIATE_TEST_SUITE_P(Densities, SaverAtDpi, ::testing::ValuesIn(test_support::kDensities),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
