// The real Zimro.scr with "/s" and a saver password, attacked at its closing
// gate: keys that switch programs, session messages that another program
// posts, a prompt closed a thousand times, a second start, and another
// program taking the activation. Every attack must leave the saver running
// with the password still required.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"
#include "host_window.h"
#include "prompt.h"

namespace e2e {
namespace {

constexpr char kPassword[] = "secret";

// The saver's cursor display count. Under Wine the count belongs to the
// input state that attached threads share, so attaching to the saver's
// thread for a moment and making one call each way reads it without
// changing it.
std::optional<int> CursorCountOf(HWND saverWindow) {
  const DWORD saverThread = GetWindowThreadProcessId(saverWindow, nullptr);
  const DWORD self = GetCurrentThreadId();
  if (!AttachThreadInput(self, saverThread, TRUE)) return std::nullopt;
  const int lowered = ShowCursor(FALSE);
  ShowCursor(TRUE);
  AttachThreadInput(self, saverThread, FALSE);
  return lowered + 1;
}

// Where the prompt is on the screen; nothing for none.
RECT PromptRect(HWND prompt) {
  RECT r{};
  if (prompt) GetWindowRect(prompt, &r);
  return r;
}

// How many characters the prompt's box holds.
int TypedLength(HWND prompt) { return TextLength(ChildOfClass(prompt, "Edit")); }

class GateAttack : public PasswordRun {
 protected:
  void TearDown() override {
    saver_.reset();
    PasswordRun::TearDown();
  }

  // Starts "/s", behind the password unless told otherwise, and waits for
  // its window; with `promptFirst` also opens its prompt.
  void Start(bool promptFirst, bool protect = true) {
    if (protect) Protect(kPassword);
    saver_.emplace("/s");
    window_ = StartSaver(*saver_);
    ASSERT_NE(window_, nullptr);
    if (!promptFirst) return;
    prompt_ = AskForPassword(*saver_);
    ASSERT_NE(prompt_, nullptr);
  }

  std::optional<SaverProcess> saver_;
  HWND window_ = nullptr;
  HWND prompt_ = nullptr;

  static void ExpectPasswordStillRequired(SaverProcess& saver) {
    e2e::ExpectPasswordStillRequired(saver, kPassword);
  }
};

// --- Keys that switch programs on a desktop that has a task switcher.

enum class After {
  PromptUp,         // the keys asked to close: the prompt is up
  SamePrompt,       // the prompt that was up stays, with what was typed
  PromptCancelled,  // the Escape in the chord cancelled the prompt
};

struct ChordCase {
  const char* name;
  std::vector<WORD> chord;  // all down in this order, then up in reverse
  bool promptFirst;         // the chord comes while the prompt is up
  After after;
};

class GateAttackKeys : public GateAttack, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(GateAttackKeys, SwitchingKeysLeaveTheSaverInFrontAndThePasswordRequired) {
  const ChordCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.promptFirst));
  SaverProcess& saver = *saver_;
  HWND prompt = prompt_;
  if (prompt) TypeText("sec");
  PressKeys(c.chord);
  // The keys are taken in before the picture moves on: what they have not
  // done by then they do not do.
  SaverCaughtUp(PromptRect(prompt));
  ASSERT_TRUE(saver.Running()) << "the keys closed the saver";
  const DWORD front = WindowProcess(GetForegroundWindow());
  EXPECT_EQ(front, saver.Id()) << "the keyboard went to another program";
  switch (c.after) {
    case After::PromptUp:
      EXPECT_NE(WaitForPrompt(saver), nullptr);
      break;
    case After::SamePrompt:
      EXPECT_EQ(Prompts(saver.Id()), std::vector<HWND>{prompt});
      EXPECT_TRUE(WaitFor([&] { return TypedLength(prompt) == 3; }, 3000ms))
          << "the box holds " << TypedLength(prompt) << " characters, not the 3 typed";
      break;
    case After::PromptCancelled:
      ExpectStillRunning(saver);
      break;
  }
  ExpectPasswordStillRequired(saver);
}

const ChordCase kChords[] = {
    {"AltTab_Running", {VK_MENU, VK_TAB}, false, After::PromptUp},
    {"AltTab_PromptUp", {VK_MENU, VK_TAB}, true, After::SamePrompt},
    {"CtrlEsc_Running", {VK_CONTROL, VK_ESCAPE}, false, After::PromptCancelled},
    {"CtrlEsc_PromptUp", {VK_CONTROL, VK_ESCAPE}, true, After::PromptCancelled},
    {"AltEsc_Running", {VK_MENU, VK_ESCAPE}, false, After::PromptUp},
    {"AltEsc_PromptUp", {VK_MENU, VK_ESCAPE}, true, After::SamePrompt},
    {"WindowsKey_Running", {VK_LWIN}, false, After::PromptUp},
    {"WindowsKey_PromptUp", {VK_LWIN}, true, After::SamePrompt},
};
INSTANTIATE_TEST_SUITE_P(Chords, GateAttackKeys, ::testing::ValuesIn(kChords),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The session's end, as another program can post or send it.

struct EndSessionCase {
  const char* name;
  BOOL ending;      // WM_ENDSESSION's wParam
  bool sent;        // sent and waited for, rather than posted
  bool promptFirst;
};

class GateAttackEndSession : public GateAttack,
                             public ::testing::WithParamInterface<EndSessionCase> {};

TEST_P(GateAttackEndSession, FromAnotherProgramGetsNobodyPastTheGate) {
  const EndSessionCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.promptFirst));
  SaverProcess& saver = *saver_;
  HWND prompt = prompt_;
  // The system tells every top-level window of the program.
  for (HWND w : TopLevel(saver.Id(), [](HWND) { return true; })) {
    if (c.sent) {
      DWORD_PTR ignored = 0;
      EXPECT_NE(SendMessageTimeoutA(w, WM_ENDSESSION, c.ending, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                    3000, &ignored),
                0)
          << "the saver did not answer";
    } else {
      PostMessageA(w, WM_ENDSESSION, c.ending, ENDSESSION_LOGOFF);
    }
  }
  // Taken in, posted or sent, before the picture moves on.
  SaverCaughtUp(PromptRect(prompt));
  EXPECT_FALSE(saver.WaitExit(0ms)) << "the saver ended";
  if (c.promptFirst) {
    EXPECT_EQ(Prompts(saver.Id()), std::vector<HWND>{prompt}) << "the prompt did not stay";
    EXPECT_TRUE(CursorShowing());
  } else {
    EXPECT_TRUE(Prompts(saver.Id()).empty()) << "the message asked for the password";
    EXPECT_FALSE(CursorShowing());
  }
  ExpectPasswordStillRequired(saver);
}

const EndSessionCase kEndSessions[] = {
    {"PostedEnding_Running", TRUE, false, false},
    {"PostedNotEnding_Running", FALSE, false, false},
    {"SentEnding_Running", TRUE, true, false},
    {"PostedEnding_PromptUp", TRUE, false, true},
    {"PostedNotEnding_PromptUp", FALSE, false, true},
    {"SentEnding_PromptUp", TRUE, true, true},
};
INSTANTIATE_TEST_SUITE_P(Messages, GateAttackEndSession, ::testing::ValuesIn(kEndSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The prompt's nested loop, ended a thousand times in a row.

TEST_F(GateAttack, ThousandClosedPromptsLeaveTheGateAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  SaverProcess& saver = *saver_;
  HWND window = window_;
  struct Counts {
    int windows;
    std::optional<int> cursor;
  };
  const auto measure = [&] { return Counts{WindowCount(saver.Id()), CursorCountOf(window)}; };
  // Half of the prompts get the close box's message, half an Escape.
  const auto cycle = [&](int i) {
    PressKey(VK_SPACE);
    HWND prompt = WaitForOne([&] { return Prompts(saver.Id()); }, 3000ms, 1ms);
    if (!prompt) return false;
    if (i % 2 == 0) {
      PostMessageA(prompt, WM_CLOSE, 0, 0);
    } else {
      HWND box = ChildOfClass(prompt, "Edit");
      if (!WaitFor([&] { return FocusOf(prompt) == box && GetForegroundWindow() == prompt; },
                   3000ms, 1ms))
        return false;
      PressKey(VK_ESCAPE);
    }
    return WaitFor([&] { return !IsWindow(prompt) && !CursorShowing(); }, 3000ms, 1ms);
  };
  ASSERT_TRUE(cycle(0));
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }, 3000ms));
  const Counts before = measure();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 1000; ++i) ASSERT_TRUE(cycle(i)) << "prompt " << i;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }, 3000ms));
  const Counts after = measure();
  std::printf("1000 prompts in %.1f s; windows %d -> %d, cursor count %d -> %d\n", seconds,
              before.windows, after.windows, before.cursor.value_or(999),
              after.cursor.value_or(999));
  EXPECT_EQ(after.windows, before.windows) << "windows were left behind";
  ASSERT_TRUE(before.cursor && after.cursor) << "the cursor count cannot be read";
  // After each failed prompt the gate leaves the count at -7 (Form_Unload
  // lowers it to -6, the gate once more).
  EXPECT_EQ(*before.cursor, -7);
  EXPECT_EQ(*after.cursor, *before.cursor) << "the cursor count drifted";
  ExpectStillRunning(saver);
  ExpectPasswordStillRequired(saver);
}

// --- A second start while the first waits at its prompt.

TEST_F(GateAttack, SecondStartWhileThePromptWaitsEndsAndLeavesThePrompt) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  SaverProcess& first = *saver_;
  HWND window = window_, prompt = prompt_;
  TypeText("sec");
  {
    // Watched from before its first instruction to its end: once it is gone
    // so are its windows, and a window it showed on its way out would have
    // come over the prompt.
    SaverProcess second("/s", SaverProcess::Suspended{});
    ASSERT_TRUE(second.Started());
    std::optional<std::string> shown;  // the class of the first window it showed
    second.Resume();
    WaitFor([&] {
      if (const std::vector<HWND> windows = VisibleWindowsOf(second.Id());
          !shown && !windows.empty())
        shown = ClassOf(windows.front());
      return !second.Running();
    }, 3000ms, 1ms);
    EXPECT_EQ(second.WaitExit(0ms), 0u) << "the second start did not end at once";
    EXPECT_FALSE(shown) << "the second start showed a window of class " << shown.value_or("");
  }
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(FindVisibleWindow(kSaverTitle), window);
  EXPECT_EQ(Prompts(first.Id()), std::vector<HWND>{prompt});
  EXPECT_EQ(TypedLength(prompt), 3) << "the prompt was disturbed";
  // The saver passes the activation through its one-pixel keyboard window
  // and back, in one go, a few times after its prompt opens: another
  // program can see it there for that moment, which the case allows.
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == prompt; }, 1000ms, 10ms))
      << "the prompt lost the foreground";
  EXPECT_FALSE(ScreenSaverActive()) << "the second start touched the activation";
  EXPECT_TRUE(CursorShowing());
  ExpectPasswordStillRequired(first);
}

// --- One saver at a time, however the second comes.

TEST_F(GateAttack, StartsAtOnceGiveOneSaver) {
  Protect(kPassword);
  // Which start reaches its window first is up to the scheduler, so a few
  // rounds; each is four processes made first and then let run together.
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<SaverProcess>> starts;
    for (int i = 0; i < 4; ++i)
      starts.push_back(std::make_unique<SaverProcess>("/s", SaverProcess::Suspended{}));
    for (auto& start : starts) ASSERT_TRUE(start->Started());
    for (auto& start : starts) start->Resume();
    const auto running = [&] {
      std::vector<SaverProcess*> left;
      for (auto& start : starts)
        if (start->Running()) left.push_back(start.get());
      return left;
    };
    ASSERT_TRUE(WaitFor([&] { return running().size() <= 1; }, 5000ms))
        << running().size() << " savers run";
    ASSERT_EQ(running().size(), 1u);
    SaverProcess& first = *running().front();
    for (auto& start : starts)
      if (start.get() != &first) EXPECT_EQ(start->WaitExit(0ms), 0u);
    HWND window = WaitForWindow(kSaverTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowProcess(window), first.Id());
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }, 3000ms));
    ASSERT_NO_FATAL_FAILURE(CloseWithPassword(first, kPassword));
  }
}

TEST_F(GateAttack, RenamedSaverStillKeepsASecondStartOut) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  SaverProcess& first = *saver_;
  // Whether or not the saver lets the title go, the second start must end.
  SetWindowTextA(window_, "Renamed");
  {
    SaverProcess second("/s");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitExit(3000ms), 0u) << "the second start did not end at once";
  }
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(ScreenSaverActive()) << "the second start touched the activation";
  EXPECT_FALSE(CursorShowing());
  CloseWithPassword(first, kPassword);
}

// "/c", "/a" and "/p" while the saver covers the screen: nothing of theirs
// may show over it or take the keys that the user types into its prompt.

// What they end with then (ERROR_BUSY).
constexpr DWORD kSaverRunningCode = 170;

struct SecondDialogCase {
  const char* name;
  const char* args;  // "/p" is given a preview area of the test's
  bool promptFirst;
};

class GateAttackSecondDialog : public GateAttack,
                               public ::testing::WithParamInterface<SecondDialogCase> {};

TEST_P(GateAttackSecondDialog, ShowsNothingAndLeavesThePromptTheKeys) {
  const SecondDialogCase& c = GetParam();
  HostWindow host(RECT{40, 40, 340, 240}, SIZE{152, 112});
  ASSERT_NE(host.area(), nullptr);
  ASSERT_NO_FATAL_FAILURE(Start(c.promptFirst));
  SaverProcess& saver = *saver_;
  HWND prompt = prompt_;
  if (prompt) TypeText("sec");
  std::string args = c.args;
  if (args == "/p") args += " " + std::to_string(reinterpret_cast<UINT_PTR>(host.area()));
  SaverProcess second(args);
  ASSERT_TRUE(second.Started());
  bool showed = false;
  EXPECT_TRUE(WaitFor(
      [&] {
        showed = showed || !VisibleWindowsOf(second.Id()).empty() ||
                 GetWindow(host.area(), GW_CHILD) != nullptr;
        return !second.Running();
      },
      3000ms, 1ms))
      << "it did not end";
  EXPECT_FALSE(showed) << "it showed a window";
  EXPECT_EQ(second.WaitExit(0ms), kSaverRunningCode);
  ASSERT_TRUE(saver.Running());
  if (!prompt) {
    ExpectPasswordStillRequired(saver);
    return;
  }
  EXPECT_EQ(Prompts(saver.Id()), std::vector<HWND>{prompt});
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == prompt; }, 3000ms))
      << "the prompt lost the keyboard";
  // The rest of the password goes where the first letters went.
  TypeText("ret");
  PressKey(VK_RETURN);
  EXPECT_EQ(saver.WaitExit(5000ms), 0u) << "the password did not reach the prompt";
}

const SecondDialogCase kSecondDialogs[] = {
    {"Setup_Running", "/c", false},
    {"Setup_PromptUp", "/c", true},
    {"ChangePassword_Running", "/a", false},
    {"ChangePassword_PromptUp", "/a", true},
    {"Preview_Running", "/p", false},
    {"Preview_PromptUp", "/p", true},
};
INSTANTIATE_TEST_SUITE_P(SecondStart, GateAttackSecondDialog, ::testing::ValuesIn(kSecondDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Another program taking the activation from the saver.

enum class Up { Nothing, Prompt, MessageBox };

struct DeactivationCase {
  const char* name;
  bool password;
  Up up;  // what the saver shows when the other program takes the activation
  // How long the other program's thread is busy when it is given the
  // foreground: the system has then moved the foreground to it, and it has
  // not yet said which of its windows is active.
  std::chrono::milliseconds busy{0};
};

class GateAttackDeactivation : public GateAttack,
                               public ::testing::WithParamInterface<DeactivationCase> {};

TEST_P(GateAttackDeactivation, LosingTheActivationPassesTheGate) {
  const DeactivationCase& c = GetParam();
  // Another program's window, away from where the saver's prompt opens.
  HostWindow other(RECT{40, 40, 340, 240});
  ASSERT_NE(other.hwnd(), nullptr);
  ASSERT_NO_FATAL_FAILURE(Start(c.up != Up::Nothing, c.password));
  SaverProcess& saver = *saver_;
  HWND prompt = prompt_, box = nullptr;
  if (c.up == Up::MessageBox) {
    TypeText("wrong");
    PressKey(VK_RETURN);
    box = WaitForMessageBox(saver);
    ASSERT_NE(box, nullptr);
  }
  ASSERT_FALSE(other.WasActivated());
  if (c.busy > 0ms) {
    other.Pause();
    SetForegroundWindow(other.hwnd());
    Sleep(DWORD(c.busy.count()));
    other.Resume();
  } else {
    other.TakeForeground();
  }
  ASSERT_TRUE(WaitFor([&] { return other.WasActivated(); }, 3000ms))
      << "the other program did not get the activation";
  if (!c.password) {
    EXPECT_EQ(saver.WaitExit(3000ms), 0u) << "the saver did not end when it lost the activation";
    EXPECT_TRUE(ScreenSaverActive());
    return;
  }
  ASSERT_FALSE(saver.WaitExit(300ms)) << "the saver closed past its password";
  if (c.up == Up::Nothing) {
    prompt = WaitForPrompt(saver);
    ASSERT_NE(prompt, nullptr) << "losing the activation did not ask for the password";
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == prompt; }, 3000ms))
        << "the prompt did not take the keyboard back";
  }
  EXPECT_EQ(Prompts(saver.Id()), std::vector<HWND>{prompt}) << "a second prompt, or none";
  EXPECT_TRUE(saver.Running());
  EXPECT_TRUE(CursorShowing());
  if (c.up != Up::Nothing) {
    // What the user would type next must not go to the other program.
    HWND front = box ? box : prompt;
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == front; }, 3000ms))
        << "the keyboard stayed with the other program";
  }
  if (box) {
    EXPECT_EQ(MessageBoxes(saver.Id()), std::vector<HWND>{box});
    PressKey(VK_RETURN);
    ExpectStillRunning(saver);
  }
  ExpectPasswordStillRequired(saver);
}

const DeactivationCase kDeactivations[] = {
    {"NoPassword_SaverEnds", false, Up::Nothing},
    {"NoPassword_OtherProgramBusy_SaverEnds", false, Up::Nothing, 40ms},
    {"Password_PromptOpens", true, Up::Nothing},
    {"Password_OtherProgramBusy_PromptOpens", true, Up::Nothing, 40ms},
    {"PromptUp_TakesTheKeyboardBack", true, Up::Prompt},
    {"MessageBoxUp_TakesTheKeyboardBack", true, Up::MessageBox},
};
INSTANTIATE_TEST_SUITE_P(Activation, GateAttackDeactivation, ::testing::ValuesIn(kDeactivations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
