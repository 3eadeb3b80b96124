#pragma once
// TextBox: a single-line text box, masked and guarded for a password.
#include <windows.h>

#include <functional>
#include <string>

#include "forms/control.h"
#include "forms/password_guard.h"

namespace forms {

struct TextBoxOptions {
  // Masked from creation, so no frame shows the text; and the text stays
  // inside the program (PasswordGuard).
  bool password = false;
};

// A single-line text box.
class TextBox : public Control {
 public:
  TextBox(Form& form, ControlLayout layout, TextBoxOptions options = {});
  std::function<void()> onChange;
  void OnCommand(int code) override;
  HBRUSH OnColor(HDC) override { return nullptr; }

  // The program's own reads and writes, answered by a password box too.
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int TextLength() const;
  // Copies the text into `buffer` (`capacity` bytes, terminator included),
  // so that a caller can keep it in memory that it wipes; returns the
  // number of characters copied.
  int ReadText(char* buffer, int capacity) const;

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;

 private:
  TextBoxOptions options_;
  PasswordGuard guard_;
};

}  // namespace forms
