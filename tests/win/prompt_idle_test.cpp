// The prompt's idle time, in this process and shortened: the prompt goes
// once its box has not changed for that long and not before, every change
// starts the time anew, and a wrong password's box that nobody answers goes
// with its prompt at the end of the time, a close asked for meanwhile
// waiting for the box.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "forms/app.h"
#include "password/pass_check.h"
#include "password/scrambler.h"
#include "startup/program_state.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Short enough for a quick case, long against the system's 10 ms timer step.
constexpr unsigned kIdleMs = 300;
constexpr Millis kIdle{kIdleMs};
// A timer never fires early; the two clocks may read a tick apart.
constexpr Millis kClockSlack = 10ms;
// How late the prompt may go on a loaded machine and still count as gone
// at the end of its time rather than never.
constexpr Millis kLateness = 3000ms;

Millis Since(Clock::time_point from, Clock::time_point to = Clock::now()) {
  return std::chrono::duration_cast<Millis>(to - from);
}

// Pumps through the forms layer, as the saver's loop does, until
// `condition` holds or `timeout` passes.
bool PumpUntil(const std::function<bool()>& condition, Millis timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    forms::App::DoEvents();
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// A character typed into the box, as the box gets it from the keyboard.
void Type(zimro::PassCheck& prompt, char c) {
  SendMessageA(prompt.Text1.hwnd(), WM_CHAR, static_cast<unsigned char>(c), 1);
}

class PromptIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    zimro::State().StoredPassword = zimro::ScramblePassword("secret", &zimro::AsciiUpperCase);
    zimro::State().StoredPasswordUnreadable = false;
    // The idle close must say "not accepted" itself.
    zimro::State().PasswordAccepted = zimro::kTrue;
  }
  void TearDown() override { zimro::State() = zimro::ProgramState{}; }
};

struct ChangeCase {
  const char* name;
  // When the box changes, in percent of the idle time after the prompt is up.
  std::vector<int> changesAt;
};

class PromptIdleChanges : public PromptIdle, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PromptIdleChanges, GoesOneIdleTimeAfterTheLastChangeAndNotBefore) {
  zimro::PassCheck prompt(kIdleMs);
  const auto opened = Clock::now();
  ASSERT_TRUE(prompt.Load());
  ASSERT_TRUE(prompt.Show());
  auto last = opened;
  for (const int percent : GetParam().changesAt) {
    const auto at = opened + Millis(kIdleMs * percent / 100);
    PumpUntil([&] { return !prompt.IsLoaded() || Clock::now() >= at; }, kLateness);
    ASSERT_TRUE(prompt.IsLoaded()) << "gone " << Since(last).count()
                                   << " ms after the last change, before the change at "
                                   << percent << " %";
    Type(prompt, 's');
    last = Clock::now();
  }
  ASSERT_TRUE(PumpUntil([&] { return !prompt.IsLoaded(); }, kIdle + kLateness))
      << "still up " << (kIdle + kLateness).count() << " ms after the last change";
  const Millis after = Since(last);
  std::printf("gone %lld ms after the last change (idle time %u ms)\n",
              static_cast<long long>(after.count()), kIdleMs);
  EXPECT_GE(after, kIdle - kClockSlack) << "gone before the idle time";
  EXPECT_EQ(zimro::State().PasswordAccepted, zimro::kFalse);
}

const ChangeCase kChanges[] = {
    {"Untouched", {}},
    // Past the first idle time since the prompt opened, it is still up.
    {"ChangedOnce", {60}},
    {"ChangedTwice", {40, 110}},
};
INSTANTIATE_TEST_SUITE_P(Box, PromptIdleChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the prompt and its box are, seen from another thread as another
// program would see them, every couple of milliseconds.
class Watcher {
 public:
  Watcher(HWND prompt, DWORD thread)
      : prompt_(prompt), thread_(thread), worker_([this] { Run(); }) {}
  ~Watcher() {
    stop_ = true;
    worker_.join();
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  bool BoxSeen() const { return boxSeen_; }
  Clock::time_point BoxGone() const { return boxGone_; }
  Clock::time_point PromptGone() const { return promptGone_; }
  bool Done() const { return done_; }
  // The box stayed past all lateness, and was answered so that the case
  // could end.
  bool Answered() const { return answered_; }

 private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM param) {
    auto* self = reinterpret_cast<Watcher*>(param);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (std::string(cls) == "#32770" && GetWindow(window, GW_OWNER) == self->prompt_) {
      self->found_ = window;
      return FALSE;
    }
    return TRUE;
  }
  void Run() {
    HWND box = nullptr;
    Clock::time_point seen{};
    while (!stop_) {
      const auto now = Clock::now();
      if (!box) {
        found_ = nullptr;
        EnumThreadWindows(thread_, &FindBox, reinterpret_cast<LPARAM>(this));
        if ((box = found_) != nullptr) {
          boxSeen_ = true;
          seen = now;
          // A close request for the prompt while its box is up, posted as
          // another program would.
          PostMessageA(prompt_, WM_CLOSE, 0, 0);
        }
      } else if (!IsWindow(box)) {
        if (boxGone_ == Clock::time_point{}) boxGone_ = now;
      } else if (!answered_ && now - seen > kIdle + kLateness) {
        answered_ = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      if (!IsWindow(prompt_)) {
        promptGone_ = now;
        if (box && boxGone_ == Clock::time_point{}) boxGone_ = now;
        done_ = true;
        return;
      }
      Sleep(2);
    }
  }

  const HWND prompt_;
  const DWORD thread_;
  HWND found_ = nullptr;
  std::atomic<bool> stop_{false}, boxSeen_{false}, done_{false}, answered_{false};
  Clock::time_point boxGone_{}, promptGone_{};
  std::thread worker_;
};

TEST_F(PromptIdle, UnansweredWrongPasswordBoxGoesWithItsPromptAtTheEndOfTheTime) {
  zimro::PassCheck prompt(kIdleMs);
  ASSERT_TRUE(prompt.Load());
  ASSERT_TRUE(prompt.Show());
  for (char c : std::string("wrong")) Type(prompt, c);
  Watcher watcher(prompt.hwnd(), GetCurrentThreadId());
  const auto clicked = Clock::now();
  // OK, as its click reaches it from the queue; the box that follows holds
  // the click, and this thread, in its own loop until it goes.
  PostMessageA(prompt.Command1.hwnd(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return watcher.Done(); }, 2 * (kIdle + kLateness)))
      << "the prompt stays " << (2 * (kIdle + kLateness)).count() << " ms after the click";
  EXPECT_TRUE(watcher.BoxSeen()) << "no wrong-password box";
  EXPECT_FALSE(watcher.Answered()) << "the box stayed past the idle time";
  const Millis boxLasted = Since(clicked, watcher.BoxGone());
  std::printf("box gone %lld ms after the click, the prompt %lld ms after it\n",
              static_cast<long long>(boxLasted.count()),
              static_cast<long long>(Since(clicked, watcher.PromptGone()).count()));
  // Closed by the close request, the prompt would have taken its box with it.
  EXPECT_GE(boxLasted, kIdle - kClockSlack) << "the box went before the idle time";
  EXPECT_GE(watcher.PromptGone(), watcher.BoxGone());
  EXPECT_FALSE(prompt.IsLoaded());
  EXPECT_EQ(zimro::State().PasswordAccepted, zimro::kFalse);
}

}  // namespace
