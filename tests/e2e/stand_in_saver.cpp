// Stands in for a saver under Saver Host: appends each command line it is
// given to the file named by ZIMRO_STAND_IN_LOG, and for "/p <handle>" puts
// a window into that window and stays until the window gets WM_CLOSE, which
// it records as "closed". With ZIMRO_STAND_IN_STUBBORN set it ignores
// WM_CLOSE, as a hung saver would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Record(const std::string& line) {
  const char* path = std::getenv("ZIMRO_STAND_IN_LOG");
  if (!path) return;
  if (FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

std::string ArgumentPart() {
  const char* line = GetCommandLineA();
  if (*line == '"') {
    ++line;
    while (*line && *line != '"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != ' ') ++line;
  }
  while (*line == ' ') ++line;
  return line;
}

LRESULT CALLBACK PreviewProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      Record("closed");
      if (std::getenv("ZIMRO_STAND_IN_STUBBORN")) return 0;
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, msg, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::string args = ArgumentPart();
  Record(args);
  if (args.size() < 2 || args[0] != '/' || (args[1] != 'p' && args[1] != 'P')) return 0;
  HWND parent = reinterpret_cast<HWND>(
      static_cast<UINT_PTR>(std::strtoul(args.c_str() + 2, nullptr, 10)));
  RECT area{};
  if (!GetClientRect(parent, &area)) return 1;
  WNDCLASSA wc{};
  wc.lpfnWndProc = PreviewProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "ZimroStandInPreview";
  RegisterClassA(&wc);
  if (!CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, area.right,
                       area.bottom, parent, nullptr, instance, nullptr))
    return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
