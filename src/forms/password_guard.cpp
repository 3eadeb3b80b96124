#include "forms/password_guard.h"

#include <algorithm>
#include <vector>

namespace forms {
namespace {

// Marks a guarded box for the thread's queue hook.
constexpr char kGuardedProp[] = "ZimroPasswordBox";

// A posted message looks like the thread's own send to a window procedure
// (ISMEX_NOSEND for both), so posts are stopped as the one user-interface
// thread takes them from its queue, in every message loop.
struct QueueHook {
  HHOOK hook = nullptr;
  int boxes = 0;
};
QueueHook queueHook;

// The boxes under a guard, known to the program alone: the mark on the box
// is for the queue hook, and any program can set a mark.
std::vector<HWND> guardedBoxes;

LRESULT CALLBACK OnGetMessage(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->hwnd && PasswordGuard::Guarded(msg->message) && GetPropA(msg->hwnd, kGuardedProp))
      msg->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

void HoldQueueHook() {
  if (queueHook.boxes++ == 0)
    queueHook.hook = SetWindowsHookExA(WH_GETMESSAGE, &OnGetMessage, nullptr, GetCurrentThreadId());
}

void ReleaseQueueHook() {
  if (--queueHook.boxes == 0 && queueHook.hook) {
    UnhookWindowsHookEx(queueHook.hook);
    queueHook.hook = nullptr;
  }
}

}  // namespace

bool PasswordGuard::Guarded(UINT message) {
  switch (message) {
    // The text, its length, or where it lives.
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETLINE:
    case EM_LINELENGTH:
    case EM_GETHANDLE:
    // The mask.
    case EM_SETPASSWORDCHAR:
    // The clipboard.
    case WM_COPY:
    case WM_CUT:
    // Changes to what the user typed. A paste another program asks for is
    // not the user's; the user's own Ctrl+V is the box's own request.
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETHANDLE:
    case WM_CLEAR:
    case WM_PASTE:
    case WM_UNDO:
    case EM_UNDO:
      return true;
    default:
      return false;
  }
}

PasswordGuard::~PasswordGuard() { Detach(); }

void PasswordGuard::Attach(HWND box) {
  Detach();
  if (!box || std::find(guardedBoxes.begin(), guardedBoxes.end(), box) != guardedBoxes.end() ||
      !Join(box))
    return;
  guardedBoxes.push_back(box);
  SetPropA(box, kGuardedProp, box);
  HoldQueueHook();
}

void PasswordGuard::Detach() {
  HWND box = Window();
  if (!box) return;
  Leave();
  WindowGone(box);
}

void PasswordGuard::WindowGone(HWND box) {
  std::erase(guardedBoxes, box);
  ReleaseQueueHook();
  if (IsWindow(box)) RemovePropA(box, kGuardedProp);
}

bool PasswordGuard::Refuses(UINT message) const {
  if (message == WM_COPY || message == WM_CUT) return true;
  if (ownRequests_ > 0) return false;
  // Sent by another thread or program, in any of the ways of sending.
  return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}

bool PasswordGuard::Handle(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                           LRESULT& result) {
  if (!Guarded(message) || !Refuses(message)) return false;
  // An empty answer rather than whatever the asker's buffer held.
  if (message == WM_GETTEXT && wParam > 0 && lParam) {
    if (IsWindowUnicode(box)) {
      reinterpret_cast<WCHAR*>(lParam)[0] = L'\0';
    } else {
      reinterpret_cast<char*>(lParam)[0] = '\0';
    }
  }
  result = 0;
  return true;
}

}  // namespace forms
