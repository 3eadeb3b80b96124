#pragma once
// Shared pieces of the two password dialogs.
#include "forms/controls.h"
#include "forms/form.h"

namespace zimro {

// Makes a text box show one "*" per character typed. The boxes are also
// created masked (ES_PASSWORD only takes full effect at creation).
void MaskPasswordBox(forms::TextBox& box);

// Top first, then Left: the form's centre on the screen's centre.
void CentreOnScreen(forms::Form& form);

}  // namespace zimro
