#include "forms/msgbox.h"

#include <utility>

#include "forms/form.h"
#include "forms/message_hook.h"
#include "forms/unique_handle.h"
#include "forms/x_focus.h"
#include "forms/system_messages.h"

namespace forms {
namespace {

bool IsBoxOf(HWND window, HWND owner) {
  char cls[16] = {};
  return GetWindow(window, GW_OWNER) == owner && GetClassNameA(window, cls, sizeof cls) &&
         lstrcmpA(cls, "#32770") == 0;
}

// The system's box ends on any of these, whoever sends it: its buttons,
// Enter, Escape and its close box all come to one of them.
bool EndsTheBox(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDOK: case IDCANCEL: case IDABORT: case IDRETRY: case IDIGNORE:
    case IDYES: case IDNO: case IDTRYAGAIN: case IDCONTINUE:
      return true;
    default:
      return false;
  }
}

// The box MsgBox waits for, watched from its first activation for the
// command that ends it. The system hides the box as it ends, well before
// it destroys it, and a window manager that passes the X focus of a window
// that goes does so at the hiding: the X focus is taken before that.
struct BoxWatch {
  HWND owner = nullptr;
  MessageHook hook;
  bool taken = false;
};
// The program's forms, and so its boxes, are all on one thread, whose own
// the hook is; a thread-local one cost the program Windows' thread storage.
BoxWatch* watching = nullptr;

LRESULT CALLBACK OnBoxCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && watching && !watching->hook.Window()) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (IsBoxOf(window, watching->owner)) watching->hook.SetWindow(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct HookDeleter {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using UniqueHook = unique_handle<HHOOK, HookDeleter>;

// Takes the X focus off the box that goes, once. Another program can end
// the box too, as it always could; nothing here decides what the box's end
// means.
void BeforeBoxGoes(BoxWatch& watch, HWND box) {
  if (std::exchange(watch.taken, true)) return;
  TakeXFocusBeforeGoing(box);
}

}  // namespace

MsgBoxResult MsgBox(const Form* owner, const std::string& text, UINT style,
                    const std::string& title) {
  HWND window = owner ? owner->hwnd() : nullptr;
  // A topmost owner needs a topmost box, or the box can open behind it.
  if (window && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) style |= MB_TOPMOST;
  int answer = 0;
  {
    BoxWatch watch;
    watch.owner = window;
    watch.hook.Subscribe(WM_COMMAND, true);
    watch.hook.onMessage = [&watch](UINT, WPARAM wParam, LPARAM) {
      if (EndsTheBox(wParam)) BeforeBoxGoes(watch, watch.hook.Window());
    };
    BoxWatch* outer = std::exchange(watching, &watch);
    // The thread's own: nothing of another thread's windows passes here.
    const UniqueHook cbt(SetWindowsHookExA(WH_CBT, &OnBoxCbt, nullptr, GetCurrentThreadId()));
    // The box runs a message loop of the system's own.
    ForeignLoopScope foreignLoop;
    answer = MessageBoxA(window, text.c_str(), title.c_str(), style);
    watching = outer;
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
  if (IsBoxOf(window, search->owner)) {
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
  if (!box || GetWindowThreadProcessId(box, nullptr) != GetCurrentThreadId()) return;
  // Ended without a command, as its OK would end it.
  if (watching && watching->hook.Window() == box) BeforeBoxGoes(*watching, box);
  EndDialog(box, IDOK);
}

}  // namespace forms
