#include "startup/main.h"

#include <windows.h>

#include <memory>

#include "forms/app.h"
#include "password/pass_change.h"
#include "preview/control_form.h"
#include "saver/frm_saver.h"
#include "setup/configuration.h"
#include "startup/program_state.h"
#include "startup/rounding.h"
#include "startup/switches.h"

namespace zimro {
namespace {

// The forms of a run live until the process ends.
std::unique_ptr<forms::Form> g_form;

// Held by the full-screen saver of the user's session for as long as it
// runs. The title check alone misses a saver whose title someone changed,
// and one that has not made its window yet when a second starts.
constexpr char kSaverMutex[] = "Local\\Zimro.scr full-screen saver";
// How long a saver waits for the mutex: a second saver holds it for its
// whole run, a dialog that only looks for one for a moment.
constexpr DWORD kMutexWait = 250;

// False only when another process holds the mutex. A mutex that cannot be
// made (a name taken by another kind of object, or refused) does not keep
// the saver from running: a saver that will not start leaves the screen
// open. The handle is never closed; the system releases it at the end.
bool TakeSaverMutex() {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kSaverMutex);
  if (!mutex) return true;
  switch (WaitForSingleObject(mutex, kMutexWait)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // a saver that ended without releasing it
      return true;
    case WAIT_TIMEOUT:
      CloseHandle(mutex);
      return false;
    default:
      return true;
  }
}

// True while another process holds the saver's mutex. Taken and given back
// at once when free, which the saver's wait for it allows for.
bool SaverMutexHeld() {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kSaverMutex);
  if (!mutex) return false;  // none, or not ours to look at: the title tells
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return waited == WAIT_TIMEOUT;
}

bool SaverRunning() { return IsFirstInstance(kSaverTitle) == kFalse || SaverMutexHeld(); }

void StartSaver() {
  if (IsFirstInstance(kSaverTitle) == kFalse) return;
  if (!TakeSaverMutex()) return;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
  // From here every end of the program through its own code undoes this.
  forms::App::AtEnd(&RestoreAfterRun);
  auto saver = std::make_unique<FrmSaver>();
  FrmSaver* window = saver.get();
  g_form = std::move(saver);
  // A saver that cannot cover the screen ends at once, giving back what it
  // took: nothing of it stays over the screen, and the cursor was never
  // hidden.
  if (!window->Cover()) FailedToCover();
  ShowCursor(FALSE);
}

// A dialog or preview that cannot be shown ends the run and says so in its
// exit code, rather than ending as if it had been closed.
void ShownOrEnd(bool shown) {
  if (!shown) forms::App::End(kExitFormNotMade);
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
  const Mode mode = ParseSwitch(args);
  // A dialog or preview started while the saver covers the screen would be
  // drawn over it and take the keys meant for its prompt, and the user at
  // that screen cannot use it anyway.
  if (mode != Mode::Saver && mode != Mode::None && SaverRunning())
    ExitProcess(kExitSaverRunning);
  switch (mode) {
    case Mode::Configure: {
      auto setup = std::make_unique<Configuration>();
      // A handle as the 32 bits the host printed, sign-extended as the
      // system extends handles on 64-bit Windows.
      setup->SetHost(reinterpret_cast<HWND>(
          static_cast<INT_PTR>(OwnerHandleValue(HandleText(args)))));
      const bool shown = setup->Show();
      g_form = std::move(setup);
      ShownOrEnd(shown);
      break;
    }
    case Mode::Saver:
      StartSaver();
      break;
    case Mode::Preview: {
      state.HostWindow = HandleValue(HandleText(args));
      // Loaded, never shown: the form lends its picture box to the host.
      auto preview = std::make_unique<ControlForm>();
      const bool loaded = preview->Load();
      g_form = std::move(preview);
      ShownOrEnd(loaded);
      break;
    }
    case Mode::ChangePassword: {
      state.HostWindow = HandleValue(HandleText(args));
      auto dialog = std::make_unique<PassChange>();
      const bool shown = dialog->Show();
      g_form = std::move(dialog);
      ShownOrEnd(shown);
      break;
    }
    case Mode::None:
      break;
  }
}

}  // namespace zimro
