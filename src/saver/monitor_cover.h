#pragma once
// A black window over a monitor that the saver window does not cover, so
// that nobody works on the other monitors behind the saver's back; or over a
// strip that a panel reserves, so that the panel never shows above the saver.
#include "forms/form.h"
#include "startup/pixel_rect.h"

namespace zimro {

class FrmSaver;

class MonitorCover : public forms::Form {
 public:
  enum class Kind { Monitor, Strip };
  MonitorCover(FrmSaver& saver, const PixelRect& monitor, Kind kind = Kind::Monitor);
  const PixelRect& Monitor() const { return monitor_; }
  // Shows it, a strip without ever activating it; false when it could not
  // be made.
  bool ShowCover();

 protected:
  void Form_Load() override;
  void Form_Click() override;
  void Form_DblClick(const forms::MouseEvent&) override;
  bool Form_SetCursor() override;
  bool Form_MouseActivates() override;
  void Form_Activate(bool active) override;
  bool Form_Filter(const forms::WindowMessage& message, LRESULT& result) override;
  void Form_KeyDown(int keyCode, int shift) override;
  void Form_KeyPress(int keyAscii) override;
  void Form_MouseDown(const forms::MouseEvent&) override;
  void Form_MouseMove(const forms::MouseEvent& mouse) override;
  // Closing the cover is closing the saver: through the same gate.
  forms::UnloadDecision Form_QueryUnload(forms::UnloadMode mode) override;

 private:
  FrmSaver& saver_;
  PixelRect monitor_;
  Kind kind_;
};

}  // namespace zimro
