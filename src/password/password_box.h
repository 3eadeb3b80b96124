#pragma once
// Shared pieces of the two password dialogs.
#include <string>

#include "forms/text_box.h"
#include "forms/form.h"
#include "password/secret.h"

namespace zimro {

// Makes a text box show one "*" per character typed. The boxes are also
// created masked (ES_PASSWORD only takes full effect at creation).
void MaskPasswordBox(forms::TextBox& box);

// Top first, then Left: the form's centre on the screen's centre.
void CentreOnScreen(forms::Form& form);

// ShowCursor in the shape the cursor-count bounds take.
int PlatformShowCursor(bool show);

// The platform's upper-casing of text in the ANSI code page (CharUpperBuffA),
// in place; the UpperCaser the password dialogs hand to ScramblePassword.
void PlatformUpperCase(std::string& text);
void PlatformUpperCase(SecretText& text);

// What the box holds, in memory that is wiped once the copy goes.
SecretText TypedText(const forms::TextBox& box);

}  // namespace zimro
