// The password boxes of the two password dialogs, in this process: the
// program's own reads still get the text while other threads and posted
// requests get nothing; no key or message puts the text on the clipboard;
// and the buffers the typed text is copied into are zeros once they are
// gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "clipboard.h"
#include "forms/app.h"
#include "password/pass_change.h"
#include "password/pass_check.h"
#include "password/password_box.h"
#include "password/scrambler.h"
#include "password/secret.h"
#include "wait_pumping.h"
#include "test_class.h"

// Reading a buffer back after it has gone is what the wiping cases do, with
// freed memory kept as it was.
#pragma GCC diagnostic ignored "-Wuse-after-free"

// While set, freed memory is left as it is and never reused, so that a test
// can read back what a buffer held when it went.
static std::atomic<bool> keepFreedMemory{false};

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) std::abort();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (!keepFreedMemory) std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace std::chrono_literals;
using test_support::WaitPumping;

constexpr char kTyped[] = "Secret";

// One of the four boxes, in its own loaded dialog.
struct BoxCase {
  const char* name;
  int box;  // 0: the prompt's Text1; 1..3: the change dialog's Text1..Text3
};

class PasswordBox : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override {
    if (GetParam().box == 0) {
      check_ = std::make_unique<zimro::PassCheck>();
      EXPECT_TRUE(check_->Load());
      box_ = &check_->Text1;
    } else {
      change_ = std::make_unique<zimro::PassChange>();
      EXPECT_TRUE(change_->Load());
      forms::TextBox* boxes[] = {&change_->Text1, &change_->Text2, &change_->Text3};
      box_ = boxes[GetParam().box - 1];
    }
    ASSERT_NE(box_->hwnd(), nullptr);
    box_->SetText(kTyped);
  }
  void TearDown() override {
    if (check_) check_->Unload();
    if (change_) change_->Unload();
  }

  // `send` runs on a thread of its own while this one answers messages.
  static void FromAnotherThread(const std::function<void()>& send) {
    std::atomic<bool> done{false};
    std::thread other([&] {
      send();
      done = true;
    });
    WaitPumping([&] { return done.load(); }, 5000ms);
    other.join();
  }

  HWND hwnd() const { return box_->hwnd(); }

  std::unique_ptr<zimro::PassCheck> check_;
  std::unique_ptr<zimro::PassChange> change_;
  forms::TextBox* box_ = nullptr;
};

TEST_P(PasswordBox, OwnReadsGetTheText) {
  EXPECT_EQ(box_->Text(), kTyped);
  EXPECT_EQ(box_->TextLength(), 6);
  EXPECT_EQ(zimro::TypedText(*box_).view(), kTyped);
  char text[32] = {};
  EXPECT_EQ(GetWindowTextA(hwnd(), text, sizeof text), 6);
  EXPECT_STREQ(text, kTyped);
  EXPECT_EQ(GetWindowTextLengthA(hwnd()), 6);
  EXPECT_EQ(SendMessageA(hwnd(), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_TRUE(GetWindowLongA(hwnd(), GWL_STYLE) & ES_PASSWORD);
}

TEST_P(PasswordBox, AnotherThreadGetsNothing) {
  LRESULT got = -1, length = -1, unmasked = -1;
  char text[32] = "untouched";
  FromAnotherThread([&] {
    got = SendMessageA(hwnd(), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    length = SendMessageA(hwnd(), WM_GETTEXTLENGTH, 0, 0);
    unmasked = SendMessageA(hwnd(), EM_SETPASSWORDCHAR, 0, 0);
    SendMessageA(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other"));
  });
  EXPECT_EQ(got, 0);
  EXPECT_EQ(std::strstr(text, kTyped), nullptr) << text;
  EXPECT_EQ(length, 0);
  EXPECT_EQ(unmasked, 0);
  EXPECT_EQ(SendMessageA(hwnd(), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(box_->Text(), kTyped);
}

// Stands in for the dialog's window: a message it gets runs `onAsk`.
std::function<void()> onAsk;
UINT askMessage = 0;

LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == askMessage && onAsk) {
    onAsk();
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A click that another program sends to OK runs on this thread inside that
// program's message: the dialog's own read of the box must still work.
TEST_P(PasswordBox, OwnReadsInsideAnotherThreadsMessage) {
  askMessage = RegisterWindowMessageA("ZimroTestReadBox");
  HWND helper = CreateWindowExA(0, test_support::TestClass("ZimroTestAskBox", &HelperProc), "", 0,
                                0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
  ASSERT_NE(helper, nullptr);
  std::string read;
  onAsk = [&] { read = zimro::TypedText(*box_).view(); };
  FromAnotherThread([&] { SendMessageA(helper, askMessage, 0, 0); });
  DestroyWindow(helper);
  onAsk = nullptr;
  EXPECT_EQ(read, kTyped);
}

// Posted requests look like the thread's own sends when they reach the box;
// no code of the program posts them, so even this thread's are refused.
TEST_P(PasswordBox, PostedRequestsChangeNothing) {
  PostMessageA(hwnd(), EM_SETPASSWORDCHAR, 0, 0);
  PostMessageA(hwnd(), EM_UNDO, 0, 0);
  PostMessageA(hwnd(), WM_CLEAR, 0, 0);
  WaitPumping([] { return false; }, 200ms);
  EXPECT_EQ(SendMessageA(hwnd(), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(box_->Text(), kTyped);
}

// Where the caret and the characters are tells the length: another thread
// is answered as by an empty box, the box's own thread as it is.
TEST_P(PasswordBox, AnotherThreadSeesAnEmptyBox) {
  SendMessageA(hwnd(), EM_SETSEL, 0, -1);
  RECT client{};
  GetClientRect(hwnd(), &client);
  const LPARAM pastTheText = MAKELPARAM(client.right - 2, client.bottom / 2);
  DWORD start = 7, end = 7;
  LRESULT selection = -2, inside = -2, outside = -2;
  LRESULT positions[6] = {};
  FromAnotherThread([&] {
    selection = SendMessageA(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                             reinterpret_cast<LPARAM>(&end));
    for (int i = 0; i < 6; ++i) positions[i] = SendMessageA(hwnd(), EM_POSFROMCHAR, i, 0);
    inside = SendMessageA(hwnd(), EM_CHARFROMPOS, 0, pastTheText);
    outside = SendMessageA(hwnd(), EM_CHARFROMPOS, 0, MAKELPARAM(client.right + 5, 0));
  });
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(positions[i], -1) << "character " << i;
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(outside, -1);
  EXPECT_EQ(SendMessageA(hwnd(), EM_GETSEL, 0, 0), MAKELONG(0, 6));
  EXPECT_NE(SendMessageA(hwnd(), EM_POSFROMCHAR, 5, 0), -1);
  EXPECT_EQ(LOWORD(SendMessageA(hwnd(), EM_CHARFROMPOS, 0, pastTheText)), 6);
}

const BoxCase kBoxes[] = {
    {"PromptText1", 0}, {"ChangeText1", 1}, {"ChangeText2", 2}, {"ChangeText3", 3}};
INSTANTIATE_TEST_SUITE_P(Boxes, PasswordBox, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr char kMarker[] = "clipboard marker";

using test_support::ClipboardText;
using test_support::SetClipboardText;

// Modifiers down in this thread's key state, as after the thread has read
// their key presses (or another thread attached to it has set them); the
// box's thread is this one.
enum Held { kNone = 0, kCtrl = 1, kShift = 2 };

class HeldKeys {
 public:
  explicit HeldKeys(int held) {
    GetKeyboardState(saved_);
    BYTE state[256];
    std::memcpy(state, saved_, sizeof state);
    if (held & kCtrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    if (held & kShift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    SetKeyboardState(state);
  }
  ~HeldKeys() { SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256] = {};
};

enum class Sender { OwnThread, OtherThread, Posted };

// Gives `message` to the box, and returns once the box has handled it.
void Deliver(Sender sender, HWND box, UINT message, WPARAM wParam) {
  switch (sender) {
    case Sender::OwnThread: SendMessageA(box, message, wParam, 0); break;
    case Sender::OtherThread: {
      std::atomic<bool> done{false};
      std::thread other([&] {
        SendMessageA(box, message, wParam, 0);
        done = true;
      });
      WaitPumping([&] { return done.load(); }, 5000ms);
      other.join();
      break;
    }
    case Sender::Posted:
      // Real keys come this way too: through the queue, ISMEX_NOSEND.
      PostMessageA(box, message, wParam, 0);
      WaitPumping([] { return GetQueueStatus(QS_ALLPOSTMESSAGE) == 0; }, 5000ms);
      break;
  }
}

// A way the edit control copies or cuts, with the modifiers it reads.
struct ChordCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  int held;
  bool deletes;  // the selection goes, as with Delete, when it is a key of the box's queue
};

const ChordCase kChords[] = {
    {"CtrlInsert", WM_KEYDOWN, VK_INSERT, kCtrl, false},
    {"ShiftDelete", WM_KEYDOWN, VK_DELETE, kShift, true},
    {"CtrlC", WM_CHAR, 0x03, kCtrl, false},
    {"CtrlX", WM_CHAR, 0x18, kCtrl, false},
    {"Copy", WM_COPY, 0, kNone, false},
    {"Cut", WM_CUT, 0, kNone, false},
};

const std::pair<const char*, Sender> kSenders[] = {
    {"OwnThread", Sender::OwnThread},
    {"OtherThread", Sender::OtherThread},
    {"Posted", Sender::Posted},
};

class PasswordBoxChord
    : public ::testing::TestWithParam<std::tuple<ChordCase, std::pair<const char*, Sender>>> {
 protected:
  void SetUp() override {
    EXPECT_TRUE(check_.Load());
    check_.Text1.SetText(kTyped);
    ASSERT_TRUE(SetClipboardText(kMarker));
  }
  void TearDown() override { check_.Unload(); }
  zimro::PassCheck check_;
};

// The whole text selected, then the chord: the clipboard keeps what it
// held, whoever asks and whatever the modifiers say.
TEST_P(PasswordBoxChord, LeavesTheClipboardAlone) {
  const ChordCase& chord = std::get<0>(GetParam());
  const Sender sender = std::get<1>(GetParam()).second;
  HWND box = check_.Text1.hwnd();
  SendMessageA(box, EM_SETSEL, 0, -1);
  {
    const HeldKeys held(chord.held);
    Deliver(sender, box, chord.message, chord.wParam);
  }
  EXPECT_EQ(ClipboardText(), kMarker) << "the clipboard changed";
  const bool gone = chord.deletes && sender != Sender::OtherThread;
  EXPECT_EQ(check_.Text1.Text(), gone ? "" : kTyped);
}

INSTANTIATE_TEST_SUITE_P(Chords, PasswordBoxChord,
                         ::testing::Combine(::testing::ValuesIn(kChords),
                                            ::testing::ValuesIn(kSenders)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).first;
                         });

// The editing keys the user still has, through the queue as real keys come.
struct EditCase {
  const char* name;
  int start, end;  // the selection before the key
  WPARAM key;
  int held;
  const char* left;  // the text after it
};

const EditCase kEdits[] = {
    {"DeleteAtStart", 0, 0, VK_DELETE, kNone, "ecret"},
    {"DeleteAtEnd", 6, 6, VK_DELETE, kNone, "Secret"},
    {"DeleteSelection", 1, 3, VK_DELETE, kNone, "Sret"},
    {"ShiftDeleteSelection", 1, 3, VK_DELETE, kShift, "Sret"},
    {"ShiftDeleteAsDelete", 2, 2, VK_DELETE, kShift, "Seret"},
    {"CtrlDeleteToTheEnd", 2, 2, VK_DELETE, kCtrl, "Se"},
    {"CtrlShiftDeleteNothing", 2, 2, VK_DELETE, kCtrl | kShift, "Secret"},
    {"ShiftInsertPastes", 6, 6, VK_INSERT, kShift, "Secretpasted"},
    {"CtrlInsertNothing", 1, 3, VK_INSERT, kCtrl, "Secret"},
};

class PasswordBoxEdit : public ::testing::TestWithParam<EditCase> {
 protected:
  void SetUp() override {
    EXPECT_TRUE(check_.Load());
    check_.Text1.SetText(kTyped);
    ASSERT_TRUE(SetClipboardText("pasted"));
  }
  void TearDown() override { check_.Unload(); }
  zimro::PassCheck check_;
};

TEST_P(PasswordBoxEdit, KeyEditsTheText) {
  const EditCase& edit = GetParam();
  HWND box = check_.Text1.hwnd();
  SendMessageA(box, EM_SETSEL, edit.start, edit.end);
  {
    const HeldKeys held(edit.held);
    Deliver(Sender::Posted, box, WM_KEYDOWN, edit.key);
  }
  EXPECT_EQ(check_.Text1.Text(), edit.left);
  EXPECT_EQ(ClipboardText(), "pasted");
}

INSTANTIATE_TEST_SUITE_P(Keys, PasswordBoxEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// What a buffer held once it is gone, read back through a pointer kept
// while it lived.
struct GoneCase {
  const char* name;
  // Makes a buffer holding `text` go away; returns where its bytes were.
  const char* (*leave)(const std::string& text);
  bool wiped;
};

const GoneCase kGone[] = {
    {"SecretTextDestroyed",
     [](const std::string& text) {
       const char* at = nullptr;
       {
         zimro::SecretText secret(text);
         at = secret.data();
       }
       return at;
     },
     true},
    {"SecretTextAssignedOver",
     [](const std::string& text) {
       zimro::SecretText secret(text);
       const char* at = secret.data();
       secret = zimro::SecretText("other");
       return at;
     },
     true},
    {"ScrambledFormDestroyed",
     [](const std::string& text) {
       const char* at = nullptr;
       {
         const zimro::SecretText scrambled = zimro::ScrambleSecret(text, &zimro::AsciiUpperCase);
         at = scrambled.data();
         // What is read back below must then be what this buffer held.
         if (std::string(scrambled.view()) != zimro::ScramblePassword(text, &zimro::AsciiUpperCase))
           return static_cast<const char*>(nullptr);
       }
       return at;
     },
     true},
    // The way of looking is sound: a buffer that is not wiped still shows it.
    {"PlainBufferKeepsItsBytes",
     [](const std::string& text) {
       auto plain = std::make_unique<char[]>(text.size() + 1);
       std::memcpy(plain.get(), text.data(), text.size());
       return static_cast<const char*>(plain.get());
     },
     false},
};

class GoneBuffer : public ::testing::TestWithParam<GoneCase> {
 protected:
  void SetUp() override { keepFreedMemory = true; }
  void TearDown() override { keepFreedMemory = false; }
};

TEST_P(GoneBuffer, LeavesZerosBehindWhenWiped) {
  const std::string text = "correct horse battery";
  const char* at = GetParam().leave(text);
  ASSERT_NE(at, nullptr);
  const size_t size = std::string_view(GetParam().name) == "ScrambledFormDestroyed" ? 20 : text.size();
  size_t zeros = 0;
  for (size_t i = 0; i < size; ++i) zeros += at[i] == '\0';
  if (GetParam().wiped) {
    EXPECT_EQ(zeros, size);
  } else {
    EXPECT_EQ(zeros, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Buffers, GoneBuffer, ::testing::ValuesIn(kGone),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypedText, LeavesZerosBehindWhenDestroyed) {
  zimro::PassCheck prompt;
  EXPECT_TRUE(prompt.Load());
  prompt.Text1.SetText(kTyped);
  keepFreedMemory = true;
  const char* at = nullptr;
  {
    const zimro::SecretText typed = zimro::TypedText(prompt.Text1);
    ASSERT_EQ(typed.view(), kTyped);
    at = typed.data();
  }
  const std::string left(at, 6);
  keepFreedMemory = false;
  EXPECT_EQ(left, std::string(6, '\0'));
  prompt.Unload();
}

}  // namespace

// Under Wine a take of the X focus puts the thread's focus on the keyboard's
// one-pixel carrier for a moment, and a key the system queues then is
// addressed to the carrier: it reaches the box that has the focus.
BOOL CALLBACK FindCarrier(HWND window, LPARAM found) {
  char cls[32] = {};
  if (GetClassNameA(window, cls, sizeof cls) && std::strcmp(cls, "ZimroKeyboardCarrier") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

TEST(KeyboardCarrier, AKeyQueuedForItReachesTheFocusedBox) {
  zimro::PassCheck prompt;
  ASSERT_TRUE(prompt.Load());
  ASSERT_TRUE(prompt.Show());
  forms::GiveKeyboard(prompt.hwnd());
  SetFocus(prompt.Text1.hwnd());
  HWND carrier = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindCarrier, reinterpret_cast<LPARAM>(&carrier));
  ASSERT_NE(carrier, nullptr) << "no carrier: not under Wine?";
  PostMessageA(carrier, WM_KEYDOWN, 'A', 0x001E0001);
  PostMessageA(carrier, WM_KEYUP, 'A', 0xC01E0001);
  forms::App::DoEvents();
  EXPECT_EQ(prompt.Text1.TextLength(), 1);
  prompt.Unload();
}
