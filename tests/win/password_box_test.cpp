// The password boxes of the two password dialogs, in this process: the
// program's own reads still get the text while other threads and posted
// requests get nothing; and the buffers the typed text is copied into are
// zeros once they are gone.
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
      check_->Load();
      box_ = &check_->Text1;
    } else {
      change_ = std::make_unique<zimro::PassChange>();
      change_->Load();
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

const BoxCase kBoxes[] = {
    {"PromptText1", 0}, {"ChangeText1", 1}, {"ChangeText2", 2}, {"ChangeText3", 3}};
INSTANTIATE_TEST_SUITE_P(Boxes, PasswordBox, ::testing::ValuesIn(kBoxes),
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
  prompt.Load();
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
