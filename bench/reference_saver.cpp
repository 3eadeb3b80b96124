// The yardstick for what the saver's moving picture costs: a black full-screen
// window that moves the same picture, with the same step and bounce, the
// cheapest way there is. Each tick copies the picture together with a black
// margin wider than one step, so the copy also wipes the trail and nothing
// else is drawn.
//
// Usage: reference_saver.exe <timer interval in ms> [file for the tick count]
// Ends, like the saver, on a key, a mouse button or a real pointer movement,
// and then writes "ticks=<n> first_to_last_us=<t> interval_ms=<i>".
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kTitle[] = "Zimro Bench Reference";
constexpr int kBitmapId = 1;
// A step is 40 twips, 2 or 3 pixels at 15 twips per pixel.
constexpr int kMargin = 3;
constexpr float kStep = 40.0f;

struct Motion {
  float left = 360.0f, top = 1080.0f;  // twips, where the saver's picture starts
  float width = 0.0f, height = 0.0f;
  float stepX = kStep, stepY = kStep;
};

struct Program {
  HWND window = nullptr;
  HDC screen = nullptr;  // the window's own DC (CS_OWNDC), kept for the whole run
  HDC picture = nullptr;  // picture plus its black margin
  int pictureWidth = 0, pictureHeight = 0;
  float twipsPerPixel = 15.0f;
  float screenWidth = 0.0f, screenHeight = 0.0f;
  Motion motion;
  long long ticks = 0;
  LARGE_INTEGER firstTick{}, lastTick{};
  bool pointerRecorded = false;
  POINT pointer{};
  char countFile[MAX_PATH] = "";
};

Program g;

int ToPixels(float twips) { return static_cast<int>(std::lround(twips / g.twipsPerPixel)); }

// The same rule as the saver's: turn after passing the right or bottom edge,
// or on reaching the left or top one, then move by the (new) step.
void Step(Motion& m) {
  if (m.stepX > 0 && m.left + m.width > g.screenWidth) m.stepX = -kStep;
  if (m.stepX < 0 && m.left < 1.0f) m.stepX = kStep;
  if (m.stepY > 0 && m.top + m.height > g.screenHeight) m.stepY = -kStep;
  if (m.stepY < 0 && m.top < 1.0f) m.stepY = kStep;
  m.left += m.stepX;
  m.top += m.stepY;
}

void Blit(HDC dc) {
  BitBlt(dc, ToPixels(g.motion.left) - kMargin, ToPixels(g.motion.top) - kMargin,
         g.pictureWidth + 2 * kMargin, g.pictureHeight + 2 * kMargin, g.picture, 0, 0, SRCCOPY);
}

void Tick() {
  QueryPerformanceCounter(&g.lastTick);
  if (g.ticks++ == 0) g.firstTick = g.lastTick;
  Step(g.motion);
  Blit(g.screen);
}

[[noreturn]] void Finish() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  const long long micros =
      (g.lastTick.QuadPart - g.firstTick.QuadPart) * 1000000LL / frequency.QuadPart;
  char line[128];
  const int length = std::snprintf(line, sizeof line, "ticks=%lld first_to_last_us=%lld\n",
                                   g.ticks, micros);
  HANDLE out = g.countFile[0]
                   ? CreateFileA(g.countFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr)
                   : GetStdHandle(STD_OUTPUT_HANDLE);
  if (out && out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(out, line, static_cast<DWORD>(length), &written, nullptr);
    if (g.countFile[0]) CloseHandle(out);
  }
  ShowCursor(TRUE);
  ExitProcess(0);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      Tick();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      Blit(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Finish();
    case WM_MOUSEMOVE: {
      // A new window gets one movement at the pointer's place without any
      // input: only a movement away from the first place is real.
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (!g.pointerRecorded) {
        g.pointerRecorded = true;
        g.pointer = at;
      } else if (at.x != g.pointer.x || at.y != g.pointer.y) {
        Finish();
      }
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool LoadPicture(HINSTANCE instance) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(instance, MAKEINTRESOURCEA(kBitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return false;
  g.pictureWidth = info.bmWidth;
  g.pictureHeight = info.bmHeight;
  HDC screen = GetDC(nullptr);
  g.picture = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, g.pictureWidth + 2 * kMargin,
                                          g.pictureHeight + 2 * kMargin);
  ReleaseDC(nullptr, screen);
  SelectObject(g.picture, canvas);
  RECT all{0, 0, g.pictureWidth + 2 * kMargin, g.pictureHeight + 2 * kMargin};
  FillRect(g.picture, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HDC source = CreateCompatibleDC(g.picture);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(g.picture, kMargin, kMargin, g.pictureWidth, g.pictureHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  char* rest = nullptr;
  const long interval = std::strtol(commandLine, &rest, 10);
  if (interval <= 0) return 2;
  while (*rest == ' ') ++rest;
  lstrcpynA(g.countFile, rest, MAX_PATH);
  if (!LoadPicture(instance)) return 3;

  HDC screen = GetDC(nullptr);
  g.twipsPerPixel = 1440.0f / static_cast<float>(GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  g.screenWidth = static_cast<float>(width) * g.twipsPerPixel;
  g.screenHeight = static_cast<float>(height) * g.twipsPerPixel;
  g.motion.width = static_cast<float>(g.pictureWidth) * g.twipsPerPixel;
  g.motion.height = static_cast<float>(g.pictureHeight) * g.twipsPerPixel;

  WNDCLASSA wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "ZimroBenchReference";
  RegisterClassA(&wc);
  g.window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, kTitle, WS_POPUP, 0, 0, width,
                             height, nullptr, nullptr, instance, nullptr);
  if (!g.window) return 4;
  g.screen = GetDC(g.window);
  ShowWindow(g.window, SW_SHOW);
  UpdateWindow(g.window);
  ShowCursor(FALSE);
  SetTimer(g.window, 1, static_cast<UINT>(interval), nullptr);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
