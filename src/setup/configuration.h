#pragma once
// The setup dialog of a "/c" run: the saver has nothing to set up, so it
// says so and tells how to ask for a personalised version.
#include "forms/controls.h"
#include "forms/form.h"

namespace zimro {

class Configuration : public forms::Form {
 public:
  Configuration();

  forms::CommandButton CmdOK;
  forms::Label Label1;
  forms::Label lblInfo1;
  forms::Label lblInfo2;
  forms::Label lblInfo3;
  forms::Label lblInfo4;

 private:
  void CmdOK_Click();
};

}  // namespace zimro
