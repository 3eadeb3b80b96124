#pragma once
// The modal side of a form: the windows it disables while it is up, and its
// nested message loop (Form::ShowModal, defined beside them).
#include <windows.h>

#include <vector>

namespace forms {

// The windows a modal form disabled, so that it enables exactly those again.
class DisabledWindows {
 public:
  // Every shown, enabled window of the thread but `self` and the keyboard's
  // carrier.
  void DisableOthers(HWND self);
  // A window made while the modal form is up takes no input either.
  void DisableAlso(HWND window);
  // Those of them that still exist.
  void EnableAgain();

 private:
  std::vector<HWND> windows_;
};

}  // namespace forms
