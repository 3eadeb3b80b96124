#include "password/pass_change.h"

#include <windows.h>

#include <optional>
#include <string>

#include "forms/msgbox.h"
#include "forms/system_colors.h"
#include "password/pass_check.h"
#include "password/password_box.h"
#include "password/placement.h"
#include "password/scrambler.h"
#include "startup/host_window.h"
#include "startup/settings.h"

namespace zimro {
namespace {

using forms::ButtonRole;
using forms::FontStyle;
using forms::FormLayout;

constexpr FontStyle kRegular{.face = "MS Sans Serif", .points = 8.25f, .bold = false};
constexpr forms::OleColor kBlack = 0x00000000;

constexpr char kTitle[] = "Change Password";
constexpr char kWrongOld[] =
    "The value for Old Password is not correct.\r\n\r\n"
    "Check your screen-saver password, and then try again.";
constexpr char kMismatch[] =
    "The value for New Password and Retype New Password do not match.\r\n\r\n"
    "Try again";
constexpr char kNotSaved[] =
    "The new password could not be saved.\r\n\r\n"
    "Check that you can change your settings, and then try again.";

}  // namespace

PassChange::PassChange()
    : Form(FormLayout{.caption = "Zimro Screen Saver Password",
                    .clientWidth = 5040,
                    // 1920 left 48 twips under the buttons, which at 144 DPI
                    // looked like none; the space under them is now that
                    // above the first label.
                    .clientHeight = 1992,
                    .border = forms::BorderStyle::FixedDialog,
                    .controlBox = true,
                    .showInTaskbar = false,
                    .icon = true,
                    .foreColor = forms::kWindowTextColor,
                    .font = {.face = "MS Sans Serif", .points = 8.25f, .bold = true}}),
      Command1(*this,
               {.left = 1248, .top = 1536, .width = 1032, .height = 336, .caption = "OK",
                .backColor = forms::kWindowColor},
               ButtonRole::Default),
      Command3(*this,
               {.left = 2724, .top = 1536, .width = 1056, .height = 324, .caption = "Cancel",
                .backColor = forms::kWindowColor},
               ButtonRole::Cancel),
      Label4(*this,
             {.left = 168, .top = 120, .width = 1356, .height = 192,
              .caption = "Change Password:", .font = kRegular, .foreColor = kBlack},
             true),
      Label1(*this, {.left = 300, .top = 360, .width = 1512, .height = 240,
                     .caption = "&Old Password:", .font = kRegular, .foreColor = kBlack}),
      Text1(*this, {.left = 2760, .top = 300, .width = 2115, .height = 300}, {.password = true}),
      Label2(*this, {.left = 300, .top = 780, .width = 1608, .height = 240,
                     .caption = "&New Password:", .font = kRegular, .foreColor = kBlack}),
      Text2(*this, {.left = 2760, .top = 720, .width = 2115, .height = 300}, {.password = true}),
      Label3(*this, {.left = 300, .top = 1200, .width = 2412, .height = 240,
                     .caption = "&Retype New Password:", .font = kRegular, .foreColor = kBlack}),
      Text3(*this, {.left = 2760, .top = 1140, .width = 2115, .height = 300}, {.password = true}) {
  Command1.onClick = [this] { Command1_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
}

void PassChange::Form_Load() {
  ProgramState& state = State();
  RECT host{state.HostRect.left, state.HostRect.top, state.HostRect.right, state.HostRect.bottom};
  const HWND hostWindow = HostWindowHandle();
  // Without a host window to sit over (none given, or one that is gone) the
  // rectangle would put the dialog at the screen's top-left corner, half off
  // it; the screen's centre is where such a dialog belongs.
  if (hostWindow == nullptr || !GetWindowRect(hostWindow, &host)) {
    CentreOnScreen(*this);
  } else {
    state.HostRect = {host.left, host.top, host.right, host.bottom};
    const FormPosition at =
        PlaceOverHost(state.HostRect, state.TwipsPerPixelX, state.TwipsPerPixelY, Width());
    Move(at.left, at.top);
  }
  MaskPasswordBox(Text1);
  MaskPasswordBox(Text2);
  MaskPasswordBox(Text3);
  // A password the registry refuses to give is one that may be set: the old
  // one is asked for all the same, and OK reads it again.
  std::optional<std::string> stored = TryReadStoredPassword();
  state.StoredPasswordUnreadable = !stored;
  state.StoredPassword = stored ? std::move(*stored) : std::string();
  if (state.StoredPassword.empty() && !state.StoredPasswordUnreadable) {
    Label1.SetForeColor(forms::kButtonShadowColor);
    Text1.SetEnabled(false);
  }
}

// The first paint is the first moment the boxes can take the focus; later
// paints leave it where the user put it.
void PassChange::Form_Paint() {
  if (FocusSet == kTrue) return;
  FocusSet = kTrue;
  if (Text1.Enabled()) {
    Text1.SetFocus();
  } else {
    Text2.SetFocus();
  }
}

void PassChange::Command1_Click() {
  ProgramState& state = State();
  if (state.StoredPasswordUnreadable) {
    std::optional<std::string> stored = TryReadStoredPassword();
    if (!stored) {
      forms::MsgBox(this, kUnreadableMessage, MB_ICONSTOP, kTitle);
      Command1.SetFocus();
      return;
    }
    state.StoredPassword = std::move(*stored);
    state.StoredPasswordUnreadable = false;
  }
  if (!state.StoredPassword.empty() &&
      ScrambleSecret(TypedText(Text1).view(), PlatformUpperCase) != state.StoredPassword) {
    forms::MsgBox(this, kWrongOld, MB_ICONSTOP, kTitle);
    ClearBoxes();
    Text1.SetFocus();
    return;
  }
  // The entries are compared in full, so two that agree only in the part
  // the stored form keeps (the first 20 characters) still differ.
  SecretText entered = TypedText(Text2);
  SecretText again = TypedText(Text3);
  PlatformUpperCase(entered);
  PlatformUpperCase(again);
  if (entered.view() != again.view()) {
    forms::MsgBox(this, kMismatch, MB_ICONSTOP, kTitle);
    ClearBoxes();
    if (!state.StoredPassword.empty()) {
      Text1.SetFocus();
    } else {
      Text2.SetFocus();
    }
    return;
  }
  // The stored form, not the typed text, is what the settings keep.
  const std::string stored = ScramblePassword(TypedText(Text2).view(), PlatformUpperCase);
  // Closing as if the password had been changed, when it has not, would
  // leave the user trusting a password the saver will never ask for; the
  // entries stay so that OK can be tried again.
  if (!SaveStoredPassword(stored)) {
    forms::MsgBox(this, kNotSaved, MB_ICONSTOP, kTitle);
    Command1.SetFocus();
    return;
  }
  state.StoredPassword = stored;
  // From the message loop, not from inside the button's own click.
  RequestUnload();
}

void PassChange::Command3_Click() { RequestUnload(); }

void PassChange::ClearBoxes() {
  Text1.SetText("");
  Text2.SetText("");
  Text3.SetText("");
}

}  // namespace zimro
