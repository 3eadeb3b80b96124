#include "forms/text_box.h"


namespace forms {

TextBox::TextBox(Form& form, ControlLayout layout, TextBoxOptions options)
    : Control(form, layout), options_(options) {}

HWND TextBox::CreateWindowFor(HWND parent, RECT r) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  if (options_.password) style |= ES_PASSWORD;
  HWND w = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())), App::Instance(),
                           nullptr);
  if (w && options_.password) {
    SendMessageA(w, EM_SETPASSWORDCHAR, '*', 0);
    guard_.Attach(w);
  }
  return w;
}

std::string TextBox::Text() const {
  const PasswordGuard::OwnRequest own(guard_);
  return Control::Text();
}

void TextBox::SetText(const std::string& text) {
  const PasswordGuard::OwnRequest own(guard_);
  Control::SetText(text);
}

int TextBox::TextLength() const {
  const PasswordGuard::OwnRequest own(guard_);
  return hwnd_ ? GetWindowTextLengthA(hwnd_) : 0;
}

int TextBox::ReadText(char* buffer, int capacity) const {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  if (!hwnd_) return 0;
  const PasswordGuard::OwnRequest own(guard_);
  const int got = GetWindowTextA(hwnd_, buffer, capacity);
  return got > 0 ? got : 0;
}

void TextBox::OnCommand(int code) {
  if (code == EN_CHANGE && onChange) onChange();
}

}  // namespace forms
