#include "forms/modal_loop.h"

#include "forms/app.h"
#include "forms/form.h"
#include "forms/x_focus.h"

namespace forms {
namespace {

struct DisableCollect {
  HWND self;
  std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM param) {
  auto* collect = reinterpret_cast<DisableCollect*>(param);
  if (window != collect->self && !IsKeyboardCarrier(window) && IsWindowEnabled(window) &&
      IsWindowVisible(window)) {
    EnableWindow(window, FALSE);
    collect->disabled->push_back(window);
  }
  return TRUE;
}

}  // namespace

void DisabledWindows::DisableOthers(HWND self) {
  DisableCollect collect{self, &windows_};
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&collect));
}

void DisabledWindows::DisableAlso(HWND window) {
  if (!IsWindowEnabled(window)) return;
  EnableWindow(window, FALSE);
  windows_.push_back(window);
}

void DisabledWindows::EnableAgain() {
  for (HWND w : windows_) {
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  windows_.clear();
}

ModalResult Form::ShowModal() {
  HWND opener = GetActiveWindow();
  if (!LoadWindow(LoadAs::Modal)) return ModalResult::NotShown;
  if (!IsLoaded()) return ModalResult::Closed;  // unloaded again by its own Form_Load
  // Every other window of the program stops taking input while this one is up.
  disabledByModal_.DisableOthers(hwnd_);
  App::ModalStarted(this);
  // Loaded already, it shows.
  static_cast<void>(Show());
  // A window can also go without a word (Wine destroys a window put into
  // another process's window when that process ends): a thread timer makes
  // the loop look at least this often.
  const UINT_PTR watch = SetTimer(nullptr, 0, 250, nullptr);
  App::RunLoop([this] {
    if (hwnd_ && !IsWindow(hwnd_)) WindowGone();
    return IsLoaded();
  });
  if (watch) KillTimer(nullptr, watch);
  App::ModalEnded(this);
  disabledByModal_.EnableAgain();
  // A form unloaded hands the activation back as the system does it; one
  // whose window went without a word may leave it with nobody, or with the
  // keyboard's carrier, which the system takes for the next window in line.
  if (opener && opener != hwnd_ && IsWindow(opener) && IsWindowEnabled(opener)) {
    HWND active = GetActiveWindow();
    if (!active || !IsWindowVisible(active) || IsKeyboardCarrier(active)) GiveKeyboard(opener);
  }
  return ModalResult::Closed;
}

}  // namespace forms
