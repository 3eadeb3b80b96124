#include "password/pass_check.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "forms/app.h"
#include "forms/msgbox.h"
#include "forms/system_colors.h"
#include "password/gate.h"
#include "password/password_box.h"
#include "password/scrambler.h"
#include "startup/program_state.h"
#include "startup/settings.h"

namespace zimro {

using forms::FontStyle;

PassCheck::PassCheck(unsigned idleMs)
    : Form(forms::FormLayout{.caption = "",
                           .clientWidth = 4665,
                           .clientHeight = 2445,
                           .border = forms::BorderStyle::FixedDialog,
                           .controlBox = true,
                           .showInTaskbar = false,
                           .icon = true,
                           .foreColor = forms::kWindowTextColor,
                           .font = FontStyle{.face = "MS Sans Serif", .points = 8.25f, .bold = true}}),
      Label1(*this, {.left = 120, .top = 240, .width = 4440, .height = 675,
                     .caption = "This screen saver is password protected.               "
                                "Type in the password to exit.",
                     .font = FontStyle{.face = "MS Sans Serif", .points = 12},
                     .backColor = 0x00C0C0C0, .foreColor = forms::kWindowTextColor}),
      Label2(*this, {.left = 600, .top = 1320, .width = 945, .height = 360,
                     .caption = "Password:",
                     .font = FontStyle{.face = "MS Sans Serif", .points = 9.75f}},
             /*autoSize=*/true),
      Command1(*this, {.left = 852, .top = 1980, .width = 1104, .height = 372,
                       .caption = "OK", .backColor = forms::kWindowColor},
               forms::ButtonRole::Default),
      Command2(*this, {.left = 2760, .top = 1980, .width = 1116, .height = 372,
                       .caption = "Cancel", .backColor = forms::kWindowColor},
               forms::ButtonRole::Cancel),
      // Masked from creation: MaskPasswordBox then finds it masked already,
      // and no frame ever shows the typed text.
      Text1(*this, {.left = 1680, .top = 1320, .width = 2415, .height = 375},
            {.password = true}),
      Timer1(*this, idleMs, true, [this] { Timer1_Timer(); }) {
  Text1.onChange = [this] { text1_Change(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
}

void PassCheck::Form_Load() {
  RaiseCursorCount(&PlatformShowCursor);
  CentreOnScreen(*this);
  MaskPasswordBox(Text1);
  // Above the saver, which is topmost itself.
  SetTopmost();
}

// The caret belongs in the box whenever the prompt is drawn, although the
// buttons come first in the tab order.
void PassCheck::Form_Paint() { Text1.SetFocus(); }

forms::UnloadDecision PassCheck::Form_QueryUnload(forms::UnloadMode) {
  // While the wrong-password box is up, the prompt stays: it owns the box,
  // and the click that opened the box unloads the prompt once it is closed.
  return answering_ ? forms::UnloadDecision::Cancel : forms::UnloadDecision::Proceed;
}

void PassCheck::Form_Unload() {
  // Everything but True (-1) counts as not accepted.
  if (static_cast<std::int16_t>(~State().PasswordAccepted) != 0)
    LowerCursorCount(&PlatformShowCursor);
}

void PassCheck::text1_Change() {
  Timer1.SetEnabled(false);
  Timer1.SetEnabled(true);
}

void PassCheck::Timer1_Timer() {
  if (answering_) {
    // The idle time ends the wrong-password box too, as its OK would: a box
    // nobody answers (or that someone hid) must not hold the prompt, and the
    // screen, for good. Its click then unloads the prompt.
    forms::CloseMessageBox(forms::OpenMessageBox(*this));
    return;
  }
  State().PasswordAccepted = kFalse;
  Unload();
}

void PassCheck::Command1_Click() {
  if (answering_) return;  // a second click while the first waits for its box
  ProgramState& state = State();
  // A password the registry refused to give is asked for again each time,
  // so that it counts from the moment it can be read.
  if (state.StoredPasswordUnreadable) {
    if (std::optional<std::string> stored = TryReadStoredPassword()) {
      state.StoredPassword = std::move(*stored);
      state.StoredPasswordUnreadable = false;
    }
  }
  if (!state.StoredPasswordUnreadable &&
      ScrambleSecret(TypedText(Text1).view(), &PlatformUpperCase) == state.StoredPassword) {
    state.PasswordAccepted = kTrue;
  } else {
    answering_ = true;
    // The idle interval starts again with the box, and ends the box.
    text1_Change();
    forms::MsgBox(this, state.StoredPasswordUnreadable ? kUnreadableMessage : kIncorrectPassword,
                  MB_ICONERROR, "");
    // The prompt goes next: the keyboard must be back on it first, so that
    // it passes on to the saver's window when the prompt goes.
    forms::WaitForKeyboardBack();
    answering_ = false;
    state.PasswordAccepted = kFalse;
  }
  Timer1.SetEnabled(false);
  Unload();
}

void PassCheck::Command2_Click() {
  Timer1.SetEnabled(false);
  State().PasswordAccepted = kFalse;
  Unload();
}

}  // namespace zimro
