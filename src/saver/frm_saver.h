#pragma once
// The full-screen window of a "/s" run.
#include "forms/controls.h"
#include "forms/form.h"
#include "saver/pointer_rule.h"

namespace zimro {

class FrmSaver : public forms::Form {
 public:
  FrmSaver();

  forms::PictureBox picSaver;
  forms::Timer tmrSaver;

 protected:
  void Form_Load() override;
  forms::UnloadDecision Form_QueryUnload(forms::UnloadMode mode) override;
  void Form_Unload() override;
  void Form_Click() override;
  void Form_KeyDown(int keyCode, int shift) override;
  void Form_KeyPress(int keyAscii) override;
  void Form_MouseDown(int button, int shift, float x, float y) override;
  void Form_MouseMove(int button, int shift, float x, float y) override;
  void tmrSaver_Timer();

 private:
  PointerRecord lastMouse_;  // LastMouseX, LastMouseY
};

// The finishing step: cursor back, activation back on, and the end.
[[noreturn]] void Done();

}  // namespace zimro
