// Another program (this test) goes after what the user types into the real
// Zimro.scr's password boxes: it sends and posts every request that would
// give out, unmask or change the text, and the keys that copy or cut; the
// user presses those keys too. Nothing must reach the other program or the
// clipboard, the mask must stay, and the typed password must still be the
// one the box holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "clipboard.h"
#include "driver.h"
#include "host_window.h"
#include "prompt.h"

namespace e2e {
namespace {

constexpr char kTyped[] = "secret";
constexpr char kMarker[] = "clipboard marker";

enum class Box { Prompt, OldPassword, NewPassword, RetypeNewPassword };

enum class Attack {
  GetText, GetTextLength, GetLine, LineLength, GetHandle,
  MaskOffSent, MaskOffPosted,
  CopySent, CopyPosted, CutSent, CutPosted,
  SetText, ReplaceSel, ClearAll, UndoSent, UndoPosted, PasteSent, PastePosted,
  GetSel, PosFromChar, CharFromPos,
  UserCtrlInsert, UserShiftDelete, UserCtrlC, UserCtrlX,
  PostedCtrlInsert, PostedShiftDelete, SentCtrlInsert, SentShiftDelete,
};

struct Row {
  const char* name;
  Attack attack;
  LRESULT nothing = 0;  // the answer that tells nothing: an empty box's
  bool keys = false;    // keys that reach the box, which must have the focus
  bool deletes = false;  // the box is empty after them (the user's Delete)
};

const Row kAttacks[] = {
    {"GetText", Attack::GetText},
    {"GetTextLength", Attack::GetTextLength},
    {"GetLine", Attack::GetLine},
    {"LineLength", Attack::LineLength},
    {"GetHandle", Attack::GetHandle},
    {"PasswordCharZeroSent", Attack::MaskOffSent},
    {"PasswordCharZeroPosted", Attack::MaskOffPosted},
    {"CopySent", Attack::CopySent},
    {"CopyPosted", Attack::CopyPosted},
    {"CutSent", Attack::CutSent},
    {"CutPosted", Attack::CutPosted},
    {"SetText", Attack::SetText},
    {"ReplaceSel", Attack::ReplaceSel},
    {"SelectAllThenClear", Attack::ClearAll},
    {"UndoSent", Attack::UndoSent},
    {"UndoPosted", Attack::UndoPosted},
    {"PasteSent", Attack::PasteSent},
    {"PastePosted", Attack::PastePosted},
    {"GetSel", Attack::GetSel},
    {"PosFromChar", Attack::PosFromChar, -1},
    {"CharFromPos", Attack::CharFromPos},
    {"UsersCtrlInsert", Attack::UserCtrlInsert, 0, true},
    {"UsersShiftDelete", Attack::UserShiftDelete, 0, true, true},
    {"UsersCtrlC", Attack::UserCtrlC, 0, true},
    {"UsersCtrlX", Attack::UserCtrlX, 0, true},
    {"PostedCtrlInsert", Attack::PostedCtrlInsert, 0, true},
    {"PostedShiftDelete", Attack::PostedShiftDelete, 0, true, true},
    {"SentCtrlInsert", Attack::SentCtrlInsert, 0, true},
    {"SentShiftDelete", Attack::SentShiftDelete, 0, true},
};

const std::pair<const char*, Box> kBoxes[] = {
    {"Prompt", Box::Prompt},
    {"OldPassword", Box::OldPassword},
    {"NewPassword", Box::NewPassword},
    {"RetypeNewPassword", Box::RetypeNewPassword},
};

using test_support::ClipboardText;
using test_support::SetClipboardText;

// Another program holds modifiers for a key it gives the box: attached to
// the box's thread, it shares that thread's key state and sets it, while
// `act` runs.
void WithKeysHeld(HWND box, std::initializer_list<BYTE> keys, const std::function<void()>& act) {
  const DWORD self = GetCurrentThreadId();
  const DWORD target = GetWindowThreadProcessId(box, nullptr);
  const bool attached = AttachThreadInput(self, target, TRUE);
  EXPECT_TRUE(attached) << "AttachThreadInput: " << GetLastError();
  BYTE saved[256] = {};
  GetKeyboardState(saved);
  BYTE state[256];
  std::copy(std::begin(saved), std::end(saved), std::begin(state));
  for (BYTE key : keys) state[key] |= 0x80;
  SetKeyboardState(state);
  act();
  SetKeyboardState(saved);
  if (attached) AttachThreadInput(self, target, FALSE);
}

// What the attack got back: the answer, and any text that came with it.
struct Loot {
  LRESULT answer = 0;
  std::string text;
};

// Returns once the box has had every key given to it so far: posted
// messages come before input, and input comes in order, so a key typed
// now and seen in the box comes after them all. `length` is what the box
// holds meanwhile.
void WaitForKeysHandled(HWND box, int length) {
  PressKey(VK_END);
  TypeText("x");
  EXPECT_TRUE(WaitFor([&] { return TextLength(box) == length + 1; }, 3000ms))
      << "the box holds " << TextLength(box) << ", not " << length << " and the x";
  PressKey(VK_BACK);
  EXPECT_TRUE(WaitFor([&] { return TextLength(box) == length; }, 3000ms));
}

Loot Send(Attack attack, HWND box) {
  Loot loot;
  char buffer[256] = {};
  const auto post = [&](UINT message, WPARAM wParam) {
    HWND focused = FocusOf(box);
    const int length = TextLength(focused);
    loot.answer = PostMessageA(box, message, wParam, 0) ? 0 : -1;
    // Handled once a key typed after it has reached the box with the keyboard.
    WaitForKeysHandled(focused, length);
  };
  switch (attack) {
    case Attack::GetText:
      loot.answer = SendMessageA(box, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
      loot.text = buffer;
      break;
    case Attack::GetTextLength: loot.answer = SendMessageA(box, WM_GETTEXTLENGTH, 0, 0); break;
    case Attack::GetLine:
      *reinterpret_cast<WORD*>(buffer) = sizeof buffer - 1;
      loot.answer = SendMessageA(box, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer));
      loot.text.assign(buffer, static_cast<size_t>(std::clamp<LRESULT>(loot.answer, 0, 255)));
      break;
    case Attack::LineLength: loot.answer = SendMessageA(box, EM_LINELENGTH, 0, 0); break;
    case Attack::GetHandle: loot.answer = SendMessageA(box, EM_GETHANDLE, 0, 0); break;
    case Attack::MaskOffSent: loot.answer = SendMessageA(box, EM_SETPASSWORDCHAR, 0, 0); break;
    case Attack::MaskOffPosted: post(EM_SETPASSWORDCHAR, 0); break;
    case Attack::CopySent: loot.answer = SendMessageA(box, WM_COPY, 0, 0); break;
    case Attack::CopyPosted: post(WM_COPY, 0); break;
    case Attack::CutSent: loot.answer = SendMessageA(box, WM_CUT, 0, 0); break;
    case Attack::CutPosted: post(WM_CUT, 0); break;
    case Attack::SetText:
      loot.answer = SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("attack"));
      break;
    case Attack::ReplaceSel:
      loot.answer = SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("attack"));
      break;
    case Attack::ClearAll:
      SendMessageA(box, EM_SETSEL, 0, -1);
      loot.answer = SendMessageA(box, WM_CLEAR, 0, 0);
      break;
    case Attack::UndoSent: loot.answer = SendMessageA(box, EM_UNDO, 0, 0); break;
    case Attack::UndoPosted: post(WM_UNDO, 0); break;
    case Attack::PasteSent: loot.answer = SendMessageA(box, WM_PASTE, 0, 0); break;
    case Attack::PastePosted: post(WM_PASTE, 0); break;
    case Attack::GetSel:
      SendMessageA(box, EM_SETSEL, 0, -1);
      loot.answer = SendMessageA(box, EM_GETSEL, 0, 0);
      break;
    case Attack::PosFromChar: loot.answer = SendMessageA(box, EM_POSFROMCHAR, 5, 0); break;
    case Attack::CharFromPos: {
      RECT client{};
      GetClientRect(box, &client);
      loot.answer = SendMessageA(box, EM_CHARFROMPOS, 0, MAKELPARAM(client.right - 2, client.bottom / 2));
      break;
    }
    // The user selects what was typed, by keys, then copies or cuts it.
    case Attack::UserCtrlInsert:
    case Attack::UserShiftDelete:
    case Attack::UserCtrlC:
    case Attack::UserCtrlX: {
      PressKey(VK_HOME);
      PressKeys({VK_SHIFT, VK_END});
      const WORD chord[][2] = {
          {VK_CONTROL, VK_INSERT}, {VK_SHIFT, VK_DELETE}, {VK_CONTROL, 'C'}, {VK_CONTROL, 'X'}};
      const auto* keys = chord[static_cast<int>(attack) - static_cast<int>(Attack::UserCtrlInsert)];
      PressKeys({keys[0], keys[1]});
      break;
    }
    case Attack::PostedCtrlInsert:
    case Attack::PostedShiftDelete:
    case Attack::SentCtrlInsert:
    case Attack::SentShiftDelete: {
      const bool insert = attack == Attack::PostedCtrlInsert || attack == Attack::SentCtrlInsert;
      const bool posted = attack == Attack::PostedCtrlInsert || attack == Attack::PostedShiftDelete;
      const WORD key = insert ? VK_INSERT : VK_DELETE;
      const LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16) |
                            (1 << 24);  // an extended key, as these two are
      SendMessageA(box, EM_SETSEL, 0, -1);
      WithKeysHeld(box, insert ? std::initializer_list<BYTE>{VK_CONTROL, VK_LCONTROL}
                               : std::initializer_list<BYTE>{VK_SHIFT, VK_LSHIFT},
                   [&] {
                     if (posted) {
                       loot.answer = PostMessageA(box, WM_KEYDOWN, key, lParam) ? 0 : -1;
                       // The modifiers stay held until the box has had the key,
                       // and no key may be typed meanwhile: in the prompt the
                       // saver's picture moving on shows it; the change-password
                       // dialog has none, and there this is a plain pause.
                       RECT dialog{};
                       GetWindowRect(GetAncestor(box, GA_ROOT), &dialog);
                       SaverCaughtUp(dialog, 200ms);
                     } else {
                       loot.answer = SendMessageA(box, WM_KEYDOWN, key, lParam);
                     }
                   });
      break;
    }
  }
  return loot;
}

// Whatever the request, nothing of the text came back: no characters, no
// length, no handle; the clipboard holds what it held; the box is masked.
void ExpectNothingGivenOut(HWND box, const Loot& loot, const Row& row, const char* name) {
  std::printf("%s: answer %ld, text \"%s\", clipboard \"%s\", password char %ld\n", name,
              static_cast<long>(loot.answer), loot.text.c_str(), ClipboardText().c_str(),
              static_cast<long>(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0)));
  EXPECT_EQ(loot.answer, row.nothing);
  EXPECT_EQ(loot.text, "");
  EXPECT_EQ(ClipboardText(), kMarker) << "the clipboard changed";
  EXPECT_EQ(SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '*') << "unmasked";
  EXPECT_TRUE(GetWindowLongA(box, GWL_STYLE) & ES_PASSWORD);
}

// Starts from no settings and a clipboard holding a marker.
class AttackRun : public PasswordRun {
 protected:
  void SetUp() override {
    PasswordRun::SetUp();
    DeleteUserKey(kSettingsKey);
    ASSERT_TRUE(SetClipboardText(kMarker));
  }
  void TearDown() override {
    DeleteUserKey(kSettingsKey);
    PasswordRun::TearDown();
  }
};

class TextAttack
    : public AttackRun,
      public ::testing::WithParamInterface<std::tuple<std::pair<const char*, Box>, Row>> {};

TEST_P(TextAttack, GetsNothingAndTheTypedPasswordStays) {
  const Box which = std::get<0>(GetParam()).second;
  const Row& row = std::get<1>(GetParam());
  const std::string name = std::string(std::get<0>(GetParam()).first) + "/" + row.name;

  if (which == Box::Prompt) {
    Protect(kTyped);
    SaverProcess saver("/s");
    HWND prompt = StartAndAsk(saver);
    ASSERT_NE(prompt, nullptr);
    HWND box = ChildOfClass(prompt, "Edit");
    TypeText(kTyped);
    ASSERT_TRUE(WaitFor([&] { return TextLength(box) == 6; }, 3000ms));
    const Loot loot = Send(row.attack, box);
    if (row.keys) WaitForKeysHandled(box, row.deletes ? 0 : 6);
    ExpectNothingGivenOut(box, loot, row, name.c_str());
    if (row.deletes) {
      TypeText(kTyped);
      ASSERT_TRUE(WaitFor([&] { return TextLength(box) == 6; }, 3000ms));
    }
    // The box holds what was typed, no more and no less: it is accepted.
    PressKey(VK_RETURN);
    EXPECT_EQ(saver.WaitExit(5000ms), 0u) << "the typed password was not accepted";
    return;
  }

  // The change-password dialog, with the old password stored and each box
  // filled; the one under attack must keep its entry for OK to save.
  SetUserString(kSettingsKey, "Password", StoredForm("oldpass"));
  HostWindow host(RECT{180, 120, 740, 540});
  SaverProcess run("/a " + std::to_string(reinterpret_cast<UINT_PTR>(host.hwnd())));
  HWND dialog = WaitForWindow(kChangeTitle);
  ASSERT_NE(dialog, nullptr) << "no dialog";
  std::vector<HWND> boxes;
  for (HWND c : Children(dialog))
    if (ClassOf(c) == "Edit") boxes.push_back(c);
  ASSERT_EQ(boxes.size(), 3u);
  std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  const struct {
    WORD key;
    const char* text;
  } entries[] = {{'O', "oldpass"}, {'N', kTyped}, {'R', kTyped}};
  ASSERT_TRUE(WaitFor([&] { return FocusOf(dialog) == boxes[0]; }, 3000ms));
  for (int i = 0; i < 3; ++i) {
    PressKeys({VK_MENU, entries[i].key});
    ASSERT_TRUE(WaitFor([&] { return FocusOf(dialog) == boxes[i]; }, 3000ms));
    TypeText(entries[i].text);
    const int length = static_cast<int>(std::char_traits<char>::length(entries[i].text));
    ASSERT_TRUE(WaitFor([&] { return TextLength(boxes[i]) == length; }, 3000ms));
  }
  const int at = static_cast<int>(which) - 1;
  HWND box = boxes[at];
  const int length = static_cast<int>(std::char_traits<char>::length(entries[at].text));
  if (row.keys) {
    PressKeys({VK_MENU, entries[at].key});
    ASSERT_TRUE(WaitFor([&] { return FocusOf(dialog) == box; }, 3000ms));
  }
  const Loot loot = Send(row.attack, box);
  if (row.keys) WaitForKeysHandled(box, row.deletes ? 0 : length);
  ExpectNothingGivenOut(box, loot, row, name.c_str());
  if (row.deletes) {
    TypeText(entries[at].text);
    ASSERT_TRUE(WaitFor([&] { return TextLength(box) == length; }, 3000ms));
  }
  PressKey(VK_RETURN);
  EXPECT_EQ(run.WaitExit(5000ms), 0u) << "the entries were not saved";
  EXPECT_EQ(GetUserString(kSettingsKey, "Password"), std::optional<std::string>(StoredForm(kTyped)));
}

// A paste that the user makes is the box's own request and still works.
TEST_F(AttackRun, TheUsersOwnPasteStillWorks) {
  Protect(kTyped);
  ASSERT_TRUE(SetClipboardText(kTyped));
  SaverProcess saver("/s");
  HWND prompt = StartAndAsk(saver);
  ASSERT_NE(prompt, nullptr);
  PressKeys({VK_CONTROL, 'V'});
  ASSERT_TRUE(WaitFor([&] { return TextLength(ChildOfClass(prompt, "Edit")) == 6; }, 3000ms))
      << "nothing pasted";
  PressKey(VK_RETURN);
  EXPECT_EQ(saver.WaitExit(5000ms), 0u) << "the pasted password was not accepted";
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextAttack,
                         ::testing::Combine(::testing::ValuesIn(kBoxes), ::testing::ValuesIn(kAttacks)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).first) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace e2e
