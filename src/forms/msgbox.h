#pragma once
// Message boxes, always owned by the form that shows them so that they open
// above it even when it is topmost.
#include <windows.h>

#include <string>

namespace forms {

class Form;

enum class MsgBoxResult { Ok, Cancel, Other };

MsgBoxResult MsgBox(const Form* owner, const std::string& text, UINT style,
                    const std::string& title);

}  // namespace forms
