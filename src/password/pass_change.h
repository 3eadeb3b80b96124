#pragma once
// The change-password dialog of a "/a" run: sets, changes or clears the
// saver password, placed over the window that asked for it.
#include "forms/command_button.h"
#include "forms/label.h"
#include "forms/text_box.h"
#include "forms/form.h"
#include "startup/program_state.h"

namespace zimro {

class PassChange : public forms::Form {
 public:
  PassChange();

  // Buttons first and each label just before its box: the tab order is
  // Command1, Command3, Text1, Text2, Text3, and a label's access key moves
  // the focus to the control declared after it.
  forms::CommandButton Command1;
  forms::CommandButton Command3;
  forms::Label Label4;
  forms::Label Label1;
  forms::TextBox Text1;
  forms::Label Label2;
  forms::TextBox Text2;
  forms::Label Label3;
  forms::TextBox Text3;

 protected:
  void Form_Load() override;
  void Form_Paint() override;
  void Command1_Click();
  void Command3_Click();

 private:
  // Empties the three boxes, in tab order.
  void ClearBoxes();

  Bool16 FocusSet = kFalse;
};

}  // namespace zimro
