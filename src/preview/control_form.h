#pragma once
// The hidden controller of a "/p" run: it lends its picture box, holding a
// snapshot of the screen, to the host's preview window, and ends the run
// when the host takes it back or goes away.
#include "forms/picture_box.h"
#include "forms/timer.h"
#include "forms/form.h"
#include "forms/message_hook.h"

namespace zimro {

class ControlForm : public forms::Form {
 public:
  ControlForm();

  forms::Timer Timer1;
  forms::PictureBox Picture1;
  forms::MessageHook Msghook1;

 protected:
  void Form_Load() override;
  void Form_Unload() override;
  void Msghook1_Message(UINT message, WPARAM wParam, LPARAM lParam);
  void Timer1_Timer();

 private:
  void ShowThroughHostTop();
  void ClearHostArea();

  // Reports the box's paints, for ShowThroughHostTop.
  forms::MessageHook paintHook_;
  // Where ShowThroughHostTop last drew, for ClearHostArea; none yet: null.
  HWND drawnTop_ = nullptr;
  RECT drawnOnScreen_{};
  bool ending_ = false;
};

}  // namespace zimro
