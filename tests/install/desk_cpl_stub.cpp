// Stands in for the system's screen-saver settings where Wine has none: its
// InstallScreenSaver entry only records the command line it was given, in
// C:\install_screen_saver.txt, for the installer test to read.
#include <windows.h>

#include <cstdio>

namespace {

void Record(const char* text) {
  FILE* file = std::fopen("C:\\install_screen_saver.txt", "wb");
  if (file == nullptr) return;
  std::fputs(text, file);
  std::fclose(file);
}

}  // namespace

extern "C" __declspec(dllexport) void CALLBACK InstallScreenSaverW(HWND, HINSTANCE, LPWSTR command,
                                                                   int) {
  char text[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, command, -1, text, sizeof text - 1, nullptr, nullptr);
  Record(text);
}

extern "C" __declspec(dllexport) void CALLBACK InstallScreenSaverA(HWND, HINSTANCE, LPSTR command,
                                                                   int) {
  Record(command);
}
