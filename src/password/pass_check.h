#pragma once
// The prompt that asks for the saver password before the saver may close.
// It only records its outcome in PasswordAccepted; the saver's closing gate
// reads it once the prompt has been unloaded.
#include "forms/command_button.h"
#include "forms/label.h"
#include "forms/text_box.h"
#include "forms/timer.h"
#include "forms/form.h"

namespace zimro {

inline constexpr char kIncorrectPassword[] =
    "Incorrect password;\r\n\r\nCheck your screen saver password and try again.";
inline constexpr char kUnreadableMessage[] =
    "The screen saver password cannot be read.\r\n\r\n"
    "Check that you can read your settings, and then try again.";

// How long the prompt waits for its box to change before it goes.
inline constexpr unsigned kPromptIdleMs = 30000;

class PassCheck : public forms::Form {
 public:
  // Tests wait a shorter idle time than the user does.
  explicit PassCheck(unsigned idleMs = kPromptIdleMs);

  forms::Label Label1;
  forms::Label Label2;
  // The buttons come before the box in the tab order; Form_Paint puts the
  // caret into the box all the same.
  forms::CommandButton Command1;
  forms::CommandButton Command2;
  forms::TextBox Text1;
  forms::Timer Timer1;

 protected:
  void Form_Load() override;
  void Form_Paint() override;
  forms::UnloadDecision Form_QueryUnload(forms::UnloadMode mode) override;
  void Form_Unload() override;
  void text1_Change();
  void Timer1_Timer();
  void Command1_Click();
  void Command2_Click();

 private:
  // True while Command1_Click waits for its message box.
  bool answering_ = false;
};

}  // namespace zimro
