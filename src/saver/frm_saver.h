#pragma once
// The full-screen window of a "/s" run.
#include <memory>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "saver/pointer_rule.h"

namespace zimro {

class FrmSaver : public forms::Form {
 public:
  FrmSaver();

  forms::PictureBox picSaver;
  forms::Timer tmrSaver;

  // A pointer event at x, y (twips, virtual screen): records it or asks to
  // unload, by the rule that tells real movement from echoes.
  void PointerMovedTo(float x, float y);
  // Puts a black cover over every monitor but the one this window covers,
  // replacing the covers there were; none on a single-monitor desktop.
  void CoverOtherMonitors();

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
  // Gives the keyboard back to the prompt or its message box.
  void TakeBackKeyboard();
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  PointerRecord lastMouse_;  // LastMouseX, LastMouseY
  // True while the closing gate waits for its password prompt.
  bool asking_ = false;
  std::vector<std::unique_ptr<forms::Form>> covers_;
};

// The finishing step: cursor back, activation back on, and the end.
[[noreturn]] void Done();

}  // namespace zimro
