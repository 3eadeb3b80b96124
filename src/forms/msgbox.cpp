#include "forms/msgbox.h"

#include "forms/form.h"

namespace forms {

MsgBoxResult MsgBox(const Form* owner, const std::string& text, UINT style,
                    const std::string& title) {
  HWND window = owner ? owner->hwnd() : nullptr;
  // A topmost owner needs a topmost box, or the box can open behind it.
  if (window && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) style |= MB_TOPMOST;
  switch (MessageBoxA(window, text.c_str(), title.c_str(), style)) {
    case IDOK: return MsgBoxResult::Ok;
    case IDCANCEL: return MsgBoxResult::Cancel;
    default: return MsgBoxResult::Other;
  }
}

}  // namespace forms
