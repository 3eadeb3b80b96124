#include "startup/main.h"

#include <windows.h>

#include <memory>

#include "forms/app.h"
#include "saver/frm_saver.h"
#include "startup/program_state.h"
#include "startup/rounding.h"
#include "startup/switches.h"

namespace zimro {
namespace {

// The forms of a run live until the process ends.
std::unique_ptr<forms::Form> g_form;

void StartSaver() {
  if (IsFirstInstance(kSaverTitle) == kFalse) return;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
  auto saver = std::make_unique<FrmSaver>();
  saver->Load();
  SetWindowPos(saver->hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  forms::App::DoEvents();
  saver->SetWindowState(forms::WindowState::Maximized);
  saver->Show();
  ShowCursor(FALSE);
  saver->CoverOtherMonitors();
  g_form = std::move(saver);
}

}  // namespace

std::int16_t IsFirstInstance(const std::string& title) {
  return FindWindowA(nullptr, title.c_str()) == nullptr ? kTrue : kFalse;
}

void Main() {
  ProgramState& state = State();
  state.TwipsPerPixelX = RoundToInt16(forms::Screen::TwipsPerPixelX());
  state.TwipsPerPixelY = RoundToInt16(forms::Screen::TwipsPerPixelY());
  const std::string args = forms::App::Command();
  switch (ParseSwitch(args)) {
    case Mode::Configure:
      break;  // the setup dialog has its own issue; nothing is shown yet
    case Mode::Saver:
      StartSaver();
      break;
    case Mode::Preview:
    case Mode::ChangePassword:
      state.HostWindow = HandleValue(HandleText(args));
      break;
    case Mode::None:
      break;
  }
}

}  // namespace zimro
