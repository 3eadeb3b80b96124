#include "forms/system_messages.h"

#include <unordered_map>

#include "forms/private_messages.h"
#include "forms/x_focus.h"

namespace forms {
namespace {

// A guarded window's own procedure, and where it is in its life.
struct Filtered {
  WNDPROC original = nullptr;
  bool unicode = false;
  bool creating = true;    // from its HCBT_CREATEWND until its WM_CREATE is done
  bool destroying = false;  // DestroyWindow on this thread has begun on it or an ancestor
};

struct Guard {
  DWORD thread = 0;
  HHOOK cbt = nullptr;
  // Under Wine every call of a hook is two requests to its server: the
  // queue hook is held only while a message loop that is not the program's
  // own may run. The program's loops ask DropQueued themselves.
  HHOOK queue = nullptr;
  int queueHolds = 0;
  bool sweepPending = false;
  GoneWindowSweep sweep = nullptr;
  // Never destroyed: windows may still get messages while statics go.
  std::unordered_map<HWND, Filtered>& windows = *new std::unordered_map<HWND, Filtered>;
};
Guard guard;

// The system's own timer message (the caret's blink), which MinGW's headers
// leave out; DispatchMessage calls a procedure it carries as it does for
// WM_TIMER.
constexpr UINT kSystemTimer = 0x0118;

bool IsCreation(UINT msg) { return msg == WM_NCCREATE || msg == WM_CREATE; }
bool IsDestruction(UINT msg) { return msg == WM_DESTROY || msg == WM_NCDESTROY; }

// Messages that the system alone puts in a queue, as another program can
// post them; timers with a procedure are never ours.
bool OnlyTheSystemPosts(const MSG& msg) {
  if (IsCreation(msg.message) || IsDestruction(msg.message)) return true;
  // Sent, never posted; a posted one would pass for the manager's offer of
  // the X focus.
  if (msg.message == WM_MOUSEACTIVATE) return true;
  return (msg.message == WM_TIMER || msg.message == kSystemTimer) && msg.lParam != 0;
}

void RequestSweep() {
  if (!guard.sweep || guard.sweepPending) return;
  guard.sweepPending = PostThreadMessageA(guard.thread, kSweepRequest, 0, 0) != FALSE;
}

LRESULT CALLBACK OnQueue(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (DropQueued(*msg, removal == PM_REMOVE)) msg->message = WM_NULL;
    else if (removal == PM_REMOVE) RouteCarrierKey(*msg);
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

void MarkDestroying(HWND window) {
  if (auto it = guard.windows.find(window); it != guard.windows.end()) it->second.destroying = true;
}

BOOL CALLBACK MarkChildDestroying(HWND child, LPARAM) {
  MarkDestroying(child);
  return TRUE;
}

LRESULT CALLBACK FilterProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    Filtered entry;
    entry.unicode = IsWindowUnicode(window) != FALSE;
    const auto proc = reinterpret_cast<LONG_PTR>(&FilterProc);
    entry.original = reinterpret_cast<WNDPROC>(entry.unicode
                                                   ? SetWindowLongPtrW(window, GWLP_WNDPROC, proc)
                                                   : SetWindowLongPtrA(window, GWLP_WNDPROC, proc));
    // A handle is reused once its window has gone: the entry is the new one's.
    if (entry.original) guard.windows[window] = entry;
  } else if (code == HCBT_DESTROYWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    MarkDestroying(window);
    EnumChildWindows(window, &MarkChildDestroying, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CallOriginal(const Filtered& entry, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return entry.unicode ? CallWindowProcW(entry.original, window, msg, wParam, lParam)
                       : CallWindowProcA(entry.original, window, msg, wParam, lParam);
}

LRESULT CALLBACK FilterProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto it = guard.windows.find(window);
  if (it == guard.windows.end()) {
    return IsWindowUnicode(window) ? DefWindowProcW(window, msg, wParam, lParam)
                                   : DefWindowProcA(window, msg, wParam, lParam);
  }
  if (ForgedSystemMessage(window, msg)) return 0;
  // Copied: the procedure may make windows, and the table with them.
  const Filtered entry = it->second;
  const LRESULT result = CallOriginal(entry, window, msg, wParam, lParam);
  if (msg == WM_CREATE || (msg == WM_NCCREATE && !result)) {
    if (auto again = guard.windows.find(window); again != guard.windows.end())
      again->second.creating = false;
  } else if (msg == WM_NCDESTROY) {
    guard.windows.erase(window);
  }
  return result;
}

}  // namespace

bool SentByAnotherThread() {
  return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}

bool GuardSystemMessages() {
  const DWORD thread = GetCurrentThreadId();
  if (guard.cbt) return guard.thread == thread;  // another thread is the guarded one
  guard.thread = thread;
  guard.cbt = SetWindowsHookExA(WH_CBT, &OnCbt, nullptr, thread);
  return guard.cbt != nullptr;
}

bool DropQueued(const MSG& msg, bool removed) {
  if (!msg.hwnd && msg.message == kSweepRequest) {
    if (removed && guard.sweepPending) {
      guard.sweepPending = false;
      std::erase_if(guard.windows, [](const auto& entry) { return !IsWindow(entry.first); });
      if (guard.sweep) guard.sweep();
    }
    return true;
  }
  return OnlyTheSystemPosts(msg);
}

ForeignLoopScope::ForeignLoopScope() {
  if (!guard.cbt || GetCurrentThreadId() != guard.thread) return;
  held_ = true;
  if (guard.queueHolds++ == 0)
    guard.queue = SetWindowsHookExA(WH_GETMESSAGE, &OnQueue, nullptr, guard.thread);
}

ForeignLoopScope::~ForeignLoopScope() {
  if (!held_) return;
  if (--guard.queueHolds == 0 && guard.queue) {
    UnhookWindowsHookEx(guard.queue);
    guard.queue = nullptr;
  }
}

bool ForgedSystemMessage(HWND window, UINT msg) {
  const bool creation = IsCreation(msg), destruction = IsDestruction(msg);
  if (!creation && !destruction) return false;
  if (GetWindowThreadProcessId(window, nullptr) != guard.thread || !guard.cbt) {
    // Not a guarded thread's window: only what the message itself tells.
    return SentByAnotherThread();
  }
  const auto it = guard.windows.find(window);
  const bool known = it != guard.windows.end();
  if (creation) {
    // A window is made once, inside the call that makes it.
    return !known || !it->second.creating;
  }
  if (known && (it->second.creating || it->second.destroying)) return false;
  if (!SentByAnotherThread()) return false;  // this thread's own call
  // Another program's request to destroy a window ours was put into makes
  // Wine destroy ours from inside that request, looking just like a forgery:
  // the sweep lets go of whatever has really gone.
  RequestSweep();
  return true;
}

void SetGoneWindowSweep(GoneWindowSweep sweep) { guard.sweep = sweep; }

}  // namespace forms
