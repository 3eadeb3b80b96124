#include "forms/label.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "forms/form.h"
#include "forms/system_messages.h"
#include "forms/text_layout.h"

namespace forms {
namespace {

WNDPROC g_staticProc = nullptr;

// One line as DrawText measures it ("&" takes no room), plus a pixel for a
// scalable face, whose glyphs placed at whole pixels can end one past the
// extent (under Wine a label's last colon fell just outside it).
int LineWidth(HDC dc, std::string_view text) {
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
  Adopt(w);
  // The system's static control keeps the text, the font and the
  // notifications; the painting is ours.
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Label::WindowProc)));
  if (!g_staticProc) g_staticProc = previous;
  if (autoSize_) {
    // An auto-sized label is exactly as large as its one line of text.
    // Unmeasured, it keeps the size of its layout.
    if (WindowDC dc = ClientDC(w)) {
      SelectedObject selected = Select(dc.get(), font());
      RECT text{0, 0, 0, 0};
      DrawTextA(dc.get(), layout().caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
      const int width = LineWidth(dc.get(), layout().caption);
      SetWindowPos(w, nullptr, 0, 0, width, text.bottom, SWP_NOMOVE | SWP_NOZORDER);
    }
  }
  return w;
}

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
    if (lines <= 1 || static_cast<LONG>(lines) * metrics.tmHeight <= client.bottom) break;
    const LONG smaller = std::abs(lf.lfHeight) - 1;
    if (smaller < 6) break;
    lf.lfHeight = lf.lfHeight < 0 ? -smaller : smaller;
    UniqueFont next(CreateFontIndirectA(&lf));
    if (!next) break;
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
  if (!IsWindowEnabled(hwnd_)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const bool hidePrefix = (SendMessageA(hwnd_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
  const std::vector<Line> lines = Lines(dc, client.right);
  int y = 0;
  if (alignment_ == LabelAlignment::LeftMiddle) {
    const LONG tall = static_cast<LONG>(lines.size()) * metrics.tmHeight;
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
      label->Release();
      break;
    default:
      break;
  }
  return CallWindowProcA(platform, hwnd, msg, wParam, lParam);
}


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

}  // namespace forms
