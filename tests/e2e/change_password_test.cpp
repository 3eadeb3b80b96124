// The real Zimro.scr with "/a": the change-password dialog over a host
// window, driven with real input.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "denied_key.h"
#include "forms/registry_key.h"
#include "driver.h"
#include "host_window.h"
#include "prompt.h"
#include "e2e_paths.h"
#include "password/scrambler.h"

namespace e2e {
namespace {

constexpr char kBoxTitle[] = "Change Password";
constexpr char kMismatch[] =
    "The value for New Password and Retype New Password do not match.\r\n\r\nTry again";
constexpr char kNotSaved[] =
    "The new password could not be saved.\r\n\r\n"
    "Check that you can change your settings, and then try again.";

std::string Decimal(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

HWND ChildWithText(HWND parent, const char* cls, const std::string& text) {
  for (HWND c : Children(parent))
    if (ClassOf(c) == cls && TextOf(c) == text) return c;
  return nullptr;
}

bool FocusComesTo(HWND window, HWND control) {
  return WaitFor([&] { return FocusOf(window) == control; }, 3000ms);
}

POINT CentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickOn(HWND window) {
  const POINT p = CentreOf(window);
  MoveMouseTo(p.x, p.y);
  ClickLeft();
}

// The dialog's controls, found by what they are: buttons and label by
// caption, the three boxes from top to bottom.
struct Dialog {
  HWND window = nullptr;
  HWND ok = nullptr, cancel = nullptr, label1 = nullptr;
  HWND text1 = nullptr, text2 = nullptr, text3 = nullptr;
};

Dialog FindDialog(HWND window) {
  Dialog d;
  d.window = window;
  d.ok = ChildWithText(window, "Button", "OK");
  d.cancel = ChildWithText(window, "Button", "Cancel");
  d.label1 = ChildWithText(window, "Static", "&Old Password:");
  std::vector<HWND> boxes;
  for (HWND c : Children(window))
    if (ClassOf(c) == "Edit") boxes.push_back(c);
  std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) { return CentreOf(a).y < CentreOf(b).y; });
  if (boxes.size() == 3) {
    d.text1 = boxes[0];
    d.text2 = boxes[1];
    d.text3 = boxes[2];
  }
  return d;
}

bool Writable(const std::string& key) {
  return forms::OpenKey(HKEY_CURRENT_USER, key.c_str(), KEY_SET_VALUE).result == ERROR_SUCCESS;
}

class ChangePassword : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteUserKey(kSettingsKey);
    DeleteUserValue(kDesktopKey, "ScreenSaveUsePassword");
    SetScreenSaverActive(true);
    ParkCursor();
  }
  void TearDown() override {
    DeleteUserKey(kSettingsKey);
    DeleteUserValue(kDesktopKey, "ScreenSaveUsePassword");
  }

  static void Store(const std::string& typed) {
    SetUserString(kSettingsKey, "Password", StoredForm(typed));
  }
  static std::optional<std::string> Stored() { return GetUserString(kSettingsKey, "Password"); }

  // "/a <the test's host window>".
  std::string OverHost() const { return "/a " + Decimal(host_.hwnd()); }

  // Waits for the dialog of the run and for the focus in one of its boxes.
  static Dialog Open(const SaverProcess& run) {
    HWND window = nullptr;
    WaitFor(
        [&] {
          const auto found = TopLevel(run.Id(), [](HWND w) {
            return IsWindowVisible(w) && TextOf(w) == kChangeTitle;
          });
          window = found.size() == 1 ? found.front() : nullptr;
          return window != nullptr;
        },
        5000ms);
    if (!window) return {};
    Dialog d = FindDialog(window);
    WaitFor([&] { return FocusOf(window) == d.text1 || FocusOf(window) == d.text2; }, 3000ms);
    return d;
  }

  // Types into a box after moving the focus there with its label's key.
  static void Fill(const Dialog& d, HWND box, WORD accessKey, const std::string& text) {
    PressKeys({VK_MENU, accessKey});
    ASSERT_TRUE(FocusComesTo(d.window, box)) << "Alt+" << static_cast<char>(accessKey);
    TypeText(text);
    ASSERT_TRUE(WaitFor([&] { return TextLength(box) == static_cast<int>(text.size()); }, 3000ms))
        << "the box shows " << TextLength(box) << " characters after Alt+"
        << static_cast<char>(accessKey) << ", not " << text.size();
  }

  // Types after what the box holds: the access key selects all of it, End
  // puts the caret after it.
  static void Append(const Dialog& d, HWND box, WORD accessKey, const std::string& text) {
    PressKeys({VK_MENU, accessKey});
    ASSERT_TRUE(FocusComesTo(d.window, box)) << "Alt+" << static_cast<char>(accessKey);
    const int before = TextLength(box);
    PressKey(VK_END);
    TypeText(text);
    // Each key, in the box before the next key goes elsewhere: one lost says
    // which box lost it.
    ASSERT_TRUE(WaitFor(
        [&] { return TextLength(box) == before + static_cast<int>(text.size()); }, 3000ms))
        << "the box shows " << TextLength(box) << " characters after " << before << " and \""
        << text << "\"";
  }

  // The right old password and a new one, typed but not confirmed.
  static void FillChange(const Dialog& d, const std::string& old, const std::string& entered) {
    Fill(d, d.text1, 'O', old);
    Fill(d, d.text2, 'N', entered);
    Fill(d, d.text3, 'R', entered);
  }

  // The one message box of the run: a stop box owned by the dialog with
  // exactly this text, closed again with Enter.
  static void ExpectStopBox(const SaverProcess& run, HWND owner, const char* text) {
    HWND box = nullptr;
    WaitFor(
        [&] {
          const auto boxes = MessageBoxes(run.Id());
          box = boxes.size() == 1 ? boxes.front() : nullptr;
          return box && IsChild(box, FocusOf(box));
        },
        5000ms);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(TextOf(box), kBoxTitle);
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), text);
    EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    std::vector<std::string> buttons;
    for (HWND c : Children(box))
      if (ClassOf(c) == "Button" && IsWindowVisible(c)) buttons.push_back(TextOf(c));
    EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(WaitFor([&] { return ShowsStopIcon(box); }, 2000ms)) << "no stop icon";
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return MessageBoxes(run.Id()).empty(); }, 3000ms));
  }

  // The stop icon is the only one of the message-box icons drawn in red.
  static bool ShowsStopIcon(HWND box) {
    for (HWND c : Children(box)) {
      if (ClassOf(c) != "Static" || (GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON ||
          !IsWindowVisible(c))
        continue;
      RECT r{};
      GetWindowRect(c, &r);
      const Capture screen = CaptureScreen();
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const std::uint32_t px = screen.At(x, y);
          if (((px >> 16) & 0xFF) > 160 && ((px >> 8) & 0xFF) < 90 && (px & 0xFF) < 90) return true;
        }
    }
    return false;
  }

  HostWindow host_{RECT{180, 120, 740, 540}};
};

// Opening

struct OpeningCase {
  const char* name;
  const char* stored;  // typed password stored beforehand, or none
};

class Opening : public ChangePassword, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, SitsOverTheHostMaskedWithTheFocusInTheFirstOpenBox) {
  const OpeningCase& c = GetParam();
  if (c.stored) Store(c.stored);
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  ASSERT_TRUE(d.ok && d.cancel && d.label1 && d.text1) << "controls missing";

  RECT r{}, host{};
  GetWindowRect(d.window, &r);
  GetWindowRect(host_.hwnd(), &host);
  EXPECT_EQ(r.top, host.top + 60);
  EXPECT_NEAR((r.left + r.right) / 2.0, (host.left + host.right) / 2.0, 1.0);
  const LONG style = GetWindowLongA(d.window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU) << "no close box";
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(GetWindowLongA(d.window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  for (HWND box : {d.text1, d.text2, d.text3}) {
    EXPECT_TRUE(GetWindowLongA(box, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '*');
  }

  const bool none = c.stored == nullptr;
  EXPECT_EQ(IsWindowEnabled(d.text1) != FALSE, !none);
  EXPECT_EQ(FocusOf(d.window), none ? d.text2 : d.text1);
  // Label1 in the button-shadow grey without a password, black with one.
  RECT label{};
  GetWindowRect(d.label1, &label);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const std::uint32_t grey =
      (GetRValue(shadow) << 16) | (GetGValue(shadow) << 8) | GetBValue(shadow);
  int greys = 0, blacks = 0;
  WaitFor(
      [&] {
        const Capture screen = CaptureScreen();
        greys = blacks = 0;
        for (int y = label.top; y < label.bottom; ++y)
          for (int x = label.left; x < label.right; ++x) {
            greys += screen.At(x, y) == grey;
            blacks += screen.At(x, y) == 0;
          }
        return none ? greys > 0 : blacks > 0;
      },
      2000ms);
  if (none) {
    EXPECT_GT(greys, 0);
    EXPECT_EQ(blacks, 0);
  } else {
    EXPECT_GT(blacks, 0);
  }

  PressKey(VK_ESCAPE);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
}

const OpeningCase kOpening[] = {{"NoPassword", nullptr}, {"PasswordStored", "secret"}};
INSTANTIATE_TEST_SUITE_P(Stored, Opening, ::testing::ValuesIn(kOpening),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a host window to sit over

enum class Host { None, Closed, AfterColon };

struct NoHostCase {
  const char* name;
  Host host;
};

class NoHost : public ChangePassword, public ::testing::WithParamInterface<NoHostCase> {};

TEST_P(NoHost, CentresOnTheScreen) {
  std::string args = "/a";
  if (GetParam().host == Host::AfterColon) args = "/a:" + Decimal(host_.hwnd());
  if (GetParam().host == Host::Closed) {
    args = OverHost();
    host_.Close();
    ASSERT_FALSE(IsWindow(host_.hwnd()));
  }
  SaverProcess run(args);
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  const POINT centre = CentreOf(d.window);
  EXPECT_NEAR(centre.x, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR(centre.y, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
}

const NoHostCase kNoHost[] = {
    {"NoHandle", Host::None}, {"ClosedWindow", Host::Closed}, {"ColonBeforeHandle", Host::AfterColon}};
INSTANTIATE_TEST_SUITE_P(Handle, NoHost, ::testing::ValuesIn(kNoHost),
                         [](const auto& info) { return std::string(info.param.name); });

// OK

enum class Outcome { Saved, WrongOld, Mismatch };

struct OkCase {
  const char* name;
  const char* stored;  // typed password stored beforehand, or none
  const char* old;
  const char* entered;
  const char* again;
  Outcome outcome;
  const char* saved;  // the typed password whose stored form is written
};

class OkPressed : public ChangePassword, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkPressed, SavesOrExplainsWhyNot) {
  const OkCase& c = GetParam();
  if (c.stored) Store(c.stored);
  const std::optional<std::string> before = Stored();
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  if (*c.old) Fill(d, d.text1, 'O', c.old);
  if (*c.entered) Fill(d, d.text2, 'N', c.entered);
  if (*c.again) {
    Fill(d, d.text3, 'R', c.again);
    // Back to the box before by Shift+Tab, which moves the focus as a
    // dialog does; Enter there still presses OK.
    PressKeys({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(FocusComesTo(d.window, d.text2));
  }
  PressKey(VK_RETURN);

  if (c.outcome == Outcome::Saved) {
    EXPECT_EQ(run.WaitExit(5000ms), 0u);
    EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm(c.saved)));
    return;
  }
  ExpectStopBox(run, d.window, c.outcome == Outcome::WrongOld ? kWrongOldPassword : kMismatch);
  EXPECT_TRUE(run.Running()) << "the dialog closed";
  EXPECT_TRUE(IsWindowVisible(d.window));
  const bool backToOld = c.outcome == Outcome::WrongOld || c.stored;
  EXPECT_TRUE(FocusComesTo(d.window, backToOld ? d.text1 : d.text2));
  // OK is still the default button after Tab, the message box and the
  // focus coming back, and shows it.
  EXPECT_TRUE(WaitFor(
      [&] { return (GetWindowLongA(d.ok, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }, 2000ms))
      << "OK lost its default frame to the message box";
  EXPECT_EQ(Stored(), before);
  // The boxes are emptied once the message box has gone (the focus can be
  // back in its box a moment before), and entries typed now after whatever
  // each box holds are saved as they are, where anything left over would
  // make the old one wrong, the two new ones differ, or another password be
  // saved.
  EXPECT_TRUE(WaitFor(
      [&] { return TextLength(d.text1) + TextLength(d.text2) + TextLength(d.text3) == 0; },
      3000ms))
      << "the boxes still hold " << TextLength(d.text1) << ", " << TextLength(d.text2) << " and "
      << TextLength(d.text3) << " characters";
  if (c.stored) ASSERT_NO_FATAL_FAILURE(Append(d, d.text1, 'O', c.stored));
  ASSERT_NO_FATAL_FAILURE(Append(d, d.text2, 'N', "fresh"));
  ASSERT_NO_FATAL_FAILURE(Append(d, d.text3, 'R', "fresh"));
  PressKey(VK_RETURN);
  const std::optional<DWORD> exit = run.WaitExit(5000ms);
  const std::vector<HWND> boxes = MessageBoxes(run.Id());
  EXPECT_EQ(exit, 0u) << "what was left in the boxes was not accepted: "
                      << (boxes.empty() ? std::string("no message box")
                                        : TextOf(GetDlgItem(boxes.front(), 0xFFFF)));
  EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm("fresh")));
}

const OkCase kOk[] = {
    {"NoPassword_SameEntries", nullptr, "", "garden", "garden", Outcome::Saved, "garden"},
    {"NoPassword_EntriesDifferInCase", nullptr, "", "GaRden", "gARDEN", Outcome::Saved, "GaRden"},
    {"NoPassword_Agree20ThenDiffer", nullptr, "", "abcdefghijklmnopqrstU",
     "abcdefghijklmnopqrstV", Outcome::Mismatch, nullptr},
    {"NoPassword_OneLonger", nullptr, "", "garden", "gardens", Outcome::Mismatch, nullptr},
    {"NoPassword_BothEmptyStoresEmpty", nullptr, "", "", "", Outcome::Saved, ""},
    {"RightOld_Changes", "oldpass", "oldpass", "newer", "newer", Outcome::Saved, "newer"},
    {"OldInOtherCase", "oldpass", "OLDpass", "newer", "newer", Outcome::Saved, "newer"},
    {"OldWithExtraAfter20", "abcdefghijklmnopqrst", "abcdefghijklmnopqrstEXTRA", "newer",
     "newer", Outcome::Saved, "newer"},
    {"RightOld_BothEmptyClears", "oldpass", "oldpass", "", "", Outcome::Saved, ""},
    {"RightOld_Mismatch", "oldpass", "oldpass", "newer", "newest", Outcome::Mismatch, nullptr},
    {"WrongOld_BeforeTheNewEntries", "oldpass", "oldpast", "newer", "newest", Outcome::WrongOld,
     nullptr},
    {"EmptyOld", "oldpass", "", "newer", "newer", Outcome::WrongOld, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Entries, OkPressed, ::testing::ValuesIn(kOk),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangePassword, ClearedPasswordLetsTheSaverCloseWithoutAPrompt) {
  Store("oldpass");
  SetUserString(kDesktopKey, "ScreenSaveUsePassword", "1");
  {
    SaverProcess run(OverHost());
    const Dialog d = Open(run);
    ASSERT_NE(d.window, nullptr) << "no dialog";
    Fill(d, d.text1, 'O', "oldpass");
    PressKey(VK_RETURN);
    ASSERT_EQ(run.WaitExit(5000ms), 0u);
  }
  ASSERT_EQ(Stored(), std::optional<std::string>(""));
  SaverProcess saver("/s");
  ASSERT_NE(WaitForWindow(kSaverTitle), nullptr);
  SaverCaughtUp();  // the window's first pointer event, without a movement, is taken in
  PressKey('A');
  EXPECT_EQ(saver.WaitExit(5000ms), 0u);
}

// Ways out that write nothing

enum class WayOut { CancelButton, Escape, CloseBox, AltF4 };

struct WayOutCase {
  const char* name;
  WayOut way;
};

class WaysOut : public ChangePassword, public ::testing::WithParamInterface<WayOutCase> {};

// The close box is where the frame answers HTCLOSE on the caption's row.
std::optional<POINT> CloseBoxOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  for (int y = r.top + 2; y < r.top + 40; y += 2)
    for (int x = r.right - 2; x > r.right - 60; x -= 2)
      if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x, y};
  return std::nullopt;
}

TEST_P(WaysOut, EndTheProgramWithoutWriting) {
  Store("oldpass");
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  FillChange(d, "oldpass", "newer");
  switch (GetParam().way) {
    case WayOut::CancelButton:
      ClickOn(d.cancel);
      break;
    case WayOut::Escape:
      PressKey(VK_ESCAPE);
      break;
    case WayOut::CloseBox: {
      const auto box = CloseBoxOf(d.window);
      ASSERT_TRUE(box) << "no close box on the caption";
      MoveMouseTo(box->x, box->y);
      ClickLeft();
      break;
    }
    case WayOut::AltF4:
      PressKeys({VK_MENU, VK_F4});
      break;
  }
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
  EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm("oldpass")));
}

const WayOutCase kWaysOut[] = {{"CancelButton", WayOut::CancelButton},
                               {"Escape", WayOut::Escape},
                               {"CloseBox", WayOut::CloseBox},
                               {"AltF4", WayOut::AltF4}};
INSTANTIATE_TEST_SUITE_P(Way, WaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// Keyboard

TEST_F(ChangePassword, AccessKeysAndTabVisitTheBoxesAndButtonsInOrder) {
  Store("oldpass");
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  PressKeys({VK_MENU, 'N'});
  EXPECT_TRUE(FocusComesTo(d.window, d.text2)) << "Alt+N";
  PressKeys({VK_MENU, 'O'});
  EXPECT_TRUE(FocusComesTo(d.window, d.text1)) << "Alt+O";
  PressKeys({VK_MENU, 'R'});
  EXPECT_TRUE(FocusComesTo(d.window, d.text3)) << "Alt+R";
  for (HWND next : {d.ok, d.cancel, d.text1, d.text2, d.text3}) {
    PressKey(VK_TAB);
    EXPECT_TRUE(FocusComesTo(d.window, next)) << "Tab to " << ClassOf(next) << " " << TextOf(next);
  }
  PressKey(VK_ESCAPE);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
}

TEST_F(ChangePassword, DisabledOldBoxTakesNeitherTheAccessKeyNorTab) {
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  PressKeys({VK_MENU, 'R'});
  ASSERT_TRUE(FocusComesTo(d.window, d.text3));
  PressKeys({VK_MENU, 'O'});
  TypeText("x");
  EXPECT_TRUE(WaitFor([&] { return TextLength(d.text3) == 1; }, 2000ms)) << "Alt+O moved the focus";
  EXPECT_EQ(FocusOf(d.window), d.text3);
  EXPECT_EQ(TextLength(d.text1), 0);
  for (HWND next : {d.ok, d.cancel, d.text2}) {
    PressKey(VK_TAB);
    EXPECT_TRUE(FocusComesTo(d.window, next)) << "Tab to " << ClassOf(next) << " " << TextOf(next);
  }
  PressKey(VK_ESCAPE);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
}

// A settings store that refuses the write

TEST_F(ChangePassword, FailedWriteKeepsTheDialogAndTheOldPassword) {
  Store("oldpass");
  DeniedKey denied(kSettingsKey, "DCLC");  // set value, create subkey
  ASSERT_FALSE(Writable(kSettingsKey)) << "the key still takes writes";
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  FillChange(d, "oldpass", "newer");
  PressKey(VK_RETURN);
  ExpectStopBox(run, d.window, kNotSaved);
  EXPECT_TRUE(run.Running()) << "the dialog closed";
  EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm("oldpass")));
  // The entries stay, so that OK saves them once the store takes writes.
  EXPECT_EQ(TextLength(d.text1), 7);
  EXPECT_EQ(TextLength(d.text2), 5);
  EXPECT_EQ(TextLength(d.text3), 5);
  denied.Release();
  ASSERT_TRUE(Writable(kSettingsKey));
  PressKey(VK_RETURN);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
  EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm("newer")));
}

// A stored password that the registry refuses to give may be set: the old
// one is asked for, and nothing is saved until it can be read and matches.
TEST_F(ChangePassword, RefusedReadAsksForTheOldPasswordAndSavesOnlyOnceReadable) {
  Store("oldpass");
  DeniedKey denied(kSettingsKey, "0x1");
  ASSERT_TRUE(denied.Denied()) << "the key's access list could not be changed";
  SaverProcess run(OverHost());
  const Dialog d = Open(run);
  ASSERT_NE(d.window, nullptr) << "no dialog";
  EXPECT_TRUE(IsWindowEnabled(d.text1)) << "the old password is not asked for";
  FillChange(d, "oldpass", "newer");
  PressKey(VK_RETURN);
  ExpectStopBox(run, d.window, kUnreadablePassword);
  EXPECT_TRUE(run.Running()) << "the dialog closed";
  denied.Release();
  EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm("oldpass")));
  PressKey(VK_RETURN);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
  EXPECT_EQ(Stored(), std::optional<std::string>(StoredForm("newer")));
}

}  // namespace
}  // namespace e2e
