#include "forms/app.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/command_line.h"

namespace forms {
namespace {

HINSTANCE g_instance = nullptr;
HWND g_owner = nullptr;
std::string g_title;
// Never destroyed: forms held in statics may go after this file's statics.
std::vector<Form*>& g_loaded = *new std::vector<Form*>;
std::vector<Form*>& g_modal = *new std::vector<Form*>;
std::vector<std::pair<Form*, std::function<void()>>>& g_deferred =
    *new std::vector<std::pair<Form*, std::function<void()>>>;
bool g_mainReturned = false;
// Set when the program itself ends its loops; a quit without it came from
// someone else.
bool g_quitting = false;
void (*g_atEnd)() = nullptr;
bool g_endStepRan = false;

constexpr char kOwnerClass[] = "ZimroApplication";

void RunEndStep() {
  if (g_atEnd && !std::exchange(g_endStepRan, true)) g_atEnd();
}

void QuitWhenIdle() {
  if (g_mainReturned && g_loaded.empty()) {
    g_quitting = true;
    PostQuitMessage(0);
  }
}

void RunDeferred() {
  while (!g_deferred.empty()) {
    auto action = std::move(g_deferred.front().second);
    g_deferred.erase(g_deferred.begin());
    action();
  }
}

// Closing the hidden window would take every window it owns with it, past
// their forms' own gates: it is never closed, by anyone.
LRESULT CALLBACK OwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
      break;
    case WM_NCDESTROY:
      if (window == g_owner) g_owner = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

HWND CreateOwner() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = kOwnerClass;
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, kOwnerClass, g_title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, g_instance, nullptr);
}

}  // namespace

int App::Run(HINSTANCE instance, const char* title, void (*main)()) {
  g_instance = instance;
  g_title = title;
  g_owner = CreateOwner();
  main();
  g_mainReturned = true;
  if (!g_loaded.empty()) RunLoop([] { return true; });
  RunEndStep();
  return 0;
}

HINSTANCE App::Instance() { return g_instance; }

HWND App::OwnerWindow() {
  if (g_owner && GetAncestor(g_owner, GA_PARENT) != GetDesktopWindow())
    SetParent(g_owner, GetDesktopWindow());  // put into another window by someone else
  if (!g_owner || !IsWindow(g_owner)) g_owner = CreateOwner();
  return g_owner;
}

const std::string& App::Title() { return g_title; }

void App::DoEvents() {
  RunDeferred();
  MSG msg;
  while (!g_quitting && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // not ours: ours sets g_quitting first
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    RunDeferred();
  }
}

void App::RunLoop(const std::function<bool()>& running) {
  MSG msg;
  RunDeferred();
  while (!g_quitting && running()) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) continue;  // a quit: ours ends the loop above, anyone else's is dropped
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    RunDeferred();
  }
}

void App::End() {
  RunEndStep();
  ExitProcess(0);
}

void App::AtEnd(void (*step)()) { g_atEnd = step; }

std::string App::Command() {
  return std::string(ArgumentPart(GetCommandLineA()));
}

void App::FormLoaded(Form* form) {
  if (std::find(g_loaded.begin(), g_loaded.end(), form) == g_loaded.end())
    g_loaded.push_back(form);
}

void App::FormUnloaded(Form* form) {
  std::erase(g_loaded, form);
  std::erase(g_modal, form);
  QuitWhenIdle();
}

int App::LoadedForms() { return static_cast<int>(g_loaded.size()); }

bool App::PreTranslate(MSG& msg) {
  // Only keys are dialog keys; the saver's fast timer should not pay for it.
  if (!msg.hwnd || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  for (Form* form : g_loaded) {
    if (form->hwnd() == root) return form->PreTranslate(msg);
  }
  return false;
}

void App::Defer(Form* form, std::function<void()> action) {
  g_deferred.emplace_back(form, std::move(action));
}

void App::ForgetDeferred(Form* form) {
  std::erase_if(g_deferred, [form](const auto& item) { return item.first == form; });
}

void App::ModalStarted(Form* form) { g_modal.push_back(form); }
void App::ModalEnded(Form* form) { std::erase(g_modal, form); }
Form* App::InnermostModal() { return g_modal.empty() ? nullptr : g_modal.back(); }

void LetKeyboardSettle() {
  const DWORD end = GetTickCount() + 150;
  for (;;) {
    App::DoEvents();
    const DWORD now = GetTickCount();
    if (g_quitting || static_cast<LONG>(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

void TakeKeyboard(HWND window) {
  if (!window || !IsWindow(window) || !IsWindowVisible(window)) return;
  // The activation brings the focus with it: to the control that had it, or
  // to where the window's own activation handling puts it.
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
}

// A process keeps the display density it started with, so it is read once.
static float TwipsPerPixel(int axis) {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, axis);
  ReleaseDC(nullptr, dc);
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

// Asking the system for the screen size costs a round trip to the window
// server under Wine (tens of microseconds), and the saver asks twice on
// every tick. The size only changes with the display mode, which the system
// announces to every top-level window, so it is kept until then.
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
  if (color & 0x80000000UL) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0x00FFFFFFUL);
}

}  // namespace forms
