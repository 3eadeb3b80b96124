#include "forms/app.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/gdi.h"
#include "forms/picture_box.h"
#include "forms/command_line.h"
#include "forms/system_colors.h"
#include "forms/system_messages.h"
#include "forms/window_layer.h"
#include "forms/x_focus.h"

namespace forms {

// Everything the forms layer keeps for the whole run of the program.
struct App::State {
  HINSTANCE instance = nullptr;
  HWND owner = nullptr;
  std::string title;
  std::vector<Form*> loaded;
  std::vector<Form*> modal;
  std::vector<std::pair<Form*, std::function<void()>>> deferred;
  bool mainReturned = false;
  // Set when the program itself ends its loops; a quit without it came from
  // someone else.
  bool quitting = false;
  void (*atEnd)() = nullptr;
  bool endStepRan = false;
};

App::State& App::state() {
  // Never destroyed: forms held in statics may go after this file's statics.
  static State& state = *new State;
  return state;
}

namespace {
constexpr char kOwnerClass[] = "ZimroApplication";
}  // namespace

void App::RunEndStep() {
  State& s = state();
  if (s.atEnd && !std::exchange(s.endStepRan, true)) s.atEnd();
}

void App::QuitWhenIdle() {
  State& s = state();
  if (s.mainReturned && s.loaded.empty()) {
    s.quitting = true;
    PostQuitMessage(0);
  }
}

void App::RunDeferred() {
  auto& deferred = state().deferred;
  while (!deferred.empty()) {
    auto action = std::move(deferred.front().second);
    deferred.erase(deferred.begin());
    action();
  }
}

// Closing the hidden window would take every window it owns with it, past
// their forms' own gates: it is never closed, by anyone.
LRESULT CALLBACK App::OwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
      break;
    case WM_NCDESTROY:
      if (window == state().owner) state().owner = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

bool App::RegisterOwnerClass() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = Instance();
    wc.lpszClassName = kOwnerClass;
    return RegisterClassA(&wc) != 0;
  }();
  return registered;
}

HWND App::CreateOwner() {
  if (!RegisterOwnerClass()) return nullptr;
  return CreateWindowExA(0, kOwnerClass, state().title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, Instance(), nullptr);
}

int App::Run(HINSTANCE instance, const char* title, void (*main)()) {
  State& s = state();
  s.instance = instance;
  s.title = title;
  // Before the first window, so that every window is guarded from its
  // creation on. Unguarded, the program would run with its gate open to
  // any program that forges a destruction: it does not run at all.
  if (!GuardSystemMessages()) return kExitUnguarded;
  SetGoneWindowSweep([] {
    WindowLayer::SweepGone();
    Form::SweepGone();
  });
  // Every class once, before any window: a run that could make some of its
  // windows and not others would stop halfway, maybe over a covered screen.
  if (!RegisterOwnerClass() || !Form::RegisterClasses() || !PictureBox::RegisterWindowClass())
    return kExitNoWindowClasses;
  // The forms kept out of the taskbar have no window to belong to without it.
  s.owner = CreateOwner();
  if (!s.owner) return kExitNoOwnerWindow;
  main();
  s.mainReturned = true;
  if (!s.loaded.empty()) RunLoop([] { return true; });
  RunEndStep();
  return 0;
}

// Before Run (in a test of the layer) the executable's own.
HINSTANCE App::Instance() {
  HINSTANCE instance = state().instance;
  return instance ? instance : GetModuleHandleA(nullptr);
}

HWND App::OwnerWindow() {
  HWND& owner = state().owner;
  if (owner && GetAncestor(owner, GA_PARENT) != GetDesktopWindow())
    SetParent(owner, GetDesktopWindow());  // put into another window by someone else
  if (!owner || !IsWindow(owner)) owner = CreateOwner();
  return owner;
}

void App::DoEvents() {
  RunDeferred();
  MSG msg;
  while (!state().quitting && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // not ours: ours sets `quitting` first
    if (DropQueued(msg, true)) continue;
    RouteCarrierKey(msg);
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    RunDeferred();
  }
}

void App::RunLoop(const std::function<bool()>& running) {
  MSG msg;
  RunDeferred();
  while (!state().quitting && running()) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) {
      // No message and no quit: the loop goes on, and waits for one rather
      // than asking again at once. Ending here would end the saver past its
      // gate; spinning would hold a processor for as long as it lasts.
      WaitMessage();
      continue;
    }
    if (got == 0) continue;  // a quit: ours ends the loop above, anyone else's is dropped
    if (DropQueued(msg, true)) continue;
    RouteCarrierKey(msg);
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    RunDeferred();
  }
}

void App::End(int exitCode) {
  RunEndStep();
  ExitProcess(static_cast<UINT>(exitCode));
}

void App::AtEnd(void (*step)()) { state().atEnd = step; }

std::string App::Command() {
  return std::string(ArgumentPart(GetCommandLineA()));
}

void App::FormLoaded(Form* form) {
  auto& loaded = state().loaded;
  if (std::find(loaded.begin(), loaded.end(), form) == loaded.end()) loaded.push_back(form);
}

void App::FormUnloaded(Form* form) {
  std::erase(state().loaded, form);
  std::erase(state().modal, form);
  QuitWhenIdle();
}

int App::LoadedForms() { return static_cast<int>(state().loaded.size()); }

bool App::PreTranslate(MSG& msg) {
  // Only keys are dialog keys; the saver's fast timer should not pay for it.
  if (!msg.hwnd || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  for (Form* form : state().loaded) {
    if (form->hwnd() == root) return form->PreTranslate(msg);
  }
  return false;
}

void App::Defer(Form* form, std::function<void()> action) {
  state().deferred.emplace_back(form, std::move(action));
}

void App::ForgetDeferred(Form* form) {
  std::erase_if(state().deferred, [form](const auto& item) { return item.first == form; });
}

void App::ModalStarted(Form* form) { state().modal.push_back(form); }
void App::ModalEnded(Form* form) { std::erase(state().modal, form); }
Form* App::InnermostModal() {
  const auto& modal = state().modal;
  return modal.empty() ? nullptr : modal.back();
}

void WaitForKeyboardBack() {
  const DWORD end = GetTickCount() + 150;
  for (;;) {
    App::DoEvents();
    const DWORD now = GetTickCount();
    if (App::state().quitting || static_cast<LONG>(end - now) <= 0) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
  // Where the manager gave the X focus to another program, it comes back.
  TakeXFocus(true);
}

void GiveKeyboard(HWND window) {
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return;
  // The activation brings the focus with it: to the control that had it, or
  // to where the window's own activation handling puts it.
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
  // The system's foreground is not where the X server sends the keys.
  TakeXFocus();
}

// A process keeps the display density it started with, so it is read once.
static float TwipsPerPixel(int axis) {
  const WindowDC screen = ScreenDC();
  const int dpi = screen ? GetDeviceCaps(screen.get(), axis) : 0;
  return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

float Screen::TwipsPerPixelX() {
  static const float value = TwipsPerPixel(LOGPIXELSX);
  return value;
}

float Screen::TwipsPerPixelY() {
  static const float value = TwipsPerPixel(LOGPIXELSY);
  return value;
}

// Asking for the screen size is a round trip to the window server under Wine,
// twice on every tick of the saver; it changes only with the display mode,
// which every top-level window hears of, so it is kept until then.
namespace {
SIZE g_screenPixels{};
bool g_screenKnown = false;

const SIZE& ScreenPixels() {
  if (!g_screenKnown) {
    g_screenPixels = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    g_screenKnown = true;
  }
  return g_screenPixels;
}
}  // namespace

float Screen::Width() { return static_cast<float>(ScreenPixels().cx) * TwipsPerPixelX(); }

float Screen::Height() { return static_cast<float>(ScreenPixels().cy) * TwipsPerPixelY(); }

void Screen::DisplayChanged() { g_screenKnown = false; }

COLORREF ToColorRef(OleColor color) {
  if (color & kSystemColorMark) return GetSysColor(static_cast<int>(color & kSystemColorIndex));
  return static_cast<COLORREF>(color & 0x00FFFFFFUL);
}

}  // namespace forms
