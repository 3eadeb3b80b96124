/*
 * Makes and runs the windows behind a form's controls: labels, edit boxes, push buttons and
 * picture boxes. A control registers with its form on construction, and the window comes later,
 * when Create calls the derived CreateWindowFor and then applies the font and the enabled state.
 * Position and size are kept in twips and turned into pixels whenever the window is placed.
 * Colours travel the other way: a painting window asks its parent, and OnColor sets them on the DC
 * and hands back a brush. Labels and picture boxes have window procedures here and paint
 * themselves, while edit boxes and buttons leave that to the system and report through OnCommand.
 */
#include "forms/controls.h"

#include "forms/system_messages.h"
#include "forms/text_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <vector>

namespace forms {
namespace {

constexpr char kPictureClass[] = "ZimroPicture";

// Converts the size on its own instead of the right and bottom edges, so the pixel size doesn't
// depend on the position. At 15 twips a pixel, left 20 and width 20 give 1 and 1, hence right 2;
// converting the edge at 40 would give 3 and a control one pixel wider. Move(left, top) relies on
// this when it leaves the window's size alone.
RECT PixelRect(float left, float top, float width, float height) {
  const int l = ToPixelsX(left), t = ToPixelsY(top);
  return RECT{l, t, l + ToPixelsX(width), t + ToPixelsY(height)};
}

}  // namespace

// The layout is copied, but its caption is only a pointer, so the string must live until the
// window is created. Colours the layout leaves out are taken from the form once, here. Add runs
// before the derived part is built, so it must not call the control's virtual functions.
Control::Control(Form& form, ControlLayout layout, WindowRole role)
    : Window(role), form_(form), layout_(layout), id_(form.NextControlId()), left_(layout.left), top_(layout.top),
      width_(layout.width), height_(layout.height),
      foreColor_(layout.foreColor.value_or(form.layout().foreColor)),
      backColor_(layout.backColor.value_or(form.layout().backColor)) {
  form.Add(this);
}

HFONT Control::font() { return layout_.font ? form_.Font(*layout_.font) : form_.DefaultFont(); }

// The form's window must exist by now, as it becomes the parent. The font is sent only after
// CreateWindowFor returns, so a derived class that measures text in there has to select font()
// itself.
void Control::Create() {
  hwnd_ = CreateWindowFor(form_.hwnd(), PixelRect(left_, top_, width_, height_));
  if (!hwnd_) return;
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
  if (!layout_.enabled) EnableWindow(hwnd_, FALSE);
}

void Control::ApplyPosition() {
  if (!hwnd_) return;
  const RECT r = PixelBounds();
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Control::PixelBounds() const { return PixelRect(left_, top_, width_, height_); }

void Control::Move(float left, float top) {
  // Taken before the new position is stored, since PixelBounds reads left_ and top_.
  const RECT old = PixelBounds();
  left_ = left;
  top_ = top;
  if (!hwnd_) {
    MovedWithoutWindow(old);
    return;
  }
  // Moving without resizing lets the system copy the control's pixels
  // instead of repainting it.
  SetWindowPos(hwnd_, nullptr, ToPixelsX(left), ToPixelsY(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::Move(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyPosition();
}

// Once there is a window, its own state is the answer; before that, the layout's flag is.
// SetEnabled writes the flag as well, so a control disabled early is still disabled when Create
// makes its window.
bool Control::Enabled() const { return hwnd_ ? IsWindowEnabled(hwnd_) != FALSE : layout_.enabled; }
void Control::SetEnabled(bool enabled) {
  layout_.enabled = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
}
void Control::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

std::string Control::Text() const {
  if (!hwnd_) return {};
  const int length = GetWindowTextLengthA(hwnd_);
  // One byte more than the length, for the terminator. The reported length can exceed what is
  // copied, so the string is cut to the count GetWindowTextA returns; a failed read gives an empty
  // string.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hwnd_, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

void Control::SetText(const std::string& text) {
  if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
}

void Control::SetForeColor(OleColor color) {
  foreColor_ = color;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH Control::OnColor(HDC dc) {
  SetTextColor(dc, ToColorRef(foreColor_));
  SetBkColor(dc, ToColorRef(backColor_));
  // Made on first use and kept. The background colour is set only in the constructor, so the brush
  // can't go stale; a setter for it would have to reset brush_. The control keeps ownership, and
  // the caller must not delete it.
  if (!brush_) brush_.reset(CreateSolidBrush(ToColorRef(backColor_)));
  return brush_.get();
}

// Label

namespace {

// The system's own procedure for static controls, saved when the first label is subclassed and
// shared by all labels. Messages that Label::WindowProc doesn't answer itself go on to it.
WNDPROC g_staticProc = nullptr;

// One line as DrawText measures it ("&" takes no room), plus a pixel for a
// scalable face, whose glyphs placed at whole pixels can end one past the
// extent (under Wine a label's last colon fell just outside it).
int LineWidth(HDC dc, std::string_view text) {
  // An empty line stays at 0 instead of gaining the extra pixel of a scalable face.
  if (text.empty()) return 0;
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const bool scalable = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
  return r.right - r.left + (scalable ? 1 : 0);
}

}  // namespace

Label::Label(Form& form, ControlLayout layout, bool autoSize, LabelAlignment alignment)
    : Control(form, layout, WindowRole::Label), autoSize_(autoSize), alignment_(alignment) {
  form.Add(this);
}

HWND Label::CreateWindowFor(HWND parent, RECT r) {
  HWND w = CreateWindowExA(0, "STATIC", layout().caption, WS_CHILD | WS_VISIBLE | SS_LEFT, r.left,
                           r.top, r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())), App::Instance(),
                           nullptr);
  if (!w) return w;
  // Adopted before the procedure is replaced, because WindowProc finds its label through the
  // window handle and treats a window without one as a plain static control.
  Adopt(w);
  // The system's static control keeps the text, the font and the
  // notifications; the painting is ours.
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Label::WindowProc)));
  if (!g_staticProc) g_staticProc = previous;
  if (autoSize_) {
    // An auto-sized label is exactly as large as its one line of text.
    HDC dc = GetDC(w);
    // The window has no font yet, as Create sends it later, so the label's font is selected here
    // for measuring. The DC's earlier font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font());
    RECT text{0, 0, 0, 0};
    DrawTextA(dc, layout().caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
    const int width = LineWidth(dc, layout().caption);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    SetWindowPos(w, nullptr, 0, 0, width, text.bottom, SWP_NOMOVE | SWP_NOZORDER);
  }
  return w;
}

// An auto-sized label is one line whatever the width. Otherwise WrapText yields offsets into the
// text, and it breaks lines by the same LineWidth that measures the finished pieces. The result
// depends on the font selected into `dc`, so SelectTextFont comes first.
std::vector<Label::Line> Label::Lines(HDC dc, int width) {
  const std::string text = Text();
  std::vector<Line> lines;
  if (autoSize_) {
    lines.push_back({text, LineWidth(dc, text)});
    return lines;
  }
  const auto measure = [dc](std::string_view piece) { return LineWidth(dc, piece); };
  for (const TextLine& line : WrapText(text, width, measure)) {
    std::string piece = text.substr(line.begin, line.end - line.begin);
    const int pieceWidth = LineWidth(dc, piece);
    lines.push_back({std::move(piece), pieceWidth});
  }
  return lines;
}

// Gives the label's own font, or one shrunk a pixel at a time until the wrapped lines fit the
// height. The result is remembered for this text and client size, with an empty fitted_ meaning
// the own font. The caller must keep the returned selection alive while it measures or draws.
SelectedObject Label::SelectTextFont(HDC dc, const RECT& client) {
  HFONT own = font();
  if (autoSize_) return Select(dc, own);
  const std::string text = Text();
  if (text == fittedText_ && client.right == fittedClient_.cx && client.bottom == fittedClient_.cy)
    return Select(dc, fitted_ ? fitted_.get() : own);
  fittedText_ = text;
  fittedClient_ = {client.right, client.bottom};
  fitted_.reset();
  // The layouts hold a label's lines at 96 DPI; at another density its
  // face's widths need not scale with it (a stand-in's differ from the
  // face's by the text), and a line that no longer fits wraps onto a line
  // the label has no room for. A smaller size keeps the lines as they were.
  LOGFONTA lf{};
  if (!GetObjectA(own, sizeof lf, &lf)) return Select(dc, own);
  SelectedObject selected = Select(dc, own);
  for (;;) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const size_t lines = Lines(dc, client.right).size();
    // A single line is accepted even if it is too tall, since shrinking is meant to cure wrapping.
    // With a client height of 26, three lines of 13 need 39 and the loop goes on; two lines of 12
    // need 24 and it stops.
    if (lines <= 1 || static_cast<LONG>(lines) * metrics.tmHeight <= client.bottom) break;
    const LONG smaller = std::abs(lf.lfHeight) - 1;
    // Size 6 is the smallest tried; text that still doesn't fit then is drawn at the last size
    // reached.
    if (smaller < 6) break;
    // The sign is kept because it carries meaning for the font mapper: negative is the character
    // height, positive the cell height.
    lf.lfHeight = lf.lfHeight < 0 ? -smaller : smaller;
    UniqueFont next(CreateFontIndirectA(&lf));
    if (!next) break;
    // The DC gets its earlier font back before the next is selected. Only then may fitted_ be
    // replaced, which deletes the previous size; a font must not be deleted while a DC still holds
    // it.
    selected.reset();
    selected = Select(dc, next.get());
    fitted_ = std::move(next);
  }
  return selected;
}

SIZE Label::TextExtent() {
  if (!hwnd_) return {};
  RECT client{};
  GetClientRect(hwnd_, &client);
  WindowDC dc = ClientDC(hwnd_);
  // Declared after the DC, so it is destroyed first and the font is deselected before the DC is
  // released.
  SelectedObject font = SelectTextFont(dc.get(), client);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.get(), &metrics);
  SIZE extent{0, 0};
  for (const Line& line : Lines(dc.get(), client.right)) {
    extent.cx = std::max<LONG>(extent.cx, line.width);
    extent.cy += metrics.tmHeight;
  }
  return extent;
}

void Label::Paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The colours come from the form, as for any static control.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(hwnd_), WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(hwnd_)));
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  SelectedObject font = SelectTextFont(dc, client);
  SetBkMode(dc, TRANSPARENT);
  // Must follow the colour message above, whose handler sets the control's normal text colour on
  // the same DC.
  if (!IsWindowEnabled(hwnd_)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const bool hidePrefix = (SendMessageA(hwnd_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
  const std::vector<Line> lines = Lines(dc, client.right);
  int y = 0;
  if (alignment_ == LabelAlignment::LeftMiddle) {
    const LONG tall = static_cast<LONG>(lines.size()) * metrics.tmHeight;
    // Two lines of 13 in a height of 40 start at (40 - 26) / 2 = 7. Text taller than the label
    // starts at 0, so its first line stays visible.
    y = static_cast<int>(std::max<LONG>(0, (client.bottom - tall) / 2));
  }
  for (const Line& line : lines) {
    RECT r{0, y, client.right, y + metrics.tmHeight};
    DrawTextA(dc, line.text.c_str(), static_cast<int>(line.text.size()), &r,
              DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | (hidePrefix ? DT_HIDEPREFIX : 0) |
                  (alignment_ == LabelAlignment::Centre ? DT_CENTER : DT_LEFT));
    y += metrics.tmHeight;
  }
}

LRESULT CALLBACK Label::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* label = static_cast<Label*>(Window::Of(hwnd, WindowRole::Label));
  WNDPROC platform = g_staticProc ? g_staticProc : &DefWindowProcA;
  if (!label) return CallWindowProcA(platform, hwnd, msg, wParam, lParam);
  if (ForgedSystemMessage(hwnd, msg)) return 0;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_PAINT: {
      PaintScope paint(hwnd);
      label->Paint(paint.dc());
      return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFONT:
    case WM_UPDATEUISTATE: {
      // The static control may draw the change at once in its own layout.
      const LRESULT result = CallWindowProcA(platform, hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_NCDESTROY:
      // The label lets go of the window first; the message then still goes to the static control,
      // which has its own cleanup to do.
      label->Release();
      break;
    default:
      break;
  }
  return CallWindowProcA(platform, hwnd, msg, wParam, lParam);
}

HBRUSH Label::OnColor(HDC dc) { return Control::OnColor(dc); }


// For "Save && &Exit" the pair is skipped as a literal and the next "&" gives 'E'. A lone "&" at
// the very end has no character after it and is ignored.
char Label::AccessKey() const {
  const std::string caption = Text();
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    char key[2] = {caption[i + 1], '\0'};
    CharUpperA(key);
    return key[0];
  }
  return 0;
}

// TextBox

TextBox::TextBox(Form& form, ControlLayout layout, TextBoxOptions options)
    : Control(form, layout), options_(options) {}

// The box starts empty; the layout's caption isn't used. The guard is attached last, after the
// mask character has been set.
HWND TextBox::CreateWindowFor(HWND parent, RECT r) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  if (options_.password) style |= ES_PASSWORD;
  HWND w = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())), App::Instance(),
                           nullptr);
  if (w && options_.password) {
    SendMessageA(w, EM_SETPASSWORDCHAR, '*', 0);
    guard_.Attach(w);
  }
  return w;
}

std::string TextBox::Text() const {
  // The mark has to span the whole call, as Control::Text sends two requests to the window, one
  // for the length and one for the text.
  const PasswordGuard::OwnRequest own(guard_);
  return Control::Text();
}

void TextBox::SetText(const std::string& text) {
  const PasswordGuard::OwnRequest own(guard_);
  Control::SetText(text);
}

int TextBox::TextLength() const {
  const PasswordGuard::OwnRequest own(guard_);
  return hwnd_ ? GetWindowTextLengthA(hwnd_) : 0;
}

// With a positive capacity the buffer ends up terminated even when there is no window or the read
// fails. Longer text is cut: a capacity of 5 takes four characters of "orange" and returns 4.
int TextBox::ReadText(char* buffer, int capacity) const {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  if (!hwnd_) return 0;
  const PasswordGuard::OwnRequest own(guard_);
  const int got = GetWindowTextA(hwnd_, buffer, capacity);
  return got > 0 ? got : 0;
}

void TextBox::OnCommand(int code) {
  // A single-line edit control also sends EN_CHANGE when the program sets its text, so a handler
  // that calls SetText on the same box is entered again.
  if (code == EN_CHANGE && onChange) onChange();
}

// CommandButton

CommandButton::CommandButton(Form& form, ControlLayout layout, ButtonRole role)
    : Control(form, layout), role_(role) {
  form.Add(this);
}

// Only the default role changes the look. A cancel button is created as a plain push button.
HWND CommandButton::CreateWindowFor(HWND parent, RECT r) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (role_ == ButtonRole::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  return CreateWindowExA(0, "BUTTON", layout().caption, style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())), App::Instance(),
                         nullptr);
}

void CommandButton::OnCommand(int code) {
  if (code == BN_CLICKED) Click();
}

// PictureBox

ResourceBitmap::ResourceBitmap(int resource) {
  if (!resource) return;
  bitmap_.reset(static_cast<HBITMAP>(LoadImageA(App::Instance(), MAKEINTRESOURCEA(resource),
                                                IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  BITMAP info{};
  if (bitmap_ && GetObjectA(bitmap_.get(), sizeof info, &info)) size_ = {info.bmWidth, info.bmHeight};
}

void ResourceBitmap::PaintWithBackground(HDC dc, SIZE client, const RECT& area,
                                         OleColor back) const {
  UniqueBrush brush(CreateSolidBrush(ToColorRef(back)));
  if (!bitmap_) {
    FillRect(dc, &area, brush.get());
    return;
  }
  // Declared before the selection, so the bitmap is deselected before the memory DC is deleted.
  // That matters because a bitmap can be selected into only one DC at a time.
  UniqueDC memory(CreateCompatibleDC(dc));
  SelectedObject old = Select(memory.get(), bitmap_.get());
  BitBlt(dc, 0, 0, size_.cx, size_.cy, memory.get(), 0, 0, SRCCOPY);
  // The uncovered part is an L, filled as two rectangles that don't overlap. A 60 by 50 bitmap in
  // a 100 by 80 client leaves x 60 to 100 at full height, and x 0 to 60 from y 50 to 80.
  RECT right{size_.cx, 0, client.cx, client.cy};
  RECT below{0, size_.cy, size_.cx, client.cy};
  FillRect(dc, &right, brush.get());
  FillRect(dc, &below, brush.get());
}

PictureBox::PictureBox(Form& form, ControlLayout layout, Options options)
    : Control(form, layout, WindowRole::Picture), options_(options),
      bitmap_(options.bitmapResource) {
  // Done before the window exists, so it is created at the right size: a bitmap 100 pixels wide
  // with a border gives 102. Without a bitmap the layout's size stands.
  if (options_.autoSize && bitmap_.get()) {
    SetTwipsSize(ToTwipsX(bitmap_.size().cx + 2 * BorderPixels()),
                 ToTwipsY(bitmap_.size().cy + 2 * BorderPixels()));
  }
}

// Its window may outlive it (it goes with the form's): from now on it gets
// only the default handling, as the base leaves the table.
PictureBox::~PictureBox() = default;

HWND PictureBox::CreateWindowFor(HWND parent, RECT r) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PictureBox::WindowProc;
    wc.hInstance = App::Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPictureClass;
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateOwnWindow(0, kPictureClass, "",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (BorderPixels() ? WS_BORDER : 0),
                         r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())));
}

// Before there is a window, the client size is worked out by taking the border off each side,
// which matches what WS_BORDER takes from the real window.
SIZE PictureBox::ClientPixels() const {
  RECT r{};
  if (hwnd_) {
    GetClientRect(hwnd_, &r);
  } else {
    r = PixelBounds();
    InflateRect(&r, -BorderPixels(), -BorderPixels());
  }
  return {r.right - r.left, r.bottom - r.top};
}

// Keeps the persistent image at the client size. A change of size discards what was drawn and
// starts again with the background colour.
void PictureBox::EnsureImage() {
  const SIZE size = ClientPixels();
  if (image_ && size.cx == imageSize_.cx && size.cy == imageSize_.cy) return;
  // The order matters: the bitmap is deselected, then the DC deleted, then the bitmap, which can't
  // be deleted while it is still selected.
  imageSelection_.reset();
  imageDc_.reset();
  image_.reset();
  imageSize_ = size;
  WindowDC screen = ClientDC(hwnd_);
  imageDc_.reset(CreateCompatibleDC(screen.get()));
  // At least one pixel each way, since a bitmap with a zero side is not a usable drawing surface.
  image_.reset(CreateCompatibleBitmap(screen.get(), size.cx > 0 ? size.cx : 1,
                                      size.cy > 0 ? size.cy : 1));
  imageSelection_ = Select(imageDc_.get(), image_.get());
  RECT all{0, 0, size.cx, size.cy};
  UniqueBrush back(CreateSolidBrush(ToColorRef(BackColor())));
  FillRect(imageDc_.get(), &all, back.get());
}

void PictureBox::SetAutoRedraw(bool on) {
  autoRedraw_ = on;
  if (on) EnsureImage();
}

// With AutoRedraw on, a resize can replace the DC, so callers should ask for it again rather than
// keep it. With it off, one window DC is fetched on first use and held until the window is
// destroyed.
HDC PictureBox::hDC() {
  if (autoRedraw_) {
    EnsureImage();
    return imageDc_.get();
  }
  if (!windowDc_) windowDc_ = ClientDC(hwnd_);
  return windowDc_.get();
}

void PictureBox::Paint(HDC dc, const RECT& area) {
  const SIZE size = ClientPixels();
  if (image_) {
    // Copies the whole image whatever `area` is; the paint DC clips it to the part that needs
    // drawing.
    BitBlt(dc, 0, 0, imageSize_.cx, imageSize_.cy, imageDc_.get(), 0, 0, SRCCOPY);
    return;
  }
  bitmap_.PaintWithBackground(dc, size, area, BackColor());
}

LRESULT CALLBACK PictureBox::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (ForgedSystemMessage(hwnd, msg)) return 0;
  auto* box = static_cast<PictureBox*>(Window::Receive(hwnd, msg, lParam, WindowRole::Picture));
  if (box) {
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;  // Paint covers every pixel
      case WM_PAINT: {
        PaintScope paint(hwnd);
        box->Paint(paint.dc(), paint.rect());
        return 0;
      }
      case WM_NCDESTROY:
        // WM_NCDESTROY is the last message the window gets, so the held DC has to be released
        // here, while its handle is still valid.
        box->windowDc_.reset();
        box->Release();
        break;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace forms
