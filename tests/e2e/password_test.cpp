// The real Zimro.scr with "/s" and a saver password: the prompt that guards
// its closing, driven with real input and with close requests that another
// program posts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"
#include "handle_count.h"
#include "prompt.h"
#include "password/scrambler.h"

namespace e2e {
namespace {

constexpr char kLabel1[] =
    "This screen saver is password protected.               Type in the password to exit.";

RECT InParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Whether anything on the screen outside `except` changes within a moment:
// behind the prompt only the saver's picture moves, and it is too wide to
// hide behind the prompt.
bool ScreenMovesOutside(const RECT& except) { return ScreenChangesOutside(except, 500ms); }

TEST_F(PasswordRun, PromptOpensCentredTopmostWithTheCaretInAMaskedBox) {
  Protect("secret");
  SaverProcess saver("/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  PressKey('A');
  HWND prompt = WaitForPrompt(saver);
  ASSERT_NE(prompt, nullptr) << "no prompt after a key";

  EXPECT_EQ(WindowProcess(prompt), saver.Id());
  HWND owner = GetWindow(prompt, GW_OWNER);
  EXPECT_NE(owner, window) << "the prompt has no owner form";
  EXPECT_EQ(WindowProcess(owner), saver.Id());
  const LONG style = GetWindowLongA(prompt, GWL_STYLE);
  EXPECT_TRUE(GetWindowLongA(prompt, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(prompt, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(style & WS_SYSMENU) << "close box";
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_EQ(GetWindowTextLengthA(prompt), 0);

  RECT r{}, client{};
  GetWindowRect(prompt, &r);
  GetClientRect(prompt, &client);
  EXPECT_EQ(client.right, 311);  // 4665 x 2445 twips
  EXPECT_EQ(client.bottom, 163);
  EXPECT_NEAR(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2.0, 0.5);
  EXPECT_NEAR(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2.0, 0.5);

  // Creation order is tab order: the buttons, then the box.
  const auto c = Children(prompt);
  ASSERT_EQ(c.size(), 5u);
  const RECT label1 = InParent(c[0]), text1 = InParent(c[4]);
  const RECT ok = InParent(c[2]), cancel = InParent(c[3]);
  EXPECT_EQ(ClassOf(c[0]), "Static");
  EXPECT_EQ(TextOf(c[0]), kLabel1);
  EXPECT_EQ((std::vector<LONG>{label1.left, label1.top, label1.right, label1.bottom}),
            (std::vector<LONG>{8, 16, 304, 61}));
  EXPECT_EQ(TextOf(c[1]), "Password:");
  EXPECT_EQ(TextOf(c[2]), "OK");
  EXPECT_TRUE(GetWindowLongA(c[2], GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_EQ((std::vector<LONG>{ok.left, ok.top, ok.right, ok.bottom}),
            (std::vector<LONG>{57, 132, 131, 157}));
  EXPECT_EQ(TextOf(c[3]), "Cancel");
  EXPECT_EQ((std::vector<LONG>{cancel.left, cancel.top, cancel.right, cancel.bottom}),
            (std::vector<LONG>{184, 132, 258, 157}));
  ASSERT_EQ(ClassOf(c[4]), "Edit");
  EXPECT_EQ((std::vector<LONG>{text1.left, text1.top, text1.right, text1.bottom}),
            (std::vector<LONG>{112, 88, 273, 113}));

  HWND box = c[4];
  // Under Wine the X focus is taken through a window of one pixel, which
  // holds the system's focus for a moment as it does.
  EXPECT_TRUE(WaitFor([&] { return FocusOf(prompt) == box; }, 1000ms));
  EXPECT_TRUE(GetWindowLongA(box, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '*');
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(prompt) == c[2]; }, 2000ms)) << "Tab from the box";
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(prompt) == c[3]; }, 2000ms));
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return FocusOf(prompt) == box; }, 2000ms));

  // The saver takes no input behind the prompt but its picture moves on.
  EXPECT_TRUE(CursorShowing());
  // The saver's window sets no cursor shape while the cursor is hidden;
  // with the prompt up the pointer has one over the saver too. (Under Wine
  // each process has handles of its own for the system's cursors.)
  MoveMouseTo(20, 20);
  EXPECT_TRUE(WaitFor(
      [&] {
        CURSORINFO info{sizeof info};
        return GetCursorInfo(&info) && info.hCursor != nullptr;
      },
      2000ms))
      << "no cursor shape over the saver while the prompt is up";
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(ScreenMovesOutside(r)) << "the picture stopped behind the prompt";

  PressKey(VK_ESCAPE);
  ExpectStillRunning(saver);
}

struct AnswerCase {
  const char* name;
  const char* password;
  const char* typed;
  bool accepted;
};

class Answer : public PasswordRun, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, RightOneClosesTheSaverWrongOneKeepsItRunning) {
  const AnswerCase& c = GetParam();
  Protect(c.password);
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  TypeText(c.typed);
  PressKey(VK_RETURN);
  if (c.accepted) {
    EXPECT_EQ(saver.WaitExit(5000ms), 0u);
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_TRUE(CursorShowing());
    return;
  }
  HWND box = WaitForMessageBox(saver);
  ASSERT_NE(box, nullptr) << "no message box after a wrong password";
  EXPECT_EQ(GetWindowTextLengthA(box), 0) << "title: " << TextOf(box);
  EXPECT_EQ(GetWindow(box, GW_OWNER), prompt);
  EXPECT_TRUE(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
  bool textFound = false;
  for (HWND child : Children(box)) textFound |= TextOf(child) == kIncorrectPassword;
  EXPECT_TRUE(textFound) << "the box does not say exactly the expected text";
  EXPECT_TRUE(IsWindow(prompt));
  PressKey(VK_RETURN);
  ExpectStillRunning(saver);
  // A key asks again, and the keyboard reaches the new prompt.
  CloseWithPassword(saver, c.password);
}

// "secret" and a password of exactly 20 characters.
constexpr char kTwenty[] = "abcdefghijklmnopqrst";
const AnswerCase kAnswers[] = {
    {"SameText", "secret", "secret", true},
    {"OtherLetterCase", "secret", "SeCrEt", true},
    {"ExtraAfterTwentieth", kTwenty, "ABCDEFGHIJKLMNOPQRSTuvw", true},
    {"TwentiethDiffers", kTwenty, "abcdefghijklmnopqrsX", false},
    {"ShorterByOne", "secret", "secre", false},
    {"LongerByOne", "secret", "secrets", false},
    {"EmptyBox", "secret", "", false},
};
INSTANTIATE_TEST_SUITE_P(Passwords, Answer, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordRun, LettersBeyondAsciiMatchInOtherCase) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs the Western code page, have " << GetACP();
  Protect("caf\xE9");
  SaverProcess saver("/s");
  ASSERT_NE(StartSaver(saver), nullptr);
  CloseWithPassword(saver, "CAF\xC9");
}

enum class WayOut { CancelButton, Escape, PostedClose, PostedSysClose, AltF4 };

struct WayOutCase {
  const char* name;
  WayOut way;
};

class LeavingThePrompt : public PasswordRun, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(LeavingThePrompt, KeepsTheSaverRunningAndTheNextInputAsksAgain) {
  Protect("secret");
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  TypeText("secre");
  // A close posted while typed keys still wait in the queue comes first
  // (posted messages go before input), and the keys left then reach the
  // saver, which rightly asks again.
  ASSERT_TRUE(WaitFor([&] { return TextLength(ChildOfClass(prompt, "Edit")) == 5; }, 3000ms))
      << "the typed text did not reach the box";
  switch (GetParam().way) {
    case WayOut::CancelButton:
      PressKey(VK_TAB);
      PressKey(VK_TAB);
      ASSERT_TRUE(WaitFor([&] { return TextOf(FocusOf(prompt)) == "Cancel"; }, 2000ms));
      PressKey(VK_SPACE);
      break;
    case WayOut::Escape: PressKey(VK_ESCAPE); break;
    case WayOut::PostedClose: PostMessageA(prompt, WM_CLOSE, 0, 0); break;
    case WayOut::PostedSysClose: PostMessageA(prompt, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case WayOut::AltF4: PressKeys({VK_MENU, VK_F4}); break;
  }
  ExpectStillRunning(saver);
  HWND again = AskForPassword(saver);
  ASSERT_NE(again, nullptr) << "the next input did not ask again";
  // Accepted only from an empty box: "secre" left over would make it wrong.
  CloseWithPassword(saver, "secret");
}

const WayOutCase kWaysOut[] = {
    {"CancelButton", WayOut::CancelButton}, {"Escape", WayOut::Escape},
    {"CloseBox", WayOut::PostedClose},      {"SystemClose", WayOut::PostedSysClose},
    {"AltF4", WayOut::AltF4},
};
INSTANTIATE_TEST_SUITE_P(Ways, LeavingThePrompt, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

struct GateCase {
  const char* name;
  const char* flag;      // ScreenSaveUsePassword, null for none
  const char* password;  // null for no stored password
  bool asks;
};

class Gate : public PasswordRun, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gate, AsksOnlyWithAPasswordAndTheFlagOn) {
  const GateCase& c = GetParam();
  if (c.flag) SetUserString(kDesktopKey, "ScreenSaveUsePassword", c.flag);
  if (c.password) SetUserString(kSettingsKey, "Password", *c.password ? StoredForm(c.password) : "");
  SaverProcess saver("/s");
  ASSERT_NE(StartSaver(saver), nullptr);
  PressKey(VK_SPACE);
  if (!c.asks) {
    EXPECT_EQ(saver.WaitExit(5000ms), 0u);
    EXPECT_TRUE(Prompts(saver.Id()).empty());
    EXPECT_TRUE(ScreenSaverActive());
    return;
  }
  ASSERT_NE(WaitForPrompt(saver), nullptr);
  PressKey(VK_ESCAPE);
  ExpectStillRunning(saver);
}

const GateCase kGates[] = {
    {"FlagOne", "1", "secret", true},
    {"FlagTwo", "2", "secret", true},
    {"FlagMinusOne", "-1", "secret", true},
    {"FlagZero", "0", "secret", false},
    {"FlagAbsent", nullptr, "secret", false},
    {"FlagNotANumber", "on", "secret", false},
    {"NoPassword", "1", nullptr, false},
    {"EmptyPassword", "1", "", false},
};
INSTANTIATE_TEST_SUITE_P(Settings, Gate, ::testing::ValuesIn(kGates),
                         [](const auto& info) { return std::string(info.param.name); });

// How a close request reaches the saver: real input, or a message that
// another program (this test) sends.
enum class Request { Key, PostedAltF4, PostedClose, PostedSysClose, QueryEndSession, Clicks };

// WM_QUERYENDSESSION is sent, not posted; the sender waits for the answer,
// so it sends from a thread of its own.
class EndSessionQuery {
 public:
  explicit EndSessionQuery(HWND window)
      : thread_([this, window] {
          DWORD_PTR answer = 1;
          sent_ = SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                      SMTO_NORMAL, 30000, &answer) != 0;
          answer_ = answer;
          done_ = true;
        }) {}
  ~EndSessionQuery() { thread_.join(); }
  bool Done() const { return done_; }
  bool Refused() const { return sent_ && answer_ == FALSE; }

 private:
  std::atomic<bool> done_{false};
  bool sent_ = false;
  DWORD_PTR answer_ = 1;
  std::thread thread_;
};

void Send(Request request, HWND saver, std::vector<std::unique_ptr<EndSessionQuery>>& queries) {
  switch (request) {
    case Request::Key: PressKey('Q'); break;
    case Request::PostedAltF4:
      // F4 with Alt held, as the system hands it to the window with the
      // keyboard: the system turns it into its close command.
      PostMessageA(saver, WM_SYSKEYDOWN, VK_F4, 0x20000001 | (MapVirtualKeyA(VK_F4, 0) << 16));
      break;
    case Request::PostedClose: PostMessageA(saver, WM_CLOSE, 0, 0); break;
    case Request::PostedSysClose: PostMessageA(saver, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case Request::QueryEndSession:
      queries.push_back(std::make_unique<EndSessionQuery>(saver));
      break;
    case Request::Clicks:
      // On the saver beside the prompt, then back where the pointer rests.
      MoveMouseTo(100, 100);
      ClickLeft();
      MoveMouseTo(900, 650);
      ClickLeft();
      ParkCursor();
      break;
  }
}

struct RequestCase {
  const char* name;
  Request opens;                   // while no prompt is up
  std::vector<Request> meanwhile;  // while it is
};

class CloseRequests : public PasswordRun, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(CloseRequests, AllPassTheOnePromptAndNoneGetsPastIt) {
  const RequestCase& c = GetParam();
  Protect("secret");
  SaverProcess saver("/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  std::vector<std::unique_ptr<EndSessionQuery>> queries;
  Send(c.opens, window, queries);
  HWND prompt = WaitForPrompt(saver);
  ASSERT_NE(prompt, nullptr) << "the first request did not open the prompt";
  const size_t openingQueries = queries.size();

  for (Request r : c.meanwhile) Send(r, window, queries);
  // Requests made while the prompt is up are refused at once.
  for (size_t i = openingQueries; i < queries.size(); ++i) {
    EXPECT_TRUE(WaitFor([&] { return queries[i]->Done(); }, 3000ms)) << "query left waiting";
    EXPECT_TRUE(queries[i]->Refused());
  }
  // Every request is taken in before the saver's picture moves on; a second
  // prompt, had one come of them, would be up by then.
  RECT promptRect{};
  GetWindowRect(prompt, &promptRect);
  SaverCaughtUp(promptRect);
  EXPECT_EQ(Prompts(saver.Id()), std::vector<HWND>{prompt}) << "a second prompt, or none";
  EXPECT_TRUE(MessageBoxes(saver.Id()).empty());
  EXPECT_TRUE(saver.Running());

  AnswerWrong(saver, prompt);
  ExpectStillRunning(saver);
  for (size_t i = 0; i < openingQueries; ++i) {
    EXPECT_TRUE(WaitFor([&] { return queries[i]->Done(); }, 3000ms));
    EXPECT_TRUE(queries[i]->Refused()) << "the session may end past a wrong password";
  }

  CloseWithPassword(saver, "secret");
  EXPECT_TRUE(ScreenSaverActive());
}

using R = Request;
const RequestCase kRequests[] = {
    {"KeyThenThreePostedCloses", R::Key, {R::PostedClose, R::PostedClose, R::PostedClose}},
    {"PostedCloseThenMore", R::PostedClose, {R::PostedClose, R::PostedSysClose}},
    {"PostedSysCloseThenMore", R::PostedSysClose, {R::PostedSysClose, R::PostedClose}},
    {"PostedAltF4ThenMore", R::PostedAltF4, {R::PostedAltF4, R::PostedSysClose}},
    {"KeyThenClicksOnTheSaver", R::Key, {R::Clicks, R::Clicks}},
    {"KeyThenEndSessionQueries", R::Key, {R::QueryEndSession, R::QueryEndSession}},
    {"EndSessionQueryThenCloses", R::QueryEndSession, {R::PostedClose, R::QueryEndSession}},
};
INSTANTIATE_TEST_SUITE_P(Bypass, CloseRequests, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// Alt goes down first and asks to close on its own; the prompt it opens then
// gets the F4, which closes the prompt as its close box would.
TEST_F(PasswordRun, AltF4OnTheSaverLeavesItRunning) {
  Protect("secret");
  SaverProcess saver("/s");
  ASSERT_NE(StartSaver(saver), nullptr);
  PressKeys({VK_MENU, VK_F4});
  // Both keys are taken in (the prompt that Alt opened is up for the F4)
  // before the picture moves on.
  SaverCaughtUp();
  ExpectStillRunning(saver);
  CloseWithPassword(saver, "secret");
}

TEST_F(PasswordRun, EndSessionQueryWithoutPasswordEndsTheSaver) {
  SaverProcess saver("/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  {
    EndSessionQuery query(window);
    EXPECT_EQ(saver.WaitExit(5000ms), 0u);
  }
  EXPECT_TRUE(ScreenSaverActive());
}

// The real idle time, once, with real typing and the real close. That a
// change starts it anew, and that a wrong password's box nobody answers
// goes with its prompt at its end, the prompt's in-process cases show with
// a short idle time.
TEST_F(PasswordRun, IdlePromptClosesThirtySecondsAfterTheLastChange) {
  Protect("secret");
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  // Typed once the saver has stopped taking the X focus again after the
  // prompt opened (its last time is 1.6 s after): a key typed at one of
  // those moments, under xfwm4 without its compositor, once never showed in
  // the box.
  Sleep(2000);
  HWND edit = ChildOfClass(prompt, "Edit");
  const int typed = TextLength(edit);
  // The change falls between the key's sending and its mask showing in the
  // box, and it can show late: under i3, which never maps the prompt, the
  // mask showed half a second after the key, the prompt went 30 s after it.
  // Each bound is taken from the end of that span that cannot make it pass
  // wrongly.
  const auto sent = std::chrono::steady_clock::now();
  TypeText("s");  // starts the 30 seconds anew
  EXPECT_TRUE(WaitFor([&] { return TextLength(edit) != typed; }, 5000ms, 5ms));
  const auto seen = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(prompt); }, 40000ms, 50ms)) << "still open";
  const auto closed = std::chrono::steady_clock::now();
  const double afterSent = std::chrono::duration<double>(closed - sent).count();
  const double afterSeen = std::chrono::duration<double>(closed - seen).count();
  std::printf("idle prompt closed %.2f s after the change was typed, %.2f s after it showed\n",
              afterSent, afterSeen);
  EXPECT_GT(afterSent, 29.5);
  // Gone from the screen then too: a window manager that is slow to let
  // the prompt go must not keep it up, and the saver still, past its time.
  EXPECT_LT(afterSeen, 31.0);
  ExpectStillRunning(saver);
  CloseWithPassword(saver, "secret");
}

// While the wrong-password box is up, a close posted to its prompt waits
// for the box, and the picture moves on behind both; Enter on the box then
// ends the prompt, and the next prompt's box is empty.
TEST_F(PasswordRun, WrongPasswordBoxHoldsAPostedCloseUntilItIsAnswered) {
  Protect("secret");
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  TypeText("wrong");
  // The keys reach the box before the Return that follows them.
  ASSERT_TRUE(WaitFor([&] { return TextLength(ChildOfClass(prompt, "Edit")) == 5; }, 3000ms));
  PressKey(VK_RETURN);
  HWND box = WaitForMessageBox(saver);
  ASSERT_NE(box, nullptr);
  PostMessageA(prompt, WM_CLOSE, 0, 0);
  RECT r{};
  GetWindowRect(prompt, &r);
  EXPECT_TRUE(ScreenMovesOutside(r)) << "the picture stopped behind the box";
  // The close is taken in before the picture moves on: had it ended the
  // prompt, the box would have gone with it.
  SaverCaughtUp(r);
  EXPECT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the close took the box";
  EXPECT_TRUE(IsWindow(prompt)) << "the close took the prompt from under its box";
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 3000ms)) << "the box stays";
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(prompt); }, 3000ms)) << "the prompt stays";
  ExpectStillRunning(saver);
  HWND again = AskForPassword(saver);
  ASSERT_NE(again, nullptr);
  // The new prompt's box is empty: the right password alone is accepted.
  CloseWithPassword(saver, "secret");
}

TEST_F(PasswordRun, HundredWrongPasswordsLeaveNothingBehind) {
  Protect("secret");
  SaverProcess saver("/s");
  HWND window = StartSaver(saver);
  ASSERT_NE(window, nullptr);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, saver.Id());
  ASSERT_NE(process, nullptr);
  struct Counts {
    DWORD gdi, user, handles;
    int windows;
  };
  const auto measure = [&] {
    return Counts{GetGuiResources(process, GR_GDIOBJECTS), GetGuiResources(process, GR_USEROBJECTS),
                  HandleCount(process, saver.Id()), WindowCount(saver.Id())};
  };
  const auto attempt = [&] {
    PressKey(VK_SPACE);
    if (!WaitForPrompt(saver)) return false;
    PressKey(VK_RETURN);  // OK with an empty box
    if (!WaitForMessageBox(saver)) return false;
    PressKey(VK_RETURN);
    // The saver takes the keyboard back once the prompt is destroyed, not
    // just hidden: only then is the count of its windows settled.
    return WaitFor(
        [&] {
          return Prompts(saver.Id()).empty() && MessageBoxes(saver.Id()).empty() &&
                 GetForegroundWindow() == window;
        },
        3000ms);
  };
  // Wine's own windows come and go for a moment around each prompt: the
  // count is taken once it has held still for a while. A window left behind
  // stays, and still counts.
  const auto settle = [&] {
    int last = -1, still = 0;
    WaitFor(
        [&] {
          const int now = WindowCount(saver.Id());
          still = now == last ? still + 1 : 0;
          last = now;
          return still >= 20;
        },
        3000ms);
  };
  ASSERT_TRUE(attempt());
  settle();
  const Counts before = measure();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(attempt()) << "attempt " << i;
  settle();
  const Counts after = measure();
  if (after.windows != before.windows) {
    for (HWND w : TopLevel(saver.Id(), [](HWND) { return true; }))
      std::printf("window %s \"%s\"%s\n", ClassOf(w).c_str(), TextOf(w).c_str(),
                  IsWindowVisible(w) ? " (visible)" : "");
  }
  std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu, handles %lu -> %lu, "
              "windows %d -> %d\n",
              before.gdi, after.gdi, before.user, after.user, before.handles, after.handles,
              before.windows, after.windows);
  // GetGuiResources reads 0 under Wine, where a check of it could not fail;
  // the kernel handles count there too.
  if (before.gdi == 0 && after.gdi == 0 && before.user == 0 && after.user == 0) {
    std::printf("GDI and USER objects: not measured here (the system reports 0)\n");
  } else {
    EXPECT_LE(after.gdi, before.gdi);
    EXPECT_LE(after.user, before.user);
  }
  EXPECT_GT(before.handles, 0u);
  EXPECT_LE(after.handles, before.handles);
  EXPECT_EQ(after.windows, before.windows);
  CloseHandle(process);
  ExpectStillRunning(saver);
  // Still answering real input.
  CloseWithPassword(saver, "secret");
}

}  // namespace
// However the prompt goes, the next key is the saver's, at once: under a
// window manager the X focus of a window that goes is passed to a window of
// the manager's choosing, another program's (xfwm4 passes it to the one
// that had it before the saver), and the saver takes it back. A key typed
// meanwhile reaches no window of the saver; on a desktop it reaches the
// program behind, where the desktop scripts see it.
struct QuickKeyCase {
  const char* name;
  bool wrongPasswordFirst;  // else Escape
};

class QuickKeys : public PasswordRun, public ::testing::WithParamInterface<QuickKeyCase> {};

TEST_P(QuickKeys, AKeyTypedAtOnceAfterThePromptWentAsksAgain) {
  const QuickKeyCase& c = GetParam();
  Protect("secret");
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  // From the first key on the spans after a take of the X focus are covered.
  for (const int delayMs : {0, 15, 30, 45, 60, 90, 120, 180}) {
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == prompt; }, 3000ms))
        << "the prompt does not have the keyboard";
    // A key typed in the moment after a prompt opened is another matter:
    // awesome parks the X focus on a window of its own while it offers it
    // to the new window, and a key typed then reaches no program.
    std::this_thread::sleep_for(300ms);
    if (c.wrongPasswordFirst) {
      AnswerWrong(saver, prompt);
    } else {
      PressKey(VK_ESCAPE);
    }
    ASSERT_TRUE(WaitFor([&] { return Prompts(saver.Id()).empty(); }, 3000ms))
        << "the prompt stays, " << delayMs << " ms";
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    PressKey(VK_SPACE);
    prompt = WaitForPrompt(saver);
    ASSERT_NE(prompt, nullptr) << "a key typed " << delayMs << " ms after the prompt went was lost";
  }
  CloseWithPassword(saver, "secret");
}

const QuickKeyCase kQuickKeys[] = {{"Escape", false}, {"WrongPassword", true}};
INSTANTIATE_TEST_SUITE_P(PromptGoes, QuickKeys, ::testing::ValuesIn(kQuickKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// A key typed as the wrong password's box goes, which a key answers: a
// window manager may hand the X focus on to another program as the box's
// window goes (xfwm4 passes it to the window under the full-screen saver,
// and the saver took it back some milliseconds later), and a key typed in
// that moment would reach that program. The next key goes into the prompt
// as it goes, or opens it again; the desktop matrix, which types through
// the X server, sees whether any reached another program.
struct BoxGoesCase {
  const char* name;
  WORD answer;      // the key that ends the box
  int nextAfterMs;  // from it to the next key
};

class NextKey : public PasswordRun, public ::testing::WithParamInterface<BoxGoesCase> {};

TEST_P(NextKey, TypedAsTheWrongPasswordsBoxGoesStaysWithTheSaver) {
  const BoxGoesCase& c = GetParam();
  Protect("secret");
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  // Where the moment falls against the keys is the system's timing: a few
  // rounds.
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == prompt; }, 3000ms))
        << "the prompt does not have the keyboard, round " << round;
    // As in QuickKeys: awesome loses a key typed as a prompt opens.
    std::this_thread::sleep_for(300ms);
    TypeText("wrong");
    PressKey(VK_RETURN);
    HWND box = WaitForMessageBox(saver);
    ASSERT_NE(box, nullptr) << "no message box after a wrong password, round " << round;
    // A manager hands the box the X focus some time after the system gives
    // it the keyboard; nothing in Wine shows when.
    std::this_thread::sleep_for(300ms);
    PressKeyThen(c.answer, std::chrono::milliseconds(c.nextAfterMs), VK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return MessageBoxes(saver.Id()).empty(); }, 3000ms))
        << "the box stays, round " << round;
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(prompt) || !IsWindowVisible(prompt); }, 3000ms))
        << "the prompt stays after its box, round " << round;
    SaverCaughtUp();
    prompt = PromptUpOrAsk(saver);
    ASSERT_NE(prompt, nullptr) << "no prompt after the box, round " << round;
  }
  // What the last key typed into the prompt goes with it.
  PressKey(VK_ESCAPE);
  ExpectStillRunning(saver);
  ASSERT_NE(AskForPassword(saver), nullptr) << "no prompt for the right password";
  std::this_thread::sleep_for(300ms);
  CloseWithPassword(saver, "secret");
}

const BoxGoesCase kBoxGoes[] = {
    {"EnterThenAtOnce", VK_RETURN, 0},     {"EnterThen2ms", VK_RETURN, 2},
    {"EnterThen5ms", VK_RETURN, 5},        {"EnterThen10ms", VK_RETURN, 10},
    {"EnterThen20ms", VK_RETURN, 20},      {"EscapeThenAtOnce", VK_ESCAPE, 0},
    {"EscapeThen5ms", VK_ESCAPE, 5},       {"EscapeThen10ms", VK_ESCAPE, 10},
};
INSTANTIATE_TEST_SUITE_P(BoxGoes, NextKey, ::testing::ValuesIn(kBoxGoes),
                         [](const auto& info) { return std::string(info.param.name); });

// However soon after the prompt shows the password is typed, all of it
// reaches the box: under a window manager the new prompt is handed the X
// focus some time after the system shows it, and a key typed before that
// must not be lost on the way (awesome parks the focus on a window of its
// own while it offers it to the new window).
struct FirstKeyCase {
  const char* name;
  int delayMs;  // from the prompt's showing to its first key
};

class FirstKeys : public PasswordRun, public ::testing::WithParamInterface<FirstKeyCase> {};

TEST_P(FirstKeys, TypedAsThePromptOpensAllReachTheBox) {
  const FirstKeyCase& c = GetParam();
  Protect("secret");
  SaverProcess saver("/s");
  ASSERT_NE(StartSaver(saver), nullptr);
  // The key's sending returns some time after the key went: the prompt's
  // showing is watched meanwhile, from another thread.
  using Clock = std::chrono::steady_clock;
  bool shown = false;
  Clock::time_point shownAt{};
  std::thread watch([&] {
    const DWORD pid = saver.Id();
    if (WaitFor([&] { return !Prompts(pid).empty(); }, 5000ms, 1ms)) {
      shownAt = Clock::now();
      shown = true;
    }
  });
  PressKey(VK_SPACE);
  watch.join();
  ASSERT_TRUE(shown) << "no prompt after a key";
  std::this_thread::sleep_until(shownAt + std::chrono::milliseconds(c.delayMs));
  const auto late = std::chrono::duration_cast<Millis>(Clock::now() - shownAt).count();
  TypeText("se");
  TypeText("cret");
  PressKey(VK_RETURN);
  std::printf("first key typed %lld ms after the prompt showed\n", static_cast<long long>(late));
  EXPECT_EQ(saver.WaitExit(5000ms), 0u)
      << "a key typed " << late << " ms after the prompt showed did not reach it";
}

const FirstKeyCase kFirstKeys[] = {
    {"AtOnce", 0},        {"After15ms", 15},   {"After30ms", 30},   {"After60ms", 60},
    {"After90ms", 90},    {"After120ms", 120}, {"After180ms", 180},
};
INSTANTIATE_TEST_SUITE_P(PromptOpens, FirstKeys, ::testing::ValuesIn(kFirstKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace e2e
