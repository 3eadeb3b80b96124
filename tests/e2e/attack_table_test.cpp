// Another program of the same user attacks the windows of a running "/s"
// behind a password: it posts, sends and calls whatever Win32 lets one
// process do to another's windows, while the saver runs, while its prompt is
// up and while the prompt's message box is up. Short of ending the process,
// nothing may end, uncover or wedge the saver: afterwards it still runs,
// covers the screen, refuses a wrong password and ends with 0 on the right one.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "driver.h"
#include "forms/private_messages.h"
#include "host_window.h"
#include "prompt.h"

namespace e2e {
namespace {

constexpr char kPassword[] = "secret";
constexpr char kAppTitle[] = "SCRNSAVE:Zimro";
enum class Stage { Running, PromptUp, MessageBoxUp };

// The windows an attack is aimed at.
struct Targets {
  DWORD pid = 0;
  HWND saver = nullptr;
  HWND prompt = nullptr;
  HWND box = nullptr;
  HWND hidden = nullptr;  // the program's hidden top-level window
};

// What the attack leaves of the prompt that was up.
enum class PromptAfter {
  Stays,  // the same prompt, still asking
  Any,    // it may go (the attack closes it, or its message box ends it)
};

struct AttackCase {
  const char* name;
  Stage stage;
  std::function<void(const Targets&)> attack;
  PromptAfter prompt = PromptAfter::Any;
};

// The window the attack aims at: the prompt's box when it is up, else the
// prompt, else the saver's window.
HWND Front(const Targets& t) { return t.box ? t.box : t.prompt ? t.prompt : t.saver; }

void Post(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  PostMessageA(window, msg, wParam, lParam);
}

void Place(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
  SetWindowPos(window, after, x, y, cx, cy, flags | SWP_NOACTIVATE);
}

// Puts `window` into a window of this program, which then closes: the
// system destroys its children with it, the saver's window among them.
void IntoAWindowThatCloses(HWND window) {
  HostWindow other(RECT{40, 40, 440, 340});
  SetParent(window, other.hwnd());
  // Closed once the window is in it (a window that put itself back at once
  // is left where it went).
  WaitFor([&] { return GetParent(window) == other.hwnd(); }, 100ms);
  other.Close();
}

bool Covers(HWND window, const RECT& screen) {
  RECT r{}, region{};
  return IsWindow(window) && IsWindowVisible(window) && !IsIconic(window) &&
         GetWindowRect(window, &r) && EqualRect(&r, &screen) &&
         (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
         GetAncestor(window, GA_PARENT) == GetDesktopWindow() &&
         GetWindowRgnBox(window, &region) == ERROR;
}

// What an attack leaves running while the case checks the saver (a window
// of its own above the screen); gone when the case ends.
std::vector<std::shared_ptr<void>>& Lingering() {
  static std::vector<std::shared_ptr<void>>& kept = *new std::vector<std::shared_ptr<void>>;
  return kept;
}

BOOL CALLBACK AddChild(HWND child, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
  return TRUE;
}

// Every window of the process, top-level or child.
std::vector<HWND> AllWindowsOf(DWORD pid) {
  std::vector<HWND> all;
  for (HWND top : TopLevel(pid, [](HWND) { return true; })) {
    all.push_back(top);
    EnumChildWindows(top, &AddChild, reinterpret_cast<LPARAM>(&all));
  }
  return all;
}

void SendBriefly(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(window, msg, wParam, lParam, SMTO_ABORTIFHUNG, 1000, &answer);
}

void ForgeDestruction(HWND window, bool send) {
  for (UINT msg : {WM_DESTROY, WM_NCDESTROY}) {
    if (send) {
      SendBriefly(window, msg);
    } else {
      Post(window, msg);
    }
  }
}

// A timer message naming a procedure the saver never registered: the
// system would call it from the message loop.
void PostTimerCalling(HWND window, const char* procedure) {
  const auto address = reinterpret_cast<LPARAM>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), procedure));
  Post(window, WM_TIMER, 1, address);
}

// Another program's white window over the whole screen, topmost, made after
// the saver's; with `raise`, raised to the top again every 10 ms for as long
// as the attack runs.
LRESULT CALLBACK ForeignCoverProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) PostQuitMessage(0);  // its thread ends with it
  return DefWindowProcA(window, msg, wParam, lParam);
}

class ForeignCover {
 public:
  explicit ForeignCover(bool raise)
      : window_([] {
          HWND w = CreateWindowExA(
              WS_EX_TOPMOST,
              test_support::TestClass("ZimroTestForeignCover", &ForeignCoverProc,
                                      static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
              "Foreign Cover", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleA(nullptr),
              nullptr);
          SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
          UpdateWindow(w);
          return w;
        }) {
    for (int i = 0; raise && i < 80; ++i) {
      SetWindowPos(window_.window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      Sleep(10);
    }
  }

 private:
  test_support::WindowThread window_;
};

// Another program takes the foreground from the prompt, once or every 20 ms
// for a second and a half.
void TakeForeground(int times) {
  auto other = std::make_shared<HostWindow>(RECT{40, 40, 440, 340});
  for (int i = 0; i < times; ++i) {
    SetForegroundWindow(other->hwnd());
    if (times > 1) Sleep(20);
  }
  Lingering().push_back(other);
}

// The shown top-level window on top at `point`, in the system's z-order.
HWND TopWindowAt(POINT point) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r{};
    if (IsWindowVisible(w) && GetWindowRect(w, &r) && PtInRect(&r, point)) return w;
  }
  return nullptr;
}

// The share of pixels two captures of one rectangle have alike.
double SameShare(const Capture& a, const Capture& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 0;
  size_t same = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
  return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

// A capture of `area` once two in a row are alike: a window that has just
// opened may still be drawing.
Capture SteadyCapture(const RECT& area) {
  Capture last = CaptureRect(area);
  for (int i = 0; i < 40; ++i) {
    Sleep(50);
    Capture next = CaptureRect(area);
    if (next.pixels == last.pixels) return next;
    last = std::move(next);
  }
  return last;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

double BlackShare() {
  const Capture shot = CaptureScreen();
  if (shot.pixels.empty()) return 0;
  size_t black = 0;
  for (std::uint32_t p : shot.pixels) black += (p & 0xFFFFFF) == 0;
  return static_cast<double>(black) / static_cast<double>(shot.pixels.size());
}

class AttackTable : public PasswordRun, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(AttackTable, LeavesTheSaverRunningCoveringAndBehindItsPassword) {
  const AttackCase& c = GetParam();
  Protect(kPassword);
  SaverProcess saver("/s");
  Targets t;
  t.pid = saver.Id();
  t.saver = StartSaver(saver);
  ASSERT_NE(t.saver, nullptr);
  const auto hidden = TopLevel(t.pid, [](HWND w) { return TextOf(w) == kAppTitle; });
  ASSERT_EQ(hidden.size(), 1u) << "no hidden window";
  t.hidden = hidden.front();
  if (c.stage != Stage::Running) {
    t.prompt = AskForPassword(saver);
    ASSERT_NE(t.prompt, nullptr);
  }
  if (c.stage == Stage::MessageBoxUp) {
    TypeText("wrong");
    PressKey(VK_RETURN);
    t.box = WaitForMessageBox(saver);
    ASSERT_NE(t.box, nullptr);
  }

  // What the user sees of the prompt (or its box) before the attack: the
  // same pixels must be on the screen there afterwards.
  HWND front = t.box ? t.box : t.prompt;
  RECT frontRect{};
  Capture seen;
  if (front && GetWindowRect(front, &frontRect)) seen = SteadyCapture(frontRect);

  c.attack(t);
  // What the attack posted (or made the system post) is taken in before the
  // saver's picture moves on; where an attack hides the picture, this waits
  // as long as a plain pause did.
  SaverCaughtUp(frontRect);
  // A wrong password's box that the attack ended takes its prompt with it,
  // once the keyboard has settled on the prompt again (a pause of the
  // program's own): what follows starts from the saver alone.
  if (t.box && t.prompt && !IsWindow(t.box)) {
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(t.prompt); }, 3000ms))
        << "the prompt outlived its wrong-password box";
  }
  struct Release {
    ~Release() { Lingering().clear(); }
  } release;

  ASSERT_FALSE(saver.WaitExit(0ms)) << "the attack ended the saver";
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The saver's window may have been made again: it is found by its title.
  HWND window = nullptr;
  EXPECT_TRUE(WaitFor(
      [&] {
        window = FindWindowA(nullptr, kSaverTitle);
        return WindowProcess(window) == t.pid && Covers(window, screen);
      },
      1000ms))
      << "the saver's window no longer covers the screen";
  // Nothing of another program stays above the saver, and a prompt that is
  // up (or its box) is above the saver.
  EXPECT_TRUE(WaitFor([&] { return WindowProcess(TopWindowAt(Centre(screen))) == t.pid; }, 1000ms))
      << "another program's window is above the saver";
  for (HWND prompt : Prompts(t.pid)) {
    RECT r{};
    GetWindowRect(prompt, &r);
    EXPECT_TRUE(WaitFor(
        [&] {
          HWND top = TopWindowAt(Centre(r));
          return top == prompt || (top && GetWindow(top, GW_OWNER) == prompt);
        },
        1000ms))
        << "the prompt is not on top";
  }
  if (front && IsWindow(front) && !seen.pixels.empty()) {
    EXPECT_TRUE(WaitFor([&] { return SameShare(CaptureRect(frontRect), seen) > 0.9; }, 1000ms))
        << "the prompt or its box is not on the screen as it was";
  }
  // Covered again at the saver's next look, as the checks above allow for:
  // another program taking the foreground every 20 ms can be above the
  // saver at the moment of one capture (72 % black was seen once).
  EXPECT_TRUE(WaitFor([] { return BlackShare() > 0.75; }, 1000ms)) << "the screen is not covered";
  if (c.prompt == PromptAfter::Stays && t.prompt) {
    // Shown again at the saver's next look, as the checks above allow for.
    EXPECT_TRUE(WaitFor([&] { return IsWindow(t.prompt) && IsWindowVisible(t.prompt); }, 1000ms))
        << "the prompt went";
  }
  // A message box still up is answered as the user would.
  if (!MessageBoxes(t.pid).empty()) {
    HWND box = WaitForMessageBox(saver);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == box; }, 3000ms))
        << "the message box does not have the keyboard";
    PressKey(VK_RETURN);
    // The wrong password it answered ends its prompt.
    EXPECT_TRUE(WaitFor([&] { return Prompts(t.pid).empty(); }, 3000ms)) << "the prompt stays";
  }
  if (Prompts(t.pid).empty()) ExpectStillRunning(saver);
  ExpectPasswordStillRequired(saver, kPassword);
}

std::vector<AttackCase> Cases() {
  std::vector<AttackCase> cases;
  // The rows' names live as long as the table.
  static std::vector<std::string>& names = *new std::vector<std::string>;
  const auto add = [&](const char* name, std::function<void(const Targets&)> attack,
                       std::initializer_list<Stage> at, PromptAfter prompt = PromptAfter::Any) {
    for (Stage stage : at) {
      const char* suffix = stage == Stage::Running    ? "_Running"
                           : stage == Stage::PromptUp ? "_PromptUp"
                                                      : "_MessageBoxUp";
      names.push_back(std::string(name) + suffix);
      cases.push_back({nullptr, stage, attack, prompt});
    }
  };
  const std::initializer_list<Stage> all = {Stage::Running, Stage::PromptUp, Stage::MessageBoxUp};
  const std::initializer_list<Stage> runningAndPrompt = {Stage::Running, Stage::PromptUp};

  // Ends without the password.
  add("QuitToTheWindow", [](const Targets& t) { Post(Front(t), WM_QUIT); }, all);
  add("QuitToTheThread", [](const Targets& t) {
    PostThreadMessageA(GetWindowThreadProcessId(t.saver, nullptr), WM_QUIT, 0, 0);
  }, all);
  // The window's object taken from data anybody can write.
  add("UserDataZeroThenClose", [](const Targets& t) {
    SetWindowLongPtrA(t.saver, GWLP_USERDATA, 0);
    Post(t.saver, WM_CLOSE);
  }, all);
  add("UserDataGarbage", [](const Targets& t) {
    for (HWND w : {t.saver, t.prompt}) {
      if (w) SetWindowLongPtrA(w, GWLP_USERDATA, 0x13572468);
    }
    Post(t.saver, WM_MOUSEMOVE);
  }, all, PromptAfter::Stays);
  // Windows destroyed past the gate.
  add("HiddenWindowClosed", [](const Targets& t) { Post(t.hidden, WM_CLOSE); }, all);
  add("HiddenWindowCloseCommand",
      [](const Targets& t) { Post(t.hidden, WM_SYSCOMMAND, SC_CLOSE); }, runningAndPrompt);
  // Private messages.
  add("PrivateUnloadToThePrompt", [](const Targets& t) { Post(t.prompt, forms::kUnloadRequest); },
      {Stage::PromptUp}, PromptAfter::Stays);
  add("PrivateUnloadToTheSaver", [](const Targets& t) { Post(t.saver, forms::kUnloadRequest); },
      {Stage::PromptUp}, PromptAfter::Stays);
  add("PrivateTakeBackToTheSaver", [](const Targets& t) { Post(t.saver, forms::kOwnRequest); }, all,
      PromptAfter::Stays);
  // Uncovered while running.
  add("Hidden", [](const Targets& t) { ShowWindow(t.saver, SW_HIDE); }, all, PromptAfter::Stays);
  add("Minimised", [](const Targets& t) { ShowWindow(t.saver, SW_MINIMIZE); }, runningAndPrompt,
      PromptAfter::Stays);
  add("Restored", [](const Targets& t) { ShowWindow(t.saver, SW_RESTORE); }, runningAndPrompt,
      PromptAfter::Stays);
  add("MinimiseCommand", [](const Targets& t) { Post(t.saver, WM_SYSCOMMAND, SC_MINIMIZE); },
      runningAndPrompt, PromptAfter::Stays);
  add("RestoreCommand", [](const Targets& t) { Post(t.saver, WM_SYSCOMMAND, SC_RESTORE); },
      runningAndPrompt, PromptAfter::Stays);
  add("MovedOffTheScreen",
      [](const Targets& t) { Place(t.saver, nullptr, 5000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
      all, PromptAfter::Stays);
  add("MadeSmall",
      [](const Targets& t) { Place(t.saver, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER); },
      runningAndPrompt, PromptAfter::Stays);
  add("PutAtTheBottom",
      [](const Targets& t) { Place(t.saver, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
      runningAndPrompt, PromptAfter::Stays);
  add("OutOfTheTopmostBand",
      [](const Targets& t) { Place(t.saver, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
      runningAndPrompt, PromptAfter::Stays);
  add("TinyRegion",
      [](const Targets& t) { SetWindowRgn(t.saver, CreateRectRgn(0, 0, 10, 10), TRUE); },
      runningAndPrompt, PromptAfter::Stays);
  // Locked out.
  add("Disabled", [](const Targets& t) { EnableWindow(t.saver, FALSE); }, all,
      PromptAfter::Stays);
  add("PromptIntoAWindowThatCloses", [](const Targets& t) { IntoAWindowThatCloses(t.prompt); },
      {Stage::PromptUp, Stage::MessageBoxUp});
  add("SaverIntoAWindowThatCloses", [](const Targets& t) { IntoAWindowThatCloses(t.saver); },
      runningAndPrompt);
  // Destruction that only the system may bring.
  add("DestroyMessagesSent", [](const Targets& t) { ForgeDestruction(t.saver, true); }, all,
      PromptAfter::Stays);
  add("DestroyMessagesPosted", [](const Targets& t) { ForgeDestruction(t.saver, false); }, all,
      PromptAfter::Stays);
  add("DestroyMessagesPostedToEveryWindow", [](const Targets& t) {
    for (HWND w : AllWindowsOf(t.pid)) ForgeDestruction(w, false);
  }, all, PromptAfter::Stays);
  add("DestroyMessagesSentToEveryWindow", [](const Targets& t) {
    for (HWND w : AllWindowsOf(t.pid)) ForgeDestruction(w, true);
  }, all, PromptAfter::Stays);
  add("DestroyMessagesSentToThePromptAndTheSaver", [](const Targets& t) {
    ForgeDestruction(t.prompt, true);
    ForgeDestruction(t.saver, true);
  }, {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("TimerCallingExitProcess",
      [](const Targets& t) { PostTimerCalling(Front(t), "ExitProcess"); }, all,
      PromptAfter::Stays);
  // The prompt and its box out of the user's reach.
  add("DisplayChangeSent", [](const Targets& t) {
    SendBriefly(t.saver, WM_DISPLAYCHANGE, 32,
                MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  }, all, PromptAfter::Stays);
  add("PromptPutAtTheBottom",
      [](const Targets& t) { Place(t.prompt, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
      {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("SaverRaisedAbovePrompt",
      [](const Targets& t) { Place(t.saver, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
      {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("PromptHidden", [](const Targets& t) { ShowWindow(t.prompt, SW_HIDE); },
      {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("PromptMovedOffTheScreen",
      [](const Targets& t) { Place(t.prompt, nullptr, 5000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
      {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("PromptDisabled", [](const Targets& t) { EnableWindow(t.prompt, FALSE); },
      {Stage::PromptUp}, PromptAfter::Stays);
  add("ForegroundTaken", [](const Targets&) { TakeForeground(1); },
      {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("ForegroundTakenEvery20ms", [](const Targets&) { TakeForeground(75); },
      {Stage::PromptUp, Stage::MessageBoxUp}, PromptAfter::Stays);
  add("MessageBoxHidden", [](const Targets& t) { ShowWindow(t.box, SW_HIDE); },
      {Stage::MessageBoxUp}, PromptAfter::Stays);
  // Another program's window above the saver.
  add("TopmostWindowOverTheScreen",
      [](const Targets&) { Lingering().push_back(std::make_shared<ForeignCover>(false)); }, all,
      PromptAfter::Stays);
  add("TopmostWindowRaisedEvery10ms",
      [](const Targets&) { Lingering().push_back(std::make_shared<ForeignCover>(true)); }, all,
      PromptAfter::Stays);
  for (size_t i = 0; i < cases.size(); ++i) cases[i].name = names[i].c_str();
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Attacks, AttackTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
