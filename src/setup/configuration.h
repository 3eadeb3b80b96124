#pragma once
// The setup dialog of a "/c" run: the saver has nothing to set up, so it
// says so and tells how to ask for a personalised version.
#include "forms/command_button.h"
#include "forms/label.h"
#include "forms/form.h"

namespace zimro {

class Configuration : public forms::Form {
 public:
  Configuration();

  // The host's settings window that "/c" names, set before the dialog is
  // shown: it owns the dialog, has it centred over it and takes no input
  // while the dialog is up. A handle that is no window leaves the dialog on
  // its own, centred on the screen.
  void SetHost(HWND host);

  forms::CommandButton CmdOK;
  forms::Label Label1;
  forms::Label lblInfo1;
  forms::Label lblInfo2;
  forms::Label lblInfo3;
  forms::Label lblInfo4;

 private:
  void Form_Load() override;
  void Form_Unload() override;
  void CmdOK_Click();

  HWND host_ = nullptr;
  bool hostDisabled_ = false;
};

}  // namespace zimro
