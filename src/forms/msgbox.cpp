#include "forms/msgbox.h"

#include "forms/form.h"
#include "forms/x_focus.h"
#include "forms/system_messages.h"

namespace forms {

MsgBoxResult MsgBox(const Form* owner, const std::string& text, UINT style,
                    const std::string& title) {
  HWND window = owner ? owner->hwnd() : nullptr;
  // A topmost owner needs a topmost box, or the box can open behind it.
  if (window && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) style |= MB_TOPMOST;
  int answer = 0;
  {
    // The box runs a message loop of the system's own.
    ForeignLoopScope foreignLoop;
    answer = MessageBoxA(window, text.c_str(), title.c_str(), style);
  }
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
  if (box && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) EndDialog(box, IDOK);
}

}  // namespace forms
