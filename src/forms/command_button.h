#pragma once
// CommandButton: a push button, which may be its form's default or cancel
// button.
#include <windows.h>

#include <functional>

#include "forms/control.h"

namespace forms {

// A default button answers Enter and a cancel button Escape; the form holds
// the one of each that its layout names.
enum class ButtonRole { None, Default, Cancel };

class CommandButton : public Control {
 public:
  CommandButton(Form& form, ControlLayout layout, ButtonRole role = ButtonRole::None);
  std::function<void()> onClick;
  ButtonRole role() const { return role_; }
  void Click() { if (onClick) onClick(); }
  void OnCommand(int code) override;
  HBRUSH OnColor(HDC) override { return nullptr; }

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;

 private:
  ButtonRole role_;
};

}  // namespace forms
