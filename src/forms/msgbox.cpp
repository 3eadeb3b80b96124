#include "forms/msgbox.h"

#include <utility>

#include "forms/form.h"
#include "forms/unique_handle.h"
#include "forms/x_focus.h"
#include "forms/system_messages.h"

namespace forms {
namespace {

// The box MsgBox waits for is watched for the command that ends it, sent
// to it by its buttons, Enter and Escape (its close box posts it, which the
// hook does not see: the take after the box is then all). The system hides
// the box as it ends, well before it destroys it, and a window manager that
// passes the X focus of a window that goes does so at the hiding: the X
// focus is taken before that, once. The program's forms, and so its boxes,
// are all on one thread, whose own the hook is; a thread-local watch cost
// the program Windows' thread storage. Another program can end the box too,
// as it always could; nothing here decides what the box's end means.
HWND boxOwner = nullptr;  // while MsgBox waits, until the box's end

LRESULT CALLBACK OnBoxMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // Every command of the box ends it but its Help button's; the box is the
  // one window its owner owns.
  if (code == HC_ACTION && sent->message == WM_COMMAND && LOWORD(sent->wParam) != IDHELP &&
      boxOwner && GetWindow(sent->hwnd, GW_OWNER) == boxOwner) {
    boxOwner = nullptr;
    TakeXFocusBeforeGoing(sent->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct HookDeleter {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using UniqueHook = unique_handle<HHOOK, HookDeleter>;

}  // namespace

MsgBoxResult MsgBox(const Form* owner, const char* text, UINT style, const char* title) {
  HWND window = owner ? owner->hwnd() : nullptr;
  // A topmost owner needs a topmost box, or the box can open behind it.
  if (window && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) style |= MB_TOPMOST;
  int answer = 0;
  {
    // A box opened while another waits is the one that ends first.
    const HWND outer = std::exchange(boxOwner, window);
    // The thread's own: nothing of another thread's windows passes here.
    const UniqueHook hook(
        SetWindowsHookExA(WH_CALLWNDPROC, &OnBoxMessage, nullptr, GetCurrentThreadId()));
    // The box runs a message loop of the system's own.
    ForeignLoopScope foreignLoop;
    answer = MessageBoxA(window, text, title, style);
    boxOwner = outer;
  }
  // Where the X focus was taken before the box went, the box went without
  // the activation, which the carrier holds: it goes back to the owner.
  if (window && IsKeyboardCarrier(GetActiveWindow()) && IsWindowVisible(window) &&
      IsWindowEnabled(window))
    SetForegroundWindow(window);
  // The box had the X focus, where a window manager gave it.
  TakeXFocus(true);
  switch (answer) {
    case IDOK: return MsgBoxResult::Ok;
    case IDCANCEL: return MsgBoxResult::Cancel;
    default: return MsgBoxResult::Other;
  }
}

namespace {

struct BoxSearch {
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  char cls[16] = {};
  if (GetWindow(window, GW_OWNER) == search->owner && GetClassNameA(window, cls, sizeof cls) &&
      lstrcmpA(cls, "#32770") == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND OpenMessageBox(const Form& owner) {
  if (!owner.hwnd()) return nullptr;
  BoxSearch search{owner.hwnd()};
  EnumThreadWindows(GetCurrentThreadId(), &MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CloseMessageBox(HWND box) {
  // As its OK ends it, which the watch (above) sees.
  if (box && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId())
    SendMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace forms
