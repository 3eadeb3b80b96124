#include "startup/main.h"

#include <windows.h>

#include <memory>

#include "forms/app.h"
#include "password/pass_change.h"
#include "preview/control_form.h"
#include "saver/frm_saver.h"
#include "saver/monitor_cover.h"
#include "setup/configuration.h"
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
  // From here every end of the program through its own code undoes this.
  forms::App::AtEnd(&RestoreAfterRun);
  auto saver = std::make_unique<FrmSaver>();
  FrmSaver* window = saver.get();
  g_form = std::move(saver);
  window->Cover();
  ShowCursor(FALSE);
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
    case Mode::Configure: {
      auto setup = std::make_unique<Configuration>();
      setup->Show();
      g_form = std::move(setup);
      break;
    }
    case Mode::Saver:
      StartSaver();
      break;
    case Mode::Preview: {
      state.HostWindow = HandleValue(HandleText(args));
      // Loaded, never shown: the form lends its picture box to the host.
      auto preview = std::make_unique<ControlForm>();
      preview->Load();
      g_form = std::move(preview);
      break;
    }
    case Mode::ChangePassword: {
      state.HostWindow = HandleValue(HandleText(args));
      auto dialog = std::make_unique<PassChange>();
      dialog->Show();
      g_form = std::move(dialog);
      break;
    }
    case Mode::None:
      break;
  }
}

}  // namespace zimro
