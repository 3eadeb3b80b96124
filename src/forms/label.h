#pragma once
// Label: static text with the form's colours, wrapping at its width.
#include <windows.h>

#include <string>
#include <vector>

#include "forms/control.h"

namespace forms {

// Where a label's lines stand: from its top left, centred in its width, or
// from its left in the middle of its height.
enum class LabelAlignment { Left, Centre, LeftMiddle };

// A label: static text with the form's colours, wrapping at its width. It
// lays its lines out itself, so that they break where they do on Windows.
class Label : public Control {
 public:
  Label(Form& form, ControlLayout layout, bool autoSize = false,
        LabelAlignment alignment = LabelAlignment::Left);
  // The character after a single "&" in the caption, upper-cased; 0 when
  // the caption has none. It moves the focus to the control declared next.
  char AccessKey() const;
  // Its text as it is laid out in its client area with its font: the widest
  // line and the height of all lines, in pixels.
  SIZE TextExtent();

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  struct Line {
    std::string text;
    int width;
  };
  // The caption's lines in the client width, measured on `dc` with the font
  // selected into it.
  std::vector<Line> Lines(HDC dc, int width);
  // The label's font, or a smaller size of its face where the caption's
  // lines would not all fit the client area in it; selects it into `dc`.
  SelectedObject SelectTextFont(HDC dc, const RECT& client);
  void Paint(HDC dc);

  bool autoSize_;
  LabelAlignment alignment_;
  // The smaller size, and the caption and client size it was fitted to.
  UniqueFont fitted_;
  std::string fittedText_;
  SIZE fittedClient_{-1, -1};
};

}  // namespace forms
