#pragma once
// Message boxes, always owned by the form that shows them so that they open
// above it even when it is topmost.
#include <windows.h>

namespace forms {

class Form;

enum class MsgBoxResult { Ok, Cancel, Other };

MsgBoxResult MsgBox(const Form* owner, const char* text, UINT style, const char* title);

// The message box that `owner` has open now, shown or hidden; null for none.
HWND OpenMessageBox(const Form& owner);
// Ends an open message box as its OK button does.
void CloseMessageBox(HWND box);

}  // namespace forms
