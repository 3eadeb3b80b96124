#pragma once
// Control: the base of the controls forms are built from. Each is a typed
// member of its form, declared in tab order, and created in that order when
// the form loads.
#include <windows.h>

#include <optional>
#include <string>

#include "forms/app.h"
#include "forms/font_choice.h"
#include "forms/gdi.h"
#include "forms/window.h"

namespace forms {

class Form;

struct ControlLayout {
  float left = 0, top = 0, width = 0, height = 0;  // twips, in the form's client area
  const char* caption = "";
  std::optional<FontStyle> font = std::nullopt;  // the form's font when absent
  std::optional<OleColor> backColor = std::nullopt;
  std::optional<OleColor> foreColor = std::nullopt;
  bool enabled = true;
};

class Control : public Window {
 public:
  // `role`: which procedure of ours the control's window has, if any.
  Control(Form& form, ControlLayout layout, WindowRole role = WindowRole::None);

  int id() const { return id_; }
  Form& form() const { return form_; }

  // Geometry in twips, held exactly; the window sits at the nearest pixel.
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void Move(float left, float top);
  void Move(float left, float top, float width, float height);
  // The control's rectangle in the form's client area, in pixels.
  RECT PixelBounds() const;

  bool Enabled() const;
  void SetEnabled(bool enabled);
  void SetFocus();
  // Virtual, so that no call through a Control skips what a derived
  // control does around them (a password box's mark on its own requests).
  virtual std::string Text() const;
  virtual void SetText(const std::string& text);
  void SetForeColor(OleColor color);
  OleColor BackColor() const { return backColor_; }

  // Called by the form.
  // False when it could not be made: its window, or what it draws.
  [[nodiscard]] bool Create();
  virtual void OnCommand(int /*code*/) {}
  // WM_CTLCOLOR*: colours for this control; null to leave the default.
  virtual HBRUSH OnColor(HDC dc);
  // Controls without a window of their own draw on the form's surface.
  virtual void PaintOnForm(HDC /*formDc*/) {}

 protected:
  // Its window; null when it has none or it could not be made.
  virtual HWND CreateWindowFor(HWND parent, RECT pixels) = 0;
  // Drawn on the form's surface, it needs no window.
  virtual bool Windowless() const { return false; }
  // Whether what it draws is there (a picture's bitmap).
  virtual bool Ready() const { return true; }
  void ApplyPosition();
  // After a move of a control without a window; `old` is where it was.
  virtual void MovedWithoutWindow(const RECT& /*old*/) {}
  void SetTwipsSize(float width, float height) { width_ = width; height_ = height; }
  const ControlLayout& layout() const { return layout_; }
  HFONT font();

 private:
  Form& form_;
  ControlLayout layout_;
  int id_;
  float left_, top_, width_, height_;
  OleColor foreColor_;
  OleColor backColor_;
  UniqueBrush brush_;
};

}  // namespace forms
