// The forms layer's lifecycle inside this process: a form is let go of
// whichever way it goes (unloaded, destroyed while loaded, its window
// destroyed by someone else), a modal loop ends when its form's window goes,
// a quit that the program did not ask for is dropped, and nothing another
// party can write to a window leads the layer to an object.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "forms/app.h"
#include "forms/picture_box.h"
#include "forms/timer.h"
#include "forms/form.h"
#include "forms/system_messages.h"
#include "test_class.h"
#include "window_thread.h"

namespace {

using namespace std::chrono_literals;

// Pumps through the forms layer (which also runs its deferred steps) until
// `condition` holds or `timeout` passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    forms::App::DoEvents();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// A small form that counts what reached it.
class Probe : public forms::Form {
 public:
  explicit Probe(const char* caption = "Lifecycle Probe")
      : Form(forms::FormLayout{.caption = caption,
                               .clientWidth = 3000,
                               .clientHeight = 2000,
                               .left = 600,
                               .top = 600,
                               .border = forms::BorderStyle::FixedSingle}),
        tick(*this, 20, false, [this] {
          ++ticks;
          if (onTick) onTick();
        }) {}

  forms::Timer tick;
  std::function<void()> onLoad;
  std::function<void()> onTick;
  int loads = 0, unloads = 0, vanished = 0, keys = 0;

 protected:
  void Form_Load() override {
    ++loads;
    if (onLoad) onLoad();
  }
  void Form_Unload() override { ++unloads; }
  void Form_Vanished() override { ++vanished; }
  void Form_KeyDown(int, int) override { ++keys; }

 public:
  int ticks = 0;
};

// A plain window of this thread, for an owner or a parent.
HWND PlainWindow() {
  return CreateWindowExA(0, test_support::TestClass("ZimroTestLifecyclePlain"), "",
                         WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class Lifecycle : public ::testing::Test {
 protected:
  // As the program runs: every window of the thread guarded from its start.
  void SetUp() override { ASSERT_TRUE(forms::GuardSystemMessages()); }
  void TearDown() override { EXPECT_EQ(forms::App::LoadedForms(), 0) << "a form was kept"; }
};

TEST_F(Lifecycle, DestroyingALoadedFormUnloadsItAndForgetsIt) {
  auto form = std::make_unique<Probe>();
  EXPECT_TRUE(form->Show());
  ASSERT_TRUE(form->IsLoaded());
  HWND window = form->hwnd();
  ASSERT_EQ(forms::Form::FromWindow(window), form.get());
  ASSERT_EQ(forms::App::LoadedForms(), 1);
  form.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(forms::Form::FromWindow(window), nullptr);
  EXPECT_EQ(forms::App::LoadedForms(), 0);
  // Keys go through the loaded forms' dialog handling: nothing freed is asked.
  MSG key{};
  key.hwnd = window;
  key.message = WM_KEYDOWN;
  key.wParam = VK_SPACE;
  EXPECT_FALSE(forms::App::PreTranslate(key));
}

TEST_F(Lifecycle, TheHandleStaysValidWhileTheWindowIsDestroyed) {
  struct Watch : Probe {
    HWND seenInDestroy = reinterpret_cast<HWND>(1);
    bool Form_Filter(const forms::WindowMessage& m, LRESULT&) override {
      if (m.msg == WM_DESTROY) seenInDestroy = hwnd();
      return false;
    }
  } form;
  EXPECT_TRUE(form.Show());
  HWND window = form.hwnd();
  form.Unload();
  EXPECT_EQ(form.seenInDestroy, window);
  EXPECT_EQ(form.hwnd(), nullptr);
  EXPECT_EQ(form.unloads, 1);
}

// The ways a form's window goes without its form unloading it.
struct GoneCase {
  const char* name;
  std::function<void(HWND form, HWND other)> destroy;
  bool owned;  // the form is owned by the other window
};

class WindowGone : public Lifecycle, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(WindowGone, TheFormIsUnloadedAndTold) {
  const GoneCase& c = GetParam();
  HWND other = PlainWindow();
  Probe form;
  if (c.owned) form.SetOwner(other);
  EXPECT_TRUE(form.Show());
  form.tick.SetEnabled(true);
  HWND window = form.hwnd();
  c.destroy(window, other);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(form.hwnd(), nullptr);
  EXPECT_EQ(forms::Form::FromWindow(window), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return form.vanished == 1; }, 1000ms)) << "not told";
  EXPECT_EQ(form.unloads, 0);
  // It can be loaded again.
  EXPECT_TRUE(form.Show());
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.loads, 2);
  form.Unload();
  if (IsWindow(other)) DestroyWindow(other);
}

const GoneCase kGone[] = {
    {"DestroyWindow", [](HWND form, HWND) { DestroyWindow(form); }, false},
    {"ItsOwnerDestroyed", [](HWND, HWND other) { DestroyWindow(other); }, true},
    {"ItsNewParentDestroyed",
     [](HWND form, HWND other) {
       SetParent(form, other);
       DestroyWindow(other);
     },
     false},
};
INSTANTIATE_TEST_SUITE_P(Ways, WindowGone, ::testing::ValuesIn(kGone),
                         [](const auto& info) { return std::string(info.param.name); });

// What another thread of any program can send or post a form's window, and
// only the system may: none of it ends, frees or runs anything.
struct Forgery {
  const char* name;
  UINT msg;
  bool send;
};

class ForgedMessage : public Lifecycle, public ::testing::WithParamInterface<Forgery> {};

TEST_P(ForgedMessage, LeavesTheFormLoadedAndItsWindowWhole) {
  const Forgery& c = GetParam();
  Probe form("Forged Probe");
  EXPECT_TRUE(form.Show());
  HWND window = form.hwnd();
  std::atomic<bool> done{false};
  std::thread other([&] {
    if (c.send) {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(window, c.msg, 0, 0, SMTO_BLOCK, 2000, &answer);
    } else {
      PostMessageA(window, c.msg, 0, 0);
    }
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 3000ms));
  other.join();
  PumpUntil([] { return false; }, 100ms);
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_EQ(form.hwnd(), window);
  EXPECT_EQ(forms::Form::FromWindow(window), &form);
  EXPECT_EQ(form.unloads + form.vanished, 0);
  // The system's default handling of a destruction frees the caption.
  char caption[32] = {};
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Forged Probe");
  EXPECT_EQ(form.Unload(), forms::UnloadResult::Unloaded);
  EXPECT_FALSE(IsWindow(window));
}

const Forgery kForgeries[] = {
    {"SentDestroy", WM_DESTROY, true},       {"SentNcDestroy", WM_NCDESTROY, true},
    {"PostedDestroy", WM_DESTROY, false},    {"PostedNcDestroy", WM_NCDESTROY, false},
    {"SentCreate", WM_CREATE, true},         {"SentNcCreate", WM_NCCREATE, true},
    {"PostedNcCreate", WM_NCCREATE, false},
};
INSTANTIATE_TEST_SUITE_P(Messages, ForgedMessage, ::testing::ValuesIn(kForgeries),
                         [](const auto& info) { return std::string(info.param.name); });

std::atomic<int> g_forgedTimerCalls{0};
void CALLBACK CountForgedTimer(HWND, UINT, UINT_PTR, DWORD) { ++g_forgedTimerCalls; }

// A timer message naming a procedure the program never gave the system:
// dispatching it would call that address.
TEST_F(Lifecycle, APostedTimerWithAProcedureCallsNothing) {
  Probe form;
  EXPECT_TRUE(form.Show());
  const auto procedure = reinterpret_cast<LPARAM>(&CountForgedTimer);
  std::thread other([&] {
    PostMessageA(form.hwnd(), WM_TIMER, 1, procedure);
    PostThreadMessageA(GetWindowThreadProcessId(form.hwnd(), nullptr), WM_TIMER, 1, procedure);
  });
  other.join();
  PumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(g_forgedTimerCalls.load(), 0);
  // The form's own timers still tick.
  form.tick.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return form.ticks > 0; }, 1000ms));
  form.Unload();
}

// A form's caption is its own: the saver's is what a second start looks for.
TEST_F(Lifecycle, ACaptionSetByAnotherThreadStaysAsItWas) {
  Probe form("Own Caption");
  EXPECT_TRUE(form.Show());
  std::atomic<bool> done{false};
  std::thread other([&] {
    SetWindowTextA(form.hwnd(), "Changed");
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 3000ms));
  other.join();
  char caption[32] = {};
  GetWindowTextA(form.hwnd(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Own Caption");
  form.Unload();
}

TEST_F(Lifecycle, AModalLoopEndsWhenItsFormsWindowGoesAndTheOpenerGetsItsStateBack) {
  HWND other = PlainWindow();
  Probe opener("Lifecycle Opener");
  EXPECT_TRUE(opener.Show());
  forms::GiveKeyboard(opener.hwnd());
  ASSERT_EQ(GetActiveWindow(), opener.hwnd()) << "the opener has no keyboard to begin with";
  Probe modal("Lifecycle Modal");
  modal.tick.SetEnabled(true);
  // Put into another window which then goes, as another program can do.
  modal.onTick = [&] {
    if (modal.ticks == 3) {
      SetParent(modal.hwnd(), other);
      DestroyWindow(other);
    }
  };
  // A loop that never ends would hang here: the case's time limit catches it.
  modal.ShowModal();
  EXPECT_FALSE(modal.IsLoaded());
  EXPECT_EQ(modal.vanished, 1);
  EXPECT_TRUE(IsWindowEnabled(opener.hwnd())) << "the opener stays disabled";
  EXPECT_EQ(GetActiveWindow(), opener.hwnd()) << "the opener did not get the keyboard back";
  opener.Unload();
}

TEST_F(Lifecycle, AQuitTheProgramDidNotAskForIsDropped) {
  Probe modal("Lifecycle Modal");
  modal.tick.SetEnabled(true);
  modal.onLoad = [&] {
    PostQuitMessage(3);
    PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 4, 0);
    PostMessageA(modal.hwnd(), WM_QUIT, 5, 0);
  };
  modal.onTick = [&] {
    if (modal.ticks == 10) modal.Unload();
  };
  modal.ShowModal();
  EXPECT_EQ(modal.ticks, 10) << "the loop ended before its form did";
  MSG left;
  EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "a quit is left";
  // Nor does DoEvents pass one on.
  PostQuitMessage(6);
  forms::App::DoEvents();
  EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Lifecycle, FormsLoadedWhileAModalFormIsUpAreDisabledWithTheRest) {
  Probe modal("Lifecycle Modal");
  Probe later("Lifecycle Later");
  bool disabledWhileUp = false;
  modal.tick.SetEnabled(true);
  modal.onTick = [&] {
    if (modal.ticks == 2) {
      EXPECT_TRUE(later.Show());
    }
    if (modal.ticks == 3) {
      disabledWhileUp = !IsWindowEnabled(later.hwnd());
      modal.Unload();
    }
  };
  modal.ShowModal();
  EXPECT_TRUE(disabledWhileUp);
  EXPECT_TRUE(IsWindowEnabled(later.hwnd())) << "not enabled again after the modal form";
  later.Unload();
}

// The layer's private messages are numbers from WM_APP on, and any thread of
// any program can post or send any of them: from anyone else, none ends a
// form, unloads it, moves it or takes its own request to unload from it.
// Swept over the range rather than over the numbers in use, so that a number
// renumbered or added is covered too.
constexpr UINT kPrivateFirst = WM_APP, kPrivateLast = WM_APP + 63;

// A form that counts a message of its own, which is behind the one under
// test in the queue: once the form has it, it has had the other.
class Marked : public Probe {
 public:
  using Probe::Probe;
  const UINT marker = RegisterWindowMessageA("ZimroLifecycleMarker");
  int marks = 0;

 protected:
  bool Form_Filter(const forms::WindowMessage& m, LRESULT&) override {
    if (m.msg == marker) ++marks;
    return false;
  }
};

enum class Way { PostedToTheWindow, SentToTheWindow, PostedToTheThread };

// `msg` to the form's window (or its thread) the given way, then the marker.
void Deliver(Way way, HWND window, DWORD thread, UINT msg, UINT marker) {
  switch (way) {
    case Way::PostedToTheWindow:
      PostMessageA(window, msg, 0, 0);
      break;
    case Way::SentToTheWindow: {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(window, msg, 0, 0, SMTO_BLOCK, 2000, &answer);
      break;
    }
    case Way::PostedToTheThread:
      PostThreadMessageA(thread, msg, 0, 0);
      break;
  }
  PostMessageA(window, marker, 0, 0);
}

// Delivered from a thread of its own while this one pumps, as another program
// would; or by this thread itself.
bool DeliverAndWait(Marked& form, Way way, bool fromAnotherThread, UINT msg) {
  const int before = form.marks;
  HWND window = form.hwnd();
  const DWORD thread = GetCurrentThreadId();
  if (fromAnotherThread) {
    std::atomic<bool> done{false};
    std::thread other([&] {
      Deliver(way, window, thread, msg, form.marker);
      done = true;
    });
    PumpUntil([&] { return done.load(); }, 3000ms);
    other.join();
  } else {
    Deliver(way, window, thread, msg, form.marker);
  }
  const bool arrived = PumpUntil([&] { return form.marks > before; }, 1000ms);
  forms::App::DoEvents();  // and the steps it left for the loop
  return arrived;
}

struct PrivateCase {
  const char* name;
  Way way;
  bool fromAnotherThread;
};

class PrivateMessage : public Lifecycle, public ::testing::WithParamInterface<PrivateCase> {};

TEST_P(PrivateMessage, FromAnyoneElseIsOnlyANumber) {
  const PrivateCase& c = GetParam();
  Marked form;
  ASSERT_TRUE(form.Show());
  HWND window = form.hwnd();
  RECT placed{};
  GetWindowRect(window, &placed);
  for (UINT msg = kPrivateFirst; msg <= kPrivateLast; ++msg) {
    const std::string number = "WM_APP+" + std::to_string(msg - WM_APP);
    const bool arrived = DeliverAndWait(form, c.way, c.fromAnotherThread, msg);
    ASSERT_TRUE(form.IsLoaded()) << number << " unloaded the form";
    ASSERT_TRUE(arrived) << number << ": the marker behind it never came";
    ASSERT_EQ(form.hwnd(), window) << number;
    ASSERT_EQ(form.unloads + form.vanished, 0) << number;
    RECT now{};
    GetWindowRect(window, &now);
    ASSERT_TRUE(EqualRect(&now, &placed)) << number << " moved the form";
  }
  form.RequestUnload();
  EXPECT_TRUE(PumpUntil([&] { return !form.IsLoaded(); }, 1000ms)) << "its own request was lost";
}

const PrivateCase kPrivate[] = {
    {"PostedByThisThread", Way::PostedToTheWindow, false},
    {"PostedByAnotherThread", Way::PostedToTheWindow, true},
    {"SentByAnotherThread", Way::SentToTheWindow, true},
    {"PostedToTheThreadByAnotherThread", Way::PostedToTheThread, true},
};
INSTANTIATE_TEST_SUITE_P(Ways, PrivateMessage, ::testing::ValuesIn(kPrivate),
                         [](const auto& info) { return std::string(info.param.name); });

// Nor does any of them end a modal form's loop, which dispatches them.
TEST_F(Lifecycle, NoPrivateNumberFromAnotherThreadEndsAModalLoop) {
  Marked modal("Lifecycle Modal");
  bool swept = false;
  UINT unloadedBy = 0;
  modal.tick.SetEnabled(true);
  modal.onTick = [&] {
    if (std::exchange(swept, true)) return;  // one sweep, from inside the loop
    for (UINT msg = kPrivateFirst; msg <= kPrivateLast; ++msg) {
      DeliverAndWait(modal, Way::PostedToTheWindow, true, msg);
      if (!modal.IsLoaded()) {
        unloadedBy = msg;
        return;
      }
    }
    modal.Unload();
  };
  modal.ShowModal();
  EXPECT_TRUE(swept) << "the loop ended before its first tick";
  EXPECT_EQ(unloadedBy, 0u) << "WM_APP+" << unloadedBy - WM_APP << " ended the loop";
  EXPECT_EQ(modal.unloads, 1);
}

// What another program can write into a window's user data leads nowhere.
class WithPicture : public Probe {
 public:
  WithPicture()
      : picture(*this, {.left = 300, .top = 300, .width = 1500, .height = 900,
                        .backColor = 0x00FF0000},
                {}) {}
  forms::PictureBox picture;
};

TEST_F(Lifecycle, UserDataWrittenByAnyoneIsNeverTakenForAnObject) {
  WithPicture form;
  EXPECT_TRUE(form.Show());
  ASSERT_NE(form.picture.hwnd(), nullptr);
  for (HWND w : {form.hwnd(), form.picture.hwnd()}) {
    for (LONG_PTR garbage : {LONG_PTR{0}, LONG_PTR{0x13572468}}) {
      SetWindowLongPtrA(w, GWLP_USERDATA, garbage);
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  const int before = form.keys;
  SendMessageA(form.hwnd(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(form.keys, before + 1) << "the form's own messages no longer reach it";
  form.Unload();
  EXPECT_EQ(form.picture.hwnd(), nullptr);
}

}  // namespace
