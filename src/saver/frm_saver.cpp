#include "saver/frm_saver.h"

#include <windows.h>
#include <imm.h>

#include <utility>

#include "forms/msgbox.h"
#include "forms/system_messages.h"
#include "forms/system_colors.h"
#include "forms/x_focus.h"
#include "password/gate.h"
#include "password/pass_check.h"
#include "password/password_box.h"
#include "resources/resource.h"
#include "saver/bounce.h"
#include "saver/monitor_cover.h"
#include "saver/monitor_layout.h"
#include "saver/window_guard.h"
#include "startup/exit_codes.h"
#include "startup/program_state.h"
#include "startup/registry_reader.h"
#include "startup/rounding.h"
#include "startup/settings.h"
#include "startup/text_value.h"

namespace zimro {

using forms::FormLayout;

FrmSaver::FrmSaver()
    : Form(FormLayout{.caption = kSaverTitle,
                    .clientWidth = 3345,
                    .clientHeight = 2970,
                    .left = 2580,
                    .top = 4140,
                    .border = forms::BorderStyle::None,
                    .showInTaskbar = false,
                    // No caption and no taskbar button: nothing would show it.
                    .icon = false,
                    .backColor = 0x00000000,
                    .dialogKeys = false,
                    .ownDc = true}),
      picSaver(*this,
               {.left = 360, .top = 1080, .width = 6030, .height = 1815,
                .backColor = 0x00400040, .foreColor = forms::kWindowTextColor},
               {.border = forms::PictureBorder::FixedSingle,
                .bitmapResource = IDB_SAVER,
                .autoSize = true}),
      tmrSaver(*this, 1, true, [this] { tmrSaver_Timer(); }) {
  offerWatch_.Subscribe(WM_MOUSEACTIVATE, true);
  offerWatch_.onMessage = [this](UINT, WPARAM, LPARAM lParam) {
    // No window of ours has a menu bar; another program can send the same,
    // and only the thread's own sending counts.
    if (LOWORD(lParam) == HTMENU && HIWORD(lParam) == WM_LBUTTONDOWN &&
        !forms::SentByAnotherThread())
      offered_ = true;
  };
  boxWatch_.Subscribe(WM_ENABLE, true);
  boxWatch_.onMessage = [this](UINT, WPARAM enabled, LPARAM) {
    if (enabled || !PromptUp()) return;
    if (HWND box = forms::OpenMessageBox(*prompt_)) WatchForOffer(box);
  };
}

FrmSaver::~FrmSaver() = default;

void FrmSaver::Form_Load() {
  // Read once per run: a window made again after someone destroyed it
  // must not pick up settings changed meanwhile.
  if (std::exchange(settingsRead_, true)) return;
  ProgramState& state = State();
  // What the registry refuses to give (rather than lacks) asks for the
  // password instead of opening the saver.
  const RegistryReading flag =
      ReadRegistryValue(kCurrentUserRoot, "Control Panel\\Desktop", "ScreenSaveUsePassword");
  state.UsePassword = FlagForGate(RoundToInt16(NumericValue(flag.text)), flag.refused);
  const std::optional<std::string> stored = TryReadStoredPassword();
  state.StoredPasswordUnreadable = !stored;
  state.StoredPassword = PasswordForGate(stored);
  state.StepX = std::int16_t{40};
  state.StepY = std::int16_t{40};
  state.MovingRight = VariantBool{kTrue};
  state.MovingDown = VariantBool{kTrue};
}

// The closing gate: with a password set and the system's flag on, the saver
// closes only after the prompt has accepted the password.
forms::UnloadDecision FrmSaver::Form_QueryUnload(forms::UnloadMode) {
  // Any close request while the prompt is up is answered by that prompt: a
  // second prompt or cursor change would only unbalance the first.
  if (asking_) return forms::UnloadDecision::Cancel;
  ProgramState& state = State();
  if (DecideGate(state.StoredPassword, state.UsePassword) == GateDecision::LetThrough)
    return forms::UnloadDecision::Proceed;
  RaiseCursorCount(&PlatformShowCursor);
  asking_ = true;
  {
    // A new prompt each time: an empty box and a fresh idle interval.
    PassCheck prompt;
    prompt_ = &prompt;
    // Only while the prompt is up: the saver with the focus lies above the
    // panels, and a strip over them would hide the picture passing there.
    CoverPanels();
    // A prompt that cannot be made leaves the password unaccepted: the
    // saver goes on covering, and the next input asks again.
    static_cast<void>(prompt.ShowModal());
    prompt_ = nullptr;
  }
  UncoverPanels();
  asking_ = false;
  if (state.PasswordAccepted != kFalse) return forms::UnloadDecision::Proceed;
  LowerCursorCount(&PlatformShowCursor);
  // However the prompt went (a wrong password, Cancel, its close box, the
  // idle time, or someone else destroying it), the keyboard comes back here,
  // and stays while a window manager may still pass on the prompt's focus.
  RetakeKeyboard();
  forms::HoldXFocusAWhile();
  return forms::UnloadDecision::Cancel;
}

void FrmSaver::Form_Unload() { Done(); }

void FrmSaver::Form_Vanished() {
  if (!covering_) return;  // never set up: nothing to come back to
  covering_ = false;
  if (Cover()) return;
  // The gate went with the window, and without one no input can reach the
  // saver: covers left on the other monitors would be a covered screen
  // nobody can end. The run ends as one that could not start.
  FailedToCover();
}

bool FrmSaver::PromptUp() const { return prompt_ && prompt_->IsLoaded(); }

bool FrmSaver::Cover() {
  if (!Load()) return false;
  // A key here only asks the saver to close. Without an input context the
  // first one does not start the input method on the way out: under Wine
  // that came to about 5 ms between the key and the end.
  ImmAssociateContext(hwnd(), nullptr);
  monitor_ = PrimaryMonitor();
  SetTopmost();
  forms::App::DoEvents();
  SetWindowState(forms::WindowState::Maximized);
  // The saver comes up over whatever had the keyboard, and a window manager
  // may hand it back there as it frames the saver.
  forms::KeepXFocusThroughOffers(hwnd());
  if (!Show()) return false;
  // A window manager (or a managed window without one) need not honour the
  // maximised state: the window leaves it for the monitor's rectangle, which
  // it sets itself.
  const LONG style = GetWindowLongA(hwnd(), GWL_STYLE);
  if (style & WS_MAXIMIZE) SetWindowLongA(hwnd(), GWL_STYLE, style & ~WS_MAXIMIZE);
  PlaceOver(hwnd(), monitor_);
  if (!CoverOtherMonitors()) return false;
  covering_ = true;
  RetakeKeyboard();
  return true;
}

void FrmSaver::Form_Click() { RequestUnload(); }
void FrmSaver::Form_DblClick(const forms::MouseEvent&) { RequestUnload(); }
void FrmSaver::Form_KeyDown(int, int) { RequestUnload(); }
void FrmSaver::Form_KeyPress(int) { RequestUnload(); }
void FrmSaver::Form_MouseDown(const forms::MouseEvent&) { RequestUnload(); }

void FrmSaver::Form_MouseMove(const forms::MouseEvent& mouse) { PointerMovedTo(mouse.x, mouse.y); }

void FrmSaver::PointerMovedTo(float x, float y) {
  if (ApplyPointerRule(lastMouse_, x, y) == PointerAction::RequestUnload) RequestUnload();
}

namespace {

BOOL CALLBACK AddEnabledWindow(HWND window, LPARAM out) {
  if (IsWindowVisible(window) && IsWindowEnabled(window) && !forms::IsKeyboardCarrier(window))
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(window);
  return TRUE;
}

struct MonitorAreas {
  std::vector<PixelRect> monitors, work;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT r, LPARAM out) {
  auto& areas = *reinterpret_cast<MonitorAreas*>(out);
  const PixelRect whole{r->left, r->top, r->right, r->bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // Without its work area the monitor counts as having no panels.
  const PixelRect work = GetMonitorInfoA(monitor, &info)
                             ? PixelRect{info.rcWork.left, info.rcWork.top, info.rcWork.right,
                                         info.rcWork.bottom}
                             : whole;
  areas.monitors.push_back(whole);
  areas.work.push_back(work);
  return TRUE;
}

}  // namespace

bool FrmSaver::CoverOtherMonitors() {
  MonitorAreas areas;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&areas));
  for (auto& cover : covers_) cover->Unload();
  covers_.clear();
  bool all = true;
  for (const PixelRect& rect : CoverRects(areas.monitors, monitor_)) {
    auto cover = std::make_unique<MonitorCover>(*this, rect);
    all = cover->ShowCover() && all;
    covers_.push_back(std::move(cover));
  }
  return all;
}

void FrmSaver::CoverPanels() {
  MonitorAreas areas;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&areas));
  UncoverPanels();
  for (size_t i = 0; i < areas.monitors.size(); ++i) {
    for (const PixelRect& strip : ReservedStrips(areas.monitors[i], areas.work[i])) {
      auto cover = std::make_unique<MonitorCover>(*this, strip, MonitorCover::Kind::Strip);
      // One that cannot be made now is tried again at the next look.
      static_cast<void>(cover->ShowCover());
      strips_.push_back(std::move(cover));
    }
  }
}

void FrmSaver::UncoverPanels() {
  for (auto& strip : strips_) strip->Unload();
  strips_.clear();
}

void FrmSaver::RetakeKeyboardSoon() {
  constexpr unsigned long kKeyboardRetakeMs = 50;
  const unsigned long now = GetTickCount();
  if (now - lastRetake_ < kKeyboardRetakeMs) return;
  if (PostOwnRequest()) lastRetake_ = now;
}

void FrmSaver::RetakeKeyboard() {
  if (!PromptUp()) {
    forms::GiveKeyboard(hwnd());
    return;
  }
  // The prompt disables every other window of the program, and its message
  // box disables the prompt: the one window still enabled is the one that
  // waits for the user.
  std::vector<HWND> enabled;
  EnumThreadWindows(GetCurrentThreadId(), &AddEnabledWindow, reinterpret_cast<LPARAM>(&enabled));
  if (enabled.size() == 1) forms::GiveKeyboard(enabled.front());
}

bool FrmSaver::KeepCursorBare() const {
  if (asking_) return false;
  // Only the prompt shows the cursor. A hidden cursor that keeps a shape
  // costs its upload when `Done` shows it again (Wine makes an X cursor of
  // it then), on the way out after a key.
  SetCursor(nullptr);
  return true;
}

bool FrmSaver::Form_SetCursor() { return KeepCursorBare(); }

bool FrmSaver::Form_Filter(const forms::WindowMessage& m, LRESULT& result) {
  // The prompt disables the saver just before it shows.
  if (m.msg == WM_ENABLE && !m.wParam && PromptUp() && prompt_->hwnd() != boxWatch_.Window()) {
    boxWatch_.SetWindow(prompt_->hwnd());
    WatchForOffer(prompt_->hwnd());
  }
  return covering_ && IsLoaded() &&
         GuardMessage(hwnd(), m.msg, m.wParam, m.lParam, monitor_, PromptUp(), result);
}

// Another program taking the activation asks to close like any input (its
// keyboard would be behind the covered screen); while the prompt is up, the
// prompt takes the keyboard back instead.
void FrmSaver::Form_ActivateApp(bool active, DWORD otherThread) {
  if (active || otherThread == GetCurrentThreadId()) return;
  // With the desktop in front, the keyboard went to no window of any
  // program (Wine says so when the X focus goes to a window not its own):
  // the saver takes it back.
  if (asking_ || GetForegroundWindow() == GetDesktopWindow()) {
    RetakeKeyboardSoon();
    return;
  }
  // Wine tells the thread that loses the activation before the one that
  // gains it has taken it, so for a moment nobody is in front even when
  // another program took the keyboard: who did is settled at the next ticks.
  activationLostAt_ = GetTickCount();
  activationLost_ = true;
  SettleLostActivation();
}

void FrmSaver::SettleLostActivation() {
  if (!activationLost_) return;
  if (asking_) {
    activationLost_ = false;  // the prompt has the keyboard's care now
    return;
  }
  const HWND front = GetForegroundWindow();
  const bool desktop = front && front == GetDesktopWindow();
  if (front && !desktop) {
    activationLost_ = false;
    RequestUnload();
    return;
  }
  // Still nobody in front: nobody took the keyboard, the system lost track
  // of it (Wine does, at times, when a window that had it goes), and the
  // saver takes it back; at once if the keyboard went to the desktop.
  constexpr unsigned long kNobodyInFrontMs = 100;
  if (!desktop && GetTickCount() - activationLostAt_ < kNobodyInFrontMs) return;
  activationLost_ = false;
  RetakeKeyboardSoon();
}

// Activated by someone else while it takes no input: the keyboard belongs
// to the prompt.
void FrmSaver::Form_Activate(bool active) {
  if (active && PromptUp()) RetakeKeyboardSoon();
}

void FrmSaver::Form_OwnRequest() {
  RetakeKeyboard();
  if (HWND answering = AnsweringWindow()) KeepOnTop(answering, true);
}

// The window covers the primary monitor in its new size (not every system
// re-fits a maximised window), and the covers follow the new monitor set; a
// prompt that is up stays above them all.
bool FrmSaver::Form_DisplayChange() {
  monitor_ = PrimaryMonitor();
  PlaceOver(hwnd(), monitor_);
  // A cover that cannot be made now is tried again at the next look.
  static_cast<void>(CoverOtherMonitors());
  if (!strips_.empty() || PromptUp()) CoverPanels();
  if (HWND answering = AnsweringWindow()) KeepOnTop(answering);
  return true;
}

// Ending the session closes the saver, so it passes the gate too; a prompt
// that is not answered with the password refuses the end. (An unload that
// goes through ends the program here and then.)
bool FrmSaver::Form_QueryEndSession() {
  return Unload(forms::UnloadMode::AppWindows) != forms::UnloadResult::Cancelled;
}

// Nothing to do: a real end takes the process and all it changed with it,
// and any program can send this, so acting on it would be a way past the
// password.
bool FrmSaver::Form_EndSession() { return true; }

void FrmSaver::tmrSaver_Timer() {
  ProgramState& state = State();
  BounceState motion{AsInt16(state.StepX), AsInt16(state.StepY), IsTrue(state.MovingRight),
                     IsTrue(state.MovingDown)};
  const BouncePosition next =
      BounceStep({picSaver.Left(), picSaver.Top(), picSaver.Width(), picSaver.Height(),
                  forms::Screen::Width(), forms::Screen::Height()},
                 motion);
  state.StepX = motion.stepX;
  state.StepY = motion.stepY;
  state.MovingRight = VariantBool{ToBool16(motion.movingRight)};
  state.MovingDown = VariantBool{ToBool16(motion.movingDown)};
  picSaver.Move(next.left, next.top);
  SettleLostActivation();
  LookAfterCover();
  // A window manager can hand the X focus on just after it was taken, and
  // Wine does not say so. Once that moment is over this costs nothing.
  forms::KeepXFocus();
}

namespace {

void RaiseTopmost(HWND window) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

void FrmSaver::LookAfterCover() {
  if (!covering_) return;
  // What comes as a message is corrected when it comes; this look is for the
  // rest. Looking at every tick would cost as much as the picture's move
  // itself, so it is done about ten times a second. A region comes with a
  // frame change, which the guard answers at once; asking for it besides
  // costs a request to Wine's server, so that is done once a second. The
  // order of the windows costs one too: with no prompt up, where nothing
  // typed can reach another window meanwhile, it is read five times a
  // second.
  constexpr unsigned long kLookEveryMs = 100, kRegionLookEveryMs = 1000, kOrderLookEveryMs = 200;
  const unsigned long now = GetTickCount();
  if (now - lastRepair_ < kLookEveryMs) return;
  lastRepair_ = now;
  const bool lookAtRegion = now - lastRegionLook_ >= kRegionLookEveryMs;
  if (lookAtRegion) lastRegionLook_ = now;
  const bool promptUp = PromptUp();
  const bool lookAtOrder = promptUp || now - lastOrderLook_ >= kOrderLookEveryMs;
  if (lookAtOrder) lastOrderLook_ = now;
  RepairWindow(hwnd(), monitor_, promptUp, lookAtRegion);
  for (auto* covers : {&covers_, &strips_}) {
    for (auto& cover : *covers) {
      // Destroyed by someone else, or not made before: tried again at every look.
      if (!cover->IsLoaded()) static_cast<void>(cover->ShowCover());
      if (cover->hwnd()) RepairWindow(cover->hwnd(), cover->Monitor(), promptUp, lookAtRegion);
    }
  }
  const HWND answering = AnsweringWindow();
  if (answering) {
    KeepAnswerable(answering);
    // The saver and its covers asked for their states again just now, and a
    // manager that had taken them out of its topmost layer puts them back at
    // its top, over the prompt: the window that waits for the user goes
    // above them again. (It is the top of the system's order already, so
    // nothing moves where nothing had.)
    RaiseTopmost(answering);
    ReenterUnoffered(answering, now);
  }
  if (lookAtOrder) KeepOnTop(answering);
  // A window of ours hidden by someone else hands the activation to the next
  // one the system finds, which can be the X focus's carrier. The carrier
  // says when it got it: asking the system for its foreground window would
  // cost a request to Wine's server at every look.
  if (forms::CarrierActivatedAside()) RetakeKeyboard();
}

void FrmSaver::WatchForOffer(HWND window) {
  offerWatch_.SetWindow(window);
  watchedSince_ = GetTickCount();
  offered_ = reentered_ = false;
}

// A window manager that keeps the focus on the saver's full-screen window
// may refuse a new window of ours the focus, put it at the bottom of its
// layer, under the saver, and raise it at the program's asking no more
// (fluxbox does, while the saver has the focus); it still puts a window that
// enters its topmost layer at the top of it. A window the manager took
// leaves the focus to it: only one that was not offered the focus a moment
// after it came up enters the topmost band again, once.
void FrmSaver::ReenterUnoffered(HWND answering, unsigned long now) {
  // The prompt again, once its box went.
  if (offerWatch_.Window() != answering) WatchForOffer(answering);
  constexpr unsigned long kOfferWaitMs = 300;
  if (offered_ || reentered_ || now - watchedSince_ < kOfferWaitMs) return;
  reentered_ = true;
  SetWindowPos(answering, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RaiseTopmost(answering);
}

HWND FrmSaver::AnsweringWindow() const {
  if (!PromptUp() || !prompt_->hwnd()) return nullptr;
  HWND box = forms::OpenMessageBox(*prompt_);
  return box ? box : prompt_->hwnd();
}

void FrmSaver::KeepAnswerable(HWND answering) {
  // The prompt stays shown under its box as well.
  for (HWND window : {prompt_->hwnd(), answering}) {
    if (IsIconic(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNA);
  }
  if (!IsWindowEnabled(answering)) EnableWindow(answering, TRUE);
  // Moved off the monitor, it comes back where it opened.
  RECT r{};
  GetWindowRect(answering, &r);
  if (r.left < monitor_.left || r.top < monitor_.top || r.right > monitor_.right ||
      r.bottom > monitor_.bottom) {
    if (answering == prompt_->hwnd()) {
      CentreOnScreen(*prompt_);
    } else {
      const int width = r.right - r.left, height = r.bottom - r.top;
      SetWindowPos(answering, nullptr, (monitor_.left + monitor_.right - width) / 2,
                   (monitor_.top + monitor_.bottom - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (GetForegroundWindow() != answering) {
    forms::GiveKeyboard(answering);
    // Another program's window that took the activation may lie above the
    // saver on the screen although not in the system's order (Wine stacks
    // it so among its X windows): the order is put there again.
    KeepOnTop(answering, true);
  }
}

namespace {

// Whether the top of the z-order is not as it must be: `answering` (when
// given) the first shown window, `prompt` above `saver`, and nothing of
// another program above `saver`.
bool OutOfOrder(HWND saver, HWND prompt, HWND answering) {
  const DWORD self = GetCurrentProcessId();
  bool first = true, promptSeen = prompt == nullptr;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    if (answering && first && w != answering) return true;
    first = false;
    if (w == prompt) promptSeen = true;
    if (w == saver) return !promptSeen;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != self) return true;
  }
  return false;
}

}  // namespace

void FrmSaver::KeepOnTop(HWND answering, bool always) {
  HWND prompt = answering ? prompt_->hwnd() : nullptr;
  if (!always && !OutOfOrder(hwnd(), prompt, answering)) return;
  RaiseTopmost(hwnd());
  for (auto* covers : {&covers_, &strips_}) {
    for (auto& cover : *covers) {
      if (cover->hwnd()) RaiseTopmost(cover->hwnd());
    }
  }
  if (!answering) return;
  // The prompt under its box, the box above all.
  if (answering != prompt_->hwnd()) RaiseTopmost(prompt_->hwnd());
  RaiseTopmost(answering);
}

void RestoreAfterRun() {
  ShowCursor(TRUE);
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(-1), nullptr, 0);
  // Under Wine the setting also goes to the X server in a buffered request
  // that ending the process at once would drop; reading it back waits for
  // the server to have it. On Windows it is a plain read.
  BOOL active = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
}

void Done() { forms::App::End(); }

void FailedToCover() { forms::App::End(kExitFormNotMade); }

}  // namespace zimro
