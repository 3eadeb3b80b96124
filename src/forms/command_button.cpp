/*
 * Wraps the system's BUTTON window as a control whose BN_CLICKED notification ends in the onClick
 * handler, if one is set.
 */
#include "forms/command_button.h"

#include "forms/form.h"

namespace forms {

CommandButton::CommandButton(Form& form, ControlLayout layout, ButtonRole role)
    : Control(form, layout), role_(role) {
  // Control's constructor has already called Add with a Control pointer; here it is a
  // CommandButton pointer, and role_ is set.
  form.Add(this);
}

HWND CommandButton::CreateWindowFor(HWND parent, RECT r) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (role_ == ButtonRole::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  return CreateWindowExA(0, "BUTTON", layout().caption, style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())), App::Instance(),
                         nullptr);
}

void CommandButton::OnCommand(int code) {
  if (code == BN_CLICKED) Click();
}

}  // namespace forms
