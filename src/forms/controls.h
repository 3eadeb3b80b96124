#pragma once
// The controls forms are built from. Each is a typed member of its form,
// declared in tab order, and created in that order when the form loads.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/app.h"
#include "forms/form.h"
#include "forms/gdi.h"
#include "forms/password_guard.h"
#include "forms/window.h"

namespace forms {

struct ControlLayout {
  float left = 0, top = 0, width = 0, height = 0;  // twips, in the form's client area
  const char* caption = "";
  std::optional<FontStyle> font;  // the form's font when absent
  std::optional<OleColor> backColor;
  std::optional<OleColor> foreColor;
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
  std::string Text() const;
  void SetText(const std::string& text);
  OleColor ForeColor() const { return foreColor_; }
  void SetForeColor(OleColor color);
  OleColor BackColor() const { return backColor_; }

  // Called by the form.
  void Create();
  virtual void OnCommand(int /*code*/) {}
  // WM_CTLCOLOR*: colours for this control; null to leave the default.
  virtual HBRUSH OnColor(HDC dc);
  // Controls without a window of their own draw on the form's surface.
  virtual void PaintOnForm(HDC /*formDc*/) {}

 protected:
  virtual HWND CreateWindowFor(HWND parent, RECT pixels) = 0;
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

// Where a label's lines stand: from its top left, centred in its width, or
// from its left in the middle of its height.
enum class LabelAlignment { Left, Centre, LeftMiddle };

// A label: static text with the form's colours, wrapping at its width. It
// lays its lines out itself, so that they break where they do on Windows.
class Label : public Control {
 public:
  Label(Form& form, ControlLayout layout, bool autoSize = false,
        LabelAlignment alignment = LabelAlignment::Left);
  HBRUSH OnColor(HDC dc) override;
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

struct TextBoxOptions {
  // Masked from creation, so no frame shows the text; and the text stays
  // inside the program (PasswordGuard).
  bool password = false;
};

// A single-line text box.
class TextBox : public Control {
 public:
  TextBox(Form& form, ControlLayout layout, TextBoxOptions options = {});
  std::function<void()> onChange;
  void OnCommand(int code) override;
  HBRUSH OnColor(HDC) override { return nullptr; }

  // The program's own reads and writes, answered by a password box too.
  std::string Text() const;
  void SetText(const std::string& text);
  int TextLength() const;
  // Copies the text into `buffer` (`capacity` bytes, terminator included),
  // so that a caller can keep it in memory that it wipes; returns the
  // number of characters copied.
  int ReadText(char* buffer, int capacity) const;

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;

 private:
  TextBoxOptions options_;
  PasswordGuard guard_;
};

// A default button answers Enter and a cancel button Escape; the form holds
// the one of each that its layout names.
enum class ButtonRole { None, Default, Cancel };

class CommandButton : public Control {
 public:
  CommandButton(Form& form, ControlLayout layout, ButtonRole role = ButtonRole::None);
  std::function<void()> onClick;
  ButtonRole role() const { return role_; }
  void Click() { if (onClick) onClick(); }
  void OnCommand(int code) override;
  HBRUSH OnColor(HDC) override { return nullptr; }

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;

 private:
  ButtonRole role_;
};

enum class PictureBorder { None, FixedSingle };

// How a picture looks, drawn in a window of its own or on its form's surface.
struct PictureOptions {
  PictureBorder border = PictureBorder::None;
  int bitmapResource = 0;  // drawn at the client origin
  bool autoSize = false;   // fit the bitmap plus the border
  int BorderPixels() const { return border == PictureBorder::FixedSingle ? 1 : 0; }
};

// A bitmap resource of the program, drawn at the client origin; none for 0.
class ResourceBitmap {
 public:
  explicit ResourceBitmap(int resource);
  HBITMAP get() const { return bitmap_.get(); }
  SIZE size() const { return size_; }
  // Fills `area` of a client of size `client`: the bitmap, and the
  // background colour where the bitmap leaves it uncovered.
  void PaintWithBackground(HDC dc, SIZE client, const RECT& area, OleColor back) const;

 private:
  UniqueBitmap bitmap_;
  SIZE size_{};
};

// A picture box: background colour, an optional bitmap, and an optional
// persistent image behind its client area that AutoRedraw draws into.
class PictureBox : public Control {
 public:
  using Options = PictureOptions;
  PictureBox(Form& form, ControlLayout layout, Options options);
  ~PictureBox() override;

  // On: hDC() draws into the persistent image (created at the client size).
  // Off: hDC() draws on the window. The image stays and is what the box paints.
  void SetAutoRedraw(bool on);
  bool AutoRedraw() const { return autoRedraw_; }
  HDC hDC();
  // The persistent image, for tests and for painting elsewhere.
  HBITMAP PersistentImage() const { return image_.get(); }
  SIZE ClientPixels() const;
  void Paint(HDC dc, const RECT& area);
  HBRUSH OnColor(HDC) override { return nullptr; }

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  int BorderPixels() const { return options_.BorderPixels(); }
  void EnsureImage();

  Options options_;
  ResourceBitmap bitmap_;
  bool autoRedraw_ = false;
  UniqueBitmap image_;
  UniqueDC imageDc_;
  SelectedObject imageSelection_;
  SIZE imageSize_{};
  WindowDC windowDc_;
};

}  // namespace forms
