// MessageHook on windows of this thread: what it reports, what the window
// still gets, and that it leaves the window as it found it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "forms/message_hook.h"
#include "window_object.h"
#include "test_class.h"

namespace {

using forms::Delivery;
using forms::MessageHook;

// Proc records the closed range from kFirst to kOther, so these stay consecutive with kOther last;
// a number added above kOther would go to the default handling and never reach seen.
constexpr UINT kFirst = WM_APP + 1, kSecond = WM_APP + 2, kOther = WM_APP + 3;
// Not zero, so that the window's own answer can be told from the 0 a sender gets when the hook
// consumes the message.
constexpr LRESULT kHandled = 42;  // what the window itself answers

struct Report {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Report&) const = default;
};

// A window that records the messages its own procedure gets.
class Watched {
 public:
  // Passes this as the creation parameter, which ties the window to this object's address; hence
  // no copying.
  Watched() {
    hwnd = CreateWindowExA(0, test_support::TestClass("ZimroTestWatched", &Watched::Proc), "",
                           WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                           this);
  }
  ~Watched() {
    // A test may have destroyed the window itself already, as ForgetsAWindowThatIsDestroyed does.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendMessageA(hwnd, message, wParam, lParam);
  }

  // Still null while CreateWindowExA sends its creation messages, so Proc uses the handle it is
  // given instead of this one.
  HWND hwnd = nullptr;
  std::vector<UINT> seen;  // only the test's own messages

 private:
  // Messages outside the recorded range, or without an object, get the default handling, which
  // keeps creation and destruction out of the counts in seen.
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<Watched>(w, msg, lParam);
    if (self && msg >= kFirst && msg <= kOther) {
      self->seen.push_back(msg);
      return kHandled;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
  }
};

// A hook that writes down what it reports.
struct Recorder {
  // The handler captures this, so a Recorder must stay where it was built. It is set before the
  // hook gets its window, so no report can come without a handler.
  explicit Recorder(HWND window) {
    hook.onMessage = [this](UINT m, WPARAM w, LPARAM l) { reports.push_back({m, w, l}); };
    hook.SetWindow(window);
  }
  MessageHook hook;
  std::vector<Report> reports;
};

TEST(MessageHook, ReportsOnlySubscribedMessagesWithTheirParameters) {
  Watched window;
  Recorder recorder(window.hwnd);
  ASSERT_EQ(recorder.hook.Window(), window.hwnd);
  recorder.hook.Subscribe(kFirst, true);
  recorder.hook.Subscribe(kSecond, true);

  window.Send(kFirst, 7, 8);
  window.Send(kOther, 1, 2);
  // The posted message waits in the queue until the loop below dispatches it, which is why kSecond
  // comes after kOther in seen.
  PostMessageA(window.hwnd, kSecond, 3, 4);  // posted ones too, once dispatched
  MSG msg;
  while (PeekMessageA(&msg, window.hwnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(recorder.reports, (std::vector<Report>{{kFirst, 7, 8}, {kSecond, 3, 4}}));

  recorder.hook.Subscribe(kFirst, false);
  EXPECT_FALSE(recorder.hook.Subscribed(kFirst));
  window.Send(kFirst, 9, 9);
  EXPECT_EQ(recorder.reports.size(), 2u) << "reported after the subscription was switched off";
  // All four arrive, subscribed or not: without a delivery argument, Subscribe leaves the window
  // its messages.
  EXPECT_EQ(window.seen, (std::vector<UINT>{kFirst, kOther, kSecond, kFirst}));
}

struct DeliveryCase {
  const char* name;
  Delivery delivery;
  bool windowSeesIt;
  // What SendMessageA returns to the sender: kHandled if the window answered, 0 if the hook kept
  // the message.
  LRESULT result;
};

class HookDelivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(HookDelivery, DecidesWhetherTheWindowStillHandlesTheMessage) {
  Watched window;
  Recorder recorder(window.hwnd);
  recorder.hook.Subscribe(kFirst, true, GetParam().delivery);
  EXPECT_EQ(window.Send(kFirst), GetParam().result);
  EXPECT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(window.seen.size(), GetParam().windowSeesIt ? 1u : 0u);
  // Other messages are not affected by what is done with a subscribed one.
  EXPECT_EQ(window.Send(kOther), kHandled);
}

const DeliveryCase kDeliveries[] = {
    {"PassOn_WindowAnswersAfterTheReport", Delivery::PassOn, true, kHandled},
    {"Consume_WindowNeverSeesIt", Delivery::Consume, false, 0},
};
INSTANTIATE_TEST_SUITE_P(MessageHook, HookDelivery, ::testing::ValuesIn(kDeliveries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageHook, LeavingTheWindowKeepsTheRestOfItsChain) {
  Watched window, other;
  // Held by pointer so that it can be destroyed before second, which was put on the same window
  // after it.
  auto first = std::make_unique<Recorder>(window.hwnd);
  Recorder second(window.hwnd);
  first->hook.Subscribe(kFirst, true);
  second.hook.Subscribe(kFirst, true);
  window.Send(kFirst);
  EXPECT_EQ(first->reports.size(), 1u);
  EXPECT_EQ(second.reports.size(), 1u);

  first.reset();  // destroyed while its window lives on
  EXPECT_EQ(window.Send(kFirst), kHandled);
  EXPECT_EQ(second.reports.size(), 2u) << "the other hook on the window lost its link";

  second.hook.SetWindow(other.hwnd);  // pointed elsewhere
  window.Send(kFirst);
  other.Send(kFirst);
  EXPECT_EQ(second.reports.size(), 3u);
  second.hook.SetWindow(nullptr);
  other.Send(kFirst);
  EXPECT_EQ(second.reports.size(), 3u);
  // Three sends to window: with both hooks, with second alone, and after second moved away. The
  // other window got two, one hooked and one after the hook left.
  EXPECT_EQ(window.seen.size(), 3u);
  EXPECT_EQ(other.seen.size(), 2u);
}

// A procedure another part of the program puts on the window after the hook.
struct LaterProcedure {
  // The procedure that was on the window before this one. It must be set before the window gets
  // its next message, since Proc passes everything on to it.
  static inline WNDPROC below = nullptr;
  static inline int calls = 0;
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kFirst) ++calls;
    return CallWindowProcA(below, w, msg, wParam, lParam);
  }
};

TEST(MessageHook, LeavingUnderAnotherProcedureKeepsThatProcedureWorking) {
  Watched window;
  auto recorder = std::make_unique<Recorder>(window.hwnd);
  recorder->hook.Subscribe(kFirst, true);
  LaterProcedure::calls = 0;
  LaterProcedure::below = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      window.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterProcedure::Proc)));
  window.Send(kFirst);
  EXPECT_EQ(recorder->reports.size(), 1u);

  // The procedure saved in below dates from when the hook was on the window, and Proc goes on
  // calling it after the recorder is gone. The message must still get through to the window.
  recorder.reset();  // the hook leaves while the other procedure is on top
  EXPECT_EQ(window.Send(kFirst), kHandled);
  EXPECT_EQ(LaterProcedure::calls, 2) << "the later procedure was cut out of the window";
  EXPECT_EQ(window.seen.size(), 2u);

  // The other procedure leaves too; the window then works as it did before.
  SetWindowLongPtrA(window.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LaterProcedure::below));
  EXPECT_EQ(window.Send(kFirst), kHandled);
  Recorder again(window.hwnd);
  again.hook.Subscribe(kFirst, true);
  window.Send(kFirst);
  EXPECT_EQ(again.reports.size(), 1u);
  // Four sends in all: hooked, after the hook left, after the later procedure left, and with the
  // new hook.
  EXPECT_EQ(window.seen.size(), 4u);
}

TEST(MessageHook, HandlerMayLeaveTheWindowFromItsOwnReport) {
  Watched window;
  MessageHook hook;
  int reports = 0;
  hook.onMessage = [&](UINT, WPARAM, LPARAM) {
    ++reports;
    // The hook lets go of the window while its own report is still running; the message in
    // progress must still reach the window, and the next one must bring no report.
    hook.SetWindow(nullptr);
  };
  hook.SetWindow(window.hwnd);
  hook.Subscribe(kFirst, true);
  EXPECT_EQ(window.Send(kFirst), kHandled);  // still delivered after the report
  window.Send(kFirst);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(window.seen.size(), 2u);
}

TEST(MessageHook, ForgetsAWindowThatIsDestroyed) {
  Watched replacement;
  Recorder recorder(nullptr);
  // Subscribed before there is a window: the subscription has to outlast both the lack of one and
  // the loss of the first.
  recorder.hook.Subscribe(kFirst, true);
  {
    Watched doomed;
    recorder.hook.SetWindow(doomed.hwnd);
    // Destroyed while its Watched object lives on, so the hook has to notice the window going by
    // itself; nobody calls SetWindow(nullptr).
    DestroyWindow(doomed.hwnd);
    EXPECT_EQ(recorder.hook.Window(), nullptr);
  }
  recorder.hook.SetWindow(replacement.hwnd);
  replacement.Send(kFirst);
  // The single report comes from the replacement, without subscribing again.
  EXPECT_EQ(recorder.reports.size(), 1u);
}

}  // namespace
