// What a covering window's procedure refuses or undoes as it happens: the
// window-menu commands that would uncover the monitor, a disabling while no
// prompt is up, and a region given to it, which goes again at once when it
// comes with the frame change the system makes for it, and otherwise at the
// next look that asks for regions (the others leave it to that one).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "saver/window_guard.h"
#include "test_class.h"

namespace {

constexpr zimro::PixelRect kMonitor{40, 40, 340, 240};
bool guarding = true;
bool promptUp = false;

LRESULT CALLBACK GuardedProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (guarding && zimro::GuardMessage(window, msg, wParam, lParam, kMonitor, promptUp, result))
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

struct CommandCase {
  const char* name;
  WPARAM command;
  bool refused;  // answered here with 0, so the system never carries it out
};

class SystemCommandGuard : public ::testing::TestWithParam<CommandCase> {};

// The system keeps a command's low four bits for itself (a caption's drag is
// SC_MOVE | HTCAPTION, a frame edge's drag SC_SIZE | WMSZ_x, a caption's
// double click SC_MAXIMIZE or SC_RESTORE | HTCAPTION), so a command is told
// by the rest: read whole, each of those would pass as another command.
TEST_P(SystemCommandGuard, RefusesWhatWouldUncoverWhateverTheLowBitsSay) {
  const CommandCase& c = GetParam();
  LRESULT result = -1;
  EXPECT_EQ(zimro::GuardMessage(nullptr, WM_SYSCOMMAND, c.command, 0, kMonitor, false, result),
            c.refused);
  if (c.refused) {
    EXPECT_EQ(result, 0);
  }
}

const CommandCase kCommands[] = {
    {"Size", SC_SIZE, true},
    {"Size_FrameEdge", SC_SIZE | WMSZ_BOTTOMRIGHT, true},
    {"Move", SC_MOVE, true},
    {"Move_CaptionDrag", SC_MOVE | HTCAPTION, true},
    {"Minimize", SC_MINIMIZE, true},
    {"Minimize_AllLowBits", SC_MINIMIZE | 0xF, true},
    {"Maximize", SC_MAXIMIZE, true},
    {"Maximize_CaptionDoubleClick", SC_MAXIMIZE | HTCAPTION, true},
    {"Restore", SC_RESTORE, true},
    {"Restore_CaptionDoubleClick", SC_RESTORE | HTCAPTION, true},
    // Closing goes through the closing gate as any input does.
    {"Close", SC_CLOSE, false},
    {"Close_LowBits", SC_CLOSE | 0x3, false},
    {"Other_KeyMenu", SC_KEYMENU, false},
    {"Other_NextWindow", SC_NEXTWINDOW, false},
};
INSTANTIATE_TEST_SUITE_P(Commands, SystemCommandGuard, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

struct DisableCase {
  const char* name;
  bool promptUp;
  bool enabledAfter;
};

class DisableGuard : public ::testing::TestWithParam<DisableCase> {};

// Another program's disabling would leave the saver deaf to the input that
// ends it; while the prompt is up, the program itself disables it.
TEST_P(DisableGuard, UndoesADisablingWhileNoPromptIsUp) {
  const DisableCase& c = GetParam();
  Guarded window;
  ASSERT_NE(window.get(), nullptr);
  promptUp = c.promptUp;
  EnableWindow(window.get(), FALSE);
  promptUp = false;
  EXPECT_EQ(IsWindowEnabled(window.get()) != FALSE, c.enabledAfter);
}

const DisableCase kDisables[] = {{"NoPrompt", false, true}, {"PromptUp", true, false}};
INSTANTIATE_TEST_SUITE_P(Prompt, DisableGuard, ::testing::ValuesIn(kDisables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
