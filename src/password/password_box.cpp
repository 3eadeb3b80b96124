#include "password/password_box.h"

#include <windows.h>

#include "forms/app.h"
#include "password/placement.h"

namespace zimro {

void MaskPasswordBox(forms::TextBox& box) {
  const LONG style = GetWindowLongA(box.hwnd(), GWL_STYLE);
  SetWindowLongA(box.hwnd(), GWL_STYLE, style | ES_PASSWORD);
  SendMessageA(box.hwnd(), EM_SETPASSWORDCHAR, '*', 0);
}

void CentreOnScreen(forms::Form& form) {
  const FormPosition at =
      CentreOn(forms::Screen::Width(), forms::Screen::Height(), form.Width(), form.Height());
  form.SetTop(at.top);
  form.SetLeft(at.left);
}

int PlatformShowCursor(bool show) { return ShowCursor(show ? TRUE : FALSE); }

void PlatformUpperCase(std::string& text) {
  if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
}

void PlatformUpperCase(SecretText& text) {
  if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
}

SecretText TypedText(const forms::TextBox& box) {
  SecretText typed = SecretText::OfSize(static_cast<std::size_t>(box.TextLength()));
  const int got = box.ReadText(typed.data(), static_cast<int>(typed.size()) + 1);
  typed.Shorten(static_cast<std::size_t>(got));
  return typed;
}

}  // namespace zimro
