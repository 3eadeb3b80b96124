#include "forms/app.h"

#include <algorithm>
#include <vector>

#include "forms/form.h"
#include "startup/switches.h"

namespace forms {
namespace {

HINSTANCE g_instance = nullptr;
HWND g_owner = nullptr;
std::string g_title;
std::vector<Form*> g_loaded;
bool g_mainReturned = false;

void QuitWhenIdle() {
  if (g_mainReturned && g_loaded.empty()) PostQuitMessage(0);
}

}  // namespace

int App::Run(HINSTANCE instance, const char* title, void (*main)()) {
  g_instance = instance;
  g_title = title;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "ZimroApplication";
  RegisterClassA(&wc);
  g_owner = CreateWindowExA(0, wc.lpszClassName, title, WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, instance, nullptr);
  main();
  g_mainReturned = true;
  if (g_loaded.empty()) return 0;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

HINSTANCE App::Instance() { return g_instance; }
HWND App::OwnerWindow() { return g_owner; }
const std::string& App::Title() { return g_title; }

void App::DoEvents() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void App::End() { ExitProcess(0); }

std::string App::Command() {
  return std::string(zimro::ArgumentPart(GetCommandLineA()));
}

void App::FormLoaded(Form* form) { g_loaded.push_back(form); }

void App::FormUnloaded(Form* form) {
  std::erase(g_loaded, form);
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
