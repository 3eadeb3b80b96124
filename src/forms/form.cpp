#include "forms/form.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "forms/command_button.h"
#include "forms/label.h"
#include "forms/platform.h"
#include "forms/private_messages.h"
#include "forms/timer.h"
#include "forms/system_messages.h"
#include "forms/x_focus.h"

namespace forms {
namespace {

// Under Wine, hiding a window that a window manager manages waits, up to
// 2 s with the thread stopped and the window still on the screen, until the
// manager has taken the window as shown; without a manager, or under one
// that never takes a dialog so (i3), for the whole 2 s. DestroyWindow hides
// a shown window first. Marked hidden beforehand, which Wine keeps from the
// X server, the window leaves the screen with its destruction, at once. On
// Windows the mark would leave the window's picture behind.
BOOL DestroyAtOnce(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  if (RunningOnWine() && (style & (WS_VISIBLE | WS_CHILD)) == WS_VISIBLE)
    SetWindowLongA(window, GWL_STYLE, style & ~WS_VISIBLE);
  return DestroyWindow(window);
}

// The form classes by [own DC][icon]. Forms that draw outside their paint
// handler many times a second keep a DC of their own, which saves fetching
// and preparing one for every draw. A form without an icon has a class
// without one: under Wine a window's icon is loaded and handed to X on its
// way to the screen, which the full-screen saver, never showing it, spares.
constexpr const char* kFormClasses[2][2] = {{"ZimroBareForm", "ZimroForm"},
                                            {"ZimroBareOwnDcForm", "ZimroOwnDcForm"}};

DWORD StyleFor(const FormLayout& layout) {
  DWORD style = WS_CLIPCHILDREN;
  switch (layout.border) {
    case BorderStyle::None: style |= WS_POPUP; break;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog: style |= WS_POPUP | WS_CAPTION; break;
    case BorderStyle::Sizable: style |= WS_OVERLAPPEDWINDOW; break;
  }
  if (layout.border != BorderStyle::None && layout.controlBox) style |= WS_SYSMENU;
  return style;
}

DWORD ExStyleFor(const FormLayout& layout) {
  DWORD ex = 0;
  if (layout.border == BorderStyle::FixedDialog) ex |= WS_EX_DLGMODALFRAME;
  if (layout.showInTaskbar) ex |= WS_EX_APPWINDOW;
  return ex;
}

int ShiftState() {
  int shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= kShiftKey;
  if (GetKeyState(VK_CONTROL) < 0) shift |= kCtrlKey;
  if (GetKeyState(VK_MENU) < 0) shift |= kAltKey;
  return shift;
}

int Buttons(WPARAM keys) {
  int button = 0;
  if (keys & MK_LBUTTON) button |= kLeftButton;
  if (keys & MK_RBUTTON) button |= kRightButton;
  if (keys & MK_MBUTTON) button |= kMiddleButton;
  return button;
}

int SideButton(WPARAM wParam) {
  return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? kSideButton1 : kSideButton2;
}

MouseEvent MouseAt(int buttons, LPARAM at) {
  return {buttons, ShiftState(), static_cast<float>(GET_X_LPARAM(at)) * Screen::TwipsPerPixelX(),
          static_cast<float>(GET_Y_LPARAM(at)) * Screen::TwipsPerPixelY()};
}

}  // namespace

Form::Form(FormLayout layout) : Window(WindowRole::Form), layout_(layout) {}

Form::~Form() {
  // The derived form and its controls are gone already: its window gets only
  // the default handling from here, and nothing keeps a pointer to it.
  App::ForgetDeferred(this);
  if (hwnd_) {
    for (Timer* timer : timers_) timer->Stop();
    disabledByModal_.EnableAgain();
    HWND window = hwnd_;
    Release();
    DestroyAtOnce(window);
  }
  foreignLoops_.reset();
  if (IsLoaded()) {
    state_ = FormState::Gone;
    App::FormUnloaded(this);
  }
}

void Form::SweepGone() {
  for (Window* gone : Window::Gone(WindowRole::Form)) {
    auto* form = static_cast<Form*>(gone);
    if (FromWindow(form->hwnd_) == form) form->WindowGone();
  }
}

Form* Form::FromWindow(HWND window) {
  return static_cast<Form*>(Window::Of(window, WindowRole::Form));
}

void Form::WindowGone() {
  if (!hwnd_) return;
  Release();
  // A request posted to it went with the window.
  ownRequestPending_ = false;
  if (state_ == FormState::UnloadRequested) state_ = FormState::Loaded;
  if (state_ != FormState::Loaded) return;
  // Destroyed by someone else: the form is unloaded all the same.
  state_ = FormState::Gone;
  foreignLoops_.reset();
  for (Timer* timer : timers_) timer->Stop();
  disabledByModal_.EnableAgain();
  App::FormUnloaded(this);
  App::Defer(this, [this] { Form_Vanished(); });
}

void Form::Add(Control* control) { controls_.push_back(control); }

void Form::Add(CommandButton* button) {
  buttons_.push_back(button);
  if (button->role() == ButtonRole::Default) defaultButton_ = button;
  if (button->role() == ButtonRole::Cancel) cancelButton_ = button;
}

bool Form::IsLabel(const Control* control) const {
  return std::find(labels_.begin(), labels_.end(), control) != labels_.end();
}

void Form::Add(Timer* timer) { timers_.push_back(timer); }

HFONT Form::Font(const FontStyle& style) {
  for (auto& cached : fonts_) {
    if (std::string_view(cached.style.face) == style.face && cached.style.points == style.points &&
        cached.style.bold == style.bold && cached.style.standIn == style.standIn)
      return cached.font.get();
  }
  if (style.standIn && !FontInstalled(style.face)) return Font(*style.standIn);
  fonts_.push_back({style, CreateFontFor(style)});
  return fonts_.back().font.get();
}

bool Form::RegisterClasses() {
  static const bool registered = [] {
    for (const bool ownDc : {false, true}) {
      for (const bool icon : {false, true}) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS | (ownDc ? CS_OWNDC : 0u);
        wc.lpfnWndProc = &Form::WindowProc;
        wc.hInstance = App::Instance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        if (icon) {
          wc.hIcon = LoadIconA(App::Instance(), MAKEINTRESOURCEA(1));
          // Given no small icon, the class makes one itself, tracing the big
          // one back to its resource: under Wine that cost three times what
          // loading the small size here does.
          wc.hIconSm = static_cast<HICON>(
              LoadImageA(App::Instance(), MAKEINTRESOURCEA(1), IMAGE_ICON,
                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                         LR_DEFAULTCOLOR));
        }
        wc.lpszClassName = kFormClasses[ownDc][icon];
        if (!RegisterClassExA(&wc)) return false;
      }
    }
    return true;
  }();
  return registered;
}

bool Form::Load() { return LoadWindow(LoadAs::Modeless); }

bool Form::LoadWindow(LoadAs as) {
  if (IsLoaded()) return true;
  if (state_ != FormState::New && state_ != FormState::Gone) return false;  // on its way out
  // Registered by App::Run; in a test of the layer, here.
  if (!RegisterClasses()) return false;
  const char* windowClass = kFormClasses[layout_.ownDc][layout_.icon];
  const DWORD style = StyleFor(layout_);
  const DWORD ex = ExStyleFor(layout_);
  RECT r{0, 0, ToPixelsX(layout_.clientWidth), ToPixelsY(layout_.clientHeight)};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  // Forms kept out of the taskbar are owned by the hidden application window.
  // An owner that has gone meanwhile is no owner.
  HWND owner = owner_ && IsWindow(owner_) ? owner_
               : layout_.showInTaskbar    ? nullptr
                                          : App::OwnerWindow();
  // Without its owner a form meant to stay out of the taskbar would stand
  // in it on its own, and outlive nothing that should take it along.
  if (!owner && !layout_.showInTaskbar) return false;
  background_.reset(CreateSolidBrush(ToColorRef(layout_.backColor)));
  if (!CreateOwnWindow(ex, windowClass, layout_.caption, style, ToPixelsX(layout_.left),
                       ToPixelsY(layout_.top), r.right - r.left, r.bottom - r.top, owner, nullptr))
    return false;
  // A window made while a modal form is up takes no input either.
  if (Form* modal = App::InnermostModal(); modal && modal != this && as == LoadAs::Modeless)
    modal->disabledByModal_.DisableAlso(hwnd_);
  if (layout_.centred) {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    Move((Screen::Width() - ToTwipsX(outer.right - outer.left)) / 2,
         (Screen::Height() - ToTwipsY(outer.bottom - outer.top)) / 2);
  }
  if (!layout_.controlBox || layout_.border == BorderStyle::FixedDialog) {
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (menu) {
      DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
      DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
      DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
      DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    }
  }
  // A form is made whole or not at all: one without a control, its picture
  // or a timer it runs on would look up and not work (a saver without its
  // timer never moves, nor looks after its windows).
  for (Control* control : controls_) {
    if (!control->Create()) return AbandonLoad();
  }
  for (Timer* timer : timers_) {
    if (timer->Enabled() && !timer->Start()) return AbandonLoad();
  }
  state_ = FormState::Loaded;
  if (layout_.controlBox && layout_.border != BorderStyle::None)
    foreignLoops_ = std::make_unique<ForeignLoopScope>();
  App::FormLoaded(this);
  Form_Load();
  return true;  // made, whatever Form_Load went on to do with it
}

bool Form::AbandonLoad() {
  for (Timer* timer : timers_) timer->Stop();
  if (HWND window = hwnd_) {
    Release();
    DestroyWindow(window);
  }
  return false;
}

bool Form::Show() {
  if (!Load()) return false;
  if (!IsLoaded()) return true;  // unloaded again by its own Form_Load
  int cmd = SW_SHOW;
  if (windowState_ == WindowState::Maximized) cmd = SW_SHOWMAXIMIZED;
  if (windowState_ == WindowState::Minimized) cmd = SW_SHOWMINIMIZED;
  // A window manager may place a new window itself, whatever the program
  // asked; not a maximised one, nor a borderless one (the saver sets its
  // own rectangle over each monitor and keeps it).
  if (cmd == SW_SHOW && layout_.border != BorderStyle::None && !IsWindowVisible(hwnd_)) {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    placeBack_.Shown({r.left, r.top}, GetTickCount());
  }
  ShowWindow(hwnd_, cmd);
  UpdateWindow(hwnd_);
  // As in a dialog, the first control in the tab order has the focus once
  // the form is up, unless a handler has already put it on a control.
  HWND focus = GetFocus();
  if (layout_.dialogKeys && (!focus || !IsChild(hwnd_, focus))) {
    HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (first && IsChild(hwnd_, first)) ::SetFocus(first);
  }
  // The activation alone does not bring the keys under every window manager.
  if (GetActiveWindow() == hwnd_) TakeXFocus();
  return true;
}

UnloadResult Form::Unload(UnloadMode mode) {
  const auto unloadable = [this] {
    return state_ == FormState::Loaded || state_ == FormState::UnloadRequested;
  };
  if (!unloadable()) return UnloadResult::NotLoaded;
  if (Form_QueryUnload(mode) == UnloadDecision::Cancel) return UnloadResult::Cancelled;
  if (!unloadable()) return UnloadResult::NotLoaded;  // unloaded meanwhile
  state_ = FormState::Unloading;
  for (Timer* timer : timers_) timer->Stop();
  Form_Unload();
  // Give the input back before this window goes, so activation returns to
  // the window that had it.
  disabledByModal_.EnableAgain();
  state_ = FormState::Destroying;
  foreignLoops_.reset();
  TakeXFocusBeforeGoing(hwnd_);
  // The handle stays valid through the destruction; WM_NCDESTROY clears it.
  if (hwnd_ && !DestroyAtOnce(hwnd_)) Release();
  state_ = FormState::Gone;
  App::FormUnloaded(this);
  return UnloadResult::Unloaded;
}

void Form::RequestUnload() {
  if (state_ != FormState::Loaded) return;
  state_ = FormState::UnloadRequested;
  PostMessageA(hwnd_, kUnloadRequest, 0, 0);
}

bool Form::PostOwnRequest() {
  if (!hwnd_ || std::exchange(ownRequestPending_, true)) return false;
  PostMessageA(hwnd_, kOwnRequest, 0, 0);
  return true;
}

float Form::Left() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return ToTwipsX(r.left);
}
float Form::Top() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return ToTwipsY(r.top);
}
float Form::Width() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return ToTwipsX(r.right - r.left);
}
float Form::Height() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return ToTwipsY(r.bottom - r.top);
}
void Form::SetLeft(float twips) { MoveTo(ToPixelsX(twips), ToPixelsY(Top())); }
void Form::SetTop(float twips) { MoveTo(ToPixelsX(Left()), ToPixelsY(twips)); }
void Form::Move(float left, float top) { MoveTo(ToPixelsX(left), ToPixelsY(top)); }

void Form::MoveTo(int x, int y) {
  const bool outer = !std::exchange(movingSelf_, true);
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (outer) movingSelf_ = false;
  placeBack_.MovedByProgram({x, y});
}

void Form::NotePlacement(UINT msg, LPARAM lParam) {
  if (msg != WM_WINDOWPOSCHANGED || movingSelf_ || !placeBack_.Watching()) return;
  // Wine moves the window as the manager tells it, in this thread, from
  // inside its message handling; the move back waits for the loop.
  if (SentByAnotherThread()) return;
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (!pos || (pos->flags & SWP_NOMOVE)) return;
  const std::optional<ScreenPoint> back = placeBack_.MovedByOther({pos->x, pos->y}, GetTickCount());
  if (!back) return;
  placeBackTo_ = *back;
  if (!std::exchange(placeBackPending_, true)) PostMessageA(hwnd_, kPlaceBackRequest, 0, 0);
}

void Form::SetWindowState(WindowState state) {
  windowState_ = state;
  if (hwnd_ && IsWindowVisible(hwnd_)) {
    ShowWindow(hwnd_, state == WindowState::Maximized   ? SW_MAXIMIZE
                      : state == WindowState::Minimized ? SW_MINIMIZE
                                                        : SW_RESTORE);
  }
}

void Form::SetTopmost() {
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

Control* Form::Find(int id) const {
  for (Control* control : controls_) {
    if (control->id() == id) return control;
  }
  return nullptr;
}

bool Form::PreTranslate(MSG& msg) {
  if (!layout_.dialogKeys || !hwnd_) return false;
  if (HandleAccessKey(msg)) return true;
  const bool handled = IsDialogMessageA(hwnd_, &msg) != FALSE;
  // Tab in a window that is no dialog: Wine's dialog manager moves the focus
  // and takes every button's default style away, giving it back only when
  // the focus lands on the default button; from a box the default button
  // lost its frame for good, though Enter still pressed it.
  if (handled && hwnd_ && msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) KeepDefaultLook();
  return handled;
}

// A label's access key moves the focus to the control declared next, or does
// nothing while that one is disabled or hidden; the dialog manager would skip
// to the one after it, through WM_NEXTDLGCTL that only dialogs carry out.
bool Form::HandleAccessKey(const MSG& msg) {
  if (msg.message != WM_SYSCHAR && msg.message != WM_CHAR) return false;
  if (msg.message == WM_CHAR) {
    // Without Alt a letter is an access key only where the focus takes no
    // characters (a button), as in a dialog.
    HWND focus = GetFocus();
    if (focus && (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)) return false;
  }
  char key[2] = {static_cast<char>(msg.wParam), '\0'};
  CharUpperA(key);
  if (key[0] == 0) return false;
  for (Label* label : labels_) {
    if (label->AccessKey() != key[0]) continue;
    auto next = std::find(controls_.begin(), controls_.end(), label);
    for (++next; next != controls_.end(); ++next) {
      HWND target = (*next)->hwnd();
      if (IsLabel(*next) || !target) continue;
      if (IsWindowEnabled(target) && IsWindowVisible(target)) {
        ::SetFocus(target);
        if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
          SendMessageA(target, EM_SETSEL, 0, -1);
      }
      break;
    }
    return true;
  }
  return false;
}

void Form::OnCommand(int id, int code, HWND control) {
  if (!control && (id == IDOK || id == IDCANCEL)) {
    // Enter and Escape from the dialog manager: the default or cancel button,
    // or for Enter the focused button when there is no default.
    CommandButton* wanted = id == IDOK ? defaultButton_ : cancelButton_;
    if (wanted && wanted->Enabled()) {
      wanted->Click();
      return;
    }
    if (id == IDOK) {
      HWND focus = GetFocus();
      for (CommandButton* button : buttons_) {
        if (button->hwnd() == focus) {
          button->Click();
          return;
        }
      }
    }
    return;
  }
  if (Control* c = Find(id)) c->OnCommand(code);
}

// The default button shows its frame unless another push button has the
// focus.
void Form::KeepDefaultLook() {
  HWND button = defaultButton_ ? defaultButton_->hwnd() : nullptr;
  if (!button) return;
  HWND focus = GetFocus();
  for (CommandButton* other : buttons_)
    if (other != defaultButton_ && other->hwnd() == focus) return;
  if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON)
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void Form::Paint(HDC dc) {
  for (Control* control : controls_) control->PaintOnForm(dc);
  for (const LineLayout& line : lines_) {
    UniquePen pen(CreatePen(PS_SOLID, 1, ToColorRef(line.color)));
    SelectedObject old = Select(dc, pen.get());
    MoveToEx(dc, ToPixelsX(line.x1), ToPixelsY(line.y1), nullptr);
    LineTo(dc, ToPixelsX(line.x2), ToPixelsY(line.y2));
    // A line from a to b includes both ends, as the layout tables mean it.
    SetPixel(dc, ToPixelsX(line.x2), ToPixelsY(line.y2), ToColorRef(line.color));
  }
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only this thread's own calls make and end a form's window.
  if (ForgedSystemMessage(hwnd, msg)) return 0;
  // A form's caption is its own: the saver's is the mark a second start
  // looks for.
  if (msg == WM_SETTEXT && SentByAnotherThread()) return FALSE;
  auto* form = static_cast<Form*>(Window::Receive(hwnd, msg, lParam, WindowRole::Form));
  if (!form) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    form->WindowGone();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  return form->HandleMessage(msg, wParam, lParam);
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DISPLAYCHANGE) Screen::DisplayChanged();
  NoteXFocusMessage(hwnd_, msg, wParam, lParam);
  NotePlacement(msg, lParam);
  const WindowMessage m{msg, wParam, lParam};
  if (LRESULT result = 0; Form_Filter(m, result)) return result;
  const auto dc = reinterpret_cast<HDC>(wParam);
  const auto from = reinterpret_cast<HWND>(lParam);
  const int key = static_cast<int>(wParam);
  // A handler whose call ends in a comma answers with what follows it.
  switch (msg) {
    case kUnloadRequest: return OnUnloadRequest();
    case kPlaceBackRequest: return OnPlaceBackRequest();
    case kOwnRequest: return OnOwnRequest();
    case WM_CLOSE: return Unload(UnloadMode::FormControlMenu), 0;
    case WM_ERASEBKGND: return OnEraseBackground(dc);
    case WM_PAINT: return OnPaint();
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: return OnControlColor(dc, from, m);
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam), from), 0;
    case DM_GETDEFID: return defaultButton_ ? MAKELRESULT(defaultButton_->id(), DC_HASDEFID) : 0;
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam), m);
    case WM_TIMER: return OnTimer(wParam, m);
    case WM_KEYDOWN: return Form_KeyDown(key, ShiftState()), 0;
    // The system still sees Alt combinations, so Alt+F4 arrives as a close.
    case WM_SYSKEYDOWN: return Form_KeyDown(key, ShiftState()), Default(m);
    case WM_CHAR: return Form_KeyPress(key), 0;
    case WM_LBUTTONDOWN: return OnButtonDown(kLeftButton, lParam);
    case WM_RBUTTONDOWN: return OnButtonDown(kRightButton, lParam);
    case WM_MBUTTONDOWN: return OnButtonDown(kMiddleButton, lParam);
    case WM_XBUTTONDOWN: return OnButtonDown(SideButton(wParam), lParam), TRUE;
    case WM_LBUTTONDBLCLK: return Form_DblClick(MouseAt(kLeftButton, lParam)), 0;
    case WM_RBUTTONDBLCLK: return Form_DblClick(MouseAt(kRightButton, lParam)), 0;
    case WM_MBUTTONDBLCLK: return Form_DblClick(MouseAt(kMiddleButton, lParam)), 0;
    case WM_XBUTTONDBLCLK: return Form_DblClick(MouseAt(SideButton(wParam), lParam)), TRUE;
    case WM_LBUTTONUP: return OnLeftButtonUp();
    case WM_MOUSEMOVE: return Form_MouseMove(MouseAt(Buttons(wParam), lParam)), 0;
    case WM_ACTIVATEAPP: return Form_ActivateApp(wParam != FALSE, DWORD(lParam)), Default(m);
    case WM_ACTIVATE: return Form_Activate(LOWORD(wParam) != WA_INACTIVE), Default(m);
    case WM_DISPLAYCHANGE: return Form_DisplayChange() ? 0 : Default(m);
    case WM_QUERYENDSESSION: return Form_QueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION: return Form_EndSession() ? 0 : Default(m);
    case WM_SETCURSOR: return Form_SetCursor() ? TRUE : Default(m);
    case WM_MOUSEACTIVATE: return Form_MouseActivates() ? Default(m) : MA_NOACTIVATE;
    default: return Default(m);
  }
}

LRESULT Form::Default(const WindowMessage& m) {
  return DefWindowProcA(hwnd_, m.msg, m.wParam, m.lParam);
}

// Posted by anyone else, each of these is only a number.
LRESULT Form::OnUnloadRequest() {
  if (state_ != FormState::UnloadRequested) return 0;
  state_ = FormState::Loaded;
  Unload(UnloadMode::Code);
  return 0;
}

LRESULT Form::OnPlaceBackRequest() {
  if (std::exchange(placeBackPending_, false) && IsLoaded()) MoveTo(placeBackTo_.x, placeBackTo_.y);
  return 0;
}

LRESULT Form::OnOwnRequest() {
  if (std::exchange(ownRequestPending_, false)) Form_OwnRequest();
  return 0;
}

LRESULT Form::OnEraseBackground(HDC dc) {
  RECT r;
  GetClientRect(hwnd_, &r);
  FillRect(dc, &r, background_.get());
  return 1;
}

LRESULT Form::OnPaint() {
  {
    PaintScope paint(hwnd_);
    Paint(paint.dc());
  }
  Form_Paint();
  return 0;
}

LRESULT Form::OnControlColor(HDC dc, HWND control, const WindowMessage& m) {
  Control* found = Find(GetDlgCtrlID(control));
  if (HBRUSH brush = found ? found->OnColor(dc) : nullptr) return reinterpret_cast<LRESULT>(brush);
  return Default(m);
}

// A borderless form maximises over its whole monitor.
LRESULT Form::OnGetMinMaxInfo(MINMAXINFO* info, const WindowMessage& m) {
  if (layout_.border != BorderStyle::None) return Default(m);
  HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(monitor, &mi)) {
    info->ptMaxPosition = {0, 0};
    info->ptMaxSize = {mi.rcMonitor.right - mi.rcMonitor.left,
                       mi.rcMonitor.bottom - mi.rcMonitor.top};
    info->ptMaxTrackSize = info->ptMaxSize;
  }
  return 0;
}

LRESULT Form::OnTimer(UINT_PTR id, const WindowMessage& m) {
  for (Timer* timer : timers_) {
    if (timer->id() == id) {
      timer->Tick();
      return 0;
    }
  }
  return Default(m);
}

LRESULT Form::OnButtonDown(int button, LPARAM at) {
  if (button == kLeftButton) mouseDown_ = true;
  Form_MouseDown(MouseAt(button, at));
  return 0;
}

LRESULT Form::OnLeftButtonUp() {
  if (std::exchange(mouseDown_, false)) Form_Click();
  return 0;
}

}  // namespace forms
